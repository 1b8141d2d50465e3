/*
 * Builds the fixed table that maps animation sequences to clip slots, and names those slots. Rows
 * 0 to 35 come from a small hand-written list, rows 36 to 112 from a constant offset, and row 113
 * stands alone. Group and weight are computed from the row number by two range functions. The mesh
 * manager fills its table through InitSequenceTables, and the rows point into constants of this
 * file, so they own nothing and stay valid for the life of the program.
 */
#include "engine/mesh/skinned/AnimationSequenceTable.h"

#include "engine/mesh/MeshManager.h"

namespace Zelta::Mesh {
namespace {

// The position in this list is the slot number that the clip lists below refer to. Inserting or
// moving a name shifts the names after it away from their clips.
const wchar_t* const kClipSlotNames[kNamedClipSlots] = {
    L"Stand - Pause",
    L"Stand - Walk Forward",
    L"Stand - Walk Backward",
    L"Stand - Run Forward",
    L"Stand - Run Backward",
    L"Stand - Walk In Place",
    L"Stand - Fire Pause",
    L"Stand - Fire Recoil",
    L"Stand - Crawl To Stand Pause",
    L"Crouch - Pause",
    L"Crouch - Walk Forward",
    L"Crouch - Walk Backward",
    L"Crouch - Crawl To Crouch Pause",
    L"Crawl - Pause",
    L"Crawl - Walk Forward",
    L"Crawl - Walk Backward",
    L"Crawl - Walk Right",
    L"Crawl - Walk Left",
    L"Crawl - Stand To Crawl Pause",
    L"Crawl - Crouch To Crawl Pause",
    L"Jump - Stand To In Air",
    L"Jump - Crouch To In Air",
    L"Jump - Crawl To In Air",
    L"Jump - In Air Loop",
    L"Jump - In Air To Stand Pause",
    L"Jump - In Air To Crouch Pause",
    L"Jump - In Air To Crawl Pause",
    L"Double Jump - Stand To In Air",
    L"Double Jump - Crouch To In Air",
    L"Double Jump - Crawl To In Air",
    L"Double Jump - In Air Loop",
    L"Double Jump - In Air To Stand Pause",
    L"Double Jump - In Air To Crouch Pause",
    L"Double Jump - In Air To Crawl Pause",
    L"Gameover - Stand To Gameover",
    L"Gameover - Crouch To Gameover",
    L"Gameover - Crawl To Gameover",
    L"Gameover - Loop",
    L"Vehicle - Enter Hover Tank",
    L"Fire Weapon - Run (Upper Left)",
    L"Fire Weapon - Run (Upper Middle)",
    L"Fire Weapon - Run (Upper Right)",
    L"Fire Weapon - Run (Middle Left)",
    L"Fire Weapon - Run (Middle Middle)",
    L"Fire Weapon - Run (Middle Right)",
    L"Fire Weapon - Run (Lower Left)",
    L"Fire Weapon - Run (Lower Middle)",
    L"Fire Weapon - Run (Lower Right)",
    L"Fire Weapon - Run Recoil (Upper Left)",
    L"Fire Weapon - Run Recoil (Upper Middle)",
    L"Fire Weapon - Run Recoil (Upper Right)",
    L"Fire Weapon - Run Recoil (Middle Left)",
    L"Fire Weapon - Run Recoil (Middle Middle)",
    L"Fire Weapon - Run Recoil (Middle Right)",
    L"Fire Weapon - Run Recoil (Lower Left)",
    L"Fire Weapon - Run Recoil (Lower Middle)",
    L"Fire Weapon - Run Recoil (Lower Right)",
    L"Fire Weapon - Run Change Weapon",
    L"Fire Weapon - Walk (Upper Left)",
    L"Fire Weapon - Walk (Upper Middle)",
    L"Fire Weapon - Walk (Upper Right)",
    L"Fire Weapon - Walk (Middle Left)",
    L"Fire Weapon - Walk (Middle Middle)",
    L"Fire Weapon - Walk (Middle Right)",
    L"Fire Weapon - Walk (Lower Left)",
    L"Fire Weapon - Walk (Lower Middle)",
    L"Fire Weapon - Walk (Lower Right)",
    L"Fire Weapon - Walk Recoil (Upper Left)",
    L"Fire Weapon - Walk Recoil (Upper Middle)",
    L"Fire Weapon - Walk Recoil (Upper Right)",
    L"Fire Weapon - Walk Recoil (Middle Left)",
    L"Fire Weapon - Walk Recoil (Middle Middle)",
    L"Fire Weapon - Walk Recoil (Middle Right)",
    L"Fire Weapon - Walk Recoil (Lower Left)",
    L"Fire Weapon - Walk Recoil (Lower Middle)",
    L"Fire Weapon - Walk Recoil (Lower Right)",
    L"Fire Weapon - Walk Change Weapon",
    L"Fire Weapon - Idle (Upper Left)",
    L"Fire Weapon - Idle (Upper Middle)",
    L"Fire Weapon - Idle (Upper Right)",
    L"Fire Weapon - Idle (Middle Left)",
    L"Fire Weapon - Idle (Middle Middle)",
    L"Fire Weapon - Idle (Middle Right)",
    L"Fire Weapon - Idle (Lower Left)",
    L"Fire Weapon - Idle (Lower Middle)",
    L"Fire Weapon - Idle (Lower Right)",
    L"Fire Weapon - Idle Recoil (Upper Left)",
    L"Fire Weapon - Idle Recoil (Upper Middle)",
    L"Fire Weapon - Idle Recoil (Upper Right)",
    L"Fire Weapon - Idle Recoil (Middle Left)",
    L"Fire Weapon - Idle Recoil (Middle Middle)",
    L"Fire Weapon - Idle Recoil (Middle Right)",
    L"Fire Weapon - Idle Recoil (Lower Left)",
    L"Fire Weapon - Idle Recoil (Lower Middle)",
    L"Fire Weapon - Idle Recoil (Lower Right)",
    L"Fire Weapon - Idle Change Weapon",
    L"Fire Weapon - Flying Idle (Upper Left)",
    L"Fire Weapon - Flying Idle (Upper Middle)",
    L"Fire Weapon - Flying Idle (Upper Right)",
    L"Fire Weapon - Flying Idle (Middle Left)",
    L"Fire Weapon - Flying Idle (Middle Middle)",
    L"Fire Weapon - Flying Idle (Middle Right)",
    L"Fire Weapon - Flying Idle (Lower Left)",
    L"Fire Weapon - Flying Idle (Lower Middle)",
    L"Fire Weapon - Flying Idle (Lower Right)",
    L"Fire Weapon - Flying Idle Recoil (Upper Left)",
    L"Fire Weapon - Flying Idle Recoil (Upper Middle)",
    L"Fire Weapon - Flying Idle Recoil (Upper Right)",
    L"Fire Weapon - Flying Idle Recoil (Middle Left)",
    L"Fire Weapon - Flying Idle Recoil (Middle Middle)",
    L"Fire Weapon - Flying Idle Recoil (Middle Right)",
    L"Fire Weapon - Flying Idle Recoil (Lower Left)",
    L"Fire Weapon - Flying Idle Recoil (Lower Middle)",
    L"Fire Weapon - Flying Idle Recoil (Lower Right)",
    L"Fire Weapon - Flying Idle Change Weapon",
    L"Fly - Pause",
};

// The clip lists the table points at; rows 36 to 112 play the single slot sequence + 3.
constexpr std::int32_t kSingleClips[116] = {
    0,  1,  2,  3,  4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,  16,  17,  18,  19,  20, 21, 22, 23,
    24, 25, 26, 27, 28,  29,  30,  31,  32,  33,  34,  35,  36,  37,  38,  39,  40,  41,  42,  43,  44, 45, 46, 47,
    48, 49, 50, 51, 52,  53,  54,  55,  56,  57,  58,  59,  60,  61,  62,  63,  64,  65,  66,  67,  68, 69, 70, 71,
    72, 73, 74, 75, 76,  77,  78,  79,  80,  81,  82,  83,  84,  85,  86,  87,  88,  89,  90,  91,  92, 93, 94, 95,
    96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115,
};
// Pairs of a lead-in clip and the clip that follows it. Pair 4 is {20, 23}: the jump from
// standing, then the in-air loop. The order matters because the rows refer to a pair by its index.
constexpr std::int32_t kPairs[][2] = {
    {8, 0},   {12, 9},  {18, 13}, {19, 13}, {20, 23}, {21, 23}, {22, 23},
    {27, 30}, {28, 30}, {29, 30}, {34, 37}, {35, 37}, {36, 37},
};

// The tests run from low to high and depend on that order, since a later line gives just its upper
// bound. Row 35 is taken by the first test and so does not reach group 6, which is left with rows
// 93 to 112.
int GroupOf(int s) {
    if (s <= 8 || (s >= 35 && s <= 92)) return 0;
    if (s <= 12) return 1;
    if (s <= 19) return 2;
    if (s <= 25 || s == 113) return 3;
    if (s <= 31) return 4;
    if (s <= 34) return 5;
    return 6;
}

// Rows not named in a test get 0, for example 5 to 9 and 32 to 35. The three landing rows 23, 24
// and 25, ending in stand, crouch and crawl, get 1, 0.5 and 0.25.
float WeightOf(int s) {
    if (s <= 4 || (s >= 20 && s <= 23) || (s >= 26 && s <= 29) || s >= 36) return 1.0f;
    if (s == 10 || s == 11 || s == 24 || s == 30) return 0.5f;
    if ((s >= 14 && s <= 17) || s == 25 || s == 31) return 0.25f;
    return 0.0f;
}


}  // namespace

// Rewrites all 114 rows from scratch, so calling it again gives the same table. No row made here
// uses the loop index -1, so each of them repeats its last clip instead of holding it.
void FillBuiltInSequences(std::span<AnimationSequence, kAnimationSequenceCount> table) {
    // Points at one element of the identity list, which lets a single slot number serve as a clip
    // list of length one.
    const auto single = [](std::int32_t slot) { return &kSingleClips[slot]; };
    // Rows 0 to 35: {first clip (or pair index + 1000), loop index, kind}
    const struct {
        // Values from 1000 up select a pair, lower ones are a clip slot. The loop index is not
        // stored here but follows from which of the two it is.
        std::int32_t clip;
        // Switching between rows of kinds 1 and 2 keeps the phase, which covers the walking and
        // running rows 1 to 5, 10 and 11.
        std::int32_t kind;
    } rows[36] = {
        {0, 0},    {1, 1},    {2, 1},    {3, 2},    {4, 2},    {5, 1},    {6, 0},    {7, 6},    {1000, 0},
        {9, 0},    {10, 1},   {11, 1},   {1001, 0}, {13, 0},   {14, 3},   {15, 3},   {16, 3},   {17, 3},
        {1002, 0}, {1003, 0}, {1004, 4}, {1005, 4}, {1006, 4}, {24, 0},   {25, 0},   {26, 0},   {1007, 5},
        {1008, 5}, {1009, 5}, {31, 0},   {32, 0},   {33, 0},   {1010, 7}, {1011, 7}, {1012, 7}, {38, 0},
    };
    for (int s = 0; s < kAnimationSequenceCount; ++s) {
        AnimationSequence& row = table[static_cast<size_t>(s)];
        row = AnimationSequence{};
        if (s < 36) {
            // Row 20 holds 1004, so it takes pair 4, clips 20 and 23, with loop index 1: clip 20
            // plays once and clip 23 then repeats. Row 23 holds 24, a single clip that loops on
            // itself at index 0.
            const bool pair = rows[s].clip >= 1000;
            row.clips = pair ? kPairs[rows[s].clip - 1000] : single(rows[s].clip);
            row.clipCount = pair ? 2 : 1;
            row.loopIndex = pair ? 1 : 0;
            row.kind = rows[s].kind;
        } else if (s < 113) {
            // The offset is 3 because the loop clips 23, 30 and 37 have no row of their own among
            // the first 36. Row 36 therefore plays slot 39 and row 112 plays slot 115, the last
            // named one.
            row.clips = single(s + 3);
            row.clipCount = 1;
            row.loopIndex = 0;
            // Rows 36 to 92, the run, walk and idle weapon clips, share kind 2 with the running
            // rows 3 and 4. Rows 93 to 112, the flying ones, take kind 8.
            row.kind = s <= 92 ? 2 : 8;
        } else {
            // Row 113 plays the in-air loop by itself, without a jump before it, and has the kind
            // of the jump rows 20 to 22.
            row.clips = single(23);
            row.clipCount = 1;
            row.loopIndex = 0;
            row.kind = 4;
        }
        row.loopTime = 0.0f;
        row.group = GroupOf(s);
        row.weight = WeightOf(s);
    }
}

// A negative slot gives an empty name too, so callers need no range check of their own.
std::wstring GetClipSlotName(int slot) { return slot >= 0 && slot < kNamedClipSlots ? kClipSlotNames[slot] : L""; }

void zeMeshManager::InitSequenceTables() { FillBuiltInSequences(m_SequenceTable); }

}  // namespace Zelta::Mesh
