/*
 * Declares the interface through which the program handles mesh objects and the one class behind
 * it, which is at once a process, an event hub and a singleton. Its typed calls are thin: FindAs,
 * GetAs, CreateAs and DeleteAs derive the kind from the interface type, work on that kind's
 * registry and convert between zeIProcess and the interface with casts that RegisterKind stored.
 * Because those casts sit behind function pointers, the interfaces may stay incomplete here. The
 * same kind number selects registry, casts and class name, so these must stay in step. An instance
 * has to pass through Init before it can create anything.
 */
#pragma once
// The single owner of the mesh namespace: one registry per kind of mesh object, creation by
// class name through the root's process factory (creating doubles as finding, each kind in its
// own registry), the hub on which mesh entities subscribe their passes, the mesh statistics,
// the picking switches, the built-in animation-sequence table and the built-in shaders.
//
// A kind becomes creatable when its classes register with RegisterKind (in Init, in a fixed
// order); the typed operations of a kind without a registration find nothing and create nothing.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Creator.h"
#include "engine/core/Entity.h"
#include "engine/core/EventManager.h"
#include "engine/core/MathHelpers.h"
#include "engine/core/Process.h"
#include "engine/core/Singleton.h"
#include "engine/core/Statistics.h"
#include "engine/mesh/skinned/AnimationSequence.h"
#include "engine/mesh/MeshDataPartRecord.h"
#include "engine/mesh/MeshKind.h"
#include "engine/mesh/MeshPartDescription.h"
#include "engine/mesh/loft/LoftDesc.h"
#include "engine/mesh/primitive/PrimitiveDesc.h"

namespace Zelta {

namespace Spline {
class zeISpline;
}  // namespace Spline

struct MeshDesc;
class zeITerrain;

// What code outside the mesh namespace works with: it names no registry and no process, only
// interfaces. The aliases let callers and the definitions write zeIMeshManager::zeIStaticMesh for
// types that live in Mesh. Functions returning int report 1 for done or pass on the root's answer
// to a deletion. Pointers handed out remain the manager's: give them back through the Delete of
// their kind instead of deleting them directly.
class zeIMeshManager {
public:
    using zeIStaticMesh = Mesh::zeIStaticMesh;
    using zeIStaticMeshData = Mesh::zeIStaticMeshData;
    using zeIBillboard = Mesh::zeIBillboard;
    using zeIBillboardMeshData = Mesh::zeIBillboardMeshData;
    using zeILoft = Mesh::zeILoft;
    using zeILoftMeshData = Mesh::zeILoftMeshData;
    using zeIPrimitive = Mesh::zeIPrimitive;
    using zeIPrimitiveMeshData = Mesh::zeIPrimitiveMeshData;
    using zeITrack = Mesh::zeITrack;
    using zeIBonesAnimation = Mesh::zeIBonesAnimation;
    using zeIBones = Mesh::zeIBones;
    using zeIBonesMeshData = Mesh::zeIBonesMeshData;
    using zeMeshPartDescription = Mesh::zeMeshPartDescription;
    using zeMeshDataPartRecord = Mesh::zeMeshDataPartRecord;

    virtual ~zeIMeshManager() = default;
    virtual const std::wstring& GetName() const = 0;
    // Statistics, creators, sequence table, built-in shaders.
    virtual int Init() = 0;
    // Meant to be called once per frame; it sends the update event to the hub's subscribers and
    // ignores the argument.
    virtual int Update(std::uint32_t unused) = 0;
    // The normal, additive and no-depth passes (0x4, 0x8, 0x80000), in that order.
    virtual int Render(const std::wstring& unused) = 0;
    // Deletes the current world's objects (queued).
    virtual int LoadWorld(const std::wstring& unused) = 0;
    // Deletes every entity, clears the hub and makes the built-in shaders and sphere again.
    virtual int Reset(const std::wstring& unused) = 0;
    // The object map, shadow, reflection and refraction passes are separate calls, so the caller
    // decides which of them a frame needs and when the render target for each is in place. An
    // entity takes part only in the passes whose event it subscribed to.
    virtual int RenderObjectMap(const void* unused) = 0;
    virtual int RenderShadowMap(int unused) = 0;
    virtual int RenderReflection(int unused) = 0;
    virtual int RenderRefraction(int unused) = 0;
    // Deletes every entity and the manager; the next access builds a fresh, uninitialised one.
    virtual int Shutdown() = 0;

