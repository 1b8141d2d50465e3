#pragma once
// The procedural vegetation manager: keeps the vegetation's objects and winds in registries (made
// through the engine's process factory), the loaded tree definitions and the shared random
// streams, builds the three preset winds, and relays the frame's passes to its objects on its own
// hub.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EventManager.h"
#include "engine/core/Process.h"
#include "engine/core/ServiceSlot.h"
#include "engine/core/Singleton.h"
#include "engine/core/Statistics.h"
#include "engine/proceduralgardens/VegetationSettings.h"

namespace Zelta {

class zeTreeDesc;

namespace ProceduralGardens {
class zeIBranch;
class zeIWind;
class zeIWindVelocityDesc;
class zeIWindDirectionDesc;
class zeIMeshDataBranch;
class zeIMeshDataLeaf;
struct zeGrowthItem;

// The preset winds.
inline constexpr const wchar_t* kWindGrass = L"Wind Grass";
inline constexpr const wchar_t* kWindTreeTurbulence = L"Wind Tree Turbulence";
inline constexpr const wchar_t* kWindTreeBend = L"Wind Tree Bend";
// What a billboard's render event hands SelectWind before it draws: the wind it sways with. A
// wind's address does not fit an event's 32-bit value, so the value names the wind instead.
inline constexpr std::uint32_t kWindValueNone = 0;
inline constexpr std::uint32_t kWindValueGrass = 1;
}  // namespace ProceduralGardens

class zeIProceduralGardensManager {
public:
    virtual ~zeIProceduralGardensManager() = default;
    virtual const std::wstring& GetName() const = 0;
    virtual int Init() = 0;
    virtual int Update(std::uint32_t unused) = 0;
    // The normal pass (0x4).
    virtual int Render(const std::wstring& unused) = 0;
    // The shadow-map pass (0x400).
    virtual int RenderShadow(int unused) = 0;
    virtual int RenderObjectMap(const void* unused) = 0;
    // The water's reflection (0x800) and refraction (0x1000) passes.
    virtual int RenderReflection(std::uint32_t unused) = 0;
    virtual int RenderRefraction(std::uint32_t unused) = 0;
    virtual int LoadWorld(const std::wstring& unused) = 0;
    virtual int Reset(const std::wstring& unused) = 0;
    // Deletes the manager; the next access builds a fresh one.
    virtual int Shutdown() = 0;
    // The tree or plant entity of exactly that name, or null.
    virtual ProceduralGardens::zeIBranch* FindBranch(const std::wstring& name) = 0;
    // An entity grown from the tree definition (not owned), drawn with the trunk material and the
    // leaf material (empty: no leaves), reading its wind, shadow and trunk settings from the
    // caller's record as it grows and draws (null: no wind, shadows cast); `laterTrunkPasses` are
    // the materials of the bark's further render passes. Null when deferred or not made.
    virtual ProceduralGardens::zeIBranch* CreateBranch(const std::wstring& name, zeTreeDesc* treeDefinition,
                                                       const std::wstring& trunkMaterial,
                                                       const std::wstring& leafMaterial,
                                                       ProceduralGardens::zeVegetationSettings* settings,
                                                       int deferred, zeIEventManager* eventManager,
                                                       const std::vector<std::wstring>& laterTrunkPasses = {}) = 0;
    virtual int DeleteBranch(ProceduralGardens::zeIBranch* branch, int deferred) = 0;
    // The wind of exactly that name, or null.
    virtual ProceduralGardens::zeIWind* FindWind(const std::wstring& name) = 0;
    // The current wind, which the billboards about to draw sway with (null after Init and Reset:
    // still air). Returns 1.
    virtual int SetValue(ProceduralGardens::zeIWind* wind) = 0;
    virtual ProceduralGardens::zeIWind* GetValue() = 0;
    // The billboards' render handler: the event's value picks the current wind (kWindValueGrass:
    // the grass preset, if there is one; anything else: still air).
    virtual int SelectWind(std::uint32_t choice) {
        return SetValue(choice == ProceduralGardens::kWindValueGrass ? FindWind(ProceduralGardens::kWindGrass)
                                                                     : nullptr);
    }
    // The wind switch (1 after construction): the trees' per-frame wind runs only while it is set.
    virtual std::uint8_t GetFlag() const = 0;
    // Stores 1 for any non-zero value.
    virtual int SetFlag(std::uint8_t flag) = 0;
    // The tree and plant entities in creation order; null when the index is out of range.
    virtual std::int32_t GetBranchCount() const { return 0; }
    virtual ProceduralGardens::zeIBranch* GetBranch(std::int32_t) const { return nullptr; }
    // Reads a tree-definition file into the staging list, which owns the record until a caller
    // takes it out; null when the file does not load (reported once by the reader).
    virtual zeTreeDesc* LoadTreeDefinition(const std::wstring& /*fileName*/) { return nullptr; }
    // The staging list of loaded tree definitions; null when the manager keeps none.
    virtual std::vector<zeTreeDesc*>* GetRecord() { return nullptr; }
};

namespace ProceduralGardens {

// What the vegetation counts for the statistics page; shared by the manager and the page, so that
// either may go first. The page's reset clears all but the two wind counters.
struct zeProceduralGardensCounters {
    std::int32_t branchesTotal = 0;
    std::int32_t branchInstancesTotal = 0;
    std::int32_t branchesRendered = 0;
    std::int32_t instancesRendered = 0;
    std::int32_t renderCalls = 0;
    std::int32_t trianglesRendered = 0;
    std::int32_t raysCollided = 0;
    std::int32_t triangleTests = 0;
    std::int32_t windsTotal = 0;
    std::int32_t windInstancesTotal = 0;
};

// The shared random streams: the levels of detail of one tree draw from them alike.
inline constexpr int kRandomStreamCount = 29;
using zeRandomStream = std::vector<std::int32_t>;

class zeProceduralGardensManager : public zeIProceduralGardensManager,
                                   public zeProcess,
                                   public zeEventManager,
                                   public zeSingleton2<zeProceduralGardensManager> {
public:
    class zeProceduralGardensStatistics : public zeIStatistics {
    public:
        explicit zeProceduralGardensStatistics(std::shared_ptr<zeProceduralGardensCounters> counters)
            : m_Counters(std::move(counters)) {}
        int Reset() override;
        int Render() override;
        // The page as Render writes it.
        std::vector<zeStatisticsLine> FormatLines() const;

    private:
        std::shared_ptr<zeProceduralGardensCounters> m_Counters;
    };

    ~zeProceduralGardensManager() override;

    const std::wstring& GetName() const override { return m_Name; }
    int Init() override;
    int Update(std::uint32_t unused) override;
    int Render(const std::wstring& unused) override;
    int RenderShadow(int unused) override;
    int RenderObjectMap(const void* unused) override;
    int RenderReflection(std::uint32_t unused) override;
    int RenderRefraction(std::uint32_t unused) override;
    // The root's current world's objects and winds go at the root's next update; the tree
    // definitions stay.
    int LoadWorld(const std::wstring& unused) override;
    // Every object, wind and tree definition goes at once; the preset winds are made again and
    // the generator reseeded.
    int Reset(const std::wstring& unused) override;
    int Shutdown() override;
    zeIBranch* FindBranch(const std::wstring& name) override;
    zeIBranch* CreateBranch(const std::wstring& name, zeTreeDesc* treeDefinition, const std::wstring& trunkMaterial,
                            const std::wstring& leafMaterial, zeVegetationSettings* settings, int deferred,
                            zeIEventManager* eventManager,
                            const std::vector<std::wstring>& laterTrunkPasses = {}) override;
    int DeleteBranch(zeIBranch* branch, int deferred) override;
    zeIWind* FindWind(const std::wstring& name) override;
    int SetValue(zeIWind* wind) override {
        m_Value = wind;
        return 1;
    }
    zeIWind* GetValue() override { return m_Value; }
    std::uint8_t GetFlag() const override { return m_Flag; }
    int SetFlag(std::uint8_t flag) override {
        m_Flag = flag != 0 ? 1 : 0;
        return 1;
    }

    std::int32_t GetBranchCount() const override { return static_cast<std::int32_t>(m_Branches.size()); }
    zeIBranch* GetBranch(std::int32_t index) const override;
    zeIWindVelocityDesc* FindWindVelocityDesc(const std::wstring& name);
    zeIWindVelocityDesc* CreateWindVelocityDesc(const std::wstring& name, int deferred, zeIEventManager* eventManager);
    int DeleteWindVelocityDesc(zeIWindVelocityDesc* description, int deferred);
    // The bark and leaves of one level of detail, grown from the items; null when deferred or
    // not made (no tree definition, a tree past the growth's limits, buffers refused).
    zeIMeshDataBranch* FindMeshDataBranch(const std::wstring& name);
    zeIMeshDataBranch* CreateMeshDataBranch(const std::wstring& name, const std::vector<zeGrowthItem>& items,
                                            float level, float distance, int deferred, zeIEventManager* eventManager);
    int DeleteMeshDataBranch(zeIMeshDataBranch* data, int deferred);
    zeIMeshDataLeaf* FindMeshDataLeaf(const std::wstring& name);
    zeIMeshDataLeaf* CreateMeshDataLeaf(const std::wstring& name, const std::vector<zeGrowthItem>& items, float level,
                                        float distance, int deferred, zeIEventManager* eventManager);
    int DeleteMeshDataLeaf(zeIMeshDataLeaf* data, int deferred);
    zeIWindDirectionDesc* FindWindDirectionDesc(const std::wstring& name);
    zeIWindDirectionDesc* CreateWindDirectionDesc(const std::wstring& name, int deferred,
                                                  zeIEventManager* eventManager);
    int DeleteWindDirectionDesc(zeIWindDirectionDesc* description, int deferred);
    // Null when deferred or not made; a name in use returns that wind.
    zeIWind* CreateWind(const std::wstring& name, zeIWindVelocityDesc* velocityDesc,
                        zeIWindDirectionDesc* directionDesc, std::uint8_t flagA, std::uint8_t velocityOffset,
                        std::uint8_t flagC, std::int32_t instanceCount, int deferred, zeIEventManager* eventManager);
    int DeleteWind(zeIWind* wind, int deferred);
    // The wind the billboards sway with (GetValue); null for still air.
    zeIWind* GetCurrentWind();

    // Appends the file's record to the tree definitions, which own it; null when it does not load.
    zeTreeDesc* LoadTreeDefinition(const std::wstring& fileName) override;
    std::vector<zeTreeDesc*>* GetTreeDefinitions() { return &m_TreeDefinitions; }
    std::vector<zeTreeDesc*>* GetRecord() override { return &m_TreeDefinitions; }
    // Null when the index is out of range.
    zeRandomStream* GetRandomStream(int index);
    void ClearRandomStreams();
    std::array<zeRandomStream, kRandomStreamCount>& GetRandomStreams() { return m_RandomStreams; }

    zeProceduralGardensCounters& GetCounters() { return *m_Counters; }
    zeProcessList* GetBranchList() { return &m_Branches; }
    zeProcessList* GetMeshDataBranchList() { return &m_MeshDataBranches; }
    zeProcessList* GetMeshDataLeafList() { return &m_MeshDataLeaves; }

    int RegisterEvents(zeIEventManager*) override { return 1; }
    // The manager's Reset stands for its hub's Clear.
    int Clear() override { return Reset(L""); }

protected:
    zeProceduralGardensManager();

private:
    friend class zeSingleton2<zeProceduralGardensManager>;

    bool CreatePresetWinds();
    // The six vegetation programs, through the material manager.
    void CreateShaders();
    // The objects and winds of that world (all of them for an empty name).
    void DestroyObjects(const std::wstring& worldName, int deferred);
    void ReleaseTreeDefinitions();

    zeProcessList m_Branches;
    zeProcessList m_MeshDataBranches;
    zeProcessList m_MeshDataLeaves;
    zeProcessList m_WindVelocityDescs;
    zeProcessList m_WindDirectionDescs;
    zeProcessList m_Winds;
    // Cleared whenever winds go, so that it never names a deleted one.
    zeIWind* m_Value = nullptr;
    std::uint8_t m_Flag = 1;
    std::vector<zeTreeDesc*> m_TreeDefinitions;
    std::shared_ptr<zeProceduralGardensCounters> m_Counters;
    std::array<zeRandomStream, kRandomStreamCount> m_RandomStreams;
};

}  // namespace ProceduralGardens

// The wind the billboards sway with (the manager's value); null for still air or no manager.
ProceduralGardens::zeIWind* GetCurrentWind(zeIProceduralGardensManager* manager);

// A manager registered in the slot stands in for the singleton (a recording one in tests);
// otherwise the singleton, made on first use.
inline zeIProceduralGardensManager* GetProceduralGardensManager() {
    if (zeIProceduralGardensManager* registered = zeServiceSlot<zeIProceduralGardensManager>::Get()) return registered;
    return ProceduralGardens::zeProceduralGardensManager::GetInstance();
}
// The same, without making the singleton: null when there is none yet.
inline zeIProceduralGardensManager* PeekProceduralGardensManager() {
    if (zeIProceduralGardensManager* registered = zeServiceSlot<zeIProceduralGardensManager>::Get()) return registered;
    return ProceduralGardens::zeProceduralGardensManager::PeekInstance();
}

}  // namespace Zelta
