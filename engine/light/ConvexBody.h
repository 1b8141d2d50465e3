#pragma once
// Polygons and convex bodies of the shadow-map geometry. A polygon's last vertex connects back
// to the first; a body's faces bound a convex volume and may be empty, which every operation
// skips.
#include <vector>

#include "engine/light/Vector3.h"

namespace Zelta::Light {

using Polygon = std::vector<Math::Vector3<double>>;
using ConvexBody = std::vector<Polygon>;

}  // namespace Zelta::Light
