// A font data file's bytes read as the width table: any length gives a full table of 256
// advances, the bytes it has first and zero beyond.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/gui/FontData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const Zelta::GUI::zeFontData font = Zelta::GUI::zeFontData::Parse(std::span<const std::uint8_t>(data, size));
    for (std::size_t i = 0; i < Zelta::GUI::zeFontData::kSize; ++i) {
        const std::int8_t expected = i < size ? static_cast<std::int8_t>(data[i]) : 0;
        if (font.widths[i] != expected) std::abort();
    }
    if (font.complete != (size == Zelta::GUI::zeFontData::kSize)) std::abort();
    return 0;
}
