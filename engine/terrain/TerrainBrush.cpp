// The brush and the object binding: both walk the vertices inside the brush rectangle (never its
// outer ring) and respect the placed objects that the light manager's object map shows there, a
// top-down image of their undersides over the same rectangle.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/framework/ProgramGlobals.h"
#include "engine/light/LightManager.h"
#include "engine/light/LightManagerPlatform.h"
#include "engine/material/Texture.h"
#include "engine/project/TerrainSettingsRecord.h"
#include "engine/terrain/TerrainManager.h"
#include "engine/terrain/TerrainMeshData.h"
#include "sys/gfx/Surface.h"
#include "sys/input/SystemInput.h"
#include "sys/input/VirtualKeys.h"

namespace Zelta::Terrain {
namespace {

// No object under a vertex.
constexpr float kNoObject = 100000.0f;

bool Finite(float v) { return std::isfinite(v); }

// The object map over the brush rectangle, reduced to blocks between neighbouring brush-space
// grid lines: a vertex's footprint (the brush-space cells around it) is then the union of at most
// two blocks across and two along, and the map is read once per call instead of once per vertex.
class ObjectFootprints {
public:
    // Columns k0 .. k1 - 1 and rows l0 .. l1 - 1 of the brush-space blocks; `lastColumn` and
    // `lastRow` are int(a - 1) and int(b - 1).
    ObjectFootprints(float a, float b, std::int32_t lastColumn, std::int32_t lastRow, std::int32_t k0, std::int32_t k1,
                     std::int32_t l0, std::int32_t l1)
        : m_A(a), m_B(b), m_LastColumn(lastColumn), m_LastRow(lastRow), m_K0(k0), m_K1(k1), m_L0(l0), m_L1(l1) {}

    // Reads the light manager's last object map; without one no object stands anywhere.
    void Read() {
        Light::zeLightManager* lights = Light::zeLightManager::PeekInstance();
        auto* platform = dynamic_cast<Light::zeILightManagerPlatform*>(lights);
        sys::gfx::ISurface* surface = platform ? platform->GetObjectMapSurface() : nullptr;
        if (!surface || m_K1 <= m_K0 || m_L1 <= m_L0) return;
        sys::gfx::SurfaceDesc desc;
        if (FAILED(surface->GetDesc(&desc)) || desc.Format != sys::gfx::D3DFMT_R32F || desc.Width == 0 ||
            desc.Height == 0)
            return;
        sys::gfx::LockedRect locked;
        if (FAILED(surface->LockRect(&locked, nullptr, sys::gfx::D3DLOCK_READONLY)) || !locked.pBits) return;
        const std::int32_t columns = m_K1 - m_K0, rows = m_L1 - m_L0;
        m_Lowest.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), kNoObject);
        m_Raise.assign(m_Lowest.size(), 0);
        const auto w = static_cast<std::int32_t>(desc.Width), h = static_cast<std::int32_t>(desc.Height);
        const auto rowOf = [&](std::int32_t t) {
            // Rows are stored bottom-up.
            return reinterpret_cast<const float*>(static_cast<const std::uint8_t*>(locked.pBits) +
                                                  static_cast<std::ptrdiff_t>(h - 1 - t) * locked.Pitch);
        };
        // Most of a map is empty: rows without an object are found first by their bits alone.
        const std::int32_t s0 = Texel(m_K0, m_A, w), s1 = Texel(m_K1, m_A, w);
        const std::int32_t tFirst = Texel(m_L0, m_B, h), tLast = Texel(m_L1, m_B, h);
        std::vector<std::uint8_t> occupied(static_cast<std::size_t>(tLast - tFirst + 1), 0);
        for (std::int32_t t = tFirst; t <= tLast; ++t)
            occupied[static_cast<std::size_t>(t - tFirst)] =
                AnyObject(reinterpret_cast<const std::uint32_t*>(rowOf(t)) + s0, static_cast<std::size_t>(s1 - s0 + 1));
        for (std::int32_t l = m_L0; l < m_L1; ++l) {
            const std::int32_t t0 = Texel(l, m_B, h), t1 = Texel(l + 1, m_B, h);
            bool rowsOccupied = false;
            for (std::int32_t t = t0; t <= t1; ++t)
                rowsOccupied = rowsOccupied || occupied[static_cast<std::size_t>(t - tFirst)];
            if (!rowsOccupied) continue;
            for (std::int32_t k = m_K0; k < m_K1; ++k) {
                const std::int32_t c0 = Texel(k, m_A, w), c1 = Texel(k + 1, m_A, w);
                float lowest = kNoObject;
                std::uint8_t raise = 0;
                for (std::int32_t t = t0; t <= t1; ++t) {
                    if (!occupied[static_cast<std::size_t>(t - tFirst)]) continue;
                    const float* row = rowOf(t);
                    for (std::int32_t s = c0; s <= c1; ++s) {
                        float v = row[s];
                        if (v == 1.0f) continue;
                        if (v >= 0.5f) {
                            raise = 1;
                            v -= 0.5f;
                        }
                        const float underside = 1000.0f - 2000.0f * v;
                        if (underside < lowest) lowest = underside;
                    }
                }
                const std::size_t at = Index(k, l);
                m_Lowest[at] = lowest;
                m_Raise[at] = raise;
            }
        }
        surface->UnlockRect();
    }

