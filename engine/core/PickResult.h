#pragma once
// What a pick query left on the root: the hit and, for a mesh hit, what was hit. The record lives
// in memory only (callers copy it whole), so its fields hold real pointers.
#include <cstdint>

#include "engine/core/MathHelpers.h"

namespace Zelta {

class zeIElement;
class zeIEntity;
class zeIInstance;

struct zePickResult {
    std::int32_t hit = 0;  // 1 = hit; the terrain's ray test gives 2 for a failed test
    Vec3 position{};
    Vec3 normal{};
    std::int32_t type = 0;            // the pick mode of the instance that wrote the record
    zeIEntity* object = nullptr;      // the mesh hit; null for a hit that names no entity (the terrain's)
    zeIInstance* instance = nullptr;  // its instance
    zeIElement* element = nullptr;    // the element whose triangle was hit
    std::int32_t part = 0;            // the part of the mesh data that element shows
    float distance = 0.0f;            // from the segment's start; in box mode the height of the hit
    std::int32_t group = 0;           // the instance group of that element
};

}  // namespace Zelta
