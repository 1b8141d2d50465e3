#pragma once
// One row of the mesh manager's built-in animation-sequence table: the clip slots played in
// order, where playback continues after the last one, and the row's stored values.
#include <cstdint>

namespace Zelta::Mesh {

struct AnimationSequence {
    const std::int32_t* clips = nullptr;
    std::int32_t clipCount = 0;
    std::int32_t loopIndex = -1;  // -1 holds the last clip
    float loopTime = 0.0f;        // ticks
    std::int32_t kind = 0;        // 1 and 2: switching between them keeps the phase
    std::int32_t group = 0;
    float weight = 0.0f;
};

inline constexpr int kAnimationSequenceCount = 114;

}  // namespace Zelta::Mesh
