/*
 * Turns a height map image into patched terrain geometry with five levels of detail, and answers
 * height, slope and size queries on it. LoadImages makes the textures, BuildPatches reads them
 * into the height grid and the patches, and BuildLevels then makes the index strips. The grid is
 * the master copy: after a change to it, patches are marked dirty and the change passes through
 * CopyGridToDirtyPatches, the errors, boxes and normals, then RefreshPatchStreams, with
 * ClearDirtyFlags last. RebuildPatches runs that whole chain. Heights stay unscaled in the grid
 * and the patches; the scale is applied to the boxes and the queries.
 */
#include "engine/terrain/TerrainMeshData.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/EngineError.h"
#include "engine/core/EventBits.h"
#include "engine/material/MaterialManager.h"
#include "engine/material/Texture.h"
#include "engine/terrain/DescTerrainMeshData.h"
#include "sys/os/Text.h"

namespace Zelta {

const BoundingBox* zeITerrainMeshData::GetPatchBounds(std::int32_t) {
    static const BoundingBox empty = sys::math::EmptyBox();
    return &empty;
}

// Writes through result without a check, so it must not be null.
zePickResult* zeITerrainMeshData::IntersectRay(zePickResult* result, const zePickRay&) {
    *result = zePickResult{};
    result->hit = 2;
    return result;
}

// Slope and normal are left as the caller had them, so they mean nothing when 0 comes back.
int zeITerrainMeshData::GetHeightAt(float* height, float*, float, float, Vec3*) {
    if (height) *height = 0.0f;
    return 0;
}

// Both outputs are cleared, so a caller that overlooks the 0 does not go on with a stale pointer.
int zeITerrainMeshData::LockHeightMap(std::uint8_t** bits, std::int32_t* pitch) {
    if (bits) *bits = nullptr;
    if (pitch) *pitch = 0;
    return 0;
}

}  // namespace Zelta