    // Every Create below: an existing object of the name in the kind's registry is returned as it
    // is; deferred 1 queues the creation and yields null; with an event manager the new object
    // subscribes on it. Get-by-index does not check the index.
    virtual std::int32_t GetStaticMeshCount() = 0;
    // Searches the static mesh registry alone; mesh data or a billboard of the same name is not
    // found here. The answer is null when there is no such mesh, which is also how a caller learns
    // that a queued creation has not happened yet.
    virtual zeIStaticMesh* FindStaticMesh(const std::wstring& name) = 0;
    virtual zeIStaticMesh* GetStaticMesh(std::int32_t index) = 0;
    // One material for the whole list of files. For parts with materials or levels of detail of
    // their own, use the form with part descriptions below.
    virtual zeIStaticMesh* CreateStaticMeshFromFiles(const std::wstring& name, const std::vector<std::wstring>& files,
                                                     const std::wstring& material, MeshDesc* userData, int deferred,
                                                     zeIEventManager* eventManager) = 0;
    virtual zeIStaticMesh* CreateStaticMeshParts(const std::wstring& name,
                                                 const std::vector<zeMeshPartDescription*>& parts, int deferred,
                                                 zeIEventManager* eventManager) = 0;
    virtual zeIStaticMesh* CreateStaticMesh(const std::wstring& name, const std::wstring& file,
                                            const std::wstring& material, MeshDesc* userData, int deferred,
                                            zeIEventManager* eventManager) = 0;
    // The pointer must be one this manager gave out as this interface, since it is converted back
    // to a process before the root is asked to delete it. Deferred 0 deletes at once; otherwise
    // the root's delete queue does it later, and the pointer should be treated as dead from the
    // call on in both cases.
    virtual int DeleteStaticMesh(zeIStaticMesh* mesh, int deferred) = 0;
    // The value is kept as given, not reduced to 0 or 1: after setting 5 the getter returns 5.
    // Picking starts switched on.
    virtual int SetStaticMeshPicking(std::int32_t on) = 0;
    virtual std::int32_t GetStaticMeshPicking() = 0;

    virtual zeIStaticMeshData* FindStaticMeshData(const std::wstring& name) = 0;
    // One piece of mesh data holds one level of detail, with a record for each file of that level.
    // The creating entity is expected to delete it: world changes and Reset sweep entities only
    // and do not visit mesh data.
    virtual zeIStaticMeshData* CreateStaticMeshData(const std::wstring& name,
                                                    const std::vector<zeMeshDataPartRecord>& parts, MeshDesc* userData,
                                                    float switchDistance, std::int32_t level, int deferred,
                                                    zeIEventManager* eventManager) = 0;
    virtual int DeleteStaticMeshData(zeIStaticMeshData* data, int deferred) = 0;

    // Billboards, like tracks, have no count and no access by index in this interface; they are
    // reached by name or by the pointer the creation returned.
    virtual zeIBillboard* FindBillboard(const std::wstring& name) = 0;
    // `laterPasses`: the materials of further render passes, each drawing every quad again after
    // the passes before it.
    virtual zeIBillboard* CreateBillboard(const std::wstring& name, const std::wstring& material,
                                          MeshDesc* meshDescription, int deferred, zeIEventManager* eventManager,
                                          const std::vector<std::wstring>& laterPasses = {}) = 0;
    virtual int DeleteBillboard(zeIBillboard* billboard, int deferred) = 0;
    virtual zeIBillboardMeshData* FindBillboardMeshData(const std::wstring& name) = 0;
    // Made and deleted separately from the billboard that shows it, in a registry of its own, so
    // both may carry the same name.
    virtual zeIBillboardMeshData* CreateBillboardMeshData(const std::wstring& name, std::int32_t screenSpace,
                                                          MeshDesc* meshDescription, int deferred,
                                                          zeIEventManager* eventManager) = 0;
    virtual int DeleteBillboardMeshData(zeIBillboardMeshData* data, int deferred) = 0;

