#pragma once
// The "Terrain Properties" pane without a window: the brush's ground and height scales and its
// three slope angles in a grid. A height-scale change rescales the "Terrain" mesh and refreshes
// the whole terrain (RebuildTerrain, which a new scene runs too).
#include <array>
#include <cstdint>
#include <vector>

#include "editor/tools/GridItems.h"

class TerrainToolEngine;

class TerrainPropertiesPresenter {
public:
    enum : std::int32_t { kGroundScale = 1, kHeightScale = 2, kGrassAngle = 3, kDirtAngle = 4, kCliffAngle = 5 };
    static const std::vector<GridItemSpec>& Items();

    explicit TerrainPropertiesPresenter(TerrainToolEngine& engine) : m_Engine(engine) {}

    // The five values the grid shows, in item order, truncated from the brush.
    std::array<long, 5> Values() const;
    // A user's change of item `data`; the grid then shows Values() again.
    void OnChanged(std::int32_t data, long value);
    // The terrain's derived data recomputed over its whole area, heights kept; the brush itself
    // is not changed. Only the edited flag's reset while the scenery builder is building, and
    // without a "Terrain".
    void RebuildTerrain();

private:
    TerrainToolEngine& m_Engine;
};
