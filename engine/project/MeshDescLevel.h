#pragma once
// One level of detail of a mesh description, as the game layer keeps it.
#include <cstdint>

namespace Zelta {

struct MeshDescLevel {
    // The distance that marks the level drawn grey by the bounding-box overlay.
    static constexpr std::int32_t kGreyDistance = 100000;

    std::int32_t enabled = 1;  // 0: the level is off
    std::int32_t distance = 0;
};

}  // namespace Zelta