    // Lofts, primitives and tracks: their creations come with their own records.
    virtual std::int32_t GetLoftCount() = 0;
    // The loft, primitive and skinned calls follow the static mesh pattern: the entity and its
    // mesh data sit in two registries, and a count together with access by index serves loops over
    // the entities.
    virtual zeILoft* FindLoft(const std::wstring& name) = 0;
    virtual zeILoft* GetLoft(std::int32_t index) = 0;
    virtual int DeleteLoft(zeILoft* loft, int deferred) = 0;
    virtual int SetLoftPicking(std::int32_t on) = 0;
    virtual std::int32_t GetLoftPicking() = 0;
    virtual zeILoftMeshData* FindLoftMeshData(const std::wstring& name) = 0;
    virtual int DeleteLoftMeshData(zeILoftMeshData* data, int deferred) = 0;
    virtual std::int32_t GetPrimitiveCount() = 0;
    virtual zeIPrimitive* FindPrimitive(const std::wstring& name) = 0;
    virtual zeIPrimitive* GetPrimitive(std::int32_t index) = 0;
    virtual int DeletePrimitive(zeIPrimitive* primitive, int deferred) = 0;
    virtual int SetPrimitivePicking(std::int32_t on) = 0;
    virtual std::int32_t GetPrimitivePicking() = 0;
    virtual zeIPrimitiveMeshData* FindPrimitiveMeshData(const std::wstring& name) = 0;
    virtual int DeletePrimitiveMeshData(zeIPrimitiveMeshData* data, int deferred) = 0;
    // The primitive's parts are copied into its record; their shapes and levels stay the caller's.
    virtual zeIPrimitive* CreatePrimitive(const std::wstring& name, const Vec3& position, const Vec3& rotation,
                                          const Mesh::zePrimitiveDesc& part, zeIEventManager* sceneEventManager,
                                          int deferred, zeIEventManager* eventManager) = 0;
    // `terrain`, when given, is the ground the parts' ground-reaching cylinders are fitted to from
    // their first build on (as the mesh data's SetTerrain gives it for later builds).
    virtual zeIPrimitive* CreatePrimitiveParts(const std::wstring& name, const Vec3& position, const Vec3& rotation,
                                               const std::vector<Mesh::zePrimitiveDesc*>& parts,
                                               zeIEventManager* sceneEventManager, int deferred,
                                               zeIEventManager* eventManager, zeITerrain* terrain = nullptr) = 0;
    // Takes the parts as pointers to const, while the entity form above takes them as plain
    // pointers. The mesh description passed here links the data to its caller's record and can be
    // read back through GetMeshDescription.
    virtual zeIPrimitiveMeshData* CreatePrimitiveMeshData(const std::wstring& name, const Vec3& position,
                                                          const Vec3& rotation,
                                                          const std::vector<const Mesh::zePrimitiveDesc*>& parts,
                                                          zeIEventManager* sceneEventManager, MeshDesc* meshDesc,
                                                          int deferred, zeIEventManager* eventManager,
                                                          zeITerrain* terrain = nullptr) = 0;
    // The entity creations name their spline, whereas the mesh data creation below is given the
    // spline object itself. The name therefore has to be resolved before mesh data can be made.
    virtual zeILoft* CreateLoft(const std::wstring& name, const std::wstring& splineName,
                                const Mesh::zeLoftDesc& strand, int deferred, zeIEventManager* eventManager) = 0;
    virtual zeILoft* CreateLoftParts(const std::wstring& name, const std::wstring& splineName,
                                     const std::vector<Mesh::zeLoftDesc*>& strands, int deferred,
                                     zeIEventManager* eventManager) = 0;
    // The spline is passed as a plain pointer, which transfers no ownership; the caller still
    // answers for it.
    virtual zeILoftMeshData* CreateLoftMeshData(const std::wstring& name, Spline::zeISpline* path,
                                                const std::vector<const Mesh::zeLoftDesc*>& strands, MeshDesc* meshDesc,
                                                int deferred, zeIEventManager* eventManager) = 0;
    // The ten strings of a track's creation record (Mesh::zeDescTrack), in its order.
    virtual zeITrack* CreateTrack(const std::wstring& name, const std::wstring& mainMaterial,
                                  const std::wstring& fenceMaterial, const std::wstring& roadMaterial,
                                  const std::wstring& optionsPath, const std::wstring& sidePoints,
                                  const std::wstring& middlePoints, const std::wstring& fullPoints,
                                  const std::wstring& offsetPoints, const std::wstring& fencePoints, int deferred,
                                  zeIEventManager* eventManager) = 0;
    // Tracks have a registry but no statistics block, so creating and deleting them changes no
    // counter.
    virtual zeITrack* FindTrack(const std::wstring& name) = 0;
    virtual int DeleteTrack(zeITrack* track, int deferred) = 0;

    // Animations are objects in their own right, kept apart from the skinned meshes: they have
    // their own registry, are found by their own name and are swept with the entities on a world
    // change.
    virtual zeIBonesAnimation* GetBonesAnimation(std::int32_t index) = 0;
    virtual zeIBonesAnimation* FindBonesAnimation(const std::wstring& name) = 0;
    virtual zeIBonesAnimation* CreateBonesAnimation(const std::wstring& name, const std::wstring& file, int deferred,
                                                    zeIEventManager* eventManager) = 0;
    virtual int DeleteBonesAnimation(zeIBonesAnimation* animation, int deferred) = 0;
    virtual std::int32_t GetBonesAnimationCount() = 0;
    // Not range-checked: 0 .. kAnimationSequenceCount - 1.
    virtual const Mesh::AnimationSequence* GetAnimationSequence(std::int32_t index) = 0;

