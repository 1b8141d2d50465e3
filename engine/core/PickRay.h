#pragma once
// The segment a pick query tests: six floats, start then end.
#include "engine/core/MathHelpers.h"

namespace Zelta {

struct zePickRay {
    Vec3 start;
    Vec3 end;
};
static_assert(sizeof(zePickRay) == 6 * 4);

}  // namespace Zelta
