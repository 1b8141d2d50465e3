// The asset catalogues: stations, paths, trees and hedges, terrains.
#include "game/Game.h"

int zeGame::LoadStationCatalogue() { return 1; }
int zeGame::LoadPathCatalogue() { return 1; }
int zeGame::LoadVegCatalogue(const std::wstring& /*folder*/) { return 1; }
int zeGame::LoadTerrainCatalogue() { return 1; }