namespace Zelta::Terrain {
namespace {

constexpr float kDegreesPerRadian = 57.295776f;

// The number of level L's vertices per row (and rows) and its step.
constexpr std::int32_t kLevelSide[kLevelCount] = {17, 9, 5, 3, 2};
// For each level (side - 1) * step is 16, so every level spans the whole patch: level 2 has 5
// vertices 4 cells apart.
constexpr std::int32_t kLevelStep[kLevelCount] = {1, 2, 4, 8, 16};

}  // namespace

// Builds one triangle strip over a patch. The indices address the full grid of patch vertices at
// any level, skipping by the step, so a level change needs other indices but the same vertex
// buffer. The level is not checked and must be below kLevelCount.
zeTerrainLevel MakeTerrainLevel(std::int32_t level, std::int32_t width, std::int32_t depth) {
    zeTerrainLevel out;
    const std::int32_t n = kLevelSide[level], m = n, s = kLevelStep[level];
    out.verticesPerRow = static_cast<std::uint16_t>(n);
    out.rows = static_cast<std::uint16_t>(m);
    out.columnStep = out.rowStep = static_cast<std::uint16_t>(s);
    out.stripCount = static_cast<std::uint16_t>(m - 1);
    out.twiceVerticesPerRow = static_cast<std::uint16_t>(2 * n);
    for (std::int32_t j = 0; j + 1 < m; ++j) {
        // At level 3 the first strip ends at vertex 152 and the second starts at 136, so the join
        // reads 152, 152, 136, 136. Adding an even number of indices keeps the winding of the
        // strips that follow.
        if (j > 0) {
            // Two degenerate triangles: the last lower vertex, then the next strip's first.
            out.indices.push_back(static_cast<std::uint16_t>(j * s * kPatchSide + (n - 1) * s));
            out.indices.push_back(static_cast<std::uint16_t>(j * s * kPatchSide));
        }
        // Pairing upper and lower vertices cuts each cell along the diagonal from the next row's
        // vertex to the next column's. CoarseHeights and GetHeightAt split cells the same way;
        // change one and all three must follow.
        for (std::int32_t k = 0; k < n; ++k) {
            out.indices.push_back(static_cast<std::uint16_t>(j * s * kPatchSide + k * s));
            out.indices.push_back(static_cast<std::uint16_t>((j + 1) * s * kPatchSide + k * s));
        }
    }
    out.indexCount = static_cast<std::uint16_t>(out.indices.size());
    // Counts the joining triangles too: level 3 has 14 indices and so 12 triangles, of which 8
    // cover its four cells.
    out.triangleCount = static_cast<std::uint16_t>(out.indexCount - 2);
    // With no grid the size is 0, and the floor of 1 keeps the divisions below finite.
    const float w = static_cast<float>(std::max(width, 1)), d = static_cast<float>(std::max(depth, 1));
    for (std::int32_t i = 0; i < m; ++i)
        for (std::int32_t j = 0; j < n; ++j) {
            const float x = static_cast<float>(j * s), z = static_cast<float>(i * s);
            // Edges are numbered in the order of ComputeEdgeLevels: 1 faces the previous row's
            // patch, 2 the next column's, 3 the next row's, 4 the previous column's. Inner
            // vertices get 0, and a corner belongs to its row edge because rows are tested first.
            const float edge = i == 0 ? 1.0f : i == m - 1 ? 3.0f : j == n - 1 ? 2.0f : j == 0 ? 4.0f : 0.0f;
            out.vertices.push_back({x, z, edge, x * 4.0f / d, z * 4.0f / d, x / w, z / d});
        }
    out.vertexCount = static_cast<std::uint16_t>(out.vertices.size());
    return out;
}

// Looks for the address among the manager's textures without following it, so it can be asked
// about a texture that was deleted elsewhere. Null gives false.
bool zeTerrainMeshData::TextureAlive(const zeITexture* texture) {
    // A manager that has gone took its textures along; the pointer is then only compared.
    if (auto* manager = texture ? Material::zeMaterialManager::PeekInstance() : nullptr)
        for (std::int32_t i = 0; i < manager->GetTextureCount(); ++i)
            if (manager->GetTexture(i) == texture) return true;
    return false;
}

// A true answer from TextureAlive also proves that the manager exists, so the peeked pointer can
// be used directly. The member is cleared either way.
void zeTerrainMeshData::DeleteOwnTexture(zeITexture*& texture) {
    if (TextureAlive(texture)) Material::zeMaterialManager::PeekInstance()->DeleteTexture(texture, 0);
    texture = nullptr;
}

// Just takes over the names; no image is read until LoadImages. A null descriptor fails the cast
// like one of the wrong type and marks the construction as failed.
zeTerrainMeshData::zeTerrainMeshData(const zeIParameters* descriptor) : m_EmptyBox(sys::math::EmptyBox()) {
    const auto* record = dynamic_cast<const zeDescTerrainMeshData*>(descriptor);
    if (!record) {
        ShowEngineError(L"TerrainMeshData constructor error");
        MarkConstructionFailed();
        return;
    }
    m_Name = record->m_Name;
    m_HeightMapFile = record->m_HeightMap;
    m_AuxFile1 = record->m_AuxMap1;
    m_AuxFile2 = record->m_AuxMap2;
}

zeTerrainMeshData::~zeTerrainMeshData() { Dispatch(ZE_EVENT_SHUTDOWN); }

// There is just a part 0; another index is refused with 0 and changes nothing. The two setters
// below keep the same rule.
int zeTerrainMeshData::SetPartValue0(std::int32_t part, std::int32_t value) {
    if (part != 0) return 0;
    m_PartValue0 = value;
    return 1;
}

int zeTerrainMeshData::SetPartValue1(std::int32_t part, float value) {
    if (part != 0) return 0;
    m_PartValue1 = value;
    return 1;
}

int zeTerrainMeshData::SetPartValue2(std::int32_t part, float value) {
    if (part != 0) return 0;
    m_PartValue2 = value;
    return 1;
}

zeITexture* zeTerrainMeshData::CreateOwnTexture(const std::wstring& name, const std::wstring& file, const void* data,
                                                std::uint32_t size) {
    zeIMaterialManager* materials = GetMaterialManager();
    if (!materials) return nullptr;
    // A name already taken gets this object's name in front, such as "Ground MD: hills.png". The
    // texture is then separate from the one found, so editing or deleting it leaves that one
    // alone.
    const std::wstring own = materials->FindTexture(name) ? m_Name + L": " + name : name;
    return materials->CreateTextureFromFile(own, file, -1, data, size, 0, nullptr);
}

void zeTerrainMeshData::LoadImages() {
    // Kept when built again: the height map holds the committed edits.
    const auto load = [&](zeITexture*& texture, const std::wstring& file) {
        // An auxiliary image nobody named is not looked for.
        if (!texture && !file.empty()) texture = CreateOwnTexture(file, file, nullptr, 0);
    };
    load(m_HeightMapTexture, m_HeightMapFile);
    load(m_AuxTexture1, m_AuxFile1);
    load(m_AuxTexture2, m_AuxFile2);
}

// Returns a view without bits on failure, with nothing left locked. A caller that gets a valid
// view must call UnlockRect on the texture itself.
zeTexelView zeTerrainMeshData::LockTexture(zeITexture* texture) {
    zeTexelView view;
    if (!texture) return view;
    view.texelBytes = TexelBytes(texture);
    view.width = texture->GetWidth();
    view.height = texture->GetHeight();
    if (view.texelBytes == 0) return view;
    void* bits = nullptr;
    std::int32_t pitch = 0;
    if (texture->LockRect(&bits, &pitch, 0) != 1 || !bits) return view;
    // A row must hold its texels: 300 texels of 4 bytes need a pitch of at least 1200. Negative
    // pitches are tested first, since the unsigned cast would make them huge, and the 64-bit
    // product cannot wrap.
    if (pitch < 0 || static_cast<std::uint64_t>(pitch) < static_cast<std::uint64_t>(view.width) * view.texelBytes) {
        texture->UnlockRect();
        return view;
    }
    view.bits = static_cast<std::uint8_t*>(bits);
    view.pitch = pitch;
    return view;
}

// Pointers handed out by GetPatch, GetPatchBounds, GetColourMap and GetMaskMap are invalid after
// this. The levels go too, so BuildLevels has to run again after BuildPatches, which starts here.
void zeTerrainMeshData::ReleaseGeometry() {
    for (zeTerrainLevel& level : m_Levels) level = zeTerrainLevel{};
    m_Patches.clear();
    m_Patches.shrink_to_fit();
    m_Normals.clear();
    m_Normals.shrink_to_fit();
    m_Heights.clear();
    m_Heights.shrink_to_fit();
    m_Aux1.clear();
    m_Aux2.clear();
    m_Aux1Size[0] = m_Aux1Size[1] = m_Aux2Size[0] = m_Aux2Size[1] = 0;
    m_PatchesX = m_PatchesZ = m_PatchCount = 0;
    m_Width = m_Depth = 0;
}

// Rebuilds everything from the textures. On a refused or unreadable height map it returns with no
// patches and a size of 0, which the queries treat as a terrain without ground.
void zeTerrainMeshData::BuildPatches() {
    ReleaseGeometry();
    const std::uint32_t width = m_HeightMapTexture ? m_HeightMapTexture->GetWidth() : 0;
    const std::uint32_t depth = m_HeightMapTexture ? m_HeightMapTexture->GetHeight() : 0;
    m_HeightMapTexelBytes = m_HeightMapTexture ? TexelBytes(m_HeightMapTexture) : 0;
    if (m_HeightMapTexture && m_HeightMapTexelBytes == 0)
        ShowEngineError(L"Terrain height map is neither an 8-bit grey nor a 32-bit colour image: " + m_HeightMapFile);
    else if (width > kMaxGridSize || depth > kMaxGridSize)
        ShowEngineError(sys::os::FormatW(L"Terrain height map is larger than %d x %d: %s",
                                         static_cast<int>(kMaxGridSize), static_cast<int>(kMaxGridSize),
                                         m_HeightMapFile));
    // Too small for one patch, too large or unreadable: a terrain without ground.
    if (width < kMinGridSize || depth < kMinGridSize || width > kMaxGridSize || depth > kMaxGridSize ||
        m_HeightMapTexelBytes == 0)
        return;
    // Set before the lock and taken back if it fails, so that GetGridSize does not report a grid
    // that was not read.
    m_Width = static_cast<std::int32_t>(width);
    m_Depth = static_cast<std::int32_t>(depth);
    zeTexelView view = LockTexture(m_HeightMapTexture);
    if (!view.IsValid()) {
        m_Width = m_Depth = 0;
        return;
    }
    // Neighbouring patches share their edge vertices, hence the minus one. A map 300 wide gives
    // 299 / 16 = 18 patches that use 289 columns; the other 11 lie outside the ground.
    m_PatchesX = (m_Width - 1) / kPatchCells;
    m_PatchesZ = (m_Depth - 1) / kPatchCells;
    m_PatchCount = m_PatchesX * m_PatchesZ;
    m_Patches.resize(static_cast<std::size_t>(m_PatchCount));
    // Straight up is the fallback that remains if ComputeNormals finds no usable normal map.
    m_Normals.assign(static_cast<std::size_t>(m_PatchCount) * kPatchVertices, Vec3{0.0f, 1.0f, 0.0f});
    // The columns and rows past the last patch are never read; they stay 0.
    m_Heights.assign(static_cast<std::size_t>(m_Width) * static_cast<std::size_t>(m_Depth), 0.0f);
    for (std::int32_t p = 0; p < m_PatchCount; ++p) {
        zeTerrainPatch& patch = m_Patches[static_cast<std::size_t>(p)];
        patch.index = p;
        // The later steps skip clean patches, so a new patch has to start dirty to get its errors,
        // normals and vertices.
        patch.dirty = 1;
        // With 18 patches per row, patch 20 is column 2 of row 1 and starts at grid vertex (32,
        // 16).
        const std::int32_t x0 = (p % m_PatchesX) * kPatchCells, z0 = (p / m_PatchesX) * kPatchCells;
        for (std::int32_t r = 0; r < kPatchSide; ++r)
            for (std::int32_t c = 0; c < kPatchSide; ++c) {
                const auto x = static_cast<std::uint32_t>(x0 + c), z = static_cast<std::uint32_t>(z0 + r);
                const float h = view.Byte0(x, z);
                const std::size_t v = static_cast<std::size_t>(r * kPatchSide + c);
                // The coarser levels also start with the full heights; RefreshPatchStreams
                // replaces them with interpolated ones.
                for (auto& level : patch.heights) level[v] = h;
                patch.alpha[v] = view.Alpha(x, z);
                HeightAt(static_cast<std::int32_t>(x), static_cast<std::int32_t>(z)) = h;
            }
    }
    m_HeightMapTexture->UnlockRect();

    // Expands an image to four floats per texel in red, green, blue, alpha order, so a byte of 51
    // becomes 0.2. Colour texels store blue first, which is why red comes from byte 2. Without a
    // valid view the size stays 0 and the vector empty.
    const auto convert = [&](zeITexture* texture, std::int32_t size[2], std::vector<float>& out) {
        zeTexelView aux = LockTexture(texture);
        if (!aux.IsValid()) return;
        size[0] = static_cast<std::int32_t>(aux.width);
        size[1] = static_cast<std::int32_t>(aux.height);
        out.resize(static_cast<std::size_t>(aux.width) * aux.height * 4);
        float* o = out.data();
        for (std::uint32_t y = 0; y < aux.height; ++y)
            for (std::uint32_t x = 0; x < aux.width; ++x, o += 4) {
                const std::uint8_t* t = aux.Texel(x, y);
                if (aux.texelBytes == 4) {
                    o[0] = t[2] / 255.0f;
                    o[1] = t[1] / 255.0f;
                    o[2] = t[0] / 255.0f;
                    o[3] = t[3] / 255.0f;
                } else {
                    o[0] = o[1] = o[2] = t[0] / 255.0f;
                    o[3] = 1.0f;
                }
            }
        texture->UnlockRect();
    };
    convert(m_AuxTexture1, m_Aux1Size, m_Aux1);
    convert(m_AuxTexture2, m_Aux2Size, m_Aux2);

    // The normal map must exist before ComputeNormals reads it. The dirty flags are left set, so
    // that a RefreshPatchStreams after this fills the vertices of every patch.
    ComputeLevelErrors();
    CreateNormalMap();
    ComputeNormals();
}

// Needs the width and depth that BuildPatches sets, since the texture coordinates are divided by
// them.
void zeTerrainMeshData::BuildLevels() {
    for (std::int32_t level = 0; level < kLevelCount; ++level)
        m_Levels[static_cast<std::size_t>(level)] = MakeTerrainLevel(level, m_Width, m_Depth);
}

// An edge takes the coarser of the two levels that meet there, so both patches arrive at the same
// value and can close the seam: levels 1 and 3 give 3 on either side. The patches' own levels must
// be chosen before this runs.
void zeTerrainMeshData::ComputeEdgeLevels() {
    for (zeTerrainPatch& patch : m_Patches) {
        const std::int32_t i = patch.index % m_PatchesX, j = patch.index / m_PatchesX;
        const auto across = [&](std::int32_t di, std::int32_t dj) {
            const std::int32_t ni = i + di, nj = j + dj;
            // At the border of the terrain there is no neighbour to match, so the patch's own
            // level stands.
            if (ni < 0 || nj < 0 || ni >= m_PatchesX || nj >= m_PatchesZ) return patch.level;
            return std::max(patch.level, m_Patches[static_cast<std::size_t>(nj * m_PatchesX + ni)].level);
        };
        patch.edgeLevels = {across(0, -1), across(1, 0), across(0, 1), across(-1, 0)};
    }
}

// Gives each full-detail vertex the height it would have on the surface drawn with step s. Reading
// from level 0 for each step keeps rounding from building up from level to level.
void zeTerrainMeshData::CoarseHeights(const std::array<float, kPatchVertices>& level0, std::int32_t s,
                                      std::array<float, kPatchVertices>& out) {
    // The cell sizes are powers of two: multiplying by the reciprocal divides exactly.
    const float fs = static_cast<float>(s), inverse = 1.0f / fs;
    // The last cell starts at 16 - s, so its far corner is the patch's last vertex: step 4 starts
    // cells at 0, 4, 8 and 12.
    for (std::int32_t r = 0; r + s < kPatchSide; r += s)
        for (std::int32_t c = 0; c + s < kPatchSide; c += s) {
            const float h00 = level0[static_cast<std::size_t>(r * kPatchSide + c)];
            const float h10 = level0[static_cast<std::size_t>(r * kPatchSide + c + s)];
            const float h01 = level0[static_cast<std::size_t>((r + s) * kPatchSide + c)];
            const float h11 = level0[static_cast<std::size_t>((r + s) * kPatchSide + c + s)];
            // k counts rows and l columns. With s = 4, h00 = 0, h01 = 4 and h10 = 8, the vertex at
            // k = 1, l = 2 gets 1 + 4 = 5. Vertices between two cells are written by both,
            // interpolated from the same two corners.
            for (std::int32_t k = 0; k <= s; ++k)
                for (std::int32_t l = 0; l <= s; ++l) {
                    const float fk = static_cast<float>(k), fl = static_cast<float>(l);
                    const float value =
                        k + l < s ? h00 + (h01 - h00) * fk * inverse + (h10 - h00) * fl * inverse
                                  : h11 + (h10 - h11) * (fs - fk) * inverse + (h01 - h11) * (fs - fl) * inverse;
                    out[static_cast<std::size_t>((r + k) * kPatchSide + c + l)] = value;
                }
        }
}

// An error is the largest vertical distance between the full and the coarse surface, in unscaled
// height units. A lone peak of 10 on flat ground that step 2 skips gives level 1 an error of 10.
void zeTerrainMeshData::ComputeLevelErrors() {
    std::array<float, kPatchVertices> coarse{};
    for (zeTerrainPatch& patch : m_Patches) {
        if (!patch.dirty) continue;
        patch.errors[0] = 0.0f;
        for (std::int32_t level = 1; level < kLevelCount; ++level) {
            CoarseHeights(patch.heights[0], kLevelStep[level], coarse);
            float worst = 0.0f;
            for (std::size_t v = 0; v < kPatchVertices; ++v)
                worst = std::max(worst, std::fabs(patch.heights[0][v] - coarse[v]));
            patch.errors[static_cast<std::size_t>(level)] = worst;
        }
    }
}

// The grid is centred on the origin: 257 columns run from -128 to 128 times the x scale.
// GetHeightAt undoes this mapping, so the two must change together. Full heights are enough,
// because interpolated levels stay between them.
void zeTerrainMeshData::ComputePatchBoxes(bool dirtyOnly) {
    const float halfW = static_cast<float>(m_Width - 1) * 0.5f, halfD = static_cast<float>(m_Depth - 1) * 0.5f;
    for (zeTerrainPatch& patch : m_Patches) {
        // Skipping clean patches suits height edits; a new scale moves the boxes of clean patches
        // as well.
        if (dirtyOnly && !patch.dirty) continue;
        // The box starts inside out, so the first vertex sets both corners.
        BoundingBox box{Vec3{1e7f, 1e7f, 1e7f}, Vec3{-1e7f, -1e7f, -1e7f}};
        const std::int32_t x0 = (patch.index % m_PatchesX) * kPatchCells;
        const std::int32_t z0 = (patch.index / m_PatchesX) * kPatchCells;
        for (std::int32_t r = 0; r < kPatchSide; ++r)
            for (std::int32_t c = 0; c < kPatchSide; ++c) {
                const Vec3 p{(static_cast<float>(x0 + c) - halfW) * m_Scale.x,
                             patch.heights[0][static_cast<std::size_t>(r * kPatchSide + c)] * m_Scale.y,
                             (static_cast<float>(z0 + r) - halfD) * m_Scale.z};
                box.min = Vec3{std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z)};
                box.max = Vec3{std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z)};
            }
        patch.box = box;
    }
}