    // The lowest underside (world units) and the raise mark over the footprint of brush-space
    // vertex (c, r): columns max(0, c - 1) .. min(c + 1, int(a - 1)), rows likewise.
    void At(std::int32_t c, std::int32_t r, float& lowest, bool& raise) const {
        lowest = kNoObject;
        raise = false;
        if (m_Lowest.empty()) return;
        const std::int32_t k0 = std::max(0, c - 1), k1 = std::min(c + 1, m_LastColumn);
        const std::int32_t l0 = std::max(0, r - 1), l1 = std::min(r + 1, m_LastRow);
        for (std::int32_t l = std::max(l0, m_L0); l < std::min(l1, m_L1); ++l)
            for (std::int32_t k = std::max(k0, m_K0); k < std::min(k1, m_K1); ++k) {
                const std::size_t at = Index(k, l);
                lowest = std::min(lowest, m_Lowest[at]);
                raise = raise || m_Raise[at] != 0;
            }
    }

private:
    // Whether any of `count` texels holds an object (is not 1.0f), by their bits. Eight lanes of
    // fixed width let the compiler take the texels a vector at a time.
    static bool AnyObject(const std::uint32_t* bits, std::size_t count) {
        constexpr std::uint32_t kEmptyBits = 0x3F800000;  // 1.0f
        constexpr std::size_t kLanes = 8;
        std::array<std::uint32_t, kLanes> lanes{};
        std::size_t s = 0;
        for (; s + kLanes <= count; s += kLanes)
            for (std::size_t k = 0; k < kLanes; ++k) lanes[k] |= bits[s + k] ^ kEmptyBits;
        for (; s < count; ++s) lanes[0] |= bits[s] ^ kEmptyBits;
        std::uint32_t any = 0;
        for (std::uint32_t lane : lanes) any |= lane;
        return any != 0;
    }

    // The map texel of brush-space line `i` (of `span` vertices over `size` texels).
    static std::int32_t Texel(std::int32_t i, float span, std::int32_t size) {
        const float t = static_cast<float>(i) * static_cast<float>(size) / span;
        return std::clamp(static_cast<std::int32_t>(t), 0, size - 1);
    }
    std::size_t Index(std::int32_t k, std::int32_t l) const {
        return static_cast<std::size_t>(l - m_L0) * static_cast<std::size_t>(m_K1 - m_K0) +
               static_cast<std::size_t>(k - m_K0);
    }

    float m_A, m_B;
    std::int32_t m_LastColumn, m_LastRow;
    std::int32_t m_K0, m_K1, m_L0, m_L1;
    std::vector<float> m_Lowest;
    std::vector<std::uint8_t> m_Raise;
};

