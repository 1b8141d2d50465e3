/*
 * Measures the scene's terrain and fits a brush to it, or gives the brush an earlier extent back.
 * SceneTerrainExtent() does the measuring, and ApplyTerrainPaletteChoice() picks between the two
 * extent functions by the brush's placement. The forming and properties presenters call the extent
 * functions directly too.
 */
#include "editor/tools/TerrainPaletteStep.h"

#include "engine/mesh/MeshGroup.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainManager.h"
#include "engine/terrain/TerrainMeshData.h"

std::optional<TerrainExtent> SceneTerrainExtent() {
    Zelta::Terrain::zeITerrainManager* manager = Zelta::Terrain::zeTerrainManager::PeekInstance();
    if (!manager) return std::nullopt;
    Zelta::zeITerrain* terrain = manager->FindTerrain(Zelta::Terrain::kSceneTerrainName);
    if (!terrain) return std::nullopt;
    Zelta::Mesh::zeIMeshGroup* group = terrain->GetGroup(0);
    // The cast gives null both for missing mesh data and for mesh data of another type, so one
    // test covers all three failures.
    auto* data = group ? dynamic_cast<Zelta::zeITerrainMeshData*>(group->GetMeshData()) : nullptr;
    if (!data) return std::nullopt;
    TerrainExtent extent;
    float grid[2] = {0, 0};
    data->GetGridSize(grid);
    extent.columns = grid[0];
    extent.rows = grid[1];
    extent.scale = data->GetScale();
    return extent;
}

void FixTerrainExtent(Zelta::TerrainSettingsRecord& brush, const std::optional<TerrainExtent>& terrain) {
    if (!terrain) return;
    brush.m_Position = {0, 0, 0};
    brush.m_CursorPoint = {0, 0, 0};
    brush.m_PreviewRotation = 0;
    brush.m_Reserved44.fill(0);
    // N columns have N - 1 gaps between them: 129 columns at scale 2 give a width of 256.
    brush.m_Scale = {(terrain->columns - 1) * terrain->scale.x, 0, (terrain->rows - 1) * terrain->scale.z};
    brush.m_BaseScale = brush.m_Scale;
}

void TakeSavedExtent(Zelta::TerrainSettingsRecord& brush, const Zelta::TerrainSettingsRecord& saved) {
    brush.m_Position = saved.m_Position;
    brush.m_CursorPoint = saved.m_CursorPoint;
    brush.m_PreviewRotation = saved.m_PreviewRotation;
    brush.m_Reserved44 = saved.m_Reserved44;
    brush.m_Scale = saved.m_Scale;
    brush.m_BaseScale = saved.m_BaseScale;
}

void ApplyTerrainPaletteChoice(Zelta::TerrainSettingsRecord& brush, const Zelta::TerrainSettingsRecord& saved,
                               const TerrainPaletteSeams& seams) {
    if (brush.m_Placement == 1) {
        FixTerrainExtent(brush, seams.terrain ? seams.terrain() : std::nullopt);
    } else {
        TakeSavedExtent(brush, saved);
    }
    // The extent must be final before the brush is handed over, and the hook comes last so a
    // refresh follows the handover. Empty seams are skipped.
    if (seams.setBrush) seams.setBrush(brush);
    if (seams.formingHook) seams.formingHook();
}
