#pragma once
// The play mode's operations outside the game process.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/Game.h"

namespace Zelta::Audio {
class zeISoundInstance;
class zeISoundElement;
}  // namespace Zelta::Audio

// The play mode's state kept beside the game: the game's sounds by index (null where the file is
// missing; owned by the audio manager) and the two progress values, the stage played and the
// number of unlocked stages (21 in FreeRide, else 1). The game's start resets them; the player's
// profile may set them.
extern std::vector<Zelta::Audio::zeISoundInstance*> g_GameSounds;
// The first element of a game sound's first group, or null.
Zelta::Audio::zeISoundElement* GameSoundElement(Zelta::Audio::zeISoundInstance* sound);
// Asks game sound `index` to play; an empty or missing slot does nothing. Returns 1.
int PlayGameSound(std::size_t index);
extern std::int32_t g_CurrentStage;
extern std::int32_t g_UnlockedStages;
// Older names of the same two values.
extern std::int32_t& g_PlayLevel;
extern std::int32_t& g_PlayLevelReached;
extern std::int32_t& g_StageNumber;

// The stage's blockers (items of kind 12): no support is built where a leg would meet one's
// box. Not owned.
extern std::vector<Zelta::zeINode*> g_SupportBlockers;
// Numbers the single physics boxes of simple generic props.
extern std::int32_t g_PhysicsBoxCounter;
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
// Objectives and hits completed in the ride.
extern std::int32_t g_CompletedObjectives;
// Props the train exploded in the ride.
extern std::int32_t g_Explosions;
int ResetScoreCounters();
// The HUD radar the Campaign mode makes; null elsewhere. The GUI manager's.
namespace Zelta::GUI {
class zeIRadar;
}  // namespace Zelta::GUI
extern Zelta::GUI::zeIRadar* g_HUDRadar;
// Set when the token group whose objective's second name is the ride's key is collected, in the
// order "DinoInit", "CarouselInit", "FWInit", "CondorInit", "FerrusInit", "WindmillInit",
// "SpaceShuttleInit", "BiplaneInit", "SeamonsterInit".
extern std::array<std::uint8_t, 9> g_RideStartFlags;
// The stage props' animation switches; the end of a ride turns them all on again.
extern std::array<std::uint8_t, 9> g_PropAnimation;

// The objectives a ride touches: those of the first stage of `groups` (the game's stages), of the
// current stage (index above 0 and inside the list) and the loose list (not owned).
// ResetRideObjectives resets their instances into `world`; ShowRideObjectives calls ShowInstances
// on those whose hidden flag is set. Each returns 1.
extern std::vector<zeGame::zeObjective*> g_LooseObjectives;
int ResetRideObjectives(const std::vector<zeGame::zeObjectiveGroup*>& groups, Zelta::zeIWorld* world);
int ShowRideObjectives(const std::vector<zeGame::zeObjectiveGroup*>& groups);
