// Which stages the player may play, from the stages' best scores.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "game/core/Game.h"
#include "game/play/Objective.h"
#include "game/play/ObjectiveGroup.h"
#include "game/play/ObjectiveInstance.h"
#include "game/play/PlayMode.h"

namespace {

// Finished stages to unlocked stages: one each up to five, then two finished stages unlock three.
std::int32_t UnlockedFor(std::int32_t finished) {
    if (finished <= 4) return finished + 1;
    if (finished >= 19) return 30;
    return 8 + 3 * ((finished - 5) / 2);
}

}  // namespace

// No ride result gates this: its caller is the end of a Campaign ride. Only loaded stages count.
int zeGame::UpdateUnlockedLevels() {
    if (m_ApplicationMode != kModeCampaign && m_ApplicationMode != kModeRacing) return 1;
    if (g_CurrentStage >= m_StageCount + 1) return 1;
    std::int32_t finished = 0;
    const std::size_t last =
        std::min(static_cast<std::size_t>(std::max(m_StageCount, 0)) + 1, m_ObjectiveGroups.size());
    for (std::size_t i = 1; i < last; ++i)
        if (const zeObjectiveGroup* group = m_ObjectiveGroups[i])
            if (group->m_BestScore >= group->m_TargetScores[0]) ++finished;
    g_UnlockedStages = UnlockedFor(finished);
    return 1;
}

int zeGame::TakeCompletedGroup() {
    if (m_ApplicationMode == kModeEditor) return -1;
    std::size_t visited = static_cast<std::size_t>(std::max<std::int64_t>(std::int64_t(g_UnlockedStages) + 1, 0));
    if (m_ApplicationMode == kModeRacing && g_CurrentStage == 11) visited = m_ObjectiveGroups.size();
    visited = std::min(visited, m_ObjectiveGroups.size());
    int newest = -1;
    for (std::size_t i = 0; i < visited; ++i) {
        zeObjectiveGroup* group = m_ObjectiveGroups[i];
        if (!group) continue;
        for (zeObjective* objective : group->m_Objectives)
            if (objective) objective->m_Hidden = 0;
        if (group->m_NewlyUnlocked) {
            group->m_NewlyUnlocked = 0;
            newest = static_cast<int>(i);
        }
    }
    return newest;
}

int zeGame::ResetObjectiveInstances() {
    if (m_ApplicationMode == kModeEditor) return 1;
    for (const zeObjectiveGroup* group : m_ObjectiveGroups) {
        if (!group) continue;
        for (const zeObjective* objective : group->m_Objectives) {
            if (!objective) continue;
            for (zeObjectiveInstance* instance : objective->m_Instances)
                if (instance) instance->m_Done = 0;
        }
    }
    return 1;
}
