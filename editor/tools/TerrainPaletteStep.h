#pragma once
// What a click on the "Maps" palette does after the game has copied the chosen height map into
// the brush: a "Fixed" map covers the whole "Terrain", a "Dynamic" one gets back the extent the
// user had, and the brush goes to the terrain manager; the forming pane then shows it.
#include <functional>
#include <optional>

#include "engine/project/TerrainSettingsRecord.h"

// The "Terrain" mesh data's grid (columns, rows) and world scale.
struct TerrainExtent {
    float columns = 0, rows = 0;
    Zelta::Vec3 scale{0, 0, 0};
};

// The extent of the scene's terrain named "Terrain"; none without it.
std::optional<TerrainExtent> SceneTerrainExtent();

// The brush covers the whole terrain: centre, cursor point and the reserved reals (16 to 63)
// zeroed, the scale and base scale ((columns - 1) x sx, 0, (rows - 1) x sz). Without a terrain
// the brush keeps its extent.
void FixTerrainExtent(Zelta::TerrainSettingsRecord& brush, const std::optional<TerrainExtent>& terrain);

// Offsets 16 to 87 (centre, cursor point, reserved reals, scale, base scale) from `saved`.
void TakeSavedExtent(Zelta::TerrainSettingsRecord& brush, const Zelta::TerrainSettingsRecord& saved);

struct TerrainPaletteSeams {
    std::function<std::optional<TerrainExtent>()> terrain = SceneTerrainExtent;
    // The terrain manager's SetBrush: all 136 bytes.
    std::function<void(const Zelta::TerrainSettingsRecord&)> setBrush;
    // The terrain forming pane's refresh.
    std::function<void()> formingHook;
};

// Steps 2 to 5 of a click, once a scene exists: "Fixed" fixes the extent, anything else takes
// offsets 16 to 87 back from `saved`; then the brush is handed over and the hook runs.
void ApplyTerrainPaletteChoice(Zelta::TerrainSettingsRecord& brush, const Zelta::TerrainSettingsRecord& saved,
                               const TerrainPaletteSeams& seams);