// The brush-space lines i (1 <= i < span - 1) whose grid line int(i + start) lies in 0 .. size - 1:
// the walk never visits more than the grid holds, however large the brush.
void WalkRange(float span, float start, std::int32_t size, std::int32_t& first, std::int32_t& end) {
    constexpr double kFar = 1 << 30;
    const double lo = std::clamp(std::floor(-1.0 - static_cast<double>(start)), 1.0, kFar);
    const double hi = std::clamp(std::min(std::ceil(static_cast<double>(span) - 1.0),
                                          std::ceil(static_cast<double>(size) - static_cast<double>(start)) + 1.0),
                                 0.0, kFar);
    first = static_cast<std::int32_t>(lo);
    end = hi > lo ? static_cast<std::int32_t>(hi) : first;
}

bool ShiftHeld() {
    return g_AppActive != 0 && (sys::input::GetInputSource().GetAsyncKeyState(sys::input::VK_SHIFT) & 0x8000) != 0;
}

// Moves h by at most `amount` towards t, never past it.
float Towards(float h, float t, float amount) { return t > h ? std::min(h + amount, t) : std::max(h - amount, t); }

}  // namespace

int zeTerrainMeshData::BrushApply(std::uint8_t commit) { return ApplyBrushRecord(commit, false); }

int zeTerrainMeshData::BindingApply(std::uint8_t commit) { return ApplyBrushRecord(commit, true); }