// The stale area is collected on each call, even one that then returns early, because the dirty
// flags may be cleared before the normals are next made.
void zeTerrainMeshData::ComputeNormals() {
    for (const zeTerrainPatch& patch : m_Patches)
        if (patch.dirty) m_NormalsStale.Add(PatchTexels(patch.index));
    // Remaking normals is held to one call in four: from 4 the countdown gives 3, 2, 1 and then
    // runs at 0. Setting it to 0 beforehand, as RebuildPatches does, makes the next call run at
    // once.
    if (--m_NormalCountdown >= 1) return;
    m_NormalCountdown = 4;
    if (!HasGrid()) return;
    // A texel's normal reads the heights next to it, so the stale texels and a ring around them
    // are made again; a ring that wraps over the map's edge, or no change at all, makes the whole.
    const zeGridRect stale = std::exchange(m_NormalsStale, {});
    // The ends are exclusive: columns 32 to 49 widen to 31 to 50. An area that starts at column 0
    // widens to -1, so the whole map is made again.
    const zeGridRect ring{stale.x0 - 1, stale.z0 - 1, stale.x1 + 1, stale.z1 + 1};
    const bool part = !stale.Empty() && ring.x0 >= 0 && ring.z0 >= 0 && ring.x1 <= m_Width && ring.z1 <= m_Depth;
    UpdateNormalMap(part ? &ring : nullptr);
    zeTexelView view = LockTexture(m_NormalMapTexture);
    if (!view.IsValid()) return;
    // A map that does not cover the grid (or holds no colour) leaves the normals as they are.
    if (view.texelBytes == 4 && view.width >= static_cast<std::uint32_t>(m_Width) &&
        view.height >= static_cast<std::uint32_t>(m_Depth)) {
        for (std::int32_t p = 0; p < m_PatchCount; ++p) {
            const zeGridRect texels = PatchTexels(p);
            // Clean neighbours that touch the ring are read again too, because their border texels
            // may have changed.
            if (part && !ring.Meets(texels)) continue;
            const std::int32_t x0 = texels.x0, z0 = texels.z0;
            Vec3* normals = &m_Normals[static_cast<std::size_t>(p) * kPatchVertices];
            for (std::int32_t r = 0; r < kPatchSide; ++r)
                for (std::int32_t c = 0; c < kPatchSide; ++c) {
                    const std::uint8_t* t =
                        view.Texel(static_cast<std::uint32_t>(x0 + c), static_cast<std::uint32_t>(z0 + r));
                    // Red is x, blue the up axis, green z; no component is 0 (127.5 lies between bytes).
                    const Vec3 n{t[2] - 127.5f, t[0] - 127.5f, t[1] - 127.5f};
                    // Each component is at least 0.5 in size, so the length cannot be 0. Red and
                    // green 128 with blue 255 give (0.5, 127.5, 0.5), which is almost straight up.
                    normals[r * kPatchSide + c] = n * (1.0f / std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z));
                }
        }
    }
    m_NormalMapTexture->UnlockRect();
}

