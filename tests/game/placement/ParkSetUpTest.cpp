// Which station opening the park's coaster starts with, by mode and stage.
#include <gtest/gtest.h>

#include "game/core/Game.h"

namespace {

// Checks StationOpeningFor against a table of mode, stage and expected side: stage 4 gives 1 in
// campaign, 0 in racing and -1 in the editor, while campaign stages 0 and -5 both give 0.
TEST(StationOpening, ByModeAndStage) {
    const struct {
        std::int32_t mode, stage, side;
    } rows[] = {
        {zeGame::kModeCampaign, 1, 0},  {zeGame::kModeCampaign, 9, 0},  {zeGame::kModeCampaign, 29, 3},
        {zeGame::kModeCampaign, 31, 0}, {zeGame::kModeCampaign, 32, 1}, {zeGame::kModeCampaign, 0, 0},
        {zeGame::kModeCampaign, 4, 1},  {zeGame::kModeCampaign, 3, 2},  {zeGame::kModeCampaign, -5, 0},
        {zeGame::kModeFreeRide, 29, 1}, {zeGame::kModeRacing, 4, 0},    {zeGame::kModeEditor, 4, -1},
    };
    // EXPECT lets the remaining rows run after a mismatch, so the streamed mode and stage are
    // needed to tell which row failed.
    for (const auto& row : rows)
        EXPECT_EQ(zeGame::StationOpeningFor(row.mode, row.stage), row.side) << row.mode << " " << row.stage;
}

}  // namespace
