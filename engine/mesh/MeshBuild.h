#pragma once
// Value helpers shared by the builders that fill mesh-data buffers (static, skinned, primitive).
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

}  // namespace Zelta::Mesh::MeshBuild
