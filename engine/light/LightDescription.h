#pragma once
// What the light map reads of a placed light's record (the game's scene-light record begins
// with these fields): whether the light is found per object instead of painted, its offset in
// the frame of the node it hangs on, and its colour and attenuation.
#include <cstdint>

#include "engine/core/MathHelpers.h"

namespace Zelta::Light {

struct zeLightDescription {
    // Non-zero: not painted into the light map; FindLights hands it to the meshes near it.
    std::int32_t perObject = 0;
    // Along the node's right, up and forward axes.
    Vec3 offset{0, 0, 0};
    Vec3 direction{0, 0, 1};
    Vec3 up{0, 1, 0};
    Vec3 colour{1, 1, 1};
    // The first component is 1 / range.
    Vec3 attenuation{1, 1, 1};
};

}  // namespace Zelta::Light
