/*
 * Turns a menu request into a stage number and sets which rows of the stage choice page can be
 * used. Both apply the same openness test, so a row is enabled by the rule that a numbered request
 * has to pass.
 */
#include "game/play/StageChoice.h"

#include <string>

#include "engine/gui/Button.h"
#include "engine/gui/GUIManager.h"
#include "game/play/PlayMode.h"
#include "sys/os/Text.h"

// The count includes stage 0, so the highest playable number is one less: with 5 stages unlocked
// and 4 loaded, stages 1 to 3 are open.
bool IsStageOpen(std::int32_t stage, std::int32_t unlocked, std::size_t stageCount) {
    return stage >= 1 && stage <= unlocked && static_cast<std::size_t>(stage) < stageCount;
}

std::optional<std::int32_t> ChooseStage(std::wstring_view request, std::int32_t current, std::int32_t unlocked,
                                        std::size_t stageCount) {
    // A current stage that cannot be played again (a profile of more stages than the theme has)
    // falls back to the first.
    const std::int32_t again = IsStageOpen(current, unlocked, stageCount) ? current : 1;
    if (request.empty() || sys::os::EqualsNoCase(request, L"Again"))
        return IsStageOpen(again, unlocked, stageCount) ? std::optional<std::int32_t>(again) : std::nullopt;
    if (sys::os::EqualsNoCase(request, L"Next")) {
        if (IsStageOpen(again + 1, unlocked, stageCount)) return again + 1;
        return IsStageOpen(again, unlocked, stageCount) ? std::optional<std::int32_t>(again) : std::nullopt;
    }
    const std::optional<long long> number = sys::os::ParseInt(request);
    // The range is tested at full width before the cast, so a huge number cannot wrap round into a
    // valid stage.
    if (!number || *number < 1 || *number > unlocked ||
        !IsStageOpen(static_cast<std::int32_t>(*number), unlocked, stageCount))
        return std::nullopt;
    return static_cast<std::int32_t>(*number);
}

void OfferOpenStages(std::size_t stageCount) {
    auto* gui = Zelta::GUI::zeGUIManager::PeekInstance();
    if (!gui || gui->GetCurrentPageFile() != kStageChoicePage) return;
    for (std::int32_t stage = 1; stage <= kStageChoiceRows; ++stage)
        if (Zelta::GUI::zeIButton* row = gui->FindButton(L"Stage " + std::to_wstring(stage)))
            row->SetEnabled(IsStageOpen(stage, g_UnlockedStages, stageCount) ? 1 : 0);
}
