#pragma once
// The play mode's operations outside the game process.
#include "game/Game.h"

// Read at the game's start and written when a visual option changed; each returns 1.
int LoadProfile(zeGame* game);
int SaveProfile(zeGame* game);
