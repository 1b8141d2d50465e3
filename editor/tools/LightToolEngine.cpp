/*
 * Carries out the light tool's requests on the engine: it makes the marker instance, hangs a
 * preview point light on it, registers instances with the world and moves scene lights. The marker
 * has to come first, because its instance is what the light map ties the preview light to. A
 * missing engine object ends a request quietly, and CreateMarker alone reports failure.
 */
#include "editor/tools/LightToolEngine.h"

#include "engine/core/EventBits.h"
#include "engine/core/EventManager.h"
#include "engine/core/Instance.h"
#include "engine/core/World.h"
#include "engine/core/Zelta.h"
#include "engine/light/LightManagerPlatform.h"
#include "engine/light/LightMap.h"
#include "engine/light/Point.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/static/StaticGroup.h"
#include "engine/mesh/static/StaticMesh.h"
#include "engine/project/SceneLightObjects.h"

// The record's mesh and instance pointers are written only on success, so after a false result
// they are as the caller left them.
bool EngineLightTool::CreateMarker(EditorInstanceRecord& marker) {
    Zelta::IZelta* root = Zelta::GetZelta();
    Zelta::zeIMeshManager* meshes = root ? Zelta::GetMeshManager() : nullptr;
    Zelta::Mesh::zeIStaticMesh* mesh = meshes ? meshes->FindStaticMesh(L"Omni Sphere") : nullptr;
    if (!mesh) return false;
    // The marker stands for a light: it casts no shadow and shows in no water.
    if (mesh->GetMeshGroupCount() > 0)
        if (auto* group = dynamic_cast<Zelta::Mesh::zeIStaticGroup*>(mesh->GetMeshGroup(0))) {
            group->SetShadows(0);
            group->SetReflection(0);
            group->SetRefraction(0);
        }
    Zelta::zeIInstance* instance = mesh->CreateInstance(L"Square Preview Instance", marker.m_Position,
                                                        Zelta::Vec3(1, 1, 1), Zelta::Vec3(0, 0, 0), 0);
    if (!instance) return false;
    Zelta::Vec3 forward(0, 0, 1), up(0, 1, 0);
    // The record holds angles while the instance takes two direction vectors, so the angles are
    // converted first. UpdateTransform follows once both vectors are set.
    Zelta::AnglesToDirection(marker.m_Rotation, forward, up);
    instance->SetDirection(forward.x, forward.y, forward.z);
    instance->SetUp(up.x, up.y, up.z);
    instance->UpdateTransform();
    marker.m_pMesh = mesh;
    marker.m_pInstance2 = instance;
    return true;
}

void EngineLightTool::CreatePreviewLight(const Zelta::zeSceneLight& light, Zelta::zeIInstance* marker) {
    Zelta::Light::zeILightManager* lights = Zelta::Light::GetLightManager();
    if (!lights) return;
    const Zelta::Light::zeLightDescription& d = light.description;
    // The colour and the three attenuation terms come from the scene light's description; offset,
    // direction and up are handed over with the marker below.
    Zelta::Light::zeIPoint* point = lights->CreatePoint(L"Omni Sphere Light", d.colour.x, d.colour.y, d.colour.z,
                                                        1.0f, d.attenuation.x, d.attenuation.y, d.attenuation.z, 0,
                                                        nullptr);
    Zelta::Light::zeILightMap* map = lights->GetLightMap();
    if (point && map) map->AddLight(point, &d, marker, d.offset, d.direction, d.up);
}

void EngineLightTool::AddToWorld(const std::vector<Zelta::zeIInstance*>& instances) {
    Zelta::IZelta* root = Zelta::GetZelta();
    auto* world = root ? dynamic_cast<Zelta::zeIEventManager*>(root->FindWorld(L"World 1")) : nullptr;
    if (!world) return;
    for (Zelta::zeIInstance* instance : instances)
        if (auto* process = dynamic_cast<Zelta::zeIProcess*>(instance)) world->AddProcess(process);
    // Dispatched once, after all the instances have been added; those that are not processes are
    // passed over.
    world->Dispatch(Zelta::ZE_EVENT_HOUSEKEEPING);
}

void EngineLightTool::MoveSceneLight(const Zelta::zeSceneLight& light) { Zelta::MoveSceneLightObject(&light); }
