#pragma once
// What the water, terrain properties, terrain forming and terrain texture panes ask of the
// engine, behind one interface so that their presenters run on a recording fake: the root's
// water switches and terrain-edited flag, the "Maps" dialog's brush records, the terrain
// manager's brush, the scene's "Terrain" and quad tree, the scenery builder's mode and the
// engine textures the terrain samples.
#include <cstdint>
#include <optional>
#include <string>

#include "editor/tools/TerrainPaletteStep.h"
#include "engine/project/TerrainSettingsRecord.h"
#include "sys/gfx/Image.h"

class TerrainToolEngine {
public:
    virtual ~TerrainToolEngine() = default;

    // The engine root's switches of the water passes.
    virtual void SetWaterEffects(bool on) = 0;
    virtual void SetReflectMeshes(bool on) = 0;
    virtual void SetRefractMeshes(bool on) = 0;

    // The "Maps" dialog's active brush and its saved "Dynamic" settings.
    virtual Zelta::TerrainSettingsRecord& Brush() = 0;
    virtual Zelta::TerrainSettingsRecord& SavedDynamic() = 0;
    // The terrain manager's SetBrush: all 136 bytes.
    virtual void SetBrush(const Zelta::TerrainSettingsRecord& brush) = 0;
    // The grid and scale of the scene's "Terrain"; none without it.
    virtual std::optional<TerrainExtent> Terrain() = 0;
    // The "Terrain" mesh scaled (ground, height / 255, ground); false without it.
    virtual bool ScaleTerrain(float groundScale, float heightScale) = 0;
    // The engine root's terrain-edited flag.
    virtual void SetTerrainEditFlag(std::int32_t flag) = 0;
    // The scene's quad tree "QuadTree Level 1" marked changed.
    virtual void MarkQuadTree() = 0;
    // The scenery builder's editing mode (BuilderState::m_Mode); 0 without the builder.
    virtual std::int32_t BuilderMode() = 0;

    // Whether the engine has a texture of that name.
    virtual bool HasTexture(const std::wstring& name) = 0;
    // The engine texture `oldName` reloads from `path` in place and takes `path` as its name.
    // False when there is no texture of that name.
    virtual bool ReloadTexture(const std::wstring& oldName, const std::wstring& path) = 0;
    // The name a fresh scene gives the texture of a layer slot (4 to 15); empty for other slots.
    virtual std::wstring FreshLayerTexture(std::int32_t slot) = 0;
    // The picture of an image file (a path under the start folder); none when it does not decode.
    virtual std::optional<sys::gfx::Image> ReadImage(const std::wstring& path) = 0;
};
