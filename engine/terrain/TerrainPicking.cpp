// The ray test of the terrain: a walk over the grid cells under the segment's horizontal
// projection that tests the two triangles of a cell only when the segment can still reach down to
// its highest corner. Cells are split as everywhere in the terrain, along the diagonal from
// (x + 1, z) to (x, z + 1).
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/terrain/TerrainManager.h"
#include "engine/terrain/TerrainMeshData.h"

namespace Zelta::Terrain {
namespace {

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

Vec3 Normalized(const Vec3& v) {
    Vec3 out;
    Vec3Normalize(out, v);
    return out;
}

}  // namespace

zePickResult* zeTerrainMeshData::IntersectRay(zePickResult* result, const zePickRay& ray) {
    *result = zePickResult{};
    const Vec3 S = ray.start;
    if (!Finite(S) || !Finite(ray.end)) {
        result->hit = 2;
        return result;
    }
    Vec3 d = ray.end - S;
    const float L = sys::math::Vec3Length(d);
    // No segment, nothing to reach.
    if (!(L > 0.0f)) return result;
    if (!HasGrid()) {
        result->hit = 2;
        return result;
    }
    d /= L;
    float R = L;
    const float sx = m_Scale.x, sy = m_Scale.y, sz = m_Scale.z;
    const float halfW = static_cast<float>(m_Width - 1) * sx * 0.5f;
    const float halfD = static_cast<float>(m_Depth - 1) * sz * 0.5f;
    Vec3 P{S.x + halfW, S.y, S.z + halfD};
    const std::int32_t columns = m_PatchesX * kPatchCells, rows = m_PatchesZ * kPatchCells;
    // A segment that starts beside the grid (a camera ray from outside a small terrain) walks
    // from where it enters; the distances stay measured from its start.
    float enter = 0.0f, leave = L;
    const auto clip = [&](float p, float dir, float extent) {
        if (dir == 0.0f) {
            if (!(p >= 0.0f && p < extent)) leave = -1.0f;
            return;
        }
        float t0 = (0.0f - p) / dir, t1 = (extent - p) / dir;
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    };
    clip(P.x, d.x, static_cast<float>(columns) * sx);
    clip(P.z, d.z, static_cast<float>(rows) * sz);
    if (!(enter < leave)) {
        result->hit = 2;
        return result;
    }
    if (enter > 0.0f) {
        P += d * enter;
        R -= enter;
    }
    const float gx = std::clamp(P.x / sx, 0.0f, std::nextafter(static_cast<float>(columns), 0.0f));
    const float gz = std::clamp(P.z / sz, 0.0f, std::nextafter(static_cast<float>(rows), 0.0f));
    std::int32_t column = static_cast<std::int32_t>(gx), row = static_cast<std::int32_t>(gz);
    const std::int32_t stepX = d.x > 0.0f ? 1 : -1, stepZ = d.z > 0.0f ? 1 : -1;
    constexpr float kNever = std::numeric_limits<float>::infinity();
    std::int32_t tests = 0;
    const auto count = [&] {
        if (zeTerrainCounters* counters = TerrainCounters()) counters->triangleTests += tests;
    };

    for (;;) {
        const zeTerrainPatch& patch =
            m_Patches[static_cast<std::size_t>((row / kPatchCells) * m_PatchesX + column / kPatchCells)];
        const auto& a = patch.heights[0];
        const std::size_t v = static_cast<std::size_t>((row % kPatchCells) * kPatchSide + column % kPatchCells);
        const float h00 = a[v] * sy, h10 = a[v + 1] * sy, h01 = a[v + kPatchSide] * sy,
                    h11 = a[v + kPatchSide + 1] * sy;
        const float top = std::max(std::max(h00, h10), std::max(h01, h11));
        const float low = d.y < 0.0f ? P.y + d.y * R : P.y;
        if (low <= top) {
            const float X = static_cast<float>(column) * sx - halfW, Z = static_cast<float>(row) * sz - halfD;
            const Vec3 A[3] = {{X, h00, Z}, {X, h01, Z + sz}, {X + sx, h10, Z}};
            const Vec3 B[3] = {{X + sx, h11, Z + sz}, {X + sx, h10, Z}, {X, h01, Z + sz}};
            const Vec3* winner = nullptr;
            float best = 100000.0f, bestU = 0.0f, bestV = 0.0f;
            float u = 0.0f, w = 0.0f, t = 0.0f;
            ++tests;
            if (sys::math::IntersectTriangle(A[0], A[1], A[2], S, d, &u, &w, &t) && t <= L && t < best) {
                best = t, bestU = u, bestV = w, winner = A;
            }
            ++tests;
            // On the shared diagonal the first triangle keeps the hit.
            if (sys::math::IntersectTriangle(B[0], B[1], B[2], S, d, &u, &w, &t) && t <= L && t < best) {
                best = t, bestU = u, bestV = w, winner = B;
            }
            if (winner) {
                result->hit = 1;
                result->position = winner[0] + (winner[1] - winner[0]) * bestU + (winner[2] - winner[0]) * bestV;
                Vec3 n;
                Vec3Cross(n, Normalized(winner[1] - winner[0]), Normalized(winner[2] - winner[0]));
                result->normal = Normalized(n);
                result->distance = best;
                count();
                return result;
            }
        }
        // The distances along the segment to the next cell boundary in x and in z.
        const float bx = static_cast<float>(column + (d.x > 0.0f ? 1 : 0)) * sx;
        const float bz = static_cast<float>(row + (d.z > 0.0f ? 1 : 0)) * sz;
        const float tx = d.x != 0.0f ? std::fabs(bx - P.x) / std::fabs(d.x) : kNever;
        const float tz = d.z != 0.0f ? std::fabs(bz - P.z) / std::fabs(d.z) : kNever;
        const bool alongX = tx <= tz, alongZ = tz <= tx;
        const float step = alongX ? tx : tz;
        // The segment ends inside this cell (a vertical one never leaves it).
        if (R < step) {
            count();
            return result;
        }
        if (alongX) column += stepX;
        if (alongZ) row += stepZ;
        if (column < 0 || column >= columns || row < 0 || row >= rows) {
            result->hit = 2;
            count();
            return result;
        }
        R -= step;
        P += d * step;
    }
}

}  // namespace Zelta::Terrain
