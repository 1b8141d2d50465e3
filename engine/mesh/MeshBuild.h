#pragma once
// Value helpers shared by the builders that fill mesh-data buffers (static, skinned, primitive) and by
// the code that hands matrices to vertex shaders.
#include <cmath>
#include <cstdint>

#include "engine/core/MathHelpers.h"
#include "sys/math/Math.h"

namespace Zelta::Mesh::MeshBuild {

// 16-bit index offsets reach this many vertices in one buffer.
inline constexpr std::int64_t kMaxTaggedVertices = 65536;

inline BoundingBox EmptyBox() { return sys::math::EmptyBox(); }

inline void GrowBox(BoundingBox& box, const Vec3& p) {
    sys::math::Vec3Minimize(&box.min, box.min, p);
    sys::math::Vec3Maximize(&box.max, box.max, p);
}

inline Vec3 TransformPoint(const Vec3& v, const Mat4& m) {
    Vec3 out;
    sys::math::Vec3TransformCoord(&out, v, m);
    return out;
}

// A placement moves and scales positions; directions only turn, and keep unit length.
inline Vec3 TransformDirection(const Vec3& v, const Mat4& m) {
    Vec3 out;
    sys::math::Vec3TransformNormal(&out, v, m);
    sys::math::Vec3Normalize(&out, out);
    return out;
}

// Shader constants take matrices column by column.
inline Mat4 Transposed(const Mat4& m) {
    Mat4 out;
    sys::math::MatrixTranspose(&out, m);
    return out;
}

inline float Distance(const Vec3& a, const Vec3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Levels run from near to far; a viewer at `distance` gets the last one whose switch distance it has
// passed, and a level without data stops the search.
template <typename LevelOf>
std::int32_t LevelForDistance(std::int32_t levelCount, float distance, LevelOf levelOf) {
    std::int32_t k = 0;
    for (std::int32_t i = 1; i < levelCount; ++i) {
        const auto* data = levelOf(i);
        if (!data || data->GetSwitchDistance() > distance) break;
        ++k;
    }
    return k;
}

}  // namespace Zelta::Mesh::MeshBuild
