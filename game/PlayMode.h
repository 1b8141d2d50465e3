#pragma once
// The play mode's operations outside the game process.
#include <cstdint>
#include <string>
#include <vector>

#include "game/Game.h"

// The play mode's state kept beside the game: the sounds the start found, by file, and the two
// level values (21 in FreeRide, else 1). The game's start resets them.
extern std::vector<std::wstring> g_GameSounds;
extern std::int32_t g_PlayLevel;
extern std::int32_t g_PlayLevelReached;

// The stage's blockers (items of kind 12): no support is built where a leg would meet one's
// box. Not owned.
extern std::vector<Zelta::zeINode*> g_SupportBlockers;
// Read at the game's start and written when a visual option changed; each returns 1.
int LoadProfile(zeGame* game);
int SaveProfile(zeGame* game);
