#pragma once
// The water and terrain panes' engine work on the running engine: the root, the editor's brush
// records, the terrain manager, the scene's terrain and quad tree, the scenery builder and the
// material manager's textures.
#include "editor/tools/TerrainToolEngine.h"

class EngineTerrainTools final : public TerrainToolEngine {
public:
    void SetWaterEffects(bool on) override;
    void SetReflectMeshes(bool on) override;
    void SetRefractMeshes(bool on) override;
    // The editor's records while it runs; records of its own before.
    Zelta::TerrainSettingsRecord& Brush() override;
    Zelta::TerrainSettingsRecord& SavedDynamic() override;
    void SetBrush(const Zelta::TerrainSettingsRecord& brush) override;
    std::optional<TerrainExtent> Terrain() override { return SceneTerrainExtent(); }
    bool ScaleTerrain(float groundScale, float heightScale) override;
    void SetTerrainEditFlag(std::int32_t flag) override;
    void MarkQuadTree() override;
    std::int32_t BuilderMode() override;
    bool HasTexture(const std::wstring& name) override;
    bool ReloadTexture(const std::wstring& oldName, const std::wstring& path) override;
    std::wstring FreshLayerTexture(std::int32_t slot) override;
    std::optional<sys::gfx::Image> ReadImage(const std::wstring& path) override;

private:
    Zelta::TerrainSettingsRecord m_OwnBrush, m_OwnSaved;
};
