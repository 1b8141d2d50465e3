// The play mode: stages and objectives, the player's profile, the play camera and the real-time
// track building.
#include "game/play/PlayMode.h"

#include <filesystem>
#include <system_error>

#include "game/play/Objective.h"
#include "game/play/ObjectiveGroup.h"
#include "game/track/Coaster.h"
#include "sys/os/Path.h"

// Holds the state that play code shares as globals, and resets or shows the objectives a ride
// touches. Both ride functions use one walk over the first stage's group, the current stage's
// group and the loose list, so they cover the same objectives. The walk reads g_CurrentStage at
// the time of the call, so the stage must be set before either one runs.
std::vector<Zelta::Audio::zeISoundInstance*> g_GameSounds;
std::int32_t g_CurrentStage = 1;
std::int32_t g_UnlockedStages = 1;
std::int32_t& g_PlayLevel = g_CurrentStage;
std::int32_t& g_PlayLevelReached = g_UnlockedStages;
std::int32_t& g_StageNumber = g_CurrentStage;
std::int32_t g_RidePoints = 0;
std::int32_t g_TrackCounter = 0;
float g_PointsMultiplier = 1.0f;
std::int32_t g_CompletedObjectives = 0;
std::int32_t g_Explosions = 0;
Zelta::GUI::zeIRadar* g_HUDRadar = nullptr;
std::array<std::uint8_t, 9> g_RideStartFlags{};
std::array<std::uint8_t, 9> g_PropAnimation{1, 1, 1, 1, 1, 1, 1, 1, 1};

// Stage progress, the ride start flags and the prop animation switches are left as they are.
int ResetScoreCounters() {
    g_RidePoints = 0;
    g_TrackCounter = 0;
    g_CompletedObjectives = 0;
    g_Explosions = 0;
    g_PointsMultiplier = 1.0f;
    return 1;
}

std::vector<zeGame::zeObjective*> g_LooseObjectives;

namespace {
template <typename Each>
void ForRideObjectives(const std::vector<zeGame::zeObjectiveGroup*>& groups, Each each) {
    auto group = [&each](const zeGame::zeObjectiveGroup* objectives) {
        if (!objectives) return;
        for (zeGame::zeObjective* objective : objectives->m_Objectives)
            if (objective) each(*objective);
    };
    if (!groups.empty()) group(groups.front());
    // Index 0 is left out because the first group has just been visited and would otherwise be
    // handled twice. With 5 groups, stage 4 adds the last group, while stage 0 or 5 adds none.
    if (g_CurrentStage > 0 && g_CurrentStage < static_cast<std::int32_t>(groups.size()))
        group(groups[static_cast<std::size_t>(g_CurrentStage)]);
    for (zeGame::zeObjective* objective : g_LooseObjectives)
        if (objective) each(*objective);
}
}  // namespace

int ResetRideObjectives(const std::vector<zeGame::zeObjectiveGroup*>& groups, Zelta::zeIWorld* world) {
    ForRideObjectives(groups, [world](zeGame::zeObjective& objective) { objective.ResetInstances(world); });
    return 1;
}

int ShowRideObjectives(const std::vector<zeGame::zeObjectiveGroup*>& groups) {
    ForRideObjectives(groups, [](zeGame::zeObjective& objective) {
        if (objective.m_Hidden) objective.ShowInstances();
    });
    return 1;
}

int zeGame::CreateStaticShadowMap() { return 1; }
int zeGame::UpdatePlayCamera() { return 1; }