// Runs after the heights and normals of the dirty patches are up to date. A vertex carries its
// height at several levels side by side, so changing a patch's level needs no new upload.
void zeTerrainMeshData::RefreshPatchStreams() {
    for (zeTerrainPatch& patch : m_Patches) {
        if (!patch.dirty) continue;
        for (std::int32_t level = 1; level < kHeightLevels; ++level)
            CoarseHeights(patch.heights[0], kLevelStep[level], patch.heights[static_cast<std::size_t>(level)]);
        zeTerrainPatchVertex* vertices = LockPatchVertices(patch.index);
        // The coarse heights are already updated here, so height queries stay right for a patch
        // whose vertices could not be locked.
        if (!vertices) continue;
        const Vec3* normals = &m_Normals[static_cast<std::size_t>(patch.index) * kPatchVertices];
        for (std::size_t v = 0; v < kPatchVertices; ++v) {
            for (std::size_t level = 0; level < kHeightLevels; ++level)
                vertices[v].heights[level] = patch.heights[level][v];
            vertices[v].normal[0] = normals[v].x;
            vertices[v].normal[1] = normals[v].y;
            vertices[v].normal[2] = normals[v].z;
        }
        UnlockPatchVertices(patch.index);
    }
}

void zeTerrainMeshData::CopyGridToDirtyPatches() {
    for (zeTerrainPatch& patch : m_Patches) {
        if (!patch.dirty) continue;
        const std::int32_t x0 = (patch.index % m_PatchesX) * kPatchCells;
        const std::int32_t z0 = (patch.index / m_PatchesX) * kPatchCells;
        for (std::int32_t r = 0; r < kPatchSide; ++r)
            for (std::int32_t c = 0; c < kPatchSide; ++c) {
                const float h = HeightAt(x0 + c, z0 + r);
                // Until RefreshPatchStreams has run, the coarser levels hold full heights and
                // GetHeightAt answers from those.
                for (auto& level : patch.heights) level[static_cast<std::size_t>(r * kPatchSide + c)] = h;
            }
    }
}

