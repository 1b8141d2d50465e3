// The options file reader: any input is read or refused without reading outside it. A refusal
// gives the defaults; an accepted file has every read field in its range, and written back and
// read again it gives the same options.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/framework/OptionsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    Zelta::EditorOptions options;
    if (!Zelta::ReadOptionsFile(std::span(data, size), options)) {
        if (!(options == Zelta::EditorOptions{})) __builtin_trap();
        return 0;
    }
    for (float speed : {options.scrollSpeed, options.rotationSpeed, options.zoomSpeed})
        if (!(speed >= 0.0f && speed <= 1.0f)) __builtin_trap();
    for (std::int32_t detail :
         {options.sceneryDetail, options.coasterDetail, options.particleDetail, options.treeDetail})
        if (detail < 0 || detail > 2) __builtin_trap();
    for (std::int32_t flag : {options.shadows, options.antialias, options.glow, options.reflectScenery})
        if (flag != 0 && flag != 1) __builtin_trap();
    const std::vector<std::uint8_t> written = Zelta::WriteOptionsFile(options);
    if (written.size() != Zelta::kOptionsFileSize) __builtin_trap();
    Zelta::EditorOptions again;
    if (!Zelta::ReadOptionsFile(written, again)) __builtin_trap();
    // Byte for byte: the kept values may be NaN, which compares unequal to itself.
    if (Zelta::WriteOptionsFile(again) != written) __builtin_trap();
    return 0;
}
