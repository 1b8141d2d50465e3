#pragma once
// The factories of the stage loader's table for the single rides: each takes over its part meshes'
// instances and bodies in the stage scene, hides them, makes the ride (or takes the ride an
// earlier level file made on the same instances) and returns the new objective (the caller's),
// or null when the scene lacks a part the ride needs.
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/Game.h"

// Every "FerrisWheel" instance with its "FerrisWheelL" and "FerrisBaseL" parts.
zeGame::zeObjective* CreateFerrisRide(zeGame& game, std::int32_t stage);
// The part meshes of the day and night dark rides, in the order the rides animate them.
const std::vector<std::wstring>& DayRideParts();
const std::vector<std::wstring>& NightRideParts();
zeGame::zeObjective* CreateDayRide(std::int32_t stage, zeGame& game);
zeGame::zeObjective* CreateNightRide(std::int32_t stage, zeGame& game);
// Every "Biplane" instance; its vehicle is the first car of the current coaster's first train.
zeGame::zeObjective* CreateBiplane(zeGame& game, std::int32_t stage);
zeGame::zeObjective* CreateSpaceShuttle(zeGame& game, std::int32_t stage);
// Every "CastleGround" instance with the towers, parts and collision boxes around it.
zeGame::zeObjective* CreateCastle(std::int32_t stage, zeGame& game);
