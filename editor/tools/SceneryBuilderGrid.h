#pragma once
// The scenery builder's property grid without a window: its fifteen items in six categories. What
// a change writes and what a refresh shows are the game's (BuilderGridValues).
#include <vector>

#include "editor/tools/GridItems.h"
#include "game/builder/BuilderGridValues.h"

// The item table; the values are the game's.
class SceneryBuilderGrid : public BuilderGridValues {
public:
    static const std::vector<GridItemSpec>& Items();
};
