// A water bump file from any bytes: every level lies inside the file and holds its whole square of
// two-byte texels, or the file is refused.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/water/WaterSurface.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    using namespace Zelta::Water;
    zeBumpLevels levels;
    if (!ReadBumpFile(std::span(data, size), levels)) {
        if (size >= kBumpFileBytes) __builtin_trap();
        return 0;
    }
    for (std::uint32_t level = 0; level < kBumpLevels; ++level) {
        const std::size_t side = kBumpSize >> level;
        if (levels[level].size() != side * side * 2 || levels[level].data() < data ||
            levels[level].data() + levels[level].size() > data + size)
            __builtin_trap();
    }
    return 0;
}
