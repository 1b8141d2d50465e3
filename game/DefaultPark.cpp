// Opening a scene and dressing the default park.
#include "game/Game.h"

int zeGame::NewScene(const std::wstring& /*file*/, std::int32_t /*flags*/) { return 1; }
int zeGame::LoadPathModels() { return 1; }
int zeGame::CreateDefaultCoaster() { return 1; }
int zeGame::CreateDefaultVegetation() { return 1; }
int zeGame::PlacePerimeterTrees() { return 1; }
