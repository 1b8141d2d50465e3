#pragma once
// What a pick query left on the root: fourteen 32-bit words, filled by the object that was hit.
#include <cstdint>

#include "engine/core/MathHelpers.h"

namespace Zelta {

struct zePickResult {
    std::int32_t hit = 0;  // 1 = hit; the terrain's ray test gives 2 for a failed test
    Vec3 position{};
    Vec3 normal{};
    std::int32_t type = 0;  // which kind of object was hit
    std::uint32_t word9 = 0, word10 = 0;
    std::uint32_t value = 0;  // set by the object hit
    std::uint32_t word12 = 0;
    float distance = 0.0f;  // from the segment's start
    std::uint32_t word14 = 0;
};
static_assert(sizeof(zePickResult) == 14 * 4);

}  // namespace Zelta
