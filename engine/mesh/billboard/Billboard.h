#pragma once
// The engine object that places camera-facing textured quads: a scene's billboard meshes, grass
// fields and imposters. One group per render pass (its material; the billboard mesh data they
// share) and a list of instances, each with one element per quad. Visible instances are queued per
// frame; the pass entries on the mesh manager's hub draw the queue in batches of up to ten quads,
// whose placement travels as vertex constants (c36 world offsets, c46 scales, c56 texture values).
// No levels of detail, no picking, no shadows. The device part is zeBillboardPlatform.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/EventManager.h"
#include "engine/core/Process.h"
#include "engine/mesh/billboard/BillboardGroup.h"
#include "engine/mesh/InstanceSlots.h"
#include "engine/mesh/Mesh.h"

namespace Zelta {
class zeIEventEntry;
}

namespace Zelta::Mesh {

class zeIBillboard : public zeIMesh {
public:
    // The group takes `material` in the old one's place; `replace` unbinds the old one. 0 (and no
    // change) without a material or a group.
    virtual int SetMaterial(zeIMaterial* material, std::uint8_t replace) = 0;
};

class zeBillboard : public zeIBillboard, public zeProcess, public zeEventManager {
public:
    using zeMeshGroup = zeBillboardGroup;
    static constexpr int kBatchSize = 10;
    static constexpr float kAbsentY = -100000.0f;

    ~zeBillboard() override;

    const std::wstring& GetName() const override { return m_Name; }
    std::int32_t GetInstanceCount() override { return static_cast<std::int32_t>(m_Instances.size()); }
    zeIInstance* FindInstance(const std::wstring& name) override;
    zeIInstance* GetInstance(std::int32_t index) override { return m_Instances[static_cast<std::size_t>(index)]; }
    zeIInstance* CreateInstance(const std::wstring& name, const Vec3& position, const Vec3& scale, const Vec3& rotation,
                                std::int32_t elementCount) override;
    int DeleteInstance(zeIInstance* instance) override;
    float GetDrawDistance() override { return m_DrawDistance; }
    int SetDrawDistance(float distance) override {
        m_DrawDistance = distance;
        return 1;
    }
    std::int32_t GetMeshGroupCount() override { return static_cast<std::int32_t>(m_Groups.size()); }
    zeIMeshGroup* GetMeshGroup(std::int32_t index) override { return m_Groups[static_cast<std::size_t>(index)]; }
    // Billboards take no part in ray picking.
    int IntersectRay(zeIInstance*) override { return 1; }

    int RegisterEvents(zeIEventManager*) override { return 1; }
    int SetMaterial(zeIMaterial* material, std::uint8_t replace) override;

    int AttachEvents(zeIEventManager* manager, std::uint32_t group);
    // Draws the queued instances of one group (the last handler of the own normal pass).
    int DrawGroup(std::uint32_t group);
    virtual int Draw(zeIBillboardMeshData* data, zeIInstance* instance) = 0;

    // Handlers.
    int QueueVisibleInstance(std::uint32_t slot);
    int OnRenderPass(std::uint32_t unused);
    int ApplyGroupStates(std::uint32_t unused);

    // Whether construction found the material and made the group and the pass entries.
    bool IsComplete() const { return m_Complete; }
    const std::vector<zeIInstance*>& GetDrawQueue() const { return m_DrawQueue; }
    zeIEventEntry* GetPassEntry(int index) const { return m_PassEntries[static_cast<std::size_t>(index)]; }

protected:
    explicit zeBillboard(const zeIParameters* descriptor);
    void Construct(const zeIParameters* descriptor);

    struct zeBatch {
        std::array<Vec4, 60> worldOffsets{};
        std::array<Vec4, 15> scales{};
        std::array<Vec4, 15> uvValues{};
        std::int32_t count = 0;
        std::int32_t drawnElements = 0;
        std::int32_t vertices = 0;
        std::int32_t triangles = 0;
        std::int32_t startIndex = 0;
        std::int32_t minVertex = 0;
        std::int32_t used = 0;  // quads of the buffer before the current batch
    };
    zeBatch m_Batch;

private:
    std::uint32_t SlotOf(zeIInstance* instance);
    zeIInstance* InstanceOfSlot(std::uint32_t slot) const;
    void Flush(zeIBillboardMeshData* data, zeIInstance* instance);
    // Drops the terrain streams grass mesh data keeps for the instance.
    void ForgetGrass(zeIInstance* instance);

    std::wstring m_MaterialName;
    std::vector<std::wstring> m_LaterPassNames;
    std::vector<zeMeshGroup*> m_Groups;     // owned; one per render pass
    std::vector<zeIInstance*> m_Instances;  // owned
    std::vector<zeIInstance*> m_DrawQueue;
    zeInstanceSlots m_Slots;
    std::int32_t m_Queued = 0;
    float m_DrawDistance = 0.0f;
    std::array<zeIEventEntry*, 3> m_PassEntries{};
    bool m_Complete = false;
};

}  // namespace Zelta::Mesh
