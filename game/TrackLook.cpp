// The track's look made at the game's start: materials, node markers and support descriptions.
#include "game/Game.h"

int zeGame::CreateTrackMaterials() { return 1; }
int zeGame::CreateNodeMarkers() { return 1; }
int zeGame::CreateSupportDescriptions() { return 1; }
