// Both play-mode text readers on arbitrary bytes: the first byte chooses the application mode
// (bits 0-1) and the "Kids" theme (bit 2), the rest is the file. Every item keeps its name within
// the token limit and its values within the keyword tables.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "game/play/LevelFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::span<const std::uint8_t> file(data + 1, size - 1);
    const LevelFile::Options options{static_cast<std::int32_t>(data[0] & 3), (data[0] & 4) != 0};
    std::vector<zeGame::zeStage> items;
    LevelFile::Values values;
    LevelFile::Parse(file, options, items, values);
    for (const zeGame::zeStage& item : items) {
        if (item.m_Name.empty() || item.m_Name.size() > LevelFile::kMaxLevelToken) __builtin_trap();
        const std::int32_t kind = item.m_Values[zeGame::zeStage::kKind];
        if (kind < 0 || kind > 12) __builtin_trap();
    }
    // Each item takes at least ten tokens of two bytes or more.
    if (items.size() > file.size() / 20 + 1) __builtin_trap();
    std::vector<zeGame::zePlacement> placements;
    LevelFile::ParsePlacements(file, placements);
    if (placements.size() > file.size() / (2 * LevelFile::kPlacementTokens) + 1) __builtin_trap();
    return 0;
}
