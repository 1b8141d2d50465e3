// Setting the park up for the mode the game runs in.
#include <array>
#include <cstdint>

#include "game/Game.h"

std::int32_t zeGame::StationOpeningFor(std::int32_t mode, std::int32_t stage) {
    switch (mode) {
        case kModeRacing: return 0;
        case kModeFreeRide: return 1;
        case kModeEditor: return -1;
        default: break;
    }
    struct StageSide {
        std::int32_t stage, side;
    };
    static constexpr std::array<StageSide, 29> kStages{{
        {2, 0},  {9, 0},  {11, 0}, {12, 0}, {15, 0}, {19, 0}, {20, 0}, {22, 0}, {23, 0}, {25, 0},
        {28, 0}, {4, 1},  {5, 1},  {8, 1},  {14, 1}, {21, 1}, {27, 1}, {30, 1}, {3, 2},  {7, 2},
        {13, 2}, {16, 2}, {17, 2}, {18, 2}, {24, 2}, {6, 3},  {10, 3}, {26, 3}, {29, 3},
    }};
    for (const StageSide& row : kStages)
        if (row.stage == stage) return row.side;
    // Stages past the table cycle through the first three sides; anything that is no side (stage 0
    // and below) opens West.
    const std::int32_t side = (stage - 1) % 3;
    return side >= 1 && side <= 3 ? side : 0;
}
