// The stage a menu request plays: a number, "Next" or "Again", against the stages loaded and open.
#include <gtest/gtest.h>

#include <cwchar>
#include <optional>
#include <string>

#include "game/play/StageChoice.h"

namespace {

TEST(StageChoice, ARequestPlaysOnlyAnOpenStageThatExists) {
    // Four stages loaded (0 to 3): stage 0 is never played alone.
    const struct {
        const wchar_t* request;
        std::int32_t current, unlocked;
        std::optional<std::int32_t> played;
    } cases[] = {
        {L"1", 1, 1, 1},          {L"2", 1, 1, std::nullopt},  // locked
        {L"2", 1, 2, 2},          {L"3", 2, 3, 3},
        {L"4", 1, 30, std::nullopt},  // unlocked, but not shipped
        {L"0", 1, 3, std::nullopt},   {L"-1", 1, 3, std::nullopt},
        {L"Next", 1, 2, 2},       {L"next", 1, 2, 2},
        {L"Next", 1, 1, 1},  // the next is locked: the same again
        {L"Next", 3, 30, 3},  // the last stage: the same again
        {L"Again", 2, 3, 2},      {L"", 2, 3, 2},
        // A profile's stage beyond the shipped ones plays the first.
        {L"Again", 7, 30, 1},     {L"Next", 7, 30, 2},
        {L"Stage", 1, 3, std::nullopt}, {L"1x", 1, 3, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.request, c.request + std::wcslen(c.request)) + " from " +
                     std::to_string(c.current) + " with " + std::to_string(c.unlocked) + " open");
        EXPECT_EQ(ChooseStage(c.request, c.current, c.unlocked, 4), c.played);
    }
}

TEST(StageChoice, NoStageIsOpenWithoutPlayableStages) {
    EXPECT_EQ(ChooseStage(L"Again", 1, 1, 1), std::nullopt);
    EXPECT_EQ(ChooseStage(L"Next", 1, 1, 1), std::nullopt);
    EXPECT_FALSE(IsStageOpen(1, 0, 4));
    EXPECT_TRUE(IsStageOpen(3, 3, 4));
}

}  // namespace
