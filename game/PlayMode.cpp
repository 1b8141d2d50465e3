// The play mode: stages and objectives, the player's profile, the play camera and the real-time
// track building.
#include "game/PlayMode.h"

#include <filesystem>
#include <system_error>

#include "game/Coaster.h"
#include "game/Objective.h"
#include "game/ObjectiveGroup.h"
#include "sys/os/Path.h"

std::vector<std::wstring> g_GameSounds;
std::int32_t g_CurrentStage = 1;
std::int32_t g_UnlockedStages = 1;
std::int32_t& g_PlayLevel = g_CurrentStage;
std::int32_t& g_PlayLevelReached = g_UnlockedStages;
std::int32_t& g_StageNumber = g_CurrentStage;
std::int32_t g_RidePoints = 0;
std::int32_t g_TrackCounter = 0;
float g_PointsMultiplier = 1.0f;
std::array<std::uint8_t, 9> g_PropAnimation{1, 1, 1, 1, 1, 1, 1, 1, 1};

int ResetScoreCounters() {
    g_RidePoints = 0;
    g_TrackCounter = 0;
    g_PointsMultiplier = 1.0f;
    return 1;
}

std::vector<zeGame::zeObjectiveGroup*> g_ObjectiveGroups;
std::vector<zeGame::zeObjective*> g_LooseObjectives;

namespace {
template <typename Each>
void ForRideObjectives(Each each) {
    auto group = [&each](const zeGame::zeObjectiveGroup* objectives) {
        if (!objectives) return;
        for (const auto* list : {&objectives->m_First, &objectives->m_Second})
            for (zeGame::zeObjective* objective : *list)
                if (objective) each(*objective);
    };
    if (!g_ObjectiveGroups.empty()) group(g_ObjectiveGroups.front());
    if (g_CurrentStage > 0 && g_CurrentStage < static_cast<std::int32_t>(g_ObjectiveGroups.size()))
        group(g_ObjectiveGroups[static_cast<std::size_t>(g_CurrentStage)]);
    for (zeGame::zeObjective* objective : g_LooseObjectives)
        if (objective) each(*objective);
}
}  // namespace

int ResetRideObjectives(Zelta::zeIWorld* world) {
    ForRideObjectives([world](zeGame::zeObjective& objective) { objective.ResetInstances(world); });
    return 1;
}

int ShowRideObjectives() {
    ForRideObjectives([](zeGame::zeObjective& objective) {
        if (objective.m_Visible) objective.ShowInstances();
    });
    return 1;
}

// The editor's track palette, in button order: the hundreds give the piece variant, the rest the
// preset.
int zeGame::InitEditorIndexLists() {
    m_TrackPaletteCodes = {104, 133, 21, 32, 3, 6, 7, 80, 79, 13, 14, 20, 15, 16, 17, 10, 11, 12, 19, 18, 25};
    return 1;
}
int zeGame::LoadStages() { return 1; }
int zeGame::CreateRadar() { return 1; }
int zeGame::CreateStaticShadowMap() { return 1; }
int zeGame::InitTrainingTexts() { return 1; }
int zeGame::PlaceStageItems() { return 1; }
// A sound whose file is missing is skipped: the play mode runs silent rather than not at all.
int zeGame::AddGameSound(const std::wstring& file) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(sys::os::ResolvePath(file), ec)) g_GameSounds.push_back(file);
    return 1;
}
int zeGame::CheckCrash() { return 1; }
int zeGame::UpdateTrackLinking() { return 1; }
int zeGame::UpdateRealtimeTrackBuilding() { return 1; }
// Pieces are not shown growing here (realtime building is not built): a kind-2 piece has its
// steps once it is added, so completing its growth only marks the count complete.
int zeGame::FinishTrackPieceGrowth() {
    if (m_CurrentCoaster < 0 || static_cast<std::size_t>(m_CurrentCoaster) >= m_CoasterList.size()) return 1;
    if (zeCoaster* coaster = m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)])
        coaster->m_GrowthStepCount = 100;
    return 1;
}
int zeGame::UpdatePlayCamera() { return 1; }
int zeGame::UpdatePlayInstances() { return 1; }
int zeGame::ApplyStereoEyeOffset() { return 1; }
int zeGame::ClearStages() { return 1; }
