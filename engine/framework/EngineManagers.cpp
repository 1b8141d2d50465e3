/*
 * Builds the program's registry of managers and walks it to start them, subscribe them to the
 * root's events and shut them down. Each slot holds closures instead of a manager, so a manager is
 * fetched only when its slot is used. The order tables decide the sequence of each walk, and for
 * updates and renders also which managers take part. Creation comes first, then registration,
 * which asks each slot for its hooks and subscribes those that are not empty; shutdown uses its
 * own order.
 */
#include "engine/framework/EngineManagers.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>

#include "engine/ai/AIManager.h"
#include "engine/audio/AudioManagerPlatform.h"
#include "engine/core/Delegate.h"
#include "engine/core/EventBits.h"
#include "engine/core/Process.h"
#include "engine/core/StatisticsManager.h"
#include "engine/core/Zelta.h"
#include "engine/framework/InputManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/light/HDR.h"
#include "engine/light/LightManagerPlatform.h"
#include "engine/material/MaterialManager.h"
#include "engine/particle/ParticleManager.h"
#include "engine/mesh/MeshManager.h"
#include "engine/physics/PhysicsManagerPlatform.h"
#include "engine/proceduralgardens/ProceduralGardensManager.h"
#include "engine/project/ProjectManager.h"
#include "engine/quadtree/SPTManager.h"
#include "engine/spline/SplineManager.h"
#include "engine/terrain/TerrainManager.h"
#include "engine/water/WaterManager.h"

