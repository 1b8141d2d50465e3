// The animation key file parser: a count from the input never reads past it or allocates beyond
// what the input holds, and the keys it takes are spaced one second of frames apart.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Animation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    std::vector<Zelta::AnimationKeyRecord> keys;
    if (!Zelta::zeAnimation::ParseKeyFile(std::span<const std::uint8_t>(data, size), keys)) {
        if (!keys.empty()) __builtin_trap();
        return 0;
    }
    if (keys.size() * 24 > size) __builtin_trap();
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i].m_Frame != static_cast<std::int32_t>(i) * 30) __builtin_trap();
    return 0;
}
