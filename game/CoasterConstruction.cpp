// Coaster construction beyond the pieces themselves: pre-built tracks and removing trains.
#include "game/Game.h"

int zeGame::LoadPrebuiltTrack(std::int32_t /*number*/) { return 1; }
int zeGame::LoadPrebuiltTrack(const std::wstring& /*path*/) { return 1; }
int zeGame::RemoveAllTrains() { return 1; }
