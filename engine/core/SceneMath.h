#pragma once
// The few compositions every placed thing builds from the math helpers: the rotation of an
// angle triple and the object-to-world frame of a position, direction, up and scale.
#include "engine/core/MathHelpers.h"

namespace Zelta {

// YPR(yaw, pitch, -roll): how the engine turns a stored (yaw, pitch, roll) into a rotation.
inline Mat4 RotationFromAngles(const Vec3& angles) {
    Mat4 r;
    sys::math::MatrixRotationYawPitchRoll(&r, angles.x, angles.y, -angles.z);
    return r;
}

// The inverse of the look-at from eye toward eye + direction: object space to world space.
// A degenerate frame (zero direction or up) leaves the translation alone rather than NaNs.
inline Mat4 InverseLookAt(const Vec3& eye, const Vec3& direction, const Vec3& up) {
    Mat4 view;
    MatrixLookAt(view, eye, eye + direction, up);
    Mat4 inverse;
    if (!sys::math::MatrixInverse(&inverse, nullptr, view)) MatrixTranslation(inverse, eye);
    return inverse;
}

// Scale, then turn to the direction and up, then move to the position.
inline Mat4 FrameMatrix(const Vec3& position, const Vec3& direction, const Vec3& up, const Vec3& scale) {
    Mat4 s;
    MatrixScaling(s, scale);
    return s * InverseLookAt(position, direction, up);
}

inline Vec3 TransformedPoint(Vec3 p, const Mat4& m) {
    Vec3TransformCoord(p, m);
    return p;
}

inline Vec3 TransformedNormal(Vec3 v, const Mat4& m) {
    Vec3TransformNormal(v, m);
    return v;
}

inline Vec3 Normalized(const Vec3& v) {
    Vec3 out;
    Vec3Normalize(out, v);
    return out;
}

inline Vec3 MultiplyComponents(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

}  // namespace Zelta
