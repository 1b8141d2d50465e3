#pragma once
// What the editor's options and the open park allow of the mesh kinds' optional passes: shadow
// casting, the water's reflection and refraction, and the finest level of detail of scenery.
#include <cstdint>

#include "engine/core/MathHelpers.h"

namespace Zelta::Mesh {

// The editor's option switches (non-zero is on).
bool ShadowsOption();
bool ReflectSceneryOption();
bool RefractSceneryOption();

// The finest level a static mesh may draw: 2 - Scenery Detail, so "High" allows level 0 and
// "Low" level 2. A value outside "Low" .. "High" counts as the nearer end.
std::int32_t FinestSceneryLevel();

// Whether the park's water (the height level of the scene table's first scene) lies above the
// lowest point of the box, so that the box shows through the water. Without an open scene
// there is no water to look through.
bool WaterAbove(const BoundingBox& box);

}  // namespace Zelta::Mesh
