#pragma once
// Which stage a request from the game's menus plays. The menus ask for the process "Game" again
// (a ChangeProcess action) with the stage as the parameter: a stage number, "Next" or "Again".
// Stage 0 is the park's own stage, placed under every other and never played alone; stage n (1 and
// above) is open while n is at most the number of unlocked stages.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The stage choice page and its rows, buttons named "Stage 1" to "Stage 10".
inline constexpr std::wstring_view kStageChoicePage = L"GameMenu/Stages/Stages.xml";
inline constexpr std::int32_t kStageChoiceRows = 10;
// The process name the menus ask for to play a stage.
inline constexpr std::wstring_view kStageRequestProcess = L"Game";

// Whether stage `stage` exists among `stageCount` loaded stages and is open.
bool IsStageOpen(std::int32_t stage, std::int32_t unlocked, std::size_t stageCount);

// The stage to play for `request`, `current` being the stage just played: a number plays that stage
// when it is open; "Again" (or nothing) plays the current stage once more; "Next" plays the stage
// after the current one when it is open, else the current one again. Nothing for a stage that is
// locked or missing, or a word of no meaning. Words are read without regard to case.
std::optional<std::int32_t> ChooseStage(std::wstring_view request, std::int32_t current, std::int32_t unlocked,
                                        std::size_t stageCount);

// While the stage choice page shows, its rows offer the open stages only: the row of every other
// stage is disabled, which leaves it undrawn and out of reach of the keys and the pointer.
// `stageCount`: the stages loaded.
void OfferOpenStages(std::size_t stageCount);
