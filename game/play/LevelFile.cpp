// Level and placement files, tokenised from the span.
#include "game/play/LevelFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/FileManager.h"

namespace LevelFile {
namespace {

// A fixed set of six characters keeps the splitting independent of the locale, and the unsigned
// parameter keeps bytes above 127 from turning negative.
bool IsBlank(std::uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// A forward-only reader over the bytes. The tokens it hands out are views into them, not copies,
// so the bytes must outlive every token in use.
class Tokens {
public:
    Tokens(std::span<const std::uint8_t> bytes, std::size_t limit) : m_Bytes(bytes), m_Limit(limit) {}

    // The next token, cut to the limit; false at the end of the input.
    bool Next(std::string_view& token) {
        while (m_At < m_Bytes.size() && IsBlank(m_Bytes[m_At])) ++m_At;
        // Blanks are skipped before this test, so white space at the end of the input does not
        // yield an empty token.
        if (m_At == m_Bytes.size()) return false;
        const std::size_t start = m_At;
        while (m_At < m_Bytes.size() && !IsBlank(m_Bytes[m_At])) ++m_At;
        // Only the view is cut; the position has already passed the whole word. With a limit of 4,
        // "abcdefg" gives "abcd", and the next call starts after the word instead of returning
        // "efg".
        const std::size_t length = std::min(m_At - start, m_Limit);
        token = std::string_view(reinterpret_cast<const char*>(m_Bytes.data() + start), length);
        return true;
    }
    // The next n tokens, or false (and the input exhausted) when fewer are left.
    template <std::size_t N>
    bool Record(std::array<std::string_view, N>& out) {
        // On failure the earlier entries may already be overwritten, so a caller must drop the
        // whole record.
        for (std::string_view& token : out)
            if (!Next(token)) return false;
        return true;
    }

private:
    std::span<const std::uint8_t> m_Bytes;
    std::size_t m_Limit;
    std::size_t m_At = 0;
};

// A decimal integer from the token's start ("12abc" is 12, "abc" 0), held to 32 bits.
std::int32_t Integer(std::string_view token) {
    std::size_t at = 0;
    bool negative = false;
    // The sign is consumed whichever it is; a lone "-" has no digits after it and reads 0.
    if (at < token.size() && (token[at] == '+' || token[at] == '-')) negative = token[at++] == '-';
    std::int64_t value = 0;
    // The cap at two to the 32nd in each step keeps the next multiplication far from overflowing
    // 64 bits, yet stays above the 32-bit range so that the clamp below still sees an excess.
    // "9999999999" is capped at 4294967296 and comes out as 2147483647.
    for (; at < token.size() && token[at] >= '0' && token[at] <= '9'; ++at)
        value = std::min<std::int64_t>(value * 10 + (token[at] - '0'), std::int64_t(1) << 32);
    if (negative) value = -value;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// A count: a negative one reads 0.
std::int32_t Count(std::string_view token) { return std::max(Integer(token), 0); }

// A decimal real from the token's start, stored as a float. What no float holds (infinities,
// NaN, values past the float range) reads 0: the play mode places things with these.
float Real(std::string_view token) {
    // from_chars takes a leading minus but not a plus, so the plus is removed first.
    if (!token.empty() && token.front() == '+') token.remove_prefix(1);
    double value = 0.0;
    // Where the number stopped is not checked, so "1.5x" reads 1.5. Parsing as a double lets the
    // range test below see what a float cannot hold: "1e39" is a finite double, but past the float
    // range, and reads 0.
    const auto result = std::from_chars(token.data(), token.data() + token.size(), value);
    if (result.ec != std::errc() || !std::isfinite(value) ||
        std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
        return 0.0f;
    return static_cast<float>(value);
}

float Radians(std::string_view token) {
    // The product is formed in double and rounded to float once; 180 becomes about 3.14159.
    return static_cast<float>(static_cast<double>(Real(token)) * static_cast<double>(kDegreesToRadians));
}

std::wstring Widen(std::string_view token) {
    std::wstring name;
    // Each byte becomes one wide character, with no decoding of multi-byte text. The step through
    // unsigned char keeps bytes above 127 from being sign-extended. Names are cut to 255
    // characters.
    for (char c : token.substr(0, 255)) name.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    return name;
}

// Position, rotation (degrees) and scale from nine tokens starting at `first`.
template <std::size_t N>
void ReadPlacement(const std::array<std::string_view, N>& t, std::size_t first, Zelta::Vec3& position,
                   Zelta::Vec3& rotation, Zelta::Vec3& scale) {
    // Nine tokens are read without a bounds check, so the record must hold at least first + 9 of
    // them.
    position = {Real(t[first]), Real(t[first + 1]), Real(t[first + 2])};
    rotation = {Radians(t[first + 3]), Radians(t[first + 4]), Radians(t[first + 5])};
    scale = {Real(t[first + 6]), Real(t[first + 7]), Real(t[first + 8])};
}

// The name is the record's first token; the caller says where the nine placement numbers begin,
// since the records carry two, one or no keywords after the name.
template <std::size_t N>
zeGame::zeStage Item(const std::array<std::string_view, N>& t, std::size_t placementAt,
                     const std::array<std::int32_t, 6>& values) {
    Zelta::Vec3 position{}, rotation{}, scale{};
    ReadPlacement(t, placementAt, position, rotation, scale);
    return zeGame::zeStage(Widen(t[0]), values, position, rotation, scale);
}

// A keyword and the two numbers it stands for; their meaning depends on the table.
struct Word {
    std::string_view word;
    std::int32_t first;
    std::int32_t second;
};

// The numbers are the piece code and the support configuration. Words may share a code and differ
// in the second number: StraightShort and StraightShortDown are both 48, with 25 and 26.
constexpr Word kTrackWords[] = {
    {"Straight", 0, 2}, {"Loop", 13, 0}, {"Climb50", 9, 1}, {"BarrelRoll", 23, 2}, {"Dive50", 8, 3},
    {"Helix", 24, 4}, {"Acc50", 25, 2}, {"Lift", 4, 5}, {"Lift200", 33, 5}, {"DropTurn100", 26, 6},
    {"DropTurn100Reverse", 21, 16}, {"Dip", 27, 7}, {"BatWing", 15, 8}, {"CorkScrew", 20, 9},
    {"JumboLoop", 14, 10}, {"Climb100", 28, 11}, {"DoubleBarrelRoll", 29, 12}, {"Dive100", 30, 13},
    {"DoubleHelix", 31, 14}, {"Brake100", 25, 15}, {"DropTurn200", 32, 16}, {"InvertedBatWing", 16, 18},
    {"CobraRoll", 17, 19}, {"CobraRoll2", 6, 19}, {"CastleFloor", 34, 15}, {"JumpStart", 35, 20},
    {"JumpEnd", 36, 20}, {"JumpEndTurn", 37, 20}, {"UTurn", 38, 2}, {"UTurnSharp", 39, 15},
    {"JumpStartShort", 40, 20}, {"JumpEndShort", 41, 20}, {"JumpEndTurn2", 67, 20}, {"JumpCliff", 42, 20},
    {"Acc100", 43, 15}, {"ClimbDive100", 44, 21}, {"ClimbTurn100", 45, 22}, {"ClimbCliff100", 46, 11},
    {"JumpEndShortTwist", 47, 20}, {"StraightShort", 48, 25}, {"Acc200", 49, 20}, {"ClimbDive50", 50, 23},
    {"JumpStartLong", 51, 20}, {"BrakeShort", 52, 25}, {"BiplaneHelix", 53, 4}, {"Station", 54, 0},
    {"RollRight", 55, 25}, {"RollLeft", 56, 25}, {"RollUp", 57, 25}, {"RollDown", 58, 24},
    {"JumpStartCannon", 59, 20}, {"StationEntrance", 60, 0}, {"DayNightDay", 61, 0}, {"DayNightNight", 61, 0},
    {"JumpStartStraightUp", 62, 20}, {"JumpEndStraightUp", 63, 20}, {"StraightShortDown", 48, 26},
    {"UTurnSharpReverse", 64, 15}, {"JumpStartSteep", 65, 20}, {"RollUp2", 57, 24}, {"JumpStartShallow", 66, 20},
    {"JumpStartSkatepark1", 68, 27}, {"JumpEndSkatepark1", 69, 24}, {"JumpStartSkatepark2", 70, 24},
    {"JumpEndSkatepark2", 71, 24}, {"JumpStartShallowLong", 72, 20}, {"DayNightDay2", 73, 0},
    {"DayNightDayDoubleLoop", 74, 29}, {"JumpStartSteep2", 75, 20}, {"DayNightLarge", 76, 28},
    {"TurnRight45", 77, 0}, {"TurnLeft45", 78, 0}, {"TurnRight90", 79, 0}, {"TurnLeft90", 80, 0},
    {"StartStraightUp", 81, 0}, {"EndStraightUp", 82, 0}, {"StartStraightDown", 83, 0}, {"EndStraightDown", 84, 0},
    {"UTurnSmall", 85, 2}, {"UTurnSmallReverse", 86, 2}, {"JumpStartSkatepark3", 87, 0},
};

// The numbers are the item's kind and the value that Parse stores in the fifth slot.
constexpr Word kTokenWords[] = {
    {"Loop", 2, 2}, {"JumboLoop", 2, 1}, {"InclineLoopRight", 2, 9}, {"InclineLoopLeft", 2, 10},
    {"InclineLoopRight45", 2, 24}, {"InclineLoopLeft45", 2, 25}, {"Helix", 2, 11}, {"HelixTall", 2, 12},
    {"HelixDouble", 2, 19}, {"HelixDouble2", 2, 27}, {"BarrelRoll", 2, 13}, {"VerticalUTurn", 2, 14},
    {"Corkscrew", 2, 15}, {"Corkscrew2", 2, 26}, {"UTurnLeft", 2, 16}, {"UTurnRight", 2, 17},
    {"UTurnForward", 2, 22}, {"UTurnBack", 2, 23}, {"StraightUp", 2, 18}, {"AcceleratorSingle", 4, 7},
    {"BrakeSingle", 5, 7}, {"StraightForward", 2, 20}, {"StraightRight", 2, 21}, {"Arrow", 6, 7},
    {"Level9", 2, 28}, {"Level11", 2, 29}, {"Level16", 2, 30}, {"Level19", 2, 31}, {"Level26", 2, 32},
    {"Gem", 7, 7}, {"GemBronze", 8, 7}, {"GemSilver", 9, 7}, {"GemGold", 10, 7}, {"Destructible", 11, 7},
    {"SupportBlocker", 12, 7},
};

// The comparison is exact, including case, and the first match wins. The table's length is
// deduced, so a new row needs no other change here.
template <std::size_t N>
std::array<std::int32_t, 2> Find(const Word (&table)[N], std::string_view word, std::array<std::int32_t, 2> otherwise) {
    for (const Word& w : table)
        if (w.word == word) return {w.first, w.second};
    return otherwise;
}

}  // namespace

// An unknown word gets piece code 0, the same as Straight, but with support configuration 0 where
// Straight has 2.
std::array<std::int32_t, 2> TrackKeyword(std::string_view word) { return Find(kTrackWords, word, {0, 0}); }

std::int32_t TrackStyle(std::string_view word) {
    if (word == "SteelLift") return 1;
    if (word == "SteelWalk") return 2;
    if (word == "SteelTube") return 5;
    return 0;  // "Steel" and anything else
}

// An unknown word becomes kind 2 with value 7, a pair that no row of the table holds.
std::array<std::int32_t, 2> TokenKeyword(std::string_view word) { return Find(kTokenWords, word, {2, 7}); }

// The sections have no markers, so they must be read strictly in order: header, tracks, props,
// then for the kids theme tokens, named items and the trailer. The first incomplete record ends
// the reading. Items read up to then stay in the list, and values not reached keep what the caller
// put in them.
void Parse(std::span<const std::uint8_t> bytes, const Options& options, std::vector<zeGame::zeStage>& items,
           Values& values) {
    Tokens tokens(bytes, kMaxLevelToken);
    const bool freeRide = options.mode == zeGame::kModeFreeRide;

    std::array<std::string_view, 3> header;
    if (!tokens.Record(header)) return;
    values.stageValue = Integer(header[0]);
    values.noFinalPiece = Integer(header[1]) == 1;

    // The count is only an upper bound: if it is larger than the records in the file, the loop
    // ends at the first short one.
    const std::int32_t tracks = Count(header[2]);
    for (std::int32_t i = 0; i < tracks; ++i) {
        std::array<std::string_view, 12> t;
        if (!tokens.Record(t)) return;
        // Free ride keeps only the last track; of five, the first four are dropped. They still
        // have to be read, or the next section would start in the middle of a track.
        if (freeRide && i != tracks - 1) continue;
        std::array<std::int32_t, 6> v{0, 0, TrackStyle(t[2]), 0, -1, -1};
        // This word is not in the track table. It sets the kind to 6, the kind it also has among
        // the token words, and leaves piece code and configuration at 0.
        if (t[1] == "Arrow") {
            v[zeGame::zeStage::kKind] = 6;
        } else {
            const auto [code, configuration] = TrackKeyword(t[1]);
            v[zeGame::zeStage::kPieceCode] = code;
            v[zeGame::zeStage::kSupportConfiguration] = configuration;
        }
        items.push_back(Item(t, 3, v));
    }

    std::string_view count;
    if (!tokens.Next(count)) return;
    const std::int32_t props = Count(count);
    for (std::int32_t i = 0; i < props; ++i) {
        std::array<std::string_view, 12> t;
        if (!tokens.Record(t)) return;
        // The skip comes after the read, so the next count is still found in its place.
        if (freeRide) continue;
        // Words that are not recognised do not fail: any shape but Pyramid gives 7, and any
        // physics word but Dynamic or Static gives 0.
        const std::int32_t shape = t[1] == "Pyramid" ? 8 : 7;
        const std::int32_t physics = t[2] == "Dynamic" ? 2 : t[2] == "Static" ? 1 : 0;
        items.push_back(Item(t, 3, {1, -1, -1, -1, shape, physics}));
    }

    // For other themes the reading ends here, so the time limit and the target scores keep the
    // caller's values.
    if (!options.kidsTheme) return;

    if (!tokens.Next(count)) return;
    const std::int32_t tokenCount = Count(count);
    for (std::int32_t i = 0; i < tokenCount; ++i) {
        std::array<std::string_view, 11> t;
        if (!tokens.Record(t)) return;
        if (freeRide) continue;
        const auto [kind, value] = TokenKeyword(t[1]);
        items.push_back(Item(t, 2, {kind, -1, -1, -1, value, -1}));
    }

    if (!tokens.Next(count)) return;
    const std::int32_t named = Count(count);
    for (std::int32_t i = 0; i < named; ++i) {
        std::array<std::string_view, 10> t;
        if (!tokens.Record(t)) return;
        // Unlike the props and tokens, these items are kept in free ride too. Their records have
        // no keyword: a name and the nine placement numbers.
        items.push_back(Item(t, 1, {3, -1, -1, -1, -1, -1}));
    }

    std::array<std::string_view, 4> trailer;
    // All four tokens are read before one is stored, so a cut-off trailer changes neither the time
    // limit nor the scores.
    if (!tokens.Record(trailer)) return;
    values.timeLimit = Integer(trailer[0]);
    for (std::size_t i = 0; i < 3; ++i) values.targetScores[i] = Integer(trailer[i + 1]);
}

// A complete last record counts even without white space after it.
void ParsePlacements(std::span<const std::uint8_t> bytes, std::vector<zeGame::zePlacement>& placements) {
    // Placement records have no name and no count; they are read from the first token until fewer
    // than a full record is left, and that remainder is dropped.
    Tokens tokens(bytes, kMaxPlacementToken);
    std::array<std::string_view, kPlacementTokens> t;
    while (tokens.Record(t)) {
        zeGame::zePlacement placement;
        ReadPlacement(t, 0, placement.m_Position, placement.m_Rotation, placement.m_Triple);
        placements.push_back(placement);
    }
}

}  // namespace LevelFile

// The result is 1 even when the file cannot be read; the list and the values are then unchanged,
// so a caller cannot tell failure from the return value.
int zeGame::ParseLevelFile(const std::wstring& path, std::vector<zeStage*>& items, std::int32_t& stageValue,
                           bool& noFinalPiece, std::int32_t& timeLimit, std::array<std::int32_t, 3>& targetScores) {
    std::vector<std::uint8_t> bytes;
    auto* files = Zelta::File::zeFileManager::GetInstance();
    if (!files || files->ReadWholeFile(path, LevelFile::kMaxBytes, bytes) != Zelta::zeReadResult::Read) return 1;
    std::vector<zeStage> read;
    // Starting from the caller's values lets a short file leave them alone, since all of them are
    // copied back below.
    LevelFile::Values values{stageValue, noFinalPiece, timeLimit, targetScores};
    LevelFile::Parse(bytes, {m_ApplicationMode, m_Theme == L"Kids"}, read, values);
    // Each item moves into an object of its own on the heap, added after those already in the
    // list. Whoever holds the list has to delete them.
    for (zeStage& item : read) items.push_back(new zeStage(std::move(item)));
    stageValue = values.stageValue;
    noFinalPiece = values.noFinalPiece;
    timeLimit = values.timeLimit;
    targetScores = values.targetScores;
    return 1;
}

// As with level files, an unreadable file adds nothing and still returns 1. The new placements are
// separate heap objects that pass to the holder of the list.
int zeGame::LoadPlacementFile(std::vector<zePlacement*>& placements, const std::wstring& path) {
    std::vector<std::uint8_t> bytes;
    auto* files = Zelta::File::zeFileManager::GetInstance();
    if (!files || files->ReadWholeFile(path, LevelFile::kMaxBytes, bytes) != Zelta::zeReadResult::Read) return 1;
    std::vector<zePlacement> read;
    LevelFile::ParsePlacements(bytes, read);
    for (const zePlacement& placement : read) placements.push_back(new zePlacement(placement));
    return 1;
}
