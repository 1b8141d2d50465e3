/*
 * Carries out what the mesh manager does: start-up, object creation and deletion, the per-frame
 * passes, world changes and shutdown. The typed creations wrap their arguments in a creation
 * record and hand it to CreateObject, which does the counting and lets the root build or find the
 * object in the registry of its kind. Update and the render calls draw nothing themselves but
 * dispatch an event to whoever subscribed on the hub. Init must run before the first creation,
 * since it registers the creators and the interface casts; Shutdown must be the last call, because
 * it deletes the manager.
 */
#include "engine/mesh/MeshManager.h"

#include <algorithm>
#include <utility>

#include "engine/core/EventBits.h"
#include "engine/core/ProcessRegistry.h"
#include "engine/core/StatisticsManager.h"
#include "engine/core/Zelta.h"
#include "engine/mesh/billboard/BillboardMeshDataPlatform.h"
#include "engine/mesh/billboard/BillboardPlatform.h"
#include "engine/mesh/skinned/BonesAnimation.h"
#include "engine/mesh/skinned/BonesMeshDataPlatform.h"
#include "engine/mesh/skinned/BonesPlatform.h"
#include "engine/mesh/BuiltInShaders.h"
#include "engine/mesh/billboard/DescBillboard.h"
#include "engine/mesh/billboard/DescBillboardMeshData.h"
#include "engine/mesh/skinned/DescBones.h"
#include "engine/mesh/skinned/DescBonesAnimation.h"
#include "engine/mesh/skinned/DescBonesMeshData.h"
#include "engine/mesh/static/DescStaticMesh.h"
#include "engine/mesh/static/DescStaticMeshData.h"
#include "engine/mesh/loft/LoftMeshDataPlatform.h"
#include "engine/mesh/loft/LoftPlatform.h"
#include "engine/mesh/primitive/PrimitiveMeshDataPlatform.h"
#include "engine/mesh/primitive/PrimitivePlatform.h"
#include "engine/mesh/static/StaticMeshDataPlatform.h"
#include "engine/mesh/static/StaticMeshPlatform.h"
#include "engine/mesh/Track.h"

