/*
 * Carries the pane's environment values into live engine objects. The targets are looked up again
 * on each call, and when a manager, light, project, mesh or texture is missing the call ends
 * without effect and nothing is queued for later. Sun and render state go to the engine's
 * managers, while the SetProject setters write to the project the game has open. The sky previews
 * are the only state kept here.
 */
#include "editor/tools/EngineEnvironment.h"

#include "engine/core/Instance.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/Zelta.h"
#include "engine/light/Directional.h"
#include "engine/light/LightManager.h"
#include "engine/material/MaterialManager.h"
#include "engine/material/Texture.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/static/StaticMesh.h"
#include "engine/project/Project.h"
#include "game/core/Game.h"

namespace {

// Goes from the engine root through the process "Game Instance" to its project. A missing step, or
// a process of another type, gives null, so callers test the result once.
Zelta::Project::zeIProject* OpenProject() {
    Zelta::IZelta* root = Zelta::Zelta::PeekInstance();
    auto* game = root ? dynamic_cast<zeGame*>(root->FindProcess(L"Game Instance")) : nullptr;
    return game ? game->GetProject() : nullptr;
}

}  // namespace

// Colour belongs to the light, position and direction to its instance 0, so the colour still
// changes when the light has no instance.
void EngineEnvironment::SetSun(const Zelta::Vec4& colour, const Zelta::Vec3& position, const Zelta::Vec3& direction) {
    auto* lights = Zelta::Light::zeLightManager::PeekInstance();
    Zelta::Light::zeIDirectional* sun = lights ? lights->FindDirectional(L"Sun") : nullptr;
    if (!sun) return;
    sun->SetColour(colour.x, colour.y, colour.z, colour.w);
    if (Zelta::zeIInstance* instance = sun->GetInstance(0)) {
        instance->SetPosition(position.x, position.y, position.z);
        instance->SetDirection(direction.x, direction.y, direction.z);
        // Comes after both setters, so one update covers the new position and direction.
        instance->UpdateTransform();
    }
}

void EngineEnvironment::SetRenderState(const Zelta::Vec4& light, const Zelta::Vec4& ambient, float fogStart,
                                       float fogEnd, const Zelta::Vec4& fog, const Zelta::Vec4& second) {
    Zelta::zeIRenderStateManager* states = Zelta::RenderState::zeRenderStateManager::GetInstance();
    if (!states) return;
    states->SetLightColour(light);
    states->SetAmbientColour(ambient);
    states->SetFogRange(fogStart, fogEnd);
    states->SetFogColour(fog.x, fog.y, fog.z, fog.w);
    states->SetColour2(second.x, second.y, second.z, second.w);
}

// This and the next five setters make no call to the render-state manager themselves;
// SetRenderState is the separate call for that.
void EngineEnvironment::SetProjectLightDirection(const Zelta::Vec3& direction) {
    if (auto* project = OpenProject()) project->SetLightDirection(direction.x, direction.y, direction.z);
}
void EngineEnvironment::SetProjectDiffuse(const Zelta::Vec3& colour) {
    if (auto* project = OpenProject()) project->SetLightColour(colour);
}
void EngineEnvironment::SetProjectAmbient(const Zelta::Vec3& colour) {
    if (auto* project = OpenProject()) project->SetAmbientColour(colour);
}
void EngineEnvironment::SetProjectFogRange(float start, float end) {
    if (auto* project = OpenProject()) project->SetFogRange(start, end);
}
void EngineEnvironment::SetProjectGroundFogColour(const Zelta::Vec3& colour) {
    if (auto* project = OpenProject()) project->SetFogColour(colour);
}
// The horizon colour goes to the project's second colour, the ground colour above to its fog
// colour.
void EngineEnvironment::SetProjectHorizonFogColour(const Zelta::Vec3& colour) {
    if (auto* project = OpenProject()) project->SetColour2(colour);
}

void EngineEnvironment::SetMeshVisible(const std::wstring& name, bool visible) {
    Zelta::zeIMeshManager* meshes = Zelta::Mesh::zeMeshManager::PeekInstance();
    Zelta::Mesh::zeIStaticMesh* mesh = meshes ? meshes->FindStaticMesh(name) : nullptr;
    Zelta::zeIInstance* instance = mesh ? mesh->GetInstance(0) : nullptr;
    if (!instance) return;
    instance->SetVisible(visible ? 1 : 0);
    // The initial flag follows the current one, so the instance's starting state agrees with what
    // was just set.
    instance->SetInitialVisible(visible ? 1 : 0);
}

// Loads into the existing texture object, so its address stays the same for whoever holds it.
// Afterwards it bears the new path as its name, and the next reload must pass that path as
// oldName. True means the texture was found.
bool EngineEnvironment::ReloadTexture(const std::wstring& oldName, const std::wstring& path,
                                      std::span<const std::uint8_t> data) {
    Zelta::zeIMaterialManager* materials = Zelta::GetMaterialManager();
    Zelta::zeITexture* texture = materials ? materials->FindTexture(oldName) : nullptr;
    if (!texture) return false;
    // An empty span is passed as null with size 0, leaving the path as the only source.
    texture->Load(path, -1, data.empty() ? nullptr : data.data(), static_cast<std::uint32_t>(data.size()));
    texture->SetName(path);
    return true;
}

void EngineEnvironment::LoadSkyPreview(std::int32_t slot, const std::wstring& path,
                                       std::span<const std::uint8_t> data) {
    m_Previews.Load(slot, path, data);
}
