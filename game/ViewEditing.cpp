// Per-frame editing in the view: picking up and moving what the user drags, driving, following.
#include "game/Game.h"

int zeGame::UpdateSupportManipulation() { return 1; }
int zeGame::UpdateKeyboardDrive() { return 1; }
int zeGame::UpdateCameraFollow() { return 1; }
int zeGame::UpdateTerrainBrush() { return 1; }
