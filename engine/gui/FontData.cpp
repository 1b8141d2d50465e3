/*
 * Copies at most 256 bytes into a zero-filled table as signed advances and records whether the
 * input had exactly that length.
 */
#include "engine/gui/FontData.h"

#include <algorithm>

namespace Zelta::GUI {

zeFontData zeFontData::Parse(std::span<const std::uint8_t> bytes) {
    zeFontData data;
    const std::size_t count = std::min(bytes.size(), kSize);
    for (std::size_t i = 0; i < count; ++i) data.widths[i] = static_cast<std::int8_t>(bytes[i]);
    data.complete = bytes.size() == kSize;
    return data;
}

}  // namespace Zelta::GUI