    virtual std::int32_t GetBonesCount() = 0;
    virtual zeIBones* FindBones(const std::wstring& name) = 0;
    virtual zeIBones* GetBones(std::int32_t index) = 0;
    // Same three argument forms as for static meshes, but a skinned and a static mesh never
    // collide over a name, since each kind has its own registry.
    virtual zeIBones* CreateBonesFromFiles(const std::wstring& name, const std::vector<std::wstring>& files,
                                           const std::wstring& material, MeshDesc* userData, int deferred,
                                           zeIEventManager* eventManager) = 0;
    virtual zeIBones* CreateBonesParts(const std::wstring& name, const std::vector<zeMeshPartDescription*>& parts,
                                       int deferred, zeIEventManager* eventManager) = 0;
    virtual zeIBones* CreateBones(const std::wstring& name, const std::wstring& file, const std::wstring& material,
                                  MeshDesc* userData, int deferred, zeIEventManager* eventManager) = 0;
    virtual int DeleteBones(zeIBones* bones, int deferred) = 0;
    virtual zeIBonesMeshData* FindBonesMeshData(const std::wstring& name) = 0;
    // As for static mesh data, one object stands for one level; only the switch distance tells the
    // levels apart, because no level number is passed.
    virtual zeIBonesMeshData* CreateBonesMeshData(const std::wstring& name,
                                                  const std::vector<zeMeshDataPartRecord>& parts, MeshDesc* userData,
                                                  float switchDistance, int deferred,
                                                  zeIEventManager* eventManager) = 0;
    virtual int DeleteBonesMeshData(zeIBonesMeshData* data, int deferred) = 0;
    // A billboard picturing `source` from `viewCount` directions, with its texture and material.
    virtual zeIBillboard* CreateImposter(const std::wstring& name, zeIEntity* source, std::int32_t viewCount,
                                         float* size) = 0;
};

namespace Mesh {

// Twelve counters of one mesh kind.
struct zeMeshStatisticsBlock {
    std::int32_t total = 0;  // +1 by each Create of the kind, -1 by each Delete
    std::int32_t instancesTotal = 0;
    std::int32_t rendered = 0;  // per frame from here on
    std::int32_t instancesRendered = 0;
    std::int32_t renderCalls = 0;
    std::int32_t trianglesRendered = 0;
    std::int32_t raysCollided = 0;
    std::int32_t rayTriangleTests = 0;
    // Room for levels 0 to 3 only. Code counting a level must keep its index within that range, as
    // nothing here checks it.
    std::int32_t lodCount[4] = {0, 0, 0, 0};  // level 0 in the first entry

