#pragma once
// The play mode's operations outside the game process.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/Game.h"

// The play mode's state kept beside the game: the sounds the start found, by file, and the two
// progress values, the stage played and the number of unlocked stages (21 in FreeRide, else 1).
// The game's start resets them; the player's profile may set them.
extern std::vector<std::wstring> g_GameSounds;
extern std::int32_t g_CurrentStage;
extern std::int32_t g_UnlockedStages;
// Older names of the same two values.
extern std::int32_t& g_PlayLevel;
extern std::int32_t& g_PlayLevelReached;
extern std::int32_t& g_StageNumber;

// The stage's blockers (items of kind 12): no support is built where a leg would meet one's
// box. Not owned.
extern std::vector<Zelta::zeINode*> g_SupportBlockers;
// Read at the game's start and written when a ride ends or a visual option changed; each returns
// 1. A profile that cannot be read leaves the defaults and says so once; a failed save says so
// once and keeps the old file.
int LoadProfile(zeGame* game);
int SaveProfile(zeGame* game);

// The ride's score counters: the ride points, the track built in the ride, and the points
// multiplier. ResetScoreCounters zeroes the counters and sets the multiplier to 1; returns 1.
extern std::int32_t g_RidePoints;
extern std::int32_t g_TrackCounter;
extern float g_PointsMultiplier;
int ResetScoreCounters();
// The stage props' animation switches; the end of a ride turns them all on again.
extern std::array<std::uint8_t, 9> g_PropAnimation;

// The play mode's objectives (both lists of a group): one group per stage and a loose list, not owned, with the current
// stage's index. The objectives a ride touches are the first group's, the current stage's (index
// above 0 and inside the list) and the loose ones. ResetRideObjectives resets their instances
// into `world`; ShowRideObjectives shows those of the visible ones. Each returns 1.
extern std::vector<zeGame::zeObjectiveGroup*> g_ObjectiveGroups;
extern std::vector<zeGame::zeObjective*> g_LooseObjectives;
int ResetRideObjectives(Zelta::zeIWorld* world);
int ShowRideObjectives();