int zeTerrainMeshData::ApplyBrushRecord(std::uint8_t commit, bool binding) {
    if (!HasGrid()) return 1;
    const TerrainSettingsRecord record = *zeTerrainManager::GetInstance()->GetBrush();
    const bool shift = !binding && ShiftHeld();
    const float sx = m_Scale.x, sy = m_Scale.y, sz = m_Scale.z;
    const Vec3 size = record.m_Scale, centre = record.m_Position;
    // A brush of no extent, of no place or of no measure changes nothing (and puts no NaN in the grid).
    if (!(Finite(size.x) && Finite(size.z) && size.x > 0.0f && size.z > 0.0f && Finite(centre.x) && Finite(centre.z) &&
          Finite(record.m_MinHeight) && Finite(record.m_MaxHeight)))
        return 1;
    if (!binding && !Finite(record.m_Step)) return 1;
    const float a = size.x / sx + 1.0f, b = size.z / sz + 1.0f;
    if (!(Finite(a) && Finite(b))) return 1;
    const float startX = (centre.x / sx + static_cast<float>(m_Width - 1) / 2.0f) - (a - 1.0f) / 2.0f;
    const float startZ = (centre.z / sz + static_cast<float>(m_Depth - 1) / 2.0f) - (b - 1.0f) / 2.0f;
    if (!(Finite(startX) && Finite(startZ))) return 1;
    std::int32_t cFirst = 0, cEnd = 0, rFirst = 0, rEnd = 0;
    WalkRange(a, startX, m_Width, cFirst, cEnd);
    WalkRange(b, startZ, m_Depth, rFirst, rEnd);
    if (cEnd <= cFirst || rEnd <= rFirst) return 1;
    const auto last = [](float span) { return static_cast<std::int32_t>(std::min(span - 1.0f, 1073741824.0f)); };
    const std::int32_t lastColumn = last(a), lastRow = last(b);

    zeTexelView heightMap;
    if (commit) heightMap = LockTexture(m_HeightMapTexture);
    zeTexelView image;
    if (!binding) image = LockTexture(record.m_HeightMap);
    const float iw = image.IsValid() ? static_cast<float>(image.width) : 1.0f;
    const float ih = image.IsValid() ? static_cast<float>(image.height) : 1.0f;
    ObjectFootprints objects(a, b, lastColumn, lastRow, std::max(0, cFirst - 1), std::min(cEnd, lastColumn),
                             std::max(0, rFirst - 1), std::min(rEnd, lastRow));
    objects.Read();

    // The height-map texels written, for the normal map (a column past the last patch is no patch's).
    zeGridRect written;
    for (std::int32_t r = rFirst; r < rEnd && static_cast<float>(r) < b - 1.0f; ++r) {
        const float fz = static_cast<float>(r) + startZ;
        const auto z = static_cast<std::int32_t>(fz);
        if (!(fz > -1.0f) || z < 0 || z >= m_Depth) continue;
        for (std::int32_t c = cFirst; c < cEnd && static_cast<float>(c) < a - 1.0f; ++c) {
            const float fx = static_cast<float>(c) + startX;
            const auto x = static_cast<std::int32_t>(fx);
            if (!(fx > -1.0f) || x < 0 || x >= m_Width) continue;
            float lowest = kNoObject;
            bool raise = false;
            objects.At(c, r, lowest, raise);
            const bool object = lowest < kNoObject;
            const float bottom = lowest / sy;
            float& h = HeightAt(x, z);
            if (binding) {
                if (!object) continue;
                MarkPatchesHolding(x, z, 1);
                if (raise) {
                    h = bottom;
                } else {
                    const float ceiling = std::min(record.m_MaxHeight, bottom);
                    if (h > ceiling)
                        h = ceiling;
                    else if (h < record.m_MinHeight)
                        h = record.m_MinHeight;
                }
            } else {
                MarkPatchesHolding(x, z, 0);
                float s = 0.0f;
                if (image.IsValid()) {
                    const auto u =
                        std::min(static_cast<std::uint32_t>(static_cast<float>(c) * iw / a), image.width - 1);
                    const auto v =
                        std::min(static_cast<std::uint32_t>(static_cast<float>(r) * ih / b), image.height - 1);
                    s = image.Byte0(u, v);
                }
                const float ceiling = object && bottom < record.m_MaxHeight ? bottom : record.m_MaxHeight;
                const float floor = record.m_MinHeight;
                if (object && raise) {
                    h = bottom;
                } else {
                    const float step = record.m_Step;
                    switch (record.m_Construction) {
                        case 0:  // Absolute: towards the image's grey
                            h = Towards(h, s, std::min(std::fabs(step) * s / 100.0f, 20.0f));
                            break;
                        case 1:  // Relative
                            h += std::clamp(shift ? -step * s / 100.0f : step * s / 100.0f, -20.0f, 20.0f);
                            break;
                        case 2: {  // Level: a positive step only raises towards the target, a negative one lowers
                            const float t = centre.y;
                            if (t > h && step >= 0.0f)
                                h = std::min(h + step, t);
                            else if (t < h && step <= 0.0f)
                                h = std::max(h + step, t);
                            break;
                        }
                        case 3: {  // Smooth
                            const auto neighbour = [&](std::int32_t nx, std::int32_t nz) {
                                return nx < 0 || nz < 0 || nx >= m_Width || nz >= m_Depth ? h : HeightAt(nx, nz);
                            };
                            const float m = (neighbour(x - 1, z) + neighbour(x + 1, z) + neighbour(x, z - 1) +
                                             neighbour(x, z + 1)) /
                                            4.0f;
                            if (std::fabs(m - h) > record.m_SmoothTolerance) h = Towards(h, m, std::fabs(step));
                            break;
                        }
                        default: break;
                    }
                    if (h > ceiling)
                        h = ceiling;
                    else if (h < floor)
                        h = floor;
                }
            }
            if (heightMap.IsValid()) {
                // The image holds grey levels; the grid keeps what lies beyond them.
                const auto grey = static_cast<std::uint8_t>(std::clamp(h, 0.0f, 255.0f));
                std::uint8_t* texel = heightMap.Texel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(z));
                texel[0] = grey;
                if (heightMap.texelBytes == 4) {
                    texel[1] = texel[2] = grey;
                    texel[3] = 255;
                }
                written.Add({x, z, x + 1, z + 1});
            }
        }
    }

    m_NormalsStale.Add(written);
    if (commit) CopyGridToDirtyPatches();
    if (image.IsValid()) record.m_HeightMap->UnlockRect();
    if (heightMap.IsValid()) m_HeightMapTexture->UnlockRect();
    if (commit) {
        ComputeLevelErrors();
        ComputePatchBoxes(true);
        ComputeNormals();
        RefreshPatchStreams();
        ClearDirtyFlags();
    }
    return 1;
}

}  // namespace Zelta::Terrain
