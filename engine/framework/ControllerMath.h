#pragma once
// Small vector helpers the motion controllers share.
#include <cmath>

#include "engine/core/MathHelpers.h"

namespace Zelta::Input {

inline Vec3 Normalized(const Vec3& v) {
    Vec3 out;
    Vec3Normalize(out, v);
    return out;
}

inline Vec3 Cross(const Vec3& a, const Vec3& b) {
    Vec3 out;
    Vec3Cross(out, a, b);
    return out;
}

// v turned about the axis by the angle (radians).
inline Vec3 Turned(const Vec3& v, const Vec3& axis, float angle) {
    Mat4 m;
    MatrixRotationAxis(m, axis, angle);
    Vec3 out = v;
    Vec3TransformNormal(out, m);
    return out;
}

inline constexpr float kTwoPi = 6.2831855f;
inline constexpr float kPiF = 3.1415927f;

// Into 0 ... 2π.
inline float WrapTwoPi(float a) {
    if (a >= 0 && a <= kTwoPi) return a;
    a = std::fmod(a, kTwoPi);
    return a < 0 ? a + kTwoPi : a;
}

// Into -π ... π.
inline float WrapPi(float a) {
    if (a >= -kPiF && a <= kPiF) return a;
    a = std::fmod(a + kPiF, kTwoPi);
    if (a < 0) a += kTwoPi;
    return a - kPiF;
}

// The rotation that places an object facing the direction with the up (the inverse of a
// look-at from the origin).
inline Mat4 InverseLookAt(const Vec3& direction, const Vec3& up) {
    Mat4 look, rotation;
    MatrixLookAt(look, Vec3{}, direction, up);
    sys::math::MatrixInverse(&rotation, nullptr, look);
    return rotation;
}

}  // namespace Zelta::Input
