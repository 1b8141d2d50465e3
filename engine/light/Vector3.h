/*
 * Supplies the vector arithmetic beneath the light geometry's matrices and planes. Operators
 * return new values and leave their operands alone; Length builds on Dot, and Normalize on Length.
 */
#pragma once
// The shadow-map geometry's own vector: double precision, right-handed (engine z negated).
#include <cmath>

namespace Zelta::Light::Math {

template <class T>
struct Vector3 {
    T x = 0, y = 0, z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(T x_, T y_, T z_) : x(x_), y(y_), z(z_) {}

    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(T s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(T s) const { return {x / s, y / s, z / s}; }
    // There is no range check: 0 is x, 1 is y, and other indices give z.
    constexpr T& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    constexpr const T& operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    friend constexpr bool operator==(const Vector3& a, const Vector3& b) = default;
};

template <class T>
constexpr T Dot(const Vector3<T>& a, const Vector3<T>& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Operand order sets the sign: x cross y is +z, while y cross x is -z. LookMatrix relies on this
// for its side and up axes.
template <class T>
constexpr Vector3<T> Cross(const Vector3<T>& a, const Vector3<T>& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

template <class T>
T Length(const Vector3<T>& v) {
    return std::sqrt(Dot(v, v));
}

// A zero vector stays zero rather than turning into NaNs.
template <class T>
Vector3<T> Normalize(const Vector3<T>& v) {
    // A NaN length fails the comparison below, so such a vector comes back undivided.
    const T length = Length(v);
    return length > 0 ? v / length : v;
}

template <class T>
bool IsFinite(const Vector3<T>& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace Zelta::Light::Math
