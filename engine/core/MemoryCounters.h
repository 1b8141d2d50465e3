#pragma once
#include <cstdint>

namespace Zelta {

// The engine's memory accounting for its two pools. Nothing feeds it yet, so the engine
// statistics page shows zeros.
struct zeMemoryCounters {
    std::int32_t allocated1 = 0, freed1 = 0, allocationsTotal1 = 0, freedTotal1 = 0;
    std::int32_t allocated2 = 0, freed2 = 0, allocationsTotal2 = 0, freedTotal2 = 0;
};

}  // namespace Zelta