// The end is exclusive and includes the shared edge: with 18 patches per row, patch 20 covers
// columns 32 to 49 and rows 16 to 33, overlapping its neighbours by one vertex.
zeGridRect zeTerrainMeshData::PatchTexels(std::int32_t patch) const {
    const std::int32_t x0 = (patch % m_PatchesX) * kPatchCells, z0 = (patch / m_PatchesX) * kPatchCells;
    return {x0, z0, x0 + kPatchSide, z0 + kPatchSide};
}

// Has to come last in an update, since the other steps use the flags to pick their patches.
void zeTerrainMeshData::ClearDirtyFlags() {
    for (zeTerrainPatch& patch : m_Patches) patch.dirty = 0;
}

// Column 32 lies on an edge and marks patch columns 1 and 2, column 35 just column 2; a ring of 1
// widens that to 1 to 3. Column 0 also yields -1, which the bounds test drops.
void zeTerrainMeshData::MarkPatchesHolding(std::int32_t x, std::int32_t z, std::int32_t ring) {
    // A vertex on a patch edge belongs to the patches on both sides; columns and rows are checked
    // on their own, so that the last column never reaches into the next row.
    const std::int32_t i1 = x / kPatchCells, i0 = x % kPatchCells == 0 ? i1 - 1 : i1;
    const std::int32_t j1 = z / kPatchCells, j0 = z % kPatchCells == 0 ? j1 - 1 : j1;
    for (std::int32_t j = j0 - ring; j <= j1 + ring; ++j) {
        if (j < 0 || j >= m_PatchesZ) continue;
        for (std::int32_t i = i0 - ring; i <= i1 + ring; ++i)
            if (i >= 0 && i < m_PatchesX) m_Patches[static_cast<std::size_t>(j * m_PatchesX + i)].dirty = 1;
    }
}

