#pragma once
// An axis-aligned box of the shadow-map geometry.
#include <algorithm>

#include "engine/light/Vector3.h"

namespace Zelta::Light {

struct AABox {
    Math::Vector3<double> min;
    Math::Vector3<double> max;

    AABox() = default;
    // Per axis the smaller value becomes min and the larger max.
    AABox(const Math::Vector3<double>& a, const Math::Vector3<double>& b)
        : min(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)),
          max(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)) {}
};

}  // namespace Zelta::Light
