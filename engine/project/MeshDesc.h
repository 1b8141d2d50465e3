#pragma once
// The description of one mesh placed in a scene, as the game layer keeps it. The engine reads
// only what is declared here.
#include <cstdint>
#include <vector>

#include "engine/project/MeshDescLevel.h"

namespace Zelta {

struct MeshDesc {
    std::int32_t meshId = 0;  // the tag the description's child instances carry
    std::vector<MeshDescLevel*> levels;  // not owned here
    std::int32_t flag = 1;    // 0: the bounding-box overlay draws the description grey in highlight mode
    std::int32_t mode = 0;    // 1: the bounding-box overlay skips the description's items

    std::int32_t GetLevelCount() const { return static_cast<std::int32_t>(levels.size()); }
};

}  // namespace Zelta