// The result is not null: a bad index falls back to patch 0, and a terrain without patches gives
// the empty box. GetPatch returns null in both cases instead.
const BoundingBox* zeTerrainMeshData::GetPatchBounds(std::int32_t patch) {
    if (m_PatchCount == 0) return &m_EmptyBox;
    if (patch < 0 || patch >= m_PatchCount) patch = 0;
    return &m_Patches[static_cast<std::size_t>(patch)].box;
}

const zeTerrainPatch* zeTerrainMeshData::GetPatch(std::int32_t patch) const {
    return patch >= 0 && patch < m_PatchCount ? &m_Patches[static_cast<std::size_t>(patch)] : nullptr;
}

int zeTerrainMeshData::GetPatchGridSize(float size[2]) const {
    size[0] = static_cast<float>(m_PatchesX);
    size[1] = static_cast<float>(m_PatchesZ);
    return 1;
}

// Finds the patch, the cell and the triangle under the point and interpolates on that triangle.
// Height and slope are 0 when it returns 0, while the normal is left untouched.
int zeTerrainMeshData::GetHeightAt(float* height, float* slope, float x, float z, Vec3* normal) {
    float unused = 0.0f;
    if (!height) height = &unused;
    *height = 0.0f;
    if (slope) *slope = 0.0f;
    if (!HasGrid()) return 0;
    const float sx = m_Scale.x, sy = m_Scale.y, sz = m_Scale.z;
    // From world to grid units: with 257 columns and a scale of 2, x = 11 becomes (256 + 11) / 2 =
    // 133.5, which is patch 8, cell 5, halfway across.
    const float gx = (static_cast<float>(m_Width - 1) * sx * 0.5f + x) / sx;
    const float gz = (static_cast<float>(m_Depth - 1) * sz * 0.5f + z) / sz;
    // The patched area, bounds included (NaN never is inside).
    if (!(gx >= 0.0f && gz >= 0.0f && gx <= static_cast<float>(m_PatchesX * kPatchCells) &&
          gz <= static_cast<float>(m_PatchesZ * kPatchCells)))
        return 0;
    // The clamps handle the far edge. With 16 patches, 256 gives patch 16, clamped to 15; its cell
    // 16 is clamped to 15 as well, and the fraction becomes 256 - 255 = 1.
    const std::int32_t i = std::min(static_cast<std::int32_t>(gx / kPatchCells), m_PatchesX - 1);
    const std::int32_t j = std::min(static_cast<std::int32_t>(gz / kPatchCells), m_PatchesZ - 1);
    const std::int32_t c = std::min(static_cast<std::int32_t>(gx - static_cast<float>(kPatchCells * i)), 15);
    const std::int32_t r = std::min(static_cast<std::int32_t>(gz - static_cast<float>(kPatchCells * j)), 15);
    // Measured from the cell's corner, so that the far edge (where the cell is the last one) gives
    // a fraction of 1 there rather than the height one cell back.
    const float fx = gx - static_cast<float>(kPatchCells * i + c);
    const float fz = gz - static_cast<float>(kPatchCells * j + r);
    const zeTerrainPatch& patch = m_Patches[static_cast<std::size_t>(j * m_PatchesX + i)];
    // Heights come from the level the patch currently has, so the same point can give another
    // height after a level change. Level 4 has no heights of its own and falls back to the full
    // ones.
    const std::int32_t level = static_cast<std::int32_t>(patch.level);
    const auto& a = patch.heights[static_cast<std::size_t>(level >= 1 && level <= 3 ? level : 0)];
    const std::size_t v = static_cast<std::size_t>(r * kPatchSide + c);
    // h10 is one column on and h01 one row on. With r and c at most 15, the four reads stay inside
    // the patch.
    const float h00 = a[v] * sy, h10 = a[v + 1] * sy, h01 = a[v + kPatchSide] * sy, h11 = a[v + kPatchSide + 1] * sy;
    const float largest =
        std::max({std::fabs(h10 - h00), std::fabs(h01 - h00), std::fabs(h01 - h11), std::fabs(h10 - h11)});
    // The slope follows the steepest of the cell's four edges: a rise of 2 over a cell 2 wide
    // gives 45 degrees.
    if (slope) *slope = std::atan2(largest, sx) * kDegreesPerRadian;
    *height = fz < 1.0f - fx ? h00 + (h10 - h00) * fx + (h01 - h00) * fz
                             : h11 + (h10 - h11) * (1.0f - fz) + (h01 - h11) * (1.0f - fx);
    // This is the normal at the cell's first corner, not one interpolated at the point.
    if (normal) *normal = GetNormal(patch.index, static_cast<std::int32_t>(v));
    return 1;
}

