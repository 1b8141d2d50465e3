#pragma once
// A plane of the shadow-map geometry: unit normal n and distance d; x lies on it when n . x = d
// and in front of it (outside) when n . x - d > kPlaneEpsilon.
#include "engine/light/Vector3.h"

namespace Zelta::Light::Math::Geometry {

inline constexpr double kPlaneEpsilon = 0.0001;

template <class T>
struct Plane {
    Vector3<T> normal;
    T distance = 0;

    constexpr Plane() = default;
    // Normalises a normal whose squared length is not exactly 1; a zero normal is kept as it is.
    Plane(const Vector3<T>& n, T d) : normal(n), distance(d) {
        const T lengthSq = Dot(n, n);
        if (lengthSq != T(1) && lengthSq > T(0)) {
            const T length = std::sqrt(lengthSq);
            normal = n / length;
            distance = d / length;
        }
    }

    T SignedDistance(const Vector3<T>& p) const { return Dot(normal, p) - distance; }
    bool IsOutside(const Vector3<T>& p) const { return SignedDistance(p) > T(kPlaneEpsilon); }
};

}  // namespace Zelta::Light::Math::Geometry
