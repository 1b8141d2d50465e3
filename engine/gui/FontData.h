#pragma once
// The font data file: 256 signed bytes, the advance of each character code in 26ths of a glyph
// cell, no header.
#include <array>
#include <cstdint>
#include <span>

namespace Zelta::GUI {

struct zeFontData {
    static constexpr std::size_t kSize = 256;
    std::array<std::int8_t, kSize> widths{};
    // Whether the bytes were exactly a table. A shorter input fills what it has and leaves zero
    // advances beyond; a longer one fills the table and the rest is not used.
    bool complete = false;

    static zeFontData Parse(std::span<const std::uint8_t> bytes);
};

}  // namespace Zelta::GUI
