#pragma once
// Level files (".lvl": a stage's items and values) and placement files (".mi": placements only),
// both whitespace-separated text read from a byte span. Counts in the file bound nothing but the
// loops: a file that ends early keeps its complete records and nothing is read past its end.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "game/core/Game.h"
#include "game/core/Placement.h"
#include "game/play/Stage.h"

namespace LevelFile {

// Larger files are refused unread.
inline constexpr std::uint64_t kMaxBytes = std::uint64_t(1) << 20;
// Longer tokens are cut, as the file manager's word scan cuts them into its buffers.
inline constexpr std::size_t kMaxLevelToken = 99;
inline constexpr std::size_t kMaxPlacementToken = 15;
inline constexpr std::size_t kPlacementTokens = 9;
// Degrees to radians: pi/180 as a 32-bit float, applied in double precision.
inline constexpr float kDegreesToRadians = 0.017453292f;

// What changes the reading: the application mode (FreeRide skips most records) and whether the
// theme is exactly "Kids" (only then do tokens, named props and the trailer follow).
struct Options {
    std::int32_t mode = zeGame::kModeCampaign;
    bool kidsTheme = false;
};

// The stage values beside the items; all zero and false unless the file sets them.
struct Values {
    std::int32_t stageValue = 0;
    bool noFinalPiece = false;
    std::int32_t timeLimit = 0;
    std::array<std::int32_t, 3> targetScores{};
};

// Appends the file's items in file order.
void Parse(std::span<const std::uint8_t> bytes, const Options& options, std::vector<zeGame::zeStage>& items,
           Values& values);
// Appends one placement per complete group of nine tokens (angles in radians).
void ParsePlacements(std::span<const std::uint8_t> bytes, std::vector<zeGame::zePlacement>& placements);

// The keyword tables: a track word's piece code and support configuration (0/0 when unknown), a
// track style's number, a token word's kind and value (2/7 when unknown).
std::array<std::int32_t, 2> TrackKeyword(std::string_view word);
std::int32_t TrackStyle(std::string_view word);
std::array<std::int32_t, 2> TokenKeyword(std::string_view word);

}  // namespace LevelFile
