#pragma once
// What the editor's options and the open park allow of the mesh kinds' optional passes: shadow
// casting, the water's reflection and refraction, and the finest level of detail of scenery.
#include <cstdint>

#include "engine/core/MathHelpers.h"

namespace Zelta {
class IZelta;
class zeIEventEntry;
class zeIEventManager;
}  // namespace Zelta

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

// Activates a one-shot pass entry, timed from now.
void ActivatePass(IZelta* root, zeIEventManager* hub, zeIEventEntry* entry);

// An instance queued after the frame's first that reaches below the water brings the refraction
// pass too, not only the first one queued; the entry becomes active at once, for this frame.
void JoinRefractionLater(bool& refracting, bool joins, IZelta* root, zeIEventManager* hub, zeIEventEntry* refraction);

}  // namespace Zelta::Mesh
