// Stands in for the link-target choice until real-time linking joins this tree.
#include "game/Game.h"

int zeGame::UpdateLinkTargets() { return 1; }