    void ClearFrame(bool withLevels);
};

class zeMeshManager : public zeIMeshManager,
                      public zeProcess,
                      public zeEventManager,
                      public zeSingleton2<zeMeshManager> {
public:
    // The counters the manager and the mesh entities write directly, and their page of text.
    // Owned by the statistics manager once Init handed it over.
    class zeMeshStatistics : public zeIStatistics {
    public:
        // The per-frame counters; the primitive block is left alone.
        int Reset() override { return ClearFrameCounters(); }
        // Reset and Render are the entry points the statistics manager knows; they only forward to
        // the two named functions below, which can also be called directly.
        int Render() override { return Draw(); }
        int ClearFrameCounters();
        int Draw();
        // The page's 34 lines as Draw writes them (text, x, y).
        using Line = zeStatisticsLine;
        // Kept apart from Draw and const, so the text of the page can be had without drawing it
        // and without changing a counter.
        std::vector<Line> FormatLines() const;

        // One block for each kind that GetStatisticsBlock knows. A new block stays unused by
        // Create and Delete until that function's switch gets a case for it.
        zeMeshStatisticsBlock m_StaticMeshes;
        zeMeshStatisticsBlock m_Billboards;
        zeMeshStatisticsBlock m_Lofts;
        zeMeshStatisticsBlock m_Primitives;
        zeMeshStatisticsBlock m_Bones;
    };

    // Does not delete the objects listed in the registries. Shutdown empties them first, so it is
    // the way to end the manager; deleting it directly would lose whatever is still listed.
    ~zeMeshManager() override = default;

    const std::wstring& GetName() const override { return m_Name; }
    int Init() override;
    int Update(std::uint32_t unused) override;
    int Render(const std::wstring& unused) override;
    int LoadWorld(const std::wstring& unused) override;
    int Reset(const std::wstring& unused) override;
    int RenderObjectMap(const void* unused) override;
    int RenderShadowMap(int unused) override;
    int RenderReflection(int unused) override;
    int RenderRefraction(int unused) override;
    int Shutdown() override;

    // The count is the registry's size, so the indexes accepted by the matching Get run from 0 to
    // one less than it. Take it afresh after creating or deleting.
    std::int32_t GetStaticMeshCount() override { return Count(zeMeshKind::StaticMesh); }
    zeIStaticMesh* FindStaticMesh(const std::wstring& name) override { return FindAs<zeIStaticMesh>(name); }
    zeIStaticMesh* GetStaticMesh(std::int32_t index) override { return GetAs<zeIStaticMesh>(index); }
    zeIStaticMesh* CreateStaticMeshFromFiles(const std::wstring& name, const std::vector<std::wstring>& files,
                                             const std::wstring& material, MeshDesc* userData, int deferred,
                                             zeIEventManager* eventManager) override;
    zeIStaticMesh* CreateStaticMeshParts(const std::wstring& name, const std::vector<zeMeshPartDescription*>& parts,
                                         int deferred, zeIEventManager* eventManager) override;
    zeIStaticMesh* CreateStaticMesh(const std::wstring& name, const std::wstring& file, const std::wstring& material,
                                    MeshDesc* userData, int deferred, zeIEventManager* eventManager) override;
    // The kind is deduced from the pointer's type, so no kind has to be named and a loft cannot be
    // passed to the static mesh registry by mistake.
    int DeleteStaticMesh(zeIStaticMesh* mesh, int deferred) override { return DeleteAs(mesh, deferred); }
    int SetStaticMeshPicking(std::int32_t on) override { return Store(m_StaticMeshPicking, on); }
    std::int32_t GetStaticMeshPicking() override { return m_StaticMeshPicking; }

    zeIStaticMeshData* FindStaticMeshData(const std::wstring& name) override { return FindAs<zeIStaticMeshData>(name); }
    zeIStaticMeshData* CreateStaticMeshData(const std::wstring& name, const std::vector<zeMeshDataPartRecord>& parts,
                                            MeshDesc* userData, float switchDistance, std::int32_t level, int deferred,
                                            zeIEventManager* eventManager) override;
    int DeleteStaticMeshData(zeIStaticMeshData* data, int deferred) override { return DeleteAs(data, deferred); }

    zeIBillboard* FindBillboard(const std::wstring& name) override { return FindAs<zeIBillboard>(name); }
    // The default for the later passes is repeated from the interface. Default arguments are
    // chosen by the type the call is made through, not by the object, so both declarations must
    // keep the same one.
    zeIBillboard* CreateBillboard(const std::wstring& name, const std::wstring& material, MeshDesc* meshDescription,
                                  int deferred, zeIEventManager* eventManager,
                                  const std::vector<std::wstring>& laterPasses = {}) override;
    int DeleteBillboard(zeIBillboard* billboard, int deferred) override { return DeleteAs(billboard, deferred); }
    zeIBillboardMeshData* FindBillboardMeshData(const std::wstring& name) override {
        return FindAs<zeIBillboardMeshData>(name);
    }
    zeIBillboardMeshData* CreateBillboardMeshData(const std::wstring& name, std::int32_t screenSpace,
                                                  MeshDesc* meshDescription, int deferred,
                                                  zeIEventManager* eventManager) override;
    int DeleteBillboardMeshData(zeIBillboardMeshData* data, int deferred) override { return DeleteAs(data, deferred); }

    std::int32_t GetLoftCount() override { return Count(zeMeshKind::Loft); }
    zeILoft* FindLoft(const std::wstring& name) override { return FindAs<zeILoft>(name); }
    zeILoft* GetLoft(std::int32_t index) override { return GetAs<zeILoft>(index); }
    int DeleteLoft(zeILoft* loft, int deferred) override { return DeleteAs(loft, deferred); }
    int SetLoftPicking(std::int32_t on) override { return Store(m_LoftPicking, on); }
    std::int32_t GetLoftPicking() override { return m_LoftPicking; }
    zeILoftMeshData* FindLoftMeshData(const std::wstring& name) override { return FindAs<zeILoftMeshData>(name); }
    int DeleteLoftMeshData(zeILoftMeshData* data, int deferred) override { return DeleteAs(data, deferred); }
    std::int32_t GetPrimitiveCount() override { return Count(zeMeshKind::Primitive); }
    zeIPrimitive* FindPrimitive(const std::wstring& name) override { return FindAs<zeIPrimitive>(name); }
    zeIPrimitive* GetPrimitive(std::int32_t index) override { return GetAs<zeIPrimitive>(index); }
    int DeletePrimitive(zeIPrimitive* primitive, int deferred) override { return DeleteAs(primitive, deferred); }
    int SetPrimitivePicking(std::int32_t on) override { return Store(m_PrimitivePicking, on); }
    std::int32_t GetPrimitivePicking() override { return m_PrimitivePicking; }
    zeIPrimitiveMeshData* FindPrimitiveMeshData(const std::wstring& name) override {
        return FindAs<zeIPrimitiveMeshData>(name);
    }
    int DeletePrimitiveMeshData(zeIPrimitiveMeshData* data, int deferred) override { return DeleteAs(data, deferred); }
    // MeshManagerPrimitives.cpp
    zeIPrimitive* CreatePrimitive(const std::wstring& name, const Vec3& position, const Vec3& rotation,
                                  const Mesh::zePrimitiveDesc& part, zeIEventManager* sceneEventManager, int deferred,
                                  zeIEventManager* eventManager) override;
    // The terrain default must equal the interface's for the same reason as the billboard's later
    // passes: otherwise the call would mean different things through the two types.
    zeIPrimitive* CreatePrimitiveParts(const std::wstring& name, const Vec3& position, const Vec3& rotation,
                                       const std::vector<Mesh::zePrimitiveDesc*>& parts,
                                       zeIEventManager* sceneEventManager, int deferred, zeIEventManager* eventManager,
                                       zeITerrain* terrain = nullptr) override;
    zeIPrimitiveMeshData* CreatePrimitiveMeshData(const std::wstring& name, const Vec3& position, const Vec3& rotation,
                                                  const std::vector<const Mesh::zePrimitiveDesc*>& parts,
                                                  zeIEventManager* sceneEventManager, MeshDesc* meshDesc, int deferred,
                                                  zeIEventManager* eventManager,
                                                  zeITerrain* terrain = nullptr) override;
    // Declared under the same names as in the interface, with one further CreateLoftParts below
    // that the interface lacks. That overload, which holds on to shared data, can only be called
    // through zeMeshManager itself.
    zeILoft* CreateLoft(const std::wstring& name, const std::wstring& splineName, const Mesh::zeLoftDesc& strand,
                        int deferred, zeIEventManager* eventManager) override;
    zeILoft* CreateLoftParts(const std::wstring& name, const std::wstring& splineName,
                             const std::vector<Mesh::zeLoftDesc*>& strands, int deferred,
                             zeIEventManager* eventManager) override;
    zeILoftMeshData* CreateLoftMeshData(const std::wstring& name, Spline::zeISpline* path,
                                        const std::vector<const Mesh::zeLoftDesc*>& strands, MeshDesc* meshDesc,
                                        int deferred, zeIEventManager* eventManager) override;
    // As CreateLoftParts, the loft also keeping the shares of what its strands refer to.
    zeILoft* CreateLoftParts(const std::wstring& name, const std::wstring& splineName,
                             const std::vector<Mesh::zeLoftDesc*>& strands,
                             std::vector<std::shared_ptr<const void>> keepAlive, int deferred,
                             zeIEventManager* eventManager);
    // MeshManagerTrack.cpp
    zeITrack* CreateTrack(const std::wstring& name, const std::wstring& mainMaterial, const std::wstring& fenceMaterial,
                          const std::wstring& roadMaterial, const std::wstring& optionsPath,
                          const std::wstring& sidePoints, const std::wstring& middlePoints,
                          const std::wstring& fullPoints, const std::wstring& offsetPoints,
                          const std::wstring& fencePoints, int deferred, zeIEventManager* eventManager) override;
    zeITrack* FindTrack(const std::wstring& name) override { return FindAs<zeITrack>(name); }
    int DeleteTrack(zeITrack* track, int deferred) override { return DeleteAs(track, deferred); }

    zeIBonesAnimation* GetBonesAnimation(std::int32_t index) override { return GetAs<zeIBonesAnimation>(index); }
    zeIBonesAnimation* FindBonesAnimation(const std::wstring& name) override { return FindAs<zeIBonesAnimation>(name); }
    zeIBonesAnimation* CreateBonesAnimation(const std::wstring& name, const std::wstring& file, int deferred,
                                            zeIEventManager* eventManager) override;
    int DeleteBonesAnimation(zeIBonesAnimation* animation, int deferred) override {
        return DeleteAs(animation, deferred);
    }
    std::int32_t GetBonesAnimationCount() override { return Count(zeMeshKind::BonesAnimation); }
    // The pointer leads into the manager's own table, so it is good until Shutdown and must not be
    // deleted. Before Init has filled the table, the entries hold only their default values.
    const AnimationSequence* GetAnimationSequence(std::int32_t index) override {
        return &m_SequenceTable[static_cast<size_t>(index)];
    }

    std::int32_t GetBonesCount() override { return Count(zeMeshKind::Bones); }
    zeIBones* FindBones(const std::wstring& name) override { return FindAs<zeIBones>(name); }
    zeIBones* GetBones(std::int32_t index) override { return GetAs<zeIBones>(index); }
    zeIBones* CreateBonesFromFiles(const std::wstring& name, const std::vector<std::wstring>& files,
                                   const std::wstring& material, MeshDesc* userData, int deferred,
                                   zeIEventManager* eventManager) override;
    zeIBones* CreateBonesParts(const std::wstring& name, const std::vector<zeMeshPartDescription*>& parts, int deferred,
                               zeIEventManager* eventManager) override;
    zeIBones* CreateBones(const std::wstring& name, const std::wstring& file, const std::wstring& material,
                          MeshDesc* userData, int deferred, zeIEventManager* eventManager) override;
    int DeleteBones(zeIBones* bones, int deferred) override { return DeleteAs(bones, deferred); }
    zeIBonesMeshData* FindBonesMeshData(const std::wstring& name) override { return FindAs<zeIBonesMeshData>(name); }
    zeIBonesMeshData* CreateBonesMeshData(const std::wstring& name, const std::vector<zeMeshDataPartRecord>& parts,
                                          MeshDesc* userData, float switchDistance, int deferred,
                                          zeIEventManager* eventManager) override;
    int DeleteBonesMeshData(zeIBonesMeshData* data, int deferred) override { return DeleteAs(data, deferred); }
    // MeshManagerImposter.cpp
    zeIBillboard* CreateImposter(const std::wstring& name, zeIEntity* source, std::int32_t viewCount,
                                 float* size) override;

    // Does nothing with the hub it is given: the manager is driven by direct calls to Update and
    // the render functions, and is itself the hub its entities subscribe on.
    int RegisterEvents(zeIEventManager*) override { return 1; }
    // The manager's Reset stands for its hub's Clear.
    int Clear() override { return Reset(L""); }

    // Null before Init.
    zeMeshStatistics* GetStatistics() { return m_Statistics; }

    // Kind-level access, for the kinds' own code and for tests.
    zeProcessList& GetRegistry(zeMeshKind kind) { return m_Registries[Index(kind)]; }
    // Counts entries of one registry. This is unrelated to the statistics total, which follows the
    // number of Create and Delete calls.
    std::int32_t Count(zeMeshKind kind) { return static_cast<std::int32_t>(GetRegistry(kind).size()); }
    // Returns the bare process, without converting it to the kind's interface; FindAs adds that
    // step.
    zeIProcess* FindObject(zeMeshKind kind, const std::wstring& name);
    // The common Create: raises the kind's statistics total, then has the root create (or find)
    // the object in the kind's registry.
    zeIProcess* CreateObject(zeMeshKind kind, std::unique_ptr<zeIParameters> record, int deferred,
                             zeIEventManager* eventManager);
    // The common Delete: lowers the kind's statistics total, then has the root delete the object
    // from the kind's registry.
    int DeleteObject(zeMeshKind kind, zeIProcess* process, int deferred);
    // The statistics block of a kind, or null for kinds without one (or before Init).
    zeMeshStatisticsBlock* GetStatisticsBlock(zeMeshKind kind);

    // Makes a kind creatable: registers TClass's creator with the root under the kind's class
    // name and teaches the manager how to hand its objects out as TInterface. Init calls it for
    // every kind, in a fixed order.
    template <class TClass, class TInterface>
    int RegisterKind();

    // Deletes the entities of a world ("" for every one), at once (deferred 0) or through the
    // root's delete queue. Mesh data are left to the entities that own them.
    void DestroyObjects(std::wstring worldName, int deferred);

    // Fills the built-in animation-sequence table (AnimationSequenceTable.cpp).
    void InitSequenceTables();

protected:
    // Protected because the manager must live on the heap as the one singleton instance: Shutdown
    // ends with deleting the object itself, which would be fatal for a local or static one.
    zeMeshManager();

private:
    // Lets the singleton base construct the manager in spite of the protected constructor.
    friend class zeSingleton2<zeMeshManager>;

    // The two conversions of a kind, stored as plain function pointers so that this header needs
    // no interface definition. The void pointer on either side must always be exactly the kind's
    // interface pointer. An interface and zeIProcess may sit at different addresses within one
    // object, so treating one as the other without these functions would give a wrong pointer.
    // Both are null until the kind is registered.
    struct zeKindCasts {
        void* (*toInterface)(zeIProcess*) = nullptr;
        zeIProcess* (*toProcess)(void*) = nullptr;
    };

    // Works because the enum counts up from 0 without gaps: StaticMesh is 0, Bones 10 and
    // BonesMeshData 11, the last slot of the 12. A new kind needs kMeshKindCount raised and its
    // class name added at the same position.
    static size_t Index(zeMeshKind kind) { return static_cast<size_t>(kind); }
    // Lets the picking setters stay one-liners that store the value and report success.
    static int Store(std::int32_t& field, std::int32_t value) {
        field = value;
        return 1;
    }
    // The part of RegisterKind that does not depend on the types, kept out of the template so that
    // it is compiled once.
    void RegisterCreator(zeMeshKind kind, std::unique_ptr<zeICreator<zeIProcess>> creator, zeKindCasts casts);
    // The result may only be cast to the interface registered for this kind; the templates below
    // ensure that by taking kind and type from the same argument.
    void* ToInterface(zeMeshKind kind, zeIProcess* process) const;
    template <class I>
    I* FindAs(const std::wstring& name) {
        // The search comes first and the cast second, so a missing name and an unregistered kind
        // end alike in null.
        return static_cast<I*>(ToInterface(zeMeshKindOf<I>::kind, FindObject(zeMeshKindOf<I>::kind, name)));
    }
    template <class I>
    I* GetAs(std::int32_t index) {
        // The index goes straight into the registry, so it must be in range. An entry that is null
        // comes out as null.
        return static_cast<I*>(ToInterface(zeMeshKindOf<I>::kind, GetRegistry(zeMeshKindOf<I>::kind)[index]));
    }
    template <class I>
    I* CreateAs(std::unique_ptr<zeIParameters> record, int deferred, zeIEventManager* eventManager) {
        // The record moves on into CreateObject and is gone for the caller. A deferred creation
        // yields no process yet, which the cast turns into a null interface pointer, so callers
        // who defer must look the object up by name later.
        return static_cast<I*>(ToInterface(
            zeMeshKindOf<I>::kind, CreateObject(zeMeshKindOf<I>::kind, std::move(record), deferred, eventManager)));
    }
    template <class I>
    int DeleteAs(I* object, int deferred) {
        constexpr zeMeshKind kind = zeMeshKindOf<I>::kind;
        const zeKindCasts& casts = m_Casts[Index(kind)];
        // The interface pointer passes through void and back to a process. A null object, or a
        // kind without casts, gives a null process that is still handed to DeleteObject, so the
        // statistics total drops for such a call too.
        zeIProcess* process = object && casts.toProcess ? casts.toProcess(static_cast<void*>(object)) : nullptr;
        return DeleteObject(kind, process, deferred);
    }

    // Indexed by kind. The root is given the address of an entry with each creation and deletion,
    // so the array must stay in place while any of these are queued; this is why Shutdown runs the
    // delete queue first.
    std::array<zeProcessList, kMeshKindCount> m_Registries;
    // Filled by RegisterKind only and left alone by Reset, so kinds remain usable after it.
    std::array<zeKindCasts, kMeshKindCount> m_Casts;
    std::int32_t m_StaticMeshPicking = 1;
    std::int32_t m_LoftPicking = 1;
    std::int32_t m_PrimitivePicking = 1;
    // Written through by the manager and the mesh entities, but not to be deleted here.
    zeMeshStatistics* m_Statistics = nullptr;  // owned by the statistics manager
    // Held by value and reached by index; InitSequenceTables fills it once during Init.
    std::array<AnimationSequence, kAnimationSequenceCount> m_SequenceTable{};
};

// Has to be instantiated where both classes are complete, because the casts below need their
// definitions. That is why the calls stand in the source file that includes the platform headers.
template <class TClass, class TInterface>
int zeMeshManager::RegisterKind() {
    zeKindCasts casts;
    // The cast is checked at run time, so an object that lacks the interface gives null instead of
    // a wrong pointer. Having no captures, the function converts to the plain pointer stored in
    // the casts.
    casts.toInterface = [](zeIProcess* process) -> void* { return dynamic_cast<TInterface*>(process); };
    // First restores the exact interface type that went into the void pointer, then crosses over
    // to the process base. The cross cast has to be dynamic, since the interface alone does not
    // tell the compiler where the process part lies.
    casts.toProcess = [](void* object) -> zeIProcess* {
        return dynamic_cast<zeIProcess*>(static_cast<TInterface*>(object));
    };
    // The interface alone fixes the kind here; the class only determines what the creator builds.
    RegisterCreator(zeMeshKindOf<TInterface>::kind, std::make_unique<zeProcessCreator<TClass>>(), casts);
    return 1;
}

}  // namespace Mesh

// Gives the interface only. Code that needs registries, statistics or the kind-level calls goes
// through Mesh::zeMeshManager::GetInstance instead. After a Shutdown the pointer obtained earlier
// is dead, so ask again rather than keeping it, and call Init on the new instance before creating.
inline zeIMeshManager* GetMeshManager() { return Mesh::zeMeshManager::GetInstance(); }

}  // namespace Zelta
