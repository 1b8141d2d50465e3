// Opening a scene and dressing the default park.
#include "game/Game.h"

int zeGame::CreateDefaultVegetation() { return 1; }
int zeGame::PlacePerimeterTrees() { return 1; }
