#pragma once
// One kind of procedural tree or plant: an entity that grows its bark and leaves from a tree
// definition at three levels of detail and places one instance per tree. Instances the scene
// decides to draw are queued; the entity's pass entries on the vegetation manager's hub then draw
// the queue, each instance at the level its distance picks, up to 14 instance matrices a call.
// The device part is zeBranchPlatform.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/EventManager.h"
#include "engine/core/Parameters.h"
#include "engine/core/Process.h"
#include "engine/mesh/InstanceSlots.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshGroup.h"

namespace Zelta {
class zeIEventEntry;
class zeIMaterial;
class zeTreeDesc;
}  // namespace Zelta

namespace Zelta::ProceduralGardens {

class zeIVegetationMeshData;
struct zeVegetationSettings;

class zeIBranch : public Mesh::zeIMesh {};

// The creation record of "zeBranch". The tree definition and the settings belong to the caller.
class zeDescBranch final : public zeIParameters {
public:
    zeDescBranch(std::wstring name, zeTreeDesc* tree, std::wstring trunkMaterial, std::wstring leafMaterial,
                 zeVegetationSettings* settings, std::vector<std::wstring> laterTrunkPasses = {})
        : m_Name(std::move(name)),
          m_Tree(tree),
          m_TrunkMaterial(std::move(trunkMaterial)),
          m_LeafMaterial(std::move(leafMaterial)),
          m_Settings(settings),
          m_LaterTrunkPasses(std::move(laterTrunkPasses)) {}
    const std::wstring& GetName() const override { return m_Name; }

    std::wstring m_Name;
    zeTreeDesc* m_Tree;
    std::wstring m_TrunkMaterial;
    std::wstring m_LeafMaterial;  // empty: no leaves
    zeVegetationSettings* m_Settings;
    // The materials of the bark's render passes after the first, in pass order.
    std::vector<std::wstring> m_LaterTrunkPasses;
};

// Group 0 is the bark, group 1 the leaves: a material and one mesh data per level of detail. The
// bark's later render passes follow, each a group over the bark's levels with its own material.
class zeBranchGroup final : public Mesh::zeIMeshGroup {
public:
    zeBranchGroup(zeIMaterial* material, std::array<zeIVegetationMeshData*, 3> levels, zeVegetationSettings* settings,
                  std::int32_t shadows)
        : m_Material(material), m_Levels(levels), m_Settings(settings), m_Shadows(shadows) {}
    zeIMaterial* GetMaterial() override { return m_Material; }
    Mesh::zeIMeshData* GetMeshData() override;
    zeIVegetationMeshData* GetLevel(std::int32_t index) const {
        return index >= 0 && index < 3 ? m_Levels[static_cast<std::size_t>(index)] : nullptr;
    }
    // Puts another mesh data at a level, such as one holding several trees as its parts; the
    // entity deletes it with the group's others, and the one it replaces stays with the manager.
    void SetLevel(std::int32_t index, zeIVegetationMeshData* data) {
        if (index >= 0 && index < 3) m_Levels[static_cast<std::size_t>(index)] = data;
    }
    zeVegetationSettings* GetSettings() const { return m_Settings; }
    std::int32_t GetShadows() const { return m_Shadows; }
    void SetShadows(std::int32_t on) { m_Shadows = on; }
    std::int32_t GetReflection() const { return m_Reflection; }
    void SetReflection(std::int32_t on) { m_Reflection = on; }
    std::int32_t GetRefraction() const { return m_Refraction; }
    void SetRefraction(std::int32_t on) { m_Refraction = on; }
    std::int32_t GetObjectMap() const { return m_ObjectMap; }
    void SetObjectMap(std::int32_t on) { m_ObjectMap = on; }

private:
    zeIMaterial* m_Material;
    std::array<zeIVegetationMeshData*, 3> m_Levels;
    zeVegetationSettings* m_Settings;
    std::int32_t m_Shadows;
    std::int32_t m_Reflection = 1, m_Refraction = 1, m_ObjectMap = 1;
};

class zeBranch : public zeIBranch, public zeProcess, public zeEventManager {
public:
    static constexpr int kBatchSize = 14;
    static constexpr float kAbsentY = -100000.0f;
    // The pass entries on the manager's hub.
    enum Pass { kRender, kObjectMap, kShadowMap, kReflection, kRefraction, kPassCount };