namespace Zelta::Framework {

namespace {

using K = ManagerKind;

// Every kind must appear here, because registration also uses this table to collect the hooks.
constexpr K kInitOrder[] = {K::Input,   K::Physics, K::QuadTree, K::Material, K::Light,
                            K::Vegetation, K::Terrain, K::Mesh,  K::Spline,   K::Project,
                            K::GUI,     K::Water,   K::Particle, K::Audio,    K::PathFinding};
// Material, spline and project are left out, so they get no update event. A hook present in a slot
// is not subscribed unless its kind is in the matching table.
constexpr K kUpdateOrder[] = {K::Input, K::Physics, K::QuadTree, K::Light, K::Vegetation, K::Terrain,
                              K::Mesh,  K::GUI,     K::Water,    K::Particle, K::Audio, K::PathFinding};
// The statistics page renders after these.
constexpr K kRenderOrder[] = {K::QuadTree, K::Light, K::Water, K::Vegetation, K::Terrain, K::Mesh, K::GUI, K::Audio};
// The HDR object resets before these.
constexpr K kResetOrder[] = {K::Input,   K::Physics, K::QuadTree, K::Material, K::Light,
                             K::Vegetation, K::Terrain, K::Water,  K::Mesh,     K::Spline,
                             K::Project, K::GUI,     K::Particle, K::Audio,    K::PathFinding};
// Not the exact reverse of the initialisation: the project manager goes last of all, after input,
// and the spline manager goes before water.
constexpr K kShutdownOrder[] = {K::PathFinding, K::Audio,   K::Particle, K::GUI,     K::Spline,
                                K::Water,       K::Terrain, K::Vegetation, K::Mesh,  K::Light,
                                K::Material,    K::QuadTree, K::Physics, K::Input,   K::Project};
// A new manager kind has to be added to these three tables before the file compiles. Only the
// number of entries is checked, so whoever edits them must see that no kind appears twice. The
// update and render tables are shorter on purpose and not checked.
static_assert(std::size(kInitOrder) == kManagerCount && std::size(kResetOrder) == kManagerCount &&
              std::size(kShutdownOrder) == kManagerCount);

// A manager's per-frame operation, whatever its argument: the frame passes nothing it reads.
template <auto Method, class T>
zeDelegate Call(T* target) {
    // A null target gives an empty delegate, which Subscribe skips.
    zeDelegate d;
    if (!target) return d;
    d.object = target;
    // Method is a template argument, so the lambda captures nothing and converts to a plain
    // function pointer. The object travels as void* and is cast back to the same T it was stored
    // from, which keeps the pointer right even when T has several bases.
    d.function = [](void* o, std::uint32_t value) {
        T* self = static_cast<T*>(o);
        using M = decltype(Method);
        // The argument is chosen at compile time from the method's signature: none, an empty
        // string, a null pointer or, failing these, the event's own value. The first form that
        // fits wins, so the order of the tests matters.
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

template <class T>
zeIProcess* ProcessOf(T* manager) {
    // Finds the process side of a manager known only by another interface. The result is null when
    // the manager is null or is no process.
    return dynamic_cast<zeIProcess*>(manager);
}

// Skipping empty delegates here lets the loops below pass every listed kind without asking whether
// its slot is filled or has that operation.
void Subscribe(zeEventMask mask, const zeDelegate& delegate, zeIProcess* process) {
    if (delegate.IsEmpty()) return;
    ::Zelta::Zelta::GetInstance()->RegisterEvent(mask, delegate, process, 0, kUnlimitedLifetime, 0.0f, -1, true);
}

// Hooks of a slot; none for an empty one.
ManagerHooks HooksOf(const ManagerSlot& slot) { return slot.hooks ? slot.hooks() : ManagerHooks{}; }

// A slot over a manager with the usual operations: fetched through `get`, shut down through
// `peek` (so that shutting down never makes one).
template <auto Update, auto Render, auto Reset, class Get, class Peek>
ManagerSlot MakeSlot(const wchar_t* name, Get get, Peek peek) {
    ManagerSlot slot;
    slot.name = name;
    // Nothing is fetched while the slot is built; the closure calls get only when it runs.
    slot.init = [get] { get()->Init(); };
    slot.hooks = [get] {
        auto* m = get();
        ManagerHooks h;
        h.process = ProcessOf(m);
        // An operation given as nullptr is dropped at compile time, so Call is not instantiated
        // for it and the hook stays empty.
        if constexpr (Update != nullptr) h.update = Call<Update>(m);
        if constexpr (Render != nullptr) h.render = Call<Render>(m);
        if constexpr (Reset != nullptr) h.reset = Call<Reset>(m);
        return h;
    };
    slot.shutdown = [peek] {
        // A manager that was not made, or is already gone, peeks as null and is passed over.
        if (auto* m = peek()) m->Shutdown();
    };
    return slot;
}

// Only fills in names and closures, so building the registry starts no manager.
ManagerRegistry MakeProgramManagers() {
    ManagerRegistry r;
    using namespace ::Zelta;
    // The template arguments are update, render and reset, in that order. The input render is kept
    // in the slot but not subscribed, since kRenderOrder does not list input.
    r[K::Input] = MakeSlot<&zeIInputManager::Update, &zeIInputManager::Render, &zeIInputManager::Reset>(
        L"input", [] { return Input::GetInputManager(); }, [] { return Input::zeInputManager::PeekInstance(); });
    // Physics has no render operation, hence the nullptr in second place.
    r[K::Physics] = MakeSlot<&zeIPhysicsManager::Update, nullptr, &zeIPhysicsManager::Reset>(
        L"physics", [] { return Physics::zePhysicsManager::GetInstance(); },
        [] { return Physics::zePhysicsManager::PeekInstance(); });
    r[K::QuadTree] = MakeSlot<&SPT::zeISPTManager::Update, &SPT::zeISPTManager::Render, &SPT::zeISPTManager::Reset>(
        L"quad tree", [] { return SPT::zeSPTManager::GetInstance(); }, [] { return SPT::zeSPTManager::PeekInstance(); });
    // Of these three operations only the reset is subscribed, because material stands in neither
    // the update nor the render table. The spline slot below works the same way.
    r[K::Material] = MakeSlot<&zeIMaterialManager::Update, &zeIMaterialManager::Render, &zeIMaterialManager::Reset>(
        L"material", [] { return GetMaterialManager(); }, [] { return Material::zeMaterialManager::PeekInstance(); });
    r[K::Light] =
        MakeSlot<&Light::zeILightManager::Update, &Light::zeILightManager::Render, &Light::zeILightManager::Reset>(
            L"light", [] { return Light::zeLightManager::GetInstance(); },
            [] { return Light::zeLightManager::PeekInstance(); });
    r[K::Vegetation] = MakeSlot<&zeIProceduralGardensManager::Update, &zeIProceduralGardensManager::Render,
                                &zeIProceduralGardensManager::Reset>(
        L"procedural vegetation", [] { return GetProceduralGardensManager(); },
        [] { return ProceduralGardens::zeProceduralGardensManager::PeekInstance(); });
    r[K::Terrain] = MakeSlot<&Terrain::zeITerrainManager::Update, &Terrain::zeITerrainManager::Render,
                             &Terrain::zeITerrainManager::Reset>(
        L"terrain", [] { return Terrain::zeTerrainManager::GetInstance(); },
        [] { return Terrain::zeTerrainManager::PeekInstance(); });
    r[K::Water] = MakeSlot<&Water::zeIWaterManager::Update, &Water::zeIWaterManager::Render,
                           &Water::zeIWaterManager::Reset>(
        L"water", [] { return Water::zeWaterManager::GetInstance(); },
        [] { return Water::zeWaterManager::PeekInstance(); });
    r[K::Mesh] = MakeSlot<&zeIMeshManager::Update, &zeIMeshManager::Render, &zeIMeshManager::Reset>(
        L"mesh", [] { return GetMeshManager(); }, [] { return Mesh::zeMeshManager::PeekInstance(); });
    r[K::Spline] =
        MakeSlot<&Spline::zeISplineManager::Update, &Spline::zeISplineManager::Render, &Spline::zeISplineManager::Reset>(
            L"spline", [] { return Spline::GetSplineManager(); }, [] { return Spline::zeSplineManager::PeekInstance(); });
    // The project manager's Init subscribes its reset itself, and a reset subscribes it again
    // after releasing its entries; a second subscription here would run it twice.
    r[K::Audio] = MakeSlot<&Audio::zeAudioManager::Update, &Audio::zeAudioManager::Render,
                           &Audio::zeAudioManager::Reset>(
        L"audio", [] { return Audio::zeAudioManager::GetInstance(); },
        [] { return Audio::zeAudioManager::PeekInstance(); });
    r[K::GUI] = MakeSlot<&GUI::zeGUIManager::Update, &GUI::zeGUIManager::Render, &GUI::zeGUIManager::Reset>(
        L"GUI", [] { return GUI::zeGUIManager::GetInstance(); }, [] { return GUI::zeGUIManager::PeekInstance(); });
    // Their renders are not subscribed: emitters and followers draw through the event managers
    // they were given (a world's or an instance's).
    r[K::Particle] = MakeSlot<&Particle::zeParticleManager::Update, nullptr, &Particle::zeParticleManager::Reset>(
        L"particle", [] { return Particle::zeParticleManager::GetInstance(); },
        [] { return Particle::zeParticleManager::PeekInstance(); });
    r[K::PathFinding] = MakeSlot<&AI::zeAIManager::Update, nullptr, &AI::zeAIManager::Reset>(
        L"path finding", [] { return AI::zeAIManager::GetInstance(); }, [] { return AI::zeAIManager::PeekInstance(); });
    // With three nullptrs this slot yields no operations; it takes part in initialisation and
    // shutdown only.
    r[K::Project] = MakeSlot<nullptr, nullptr, nullptr>(L"project", [] { return Project::zeProjectManager::GetInstance(); },
                                                        [] { return Project::zeProjectManager::PeekInstance(); });

    r.hdr.name = L"HDR";
    // The HDR object belongs to the light manager and is asked for when the hooks are collected,
    // so the light manager should be initialised by then. If there is no HDR object, both
    // delegates are empty and nothing is subscribed. The slot has no init or shutdown of its own.
    r.hdr.hooks = [] {
        Light::zeIHDR* hdr = Light::zeLightManager::GetInstance()->GetHDR();
        ManagerHooks h;
        h.process = ProcessOf(hdr);
        h.update = Call<&Light::zeIHDR::Update>(hdr);
        h.reset = Call<&Light::zeIHDR::Reset>(hdr);
        return h;
    };
    r.statistics.name = L"statistics";
    // The statistics page takes part in rendering only, so its update and reset hooks stay empty.
    r.statistics.hooks = [] {
        auto* statistics = Statistics::zeStatisticsManager::GetInstance();
        ManagerHooks h;
        h.process = ProcessOf(statistics);
        h.render = Call<&zeIStatisticsManager::Render>(statistics);
        return h;
    };
    return r;
}

}  // namespace

ManagerRegistry& ProgramManagers() {
    // Built on the first call and shared by all later ones, so a change to a slot is seen by every
    // caller.
    static ManagerRegistry registry = MakeProgramManagers();
    return registry;
}

int CreateEngineManagers(ManagerRegistry& registry) {
    // An empty init function marks a slot with no manager, which is skipped without disturbing the
    // order of the rest.
    for (K kind : kInitOrder)
        if (const ManagerSlot& slot = registry[kind]; slot.init) slot.init();
    return 1;
}

int RegisterManagerEvents(ManagerRegistry& registry) {
    // Hooks are collected once per manager and kept by kind, so the three loops below reuse the
    // same set instead of building it again for each event.
    ManagerHooks hooks[kManagerCount];
    for (K kind : kInitOrder) hooks[static_cast<std::size_t>(kind)] = HooksOf(registry[kind]);
    auto of = [&](K kind) -> const ManagerHooks& { return hooks[static_cast<std::size_t>(kind)]; };
    const ManagerHooks hdr = HooksOf(registry.hdr);
    const ManagerHooks statistics = HooksOf(registry.statistics);

    // The HDR update goes on the general update event, while the managers' updates go on the
    // manager update event.
    Subscribe(ZE_EVENT_UPDATE, hdr.update, hdr.process);
    // Every subscription passes the same order value, so the sequence of these calls is what sets
    // the managers apart. Nothing here looks for earlier subscriptions, so call this once per
    // start, after the managers are created.
    for (K kind : kUpdateOrder) Subscribe(ZE_EVENT_MANAGER_UPDATE, of(kind).update, of(kind).process);
    for (K kind : kRenderOrder) Subscribe(ZE_EVENT_MANAGER_RENDER, of(kind).render, of(kind).process);
    // Subscribed after the render loop so that the statistics page follows the managers' renders.
    Subscribe(ZE_EVENT_MANAGER_RENDER, statistics.render, statistics.process);
    // Subscribed ahead of the loop so that the HDR object resets before the managers do.
    Subscribe(ZE_EVENT_RESET, hdr.reset, hdr.process);
    for (K kind : kResetOrder) Subscribe(ZE_EVENT_RESET, of(kind).reset, of(kind).process);
    return 1;
}

int DestroyEngineManagers(ManagerRegistry& registry) {
    // Works on a partly started engine too: an empty slot is skipped here, and a filled one checks
    // through peek whether its manager exists.
    for (K kind : kShutdownOrder)
        if (const ManagerSlot& slot = registry[kind]; slot.shutdown) slot.shutdown();
    return 1;
}

}  // namespace Zelta::Framework
