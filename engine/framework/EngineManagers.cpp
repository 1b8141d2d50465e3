#include "engine/framework/EngineManagers.h"

#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/core/Delegate.h"
#include "engine/core/EventBits.h"
#include "engine/core/Process.h"
#include "engine/core/StatisticsManager.h"
#include "engine/core/Zelta.h"
#include "engine/framework/InputManager.h"
#include "engine/light/HDR.h"
#include "engine/light/LightManagerPlatform.h"
#include "engine/material/MaterialManager.h"
#include "engine/mesh/MeshManager.h"
#include "engine/proceduralgardens/ProceduralGardensManager.h"
#include "engine/project/ProjectManager.h"
#include "engine/quadtree/SPTManager.h"
#include "engine/spline/SplineManager.h"
#include "engine/terrain/TerrainManager.h"

namespace Zelta::Framework {

namespace {

// A manager's per-frame operation, whatever its argument: the frame passes nothing it reads.
template <auto Method, class T>
zeDelegate Call(T* target) {
    zeDelegate d;
    d.object = target;
    d.function = [](void* o, std::uint32_t value) {
        T* self = static_cast<T*>(o);
        using M = decltype(Method);
        if constexpr (std::is_invocable_v<M, T*>)
            (self->*Method)();
        else if constexpr (std::is_invocable_v<M, T*, const std::wstring&>)
            (self->*Method)(std::wstring());
        else if constexpr (std::is_invocable_v<M, T*, const void*>)
            (self->*Method)(nullptr);
        else
            (self->*Method)(value);
    };
    return d;
}

template <auto Method, class T>
void Subscribe(zeEventMask mask, T* manager) {
    if (!manager) return;
    auto* process = dynamic_cast<zeIProcess*>(manager);
    ::Zelta::Zelta::GetInstance()->RegisterEvent(mask, Call<Method>(manager), process, 0, kUnlimitedLifetime, 0.0f, -1,
                                                 true);
}

zeIInputManager* InputManager() { return Input::GetInputManager(); }
SPT::zeISPTManager* QuadTrees() { return SPT::zeSPTManager::GetInstance(); }
zeIMaterialManager* Materials() { return GetMaterialManager(); }
Light::zeILightManager* Lights() { return Light::zeLightManager::GetInstance(); }
zeIProceduralGardensManager* Vegetation() { return GetProceduralGardensManager(); }
Terrain::zeITerrainManager* Terrains() { return Terrain::zeTerrainManager::GetInstance(); }
zeIMeshManager* Meshes() { return GetMeshManager(); }
Spline::zeISplineManager* Splines() { return Spline::GetSplineManager(); }
Project::zeIProjectManager* Projects() { return Project::zeProjectManager::GetInstance(); }

}  // namespace

int CreateEngineManagers() {
    InputManager()->Init();
    QuadTrees()->Init();
    Materials()->Init();
    Lights()->Init();
    Vegetation()->Init();
    Terrains()->Init();
    Meshes()->Init();
    Splines()->Init();
    Projects()->Init();
    return 1;
}

int RegisterManagerEvents() {
    Light::zeIHDR* hdr = Lights()->GetHDR();
    auto* statistics = Statistics::zeStatisticsManager::GetInstance();
    Subscribe<&Light::zeIHDR::Update>(ZE_EVENT_UPDATE, hdr);

    Subscribe<&zeIInputManager::Update>(ZE_EVENT_MANAGER_UPDATE, InputManager());
    Subscribe<&SPT::zeISPTManager::Update>(ZE_EVENT_MANAGER_UPDATE, QuadTrees());
    Subscribe<&Light::zeILightManager::Update>(ZE_EVENT_MANAGER_UPDATE, Lights());
    Subscribe<&zeIProceduralGardensManager::Update>(ZE_EVENT_MANAGER_UPDATE, Vegetation());
    Subscribe<&Terrain::zeITerrainManager::Update>(ZE_EVENT_MANAGER_UPDATE, Terrains());
    Subscribe<&zeIMeshManager::Update>(ZE_EVENT_MANAGER_UPDATE, Meshes());

    Subscribe<&SPT::zeISPTManager::Render>(ZE_EVENT_MANAGER_RENDER, QuadTrees());
    Subscribe<&Light::zeILightManager::Render>(ZE_EVENT_MANAGER_RENDER, Lights());
    Subscribe<&zeIProceduralGardensManager::Render>(ZE_EVENT_MANAGER_RENDER, Vegetation());
    Subscribe<&Terrain::zeITerrainManager::Render>(ZE_EVENT_MANAGER_RENDER, Terrains());
    Subscribe<&zeIMeshManager::Render>(ZE_EVENT_MANAGER_RENDER, Meshes());
    Subscribe<&zeIStatisticsManager::Render>(ZE_EVENT_MANAGER_RENDER, statistics);

    Subscribe<&Light::zeIHDR::Reset>(ZE_EVENT_RESET, hdr);
    Subscribe<&zeIInputManager::Reset>(ZE_EVENT_RESET, InputManager());
    Subscribe<&SPT::zeISPTManager::Reset>(ZE_EVENT_RESET, QuadTrees());
    Subscribe<&zeIMaterialManager::Reset>(ZE_EVENT_RESET, Materials());
    Subscribe<&Light::zeILightManager::Reset>(ZE_EVENT_RESET, Lights());
    Subscribe<&zeIProceduralGardensManager::Reset>(ZE_EVENT_RESET, Vegetation());
    Subscribe<&Terrain::zeITerrainManager::Reset>(ZE_EVENT_RESET, Terrains());
    Subscribe<&zeIMeshManager::Reset>(ZE_EVENT_RESET, Meshes());
    Subscribe<&Spline::zeISplineManager::Reset>(ZE_EVENT_RESET, Splines());
    // The project manager's Init subscribes its reset itself (and again after each reset).
    return 1;
}

int DestroyEngineManagers() {
    if (auto* m = Spline::zeSplineManager::PeekInstance()) m->Shutdown();
    if (auto* m = Terrain::zeTerrainManager::PeekInstance()) m->Shutdown();
    if (auto* m = ProceduralGardens::zeProceduralGardensManager::PeekInstance()) m->Shutdown();
    if (auto* m = Mesh::zeMeshManager::PeekInstance()) m->Shutdown();
    if (auto* m = Light::zeLightManager::PeekInstance()) m->Shutdown();
    if (auto* m = Material::zeMaterialManager::PeekInstance()) m->Shutdown();
    if (auto* m = SPT::zeSPTManager::PeekInstance()) m->Shutdown();
    if (auto* m = Input::zeInputManager::PeekInstance()) m->Shutdown();
    if (auto* m = Project::zeProjectManager::PeekInstance()) m->Shutdown();
    return 1;
}

}  // namespace Zelta::Framework