int zeTerrainMeshData::GetGridSize(float size[2]) {
    size[0] = static_cast<float>(m_Width);
    size[1] = static_cast<float>(m_Depth);
    return 1;
}

int zeTerrainMeshData::GetColourMapSize(float size[2]) {
    size[0] = static_cast<float>(m_Aux1Size[0]);
    size[1] = static_cast<float>(m_Aux1Size[1]);
    return 1;
}

// The pointer leads into this object's own storage, four floats per texel row by row, and holds
// until the geometry is released. GetMaskMap works the same way.
int zeTerrainMeshData::GetColourMap(const float** texels) {
    *texels = m_Aux1.empty() ? nullptr : m_Aux1.data();
    return m_Aux1.empty() ? 0 : 1;
}

int zeTerrainMeshData::GetMaskMapSize(float size[2]) {
    size[0] = static_cast<float>(m_Aux2Size[0]);
    size[1] = static_cast<float>(m_Aux2Size[1]);
    return 1;
}

int zeTerrainMeshData::GetMaskMap(const float** texels) {
    *texels = m_Aux2.empty() ? nullptr : m_Aux2.data();
    return m_Aux2.empty() ? 0 : 1;
}

// The file names are kept, so LoadImages and BuildPatches can make everything again.
int zeTerrainMeshData::ReleaseData() {
    ReleaseGeometry();
    DeleteOwnTexture(m_HeightMapTexture);
    DeleteOwnTexture(m_AuxTexture1);
    DeleteOwnTexture(m_AuxTexture2);
    DeleteOwnTexture(m_NormalMapTexture);
    m_HeightMapTexelBytes = 0;
    return 1;
}