    ~zeBranch() override;

    const std::wstring& GetName() const override { return m_Name; }
    std::int32_t GetInstanceCount() override { return static_cast<std::int32_t>(m_Instances.size()); }
    zeIInstance* FindInstance(const std::wstring& name) override;
    zeIInstance* GetInstance(std::int32_t index) override;
    // One group per part of the instance's, each element at part (element mod part count); at least
    // `minimumElements` elements.
    zeIInstance* CreateInstance(const std::wstring& name, const Vec3& position, const Vec3& scale, const Vec3& rotation,
                                std::int32_t minimumElements) override;
    int DeleteInstance(zeIInstance* instance) override;
    float GetDrawDistance() override { return m_DrawDistance; }
    int SetDrawDistance(float distance) override {
        m_DrawDistance = distance;
        return 1;
    }
    std::int32_t GetMeshGroupCount() override { return static_cast<std::int32_t>(m_Groups.size()); }
    Mesh::zeIMeshGroup* GetMeshGroup(std::int32_t index) override;
    int IntersectRay(zeIInstance*) override { return 1; }
    int RegisterEvents(zeIEventManager*) override { return 1; }

    // Subscribes Render(part) to the normal and shadow-map passes of `manager`.
    int RegisterPartEvents(zeIEventManager* manager, std::uint32_t part);
    // Draws the queued instances' elements of one part (0 bark, 1 leaves, then the bark's later
    // passes).
    int Render(std::uint32_t part);
    // One draw call of the batch: the instance matrices from c40 and the batch's index range.
    virtual int DrawBatch() = 0;

    // Handlers.
    int Queue(std::uint32_t slot);
    int Draw(std::uint32_t unused);
    int ShadowDraw(std::uint32_t unused);
    int TrunkStates(std::uint32_t unused);
    int LeafStates(std::uint32_t unused);

    zeBranchGroup* GetGroup(std::int32_t index) const;
    const std::vector<zeIInstance*>& GetRenderList() const { return m_RenderList; }
    zeIEventEntry* GetPassEntry(Pass pass) const { return m_PassEntries[pass]; }
    // The level index an instance at `distance` is drawn with, for this part and pass.
    std::int32_t LevelFor(std::uint32_t part, float distance) const;

protected:
    explicit zeBranch(const zeIParameters* descriptor);
    // Grows the levels, makes the groups and the pass entries; false (the entity to be released)
    // when a material is missing or a level could not be made.
    bool Construct();

    struct zeBatch {
        std::int32_t matrices = 0, elements = 0, vertices = 0, primitives = 0, startIndex = 0, minIndex = 0;
    };
    std::array<Vec4, 60> m_InstanceConstants{};
    zeBatch m_Batch;

private:
    void Flush(zeIVegetationMeshData* level, bool wrap);

    std::wstring m_TrunkMaterialName;
    std::wstring m_LeafMaterialName;
    std::vector<std::wstring> m_LaterTrunkPasses;
    std::int32_t m_LeafGroup = -1;
    zeTreeDesc* m_Tree = nullptr;
    zeVegetationSettings* m_Settings = nullptr;
    std::vector<zeBranchGroup*> m_Groups;   // owned
    std::vector<zeIInstance*> m_Instances;  // owned
    std::vector<zeIInstance*> m_RenderList;
    std::array<std::vector<zeIInstance*>, 4> m_Levels;  // per Render call, kept to avoid allocating
    Mesh::zeInstanceSlots m_Slots;
    std::int32_t m_Queued = 0;
    float m_DrawDistance = 0.0f;
    std::array<zeIEventEntry*, kPassCount> m_PassEntries{};
    // Left unset: nothing in the vegetation sets a billboard, so its drawing is not built.
    void* m_Billboard = nullptr;
    std::array<float, 2> m_BillboardScale{};
};

}  // namespace Zelta::ProceduralGardens
