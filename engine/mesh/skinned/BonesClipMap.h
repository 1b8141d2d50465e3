#pragma once
// Which loaded bone animation, at which rate, stands for each clip slot of a skinned part.
#include <array>
#include <cstdint>

namespace Zelta::Mesh {

inline constexpr int kClipSlotCount = 200;

struct BonesClipMap {
    BonesClipMap() {
        animation.fill(-1);
        rate.fill(30.0f);
    }
    std::array<std::int32_t, kClipSlotCount> animation;  // index in the mesh manager's list, -1 none
    std::array<float, kClipSlotCount> rate;
};

}  // namespace Zelta::Mesh