int zeTerrainMeshData::SetScale(float sx, float sy, float sz) {
    // Every query divides by the scale: a scale of no extent (or not a number) is refused.
    if (!(std::isfinite(sx) && std::isfinite(sy) && std::isfinite(sz) && sx > 0.0f && sy > 0.0f && sz > 0.0f)) return 0;
    m_Scale = Vec3{sx, sy, sz};
    // The boxes are stored in scaled units and must follow the scale; heights and errors are
    // unscaled and stay.
    ComputePatchBoxes();
    return 1;
}

// After a 1 the caller must call UnlockHeightMap; after a 0 nothing is locked and both outputs are
// cleared.
int zeTerrainMeshData::LockHeightMap(std::uint8_t** bits, std::int32_t* pitch) {
    zeTexelView view = HasGrid() ? LockTexture(m_HeightMapTexture) : zeTexelView{};
    if (bits) *bits = view.bits;
    if (pitch) *pitch = view.pitch;
    return view.IsValid() ? 1 : 0;
}

int zeTerrainMeshData::UnlockHeightMap() { return m_HeightMapTexture ? m_HeightMapTexture->UnlockRect() : 0; }

// Carries the whole grid through to the vertices. Normals come before the streams because the
// streams copy them, and the flags are cleared last because the steps before depend on them.
int zeTerrainMeshData::RebuildPatches() {
    m_NormalCountdown = 0;
    for (zeTerrainPatch& patch : m_Patches) patch.dirty = 1;
    CopyGridToDirtyPatches();
    ComputeLevelErrors();
    ComputePatchBoxes();
    ComputeNormals();
    RefreshPatchStreams();
    ClearDirtyFlags();
    return 1;
}

int zeTerrainMeshData::ReloadHeightMap() {
    if (!HasGrid() || m_HeightMapFile.empty()) return 0;
    // Clearing the last scene may have deleted the terrain's textures with the rest: those are
    // made again from their files, which also reads the heights afresh.
    const bool kept = TextureAlive(m_HeightMapTexture);
    // These textures are already gone, so their pointers are dropped without a delete. It has to
    // happen before LoadImages, which fills null members and leaves the others.
    for (zeITexture** texture : {&m_HeightMapTexture, &m_AuxTexture1, &m_AuxTexture2, &m_NormalMapTexture})
        if (!TextureAlive(*texture)) *texture = nullptr;
    LoadImages();
    if (!m_NormalMapTexture) CreateNormalMap();
    // A texture that survived is read from its file again; one that LoadImages has just made
    // already holds the file's contents.
    if (!m_HeightMapTexture || (kept && m_HeightMapTexture->Load(m_HeightMapFile, -1, nullptr, 0) != 1)) return 0;
    const zeTexelView view = LockTexture(m_HeightMapTexture);
    if (!view.IsValid()) return 0;
    // The patches are laid out for the old size, so an image of another size is refused and the
    // heights stay as they were.
    const bool fits = view.width == static_cast<std::uint32_t>(m_Width) && view.height == static_cast<std::uint32_t>(m_Depth);
    // As the first load: the vertices of the patches, the grid beyond them left alone.
    const std::int32_t columns = m_PatchesX * kPatchCells + 1, rows = m_PatchesZ * kPatchCells + 1;
    for (std::int32_t z = 0; fits && z < rows; ++z)
        for (std::int32_t x = 0; x < columns; ++x)
            HeightAt(x, z) = view.Byte0(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(z));
    // Unlocked before the size is judged, so the refusal leaves no lock behind either.
    m_HeightMapTexture->UnlockRect();
    if (!fits) return 0;
    RebuildPatches();
    return 1;
}

}  // namespace Zelta::Terrain