namespace Zelta::Mesh {

// Sets the name and nothing more: until Init has run there are no creators, no casts and no
// statistics.
zeMeshManager::zeMeshManager() { m_Name = L"MeshManager"; }

int zeMeshManager::Init() {
    GetZelta();
    // Made before anything is created, as a Create that finds no statistics goes uncounted. The
    // manager keeps only a plain pointer for writing the counters.
    m_Statistics = new zeMeshStatistics();
    Statistics::zeStatisticsManager::GetInstance()->AddStatistics(m_Statistics);

    // Creators in their registration order: zeStaticMesh, zeStaticMeshData, zeBillboard,
    // zeBillboardMeshData, zeLoft, zeLoftMeshData, zePrimitive, zePrimitiveMeshData, zeTrack,
    // zeBonesAnimation, zeBones, zeBonesMeshData. Each kind adds its line here once its classes
    // exist: RegisterKind<its creatable class, its interface>().

    RegisterKind<zeStaticMeshPlatform, zeIStaticMesh>();
    // The kind is not passed but derived from the second argument, so the interface decides the
    // class name and the registry; pairing a class with another kind's interface would register it
    // under that other kind.
    RegisterKind<zeStaticMeshDataPlatform, zeIStaticMeshData>();
    RegisterKind<zeBillboardPlatform, zeIBillboard>();
    RegisterKind<zeBillboardMeshDataPlatform, zeIBillboardMeshData>();
    RegisterKind<zeLoftPlatform, zeILoft>();
    RegisterKind<zeLoftMeshDataPlatform, zeILoftMeshData>();
    RegisterKind<zePrimitivePlatform, zeIPrimitive>();
    RegisterKind<zePrimitiveMeshDataPlatform, zeIPrimitiveMeshData>();
    RegisterKind<zeTrack, zeITrack>();
    RegisterKind<zeBonesAnimation, zeIBonesAnimation>();
    RegisterKind<zeBonesPlatform, zeIBones>();
    RegisterKind<zeBonesMeshDataPlatform, zeIBonesMeshData>();

    InitSequenceTables();
    // Last, so that the creators, casts, counters and sequence table already stand when the
    // manager is handed over for use.
    RegisterBuiltInShaders(this);
    return 1;
}

// Sets up both halves of a kind: the root learns to build it under its class name, the manager
// learns to convert its objects. CreateObject looks the creator up by the same
// GetMeshKindClassName, so the two cannot drift apart.
void zeMeshManager::RegisterCreator(zeMeshKind kind, std::unique_ptr<zeICreator<zeIProcess>> creator,
                                    zeKindCasts casts) {
    GetZelta()->RegisterCreator(GetMeshKindClassName(kind), std::move(creator));
    m_Casts[Index(kind)] = casts;
}

// Gives null for a null process, for a kind never registered (its casts are still null) and for an
// object that does not implement the interface. Callers can therefore pass on the result of a
// failed find or a queued creation unchecked.
void* zeMeshManager::ToInterface(zeMeshKind kind, zeIProcess* process) const {
    const zeKindCasts& casts = m_Casts[Index(kind)];
    return process && casts.toInterface ? casts.toInterface(process) : nullptr;
}

// Only the five drawable kinds listed have a block. Mesh data, tracks and animations fall to the
// default, so their creations and deletions are not counted.
zeMeshStatisticsBlock* zeMeshManager::GetStatisticsBlock(zeMeshKind kind) {
    if (!m_Statistics) return nullptr;
    switch (kind) {
        case zeMeshKind::StaticMesh: return &m_Statistics->m_StaticMeshes;
        case zeMeshKind::Billboard: return &m_Statistics->m_Billboards;
        case zeMeshKind::Loft: return &m_Statistics->m_Lofts;
        case zeMeshKind::Primitive: return &m_Statistics->m_Primitives;
        case zeMeshKind::Bones: return &m_Statistics->m_Bones;
        default: return nullptr;
    }
}

// Looks in one registry only, so a mesh and its mesh data may bear the same name. Unlike a Create,
// it leaves the statistics alone.
zeIProcess* zeMeshManager::FindObject(zeMeshKind kind, const std::wstring& name) {
    return GetZelta()->FindProcess(name, &GetRegistry(kind));
}

// The registry's address goes along with the record, which is how the root knows where to look for
// the name and where the object belongs.
zeIProcess* zeMeshManager::CreateObject(zeMeshKind kind, std::unique_ptr<zeIParameters> record, int deferred,
                                        zeIEventManager* eventManager) {
    // Counted whatever the outcome: a found object or a failed creation counts as well.
    if (zeMeshStatisticsBlock* block = GetStatisticsBlock(kind)) ++block->total;
    // The root keeps the record of a queued creation, so a deferred creation is safe.
    return GetZelta()->CreateProcess(GetMeshKindClassName(kind), std::move(record), deferred, eventManager,
                                     &GetRegistry(kind));
}

// The total follows calls, not live objects: two Creates of one name and a single Delete leave it
// at 1. It is lowered before the root acts, also when the deletion is only queued.
int zeMeshManager::DeleteObject(zeMeshKind kind, zeIProcess* process, int deferred) {
    if (zeMeshStatisticsBlock* block = GetStatisticsBlock(kind)) --block->total;
    return GetZelta()->DeleteProcess(process, deferred, &GetRegistry(kind));
}

// The name is taken by value, so the sweep keeps comparing with its own copy even if the root's
// world name changes while objects are being deleted.
void zeMeshManager::DestroyObjects(std::wstring worldName, int deferred) {
    // Mesh data are not visited: the entities that made them delete them.
    static constexpr zeMeshKind kVisited[] = {zeMeshKind::StaticMesh, zeMeshKind::Billboard, zeMeshKind::Loft,
                                              zeMeshKind::Primitive,  zeMeshKind::Track,     zeMeshKind::BonesAnimation,
                                              zeMeshKind::Bones};
    // An entity's destructor deletes its mesh data through this manager, which may touch other
    // registries but never this one.
    for (zeMeshKind kind : kVisited) DestroyProcesses(GetRegistry(kind), worldName, deferred);
}

// The argument is ignored; entities that need a per-frame step get it through their subscription
// to this event.
int zeMeshManager::Update(std::uint32_t) {
    Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    return 1;
}

// Three separate dispatches rather than one, so the pass order holds between entities too,
// whatever order they subscribed in: additive surfaces add to the picture the normal pass left
// behind.
int zeMeshManager::Render(const std::wstring&) {
    Dispatch(ZE_EVENT_RENDER);
    Dispatch(ZE_EVENT_RENDER_ADDITIVE);
    Dispatch(ZE_EVENT_RENDER_NO_DEPTH);
    return 1;
}

// This pass and the three after it each send a single event and drop their argument, so a
// subscriber cannot learn its value from here.
int zeMeshManager::RenderShadowMap(int) {
    Dispatch(ZE_EVENT_RENDER_SHADOW_MAP);
    return 1;
}

int zeMeshManager::RenderObjectMap(const void*) {
    Dispatch(ZE_EVENT_RENDER_OBJECT_MAP);
    return 1;
}

int zeMeshManager::RenderReflection(int) {
    Dispatch(ZE_EVENT_RENDER_REFLECTION);
    return 1;
}

int zeMeshManager::RenderRefraction(int) {
    Dispatch(ZE_EVENT_RENDER_REFRACTION);
    return 1;
}

// The event goes out first, while the objects of the old world still exist to receive it. The
// world swept is the one the root names at this moment, not the one in the argument.
int zeMeshManager::LoadWorld(const std::wstring&) {
    Dispatch(ZE_EVENT_LOAD_WORLD);
    DestroyObjects(GetZelta()->GetWorldName(), 1);
    return 1;
}

// Returns the manager to its state after Init without repeating Init: creators, casts, statistics
// and the sequence table stay, while entities and subscriptions go.
int zeMeshManager::Reset(const std::wstring&) {
    Dispatch(ZE_EVENT_RESET);
    DestroyObjects(L"", 0);
    // Not Clear: this class overrides Clear to call Reset, so calling it here would recurse
    // without end.
    ClearEventManager();
    ReleaseEventEntries();
    // Has to follow the sweep and the clearing, which would otherwise take away again what it
    // makes.
    RegisterBuiltInShaders(this);
    return 1;
}

// The order matters: subscribers hear the event while they exist, queued deletions run while the
// registries they point to exist, entities go before the mesh data they may still delete
// themselves, and the manager goes last.
int zeMeshManager::Shutdown() {
    Dispatch(ZE_EVENT_SHUTDOWN);
    // Deletions queued by a world unload name this manager's registries, which go with it.
    if (::Zelta::Zelta* root = ::Zelta::Zelta::PeekInstance()) root->ProcessDeleteQueue();
    DestroyObjects(L"", 0);
    // Mesh data no entity deleted (left by another world's entity, or made directly) would be
    // lost with the registries that own them.
    for (zeMeshKind kind : {zeMeshKind::StaticMeshData, zeMeshKind::BillboardMeshData, zeMeshKind::LoftMeshData,
                            zeMeshKind::PrimitiveMeshData, zeMeshKind::BonesMeshData}) {
        zeProcessList& registry = GetRegistry(kind);
        // The size is read again on each pass, so the loop stays in range if a destructor changes
        // the list.
        for (std::size_t i = 0; i < registry.size(); ++i) {
            zeIProcess* process = registry[i];
            // The entry is emptied before the delete, so nothing that searches the registry from
            // within the destructor meets a half-destroyed object.
            registry.Set(i, nullptr);
            delete process;
        }
        registry.clear();
    }
    // No member may be touched from here on; the constant return below is all that is still
    // allowed.
    delete this;
    return 1;
}

// This and the two creations after it differ only in which zeDescStaticMesh constructor they use.
// They share one registry, so a name made by one is found by the others, and the files and
// material passed then go unused.
zeIMeshManager::zeIStaticMesh* zeMeshManager::CreateStaticMeshFromFiles(const std::wstring& name,
                                                                        const std::vector<std::wstring>& files,
                                                                        const std::wstring& material,
                                                                        MeshDesc* userData, int deferred,
                                                                        zeIEventManager* eventManager) {
    return CreateAs<zeIStaticMesh>(std::make_unique<zeDescStaticMesh>(name, files, material, userData), deferred,
                                   eventManager);
}

zeIMeshManager::zeIStaticMesh* zeMeshManager::CreateStaticMeshParts(const std::wstring& name,
                                                                    const std::vector<zeMeshPartDescription*>& parts,
                                                                    int deferred, zeIEventManager* eventManager) {
    return CreateAs<zeIStaticMesh>(std::make_unique<zeDescStaticMesh>(name, parts), deferred, eventManager);
}

zeIMeshManager::zeIStaticMesh* zeMeshManager::CreateStaticMesh(const std::wstring& name, const std::wstring& file,
                                                               const std::wstring& material, MeshDesc* userData,
                                                               int deferred, zeIEventManager* eventManager) {
    return CreateAs<zeIStaticMesh>(std::make_unique<zeDescStaticMesh>(name, file, material, userData), deferred,
                                   eventManager);
}

// Mesh data of different levels live in one registry, so each level needs a name of its own; a
// repeated name gives back the data already there, whatever level and switch distance are passed.
zeIMeshManager::zeIStaticMeshData* zeMeshManager::CreateStaticMeshData(const std::wstring& name,
                                                                       const std::vector<zeMeshDataPartRecord>& parts,
                                                                       MeshDesc* userData, float switchDistance,
                                                                       std::int32_t level, int deferred,
                                                                       zeIEventManager* eventManager) {
    return CreateAs<zeIStaticMeshData>(
        std::make_unique<zeDescStaticMeshData>(name, parts, userData, switchDistance, level), deferred, eventManager);
}

// An empty list of later passes leaves the billboard with its one material.
zeIMeshManager::zeIBillboard* zeMeshManager::CreateBillboard(const std::wstring& name, const std::wstring& material,
                                                             MeshDesc* meshDescription, int deferred,
                                                             zeIEventManager* eventManager,
                                                             const std::vector<std::wstring>& laterPasses) {
    return CreateAs<zeIBillboard>(std::make_unique<zeDescBillboard>(name, material, meshDescription, laterPasses),
                                  deferred, eventManager);
}

zeIMeshManager::zeIBillboardMeshData* zeMeshManager::CreateBillboardMeshData(const std::wstring& name,
                                                                             std::int32_t screenSpace,
                                                                             MeshDesc* meshDescription, int deferred,
                                                                             zeIEventManager* eventManager) {
    return CreateAs<zeIBillboardMeshData>(std::make_unique<zeDescBillboardMeshData>(name, screenSpace, meshDescription),
                                          deferred, eventManager);
}

zeIMeshManager::zeIBonesAnimation* zeMeshManager::CreateBonesAnimation(const std::wstring& name,
                                                                       const std::wstring& file, int deferred,
                                                                       zeIEventManager* eventManager) {
    return CreateAs<zeIBonesAnimation>(std::make_unique<zeDescBonesAnimation>(name, file), deferred, eventManager);
}

// The skinned counterparts of the three static mesh creations, with the same argument forms but in
// the Bones registry and counted in its own block.
zeIMeshManager::zeIBones* zeMeshManager::CreateBonesFromFiles(const std::wstring& name,
                                                              const std::vector<std::wstring>& files,
                                                              const std::wstring& material, MeshDesc* userData,
                                                              int deferred, zeIEventManager* eventManager) {
    return CreateAs<zeIBones>(std::make_unique<zeDescBones>(name, files, material, userData), deferred, eventManager);
}

zeIMeshManager::zeIBones* zeMeshManager::CreateBonesParts(const std::wstring& name,
                                                          const std::vector<zeMeshPartDescription*>& parts,
                                                          int deferred, zeIEventManager* eventManager) {
    return CreateAs<zeIBones>(std::make_unique<zeDescBones>(name, parts), deferred, eventManager);
}

zeIMeshManager::zeIBones* zeMeshManager::CreateBones(const std::wstring& name, const std::wstring& file,
                                                     const std::wstring& material, MeshDesc* userData, int deferred,
                                                     zeIEventManager* eventManager) {
    return CreateAs<zeIBones>(std::make_unique<zeDescBones>(name, file, material, userData), deferred, eventManager);
}

// Unlike static mesh data, the record takes no level number, only the switch distance.
zeIMeshManager::zeIBonesMeshData* zeMeshManager::CreateBonesMeshData(const std::wstring& name,
                                                                     const std::vector<zeMeshDataPartRecord>& parts,
                                                                     MeshDesc* userData, float switchDistance,
                                                                     int deferred, zeIEventManager* eventManager) {
    return CreateAs<zeIBonesMeshData>(std::make_unique<zeDescBonesMeshData>(name, parts, userData, switchDistance),
                                      deferred, eventManager);
}

}  // namespace Zelta::Mesh
