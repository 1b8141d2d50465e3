/*
 * Passes the water and terrain panes' requests on to the engine and editor services that carry
 * them out. Service pointers are fetched anew in the calls that need them and are not kept, so a
 * missing service makes a setter do nothing and a query return a neutral value such as 0, false or
 * an empty name. The state held here is a pair of brush records that stand in until the tool
 * windows exist.
 */
#include "editor/tools/EngineTerrainTools.h"

#include "editor/tools/EngineEnvironment.h"
#include "engine/core/Zelta.h"
#include "engine/material/MaterialManager.h"
#include "engine/project/SceneRecord.h"
#include "engine/quadtree/QuadTree.h"
#include "engine/quadtree/SPTManager.h"
#include "engine/terrain/TerrainManager.h"
#include "game/bridge/EditorServices.h"
#include "game/bridge/SceneryBuilderTools.h"
#include "game/bridge/ToolWindows.h"
#include "game/builder/BuilderState.h"
#include "game/core/Game.h"
#include "game/core/SceneTerrainScale.h"
#include "sys/gfx/ImageIO.h"
#include "sys/os/Path.h"

void EngineTerrainTools::SetWaterEffects(bool on) {
    if (Zelta::Zelta* root = Zelta::Zelta::PeekInstance()) root->SetWaterEffects(on ? 1 : 0);
}
void EngineTerrainTools::SetReflectMeshes(bool on) {
    if (Zelta::Zelta* root = Zelta::Zelta::PeekInstance()) root->SetReflectMeshes(on ? 1 : 0);
}
void EngineTerrainTools::SetRefractMeshes(bool on) {
    if (Zelta::Zelta* root = Zelta::Zelta::PeekInstance()) root->SetRefractMeshes(on ? 1 : 0);
}

Zelta::TerrainSettingsRecord& EngineTerrainTools::Brush() {
    // The reference is writable. Once the tool windows exist it names their record instead, and
    // nothing in this class copies m_OwnBrush over, so fetch it again rather than hold it.
    zeIToolWindows* tools = GetToolWindows();
    return tools ? tools->TerrainBrush() : m_OwnBrush;
}

Zelta::TerrainSettingsRecord& EngineTerrainTools::SavedDynamic() {
    zeIToolWindows* tools = GetToolWindows();
    return tools ? tools->SavedTerrainBrush() : m_OwnSaved;
}

void EngineTerrainTools::SetBrush(const Zelta::TerrainSettingsRecord& brush) {
    if (auto* terrains = Zelta::Terrain::zeTerrainManager::PeekInstance()) terrains->SetBrush(brush);
}

bool EngineTerrainTools::ScaleTerrain(float groundScale, float heightScale) {
    return ScaleSceneTerrain(groundScale, heightScale);
}

void EngineTerrainTools::SetTerrainEditFlag(std::int32_t flag) {
    if (Zelta::Zelta* root = Zelta::Zelta::PeekInstance()) root->SetTerrainEditFlag(flag);
}

void EngineTerrainTools::MarkQuadTree() {
    if (Zelta::SPT::zeIQuadTree* tree = Zelta::SPT::FindSceneQuadTree()) tree->SetFlag(true);
}

std::int32_t EngineTerrainTools::BuilderMode() {
    zeISceneryBuilderTools* builder = GetSceneryBuilderTools();
    return builder ? builder->GetBuilderState().m_Mode : 0;
}

bool EngineTerrainTools::HasTexture(const std::wstring& name) {
    Zelta::zeIMaterialManager* materials = Zelta::GetMaterialManager();
    return materials && materials->FindTexture(name);
}

bool EngineTerrainTools::ReloadTexture(const std::wstring& oldName, const std::wstring& path) {
    // Empty data selects the file at path as the source; the texture is known by path afterwards.
    return EngineEnvironment{}.ReloadTexture(oldName, path, {});
}

std::wstring EngineTerrainTools::FreshLayerTexture(std::int32_t slot) {
    const std::vector<std::wstring>& layers = zeGame::DefaultTerrainTextures();
    // Slots count from the scene record's first terrain texture: kFirstTerrainTexture + 2 gives
    // layer 2, the third default name. A slot before the first or past the list gives an empty
    // name instead of an index out of range.
    const std::int32_t layer = slot - Zelta::SceneRecord::kFirstTerrainTexture;
    return layer >= 0 && layer < static_cast<std::int32_t>(layers.size()) ? layers[static_cast<std::size_t>(layer)]
                                                                          : std::wstring();
}

std::optional<sys::gfx::Image> EngineTerrainTools::ReadImage(const std::wstring& path) {
    sys::gfx::Image image;
    if (!sys::gfx::ImageIO::LoadFile(sys::os::ResolvePath(path), image)) return std::nullopt;
    return image;
}
