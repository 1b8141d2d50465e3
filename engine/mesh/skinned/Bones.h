#pragma once
// The engine object that places copies of an animated, skinned model in the scene. One group per
// model part (its material and one skinned mesh data per level of detail) and a list of
// instances whose elements each carry a rig, so every copy animates on its own. Each frame the
// instances that moved report for the update pass, which runs the rigs of the visible ones; the
// culling reports the visible instances, which are drawn one element per call with the element's
// bone palette. The device part is zeBonesPlatform.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/EventManager.h"
#include "engine/core/Process.h"
#include "engine/mesh/skinned/BonesInstance.h"
#include "engine/mesh/skinned/BonesMeshGroup.h"
#include "engine/mesh/InstanceSlots.h"
#include "engine/mesh/MeshBatchRange.h"
#include "engine/mesh/Mesh.h"

namespace Zelta {
class zeIEventEntry;
}

namespace Zelta::Mesh {

class zeIBonesMeshData;

class zeIBones : public zeIMesh {
public:
    virtual zeBonesInstance* AddInstance(const std::wstring& name, const Vec3& position, const Vec3& scale,
                                         const Vec3& rotation, std::int32_t elementCount) = 0;
    virtual int SetMaterialByName(const std::wstring& name) = 0;
};

class zeBones : public zeIBones, public zeProcess, public zeEventManager {
public:
    using zeMeshGroup = zeBonesMeshGroup;
    // Elements per draw call. The vertices' bone indices count into the palette from its start,
    // not per copy, so one call can only pose one element; the bones shaders take the element's
    // world matrix from c24..c27 and the palette from c32, which then never overlap.
    static constexpr int kBatchSize = 1;
    static constexpr int kPaletteSize = 71;
    static constexpr float kAbsentY = -100000.0f;

    ~zeBones() override;

    const std::wstring& GetName() const override { return m_Name; }
    std::int32_t GetInstanceCount() override { return static_cast<std::int32_t>(m_Instances.size()); }
    zeIInstance* FindInstance(const std::wstring& name) override;
    zeIInstance* GetInstance(std::int32_t index) override { return m_Instances[static_cast<std::size_t>(index)]; }
    zeIInstance* CreateInstance(const std::wstring& name, const Vec3& position, const Vec3& scale, const Vec3& rotation,
                                std::int32_t elementCount) override {
        return AddInstance(name, position, scale, rotation, elementCount);
    }
    zeBonesInstance* AddInstance(const std::wstring& name, const Vec3& position, const Vec3& scale,
                                 const Vec3& rotation, std::int32_t elementCount) override;
    int DeleteInstance(zeIInstance* instance) override;
    float GetDrawDistance() override { return m_DrawDistance; }
    int SetDrawDistance(float distance) override {
        m_DrawDistance = distance;
        return 1;
    }
    std::int32_t GetMeshGroupCount() override { return static_cast<std::int32_t>(m_Groups.size()); }
    zeIMeshGroup* GetMeshGroup(std::int32_t index) override { return m_Groups[static_cast<std::size_t>(index)]; }
    // Skinned meshes take no part in ray picking.
    int IntersectRay(zeIInstance*) override { return 1; }
    int SetMaterialByName(const std::wstring& name) override;

    int RegisterEvents(zeIEventManager*) override { return 1; }

    int AttachEvents(zeIEventManager* manager, std::uint32_t group);
    // Draws the queued instances for one group (the last handler of the group's passes).
    int DrawGroup(std::uint32_t group);
    virtual int Draw(zeIBonesMeshData* level) = 0;
    int DeviceReady() { return 1; }

    // Handlers.
    int AnimateGroup(std::uint32_t group);
    int OnUpdatePass(std::uint32_t unused);
    int QueueUpdatedInstance(std::uint32_t slot);
    int QueueVisibleInstance(std::uint32_t slot);
    int OnRenderPass(std::uint32_t unused);
    int OnShadowPass(std::uint32_t unused);
    int ApplyGroupStates(std::uint32_t group);
    int IntersectRayHandler(std::uint32_t) { return 1; }

    // Whether construction made every group and the pass entries.
    bool IsComplete() const { return m_Complete; }
    const std::vector<zeIInstance*>& GetDrawQueue() const { return m_DrawQueue; }
    const std::vector<zeIInstance*>& GetUpdateQueue() const { return m_UpdateQueue; }

protected:
    explicit zeBones(const zeIParameters* descriptor);
    void Construct(const zeIParameters* descriptor);

    // The current batch, for the device part.
    struct zeBatch : zeMeshBatchRange {
        std::array<Mat4, 15> matrices{};
        std::array<Vec4, 15> values{};
        std::array<Mat4, kPaletteSize> palette{};
        std::int32_t paletteCount = 0;
    };
    zeBatch m_Batch;

private:
    std::uint32_t SlotOf(zeIInstance* instance);
    zeIInstance* InstanceOfSlot(std::uint32_t slot) const;
    void FlushBatch(zeIBonesMeshData* level, bool wrap);
    // Whether the instance brings the refraction pass: the options, the engine's switches and the
    // park's water above its lowest point.
    bool JoinsRefraction(zeIInstance& instance) const;
    // The level for an instance at distance d: the number of levels k = 1, 2, ... whose switch
    // distance is at most d.
    static std::int32_t ChooseLevel(zeMeshGroup* group, float d);

    std::vector<zeMeshGroup*> m_Groups;     // owned
    std::vector<zeIInstance*> m_Instances;  // owned
    std::vector<zeIInstance*> m_UpdateQueue;
    std::int32_t m_UpdateQueued = 0;
    std::vector<zeIInstance*> m_DrawQueue;
    zeInstanceSlots m_Slots;
    std::int32_t m_Queued = 0;
    bool m_Refracting = false;  // the refraction entry is active for the queued frame
    float m_DrawDistance = 0.0f;
    std::array<zeIEventEntry*, 5> m_PassEntries{};
    // The material whose pass handlers the own hub holds for the first group; the group keeps
    // its construction material for the pass choice.
    zeIMaterial* m_HandlerMaterial = nullptr;
    bool m_Complete = false;
};

}  // namespace Zelta::Mesh
