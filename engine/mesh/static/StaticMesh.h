#pragma once
// The engine object that places copies of a static model in the scene. One group per model
// part (its material and one static mesh data per level of detail) and a list of instances,
// each holding one group per part with one element per drawn copy. Each frame the culling tells
// the mesh which instances are in view; it queues them, activates its pass entries on the mesh
// manager's hub, and in each pass picks a level per instance and draws the elements in batches
// of up to 14 per call, their transforms and colours travelling as vertex constants. The device
// part is zeStaticMeshPlatform.
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/EventManager.h"
#include "engine/core/Instance.h"
#include "engine/core/Process.h"
#include "engine/mesh/InstanceSlots.h"
#include "engine/mesh/MeshBatchRange.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/static/StaticMeshGroup.h"

namespace Zelta {
class zeIMaterial;
class zeIEventEntry;
}  // namespace Zelta

namespace Zelta::Light {
class zeILightMap;
struct zeLightEntry;
}  // namespace Zelta::Light

namespace Zelta::Mesh {

class zeIStaticMeshData;

class zeIStaticMesh : public zeIMesh {
public:
    // Replaces the first part's material; with `replace` 0 the old material's handlers stay.
    virtual int SetMaterial(zeIMaterial* material, std::uint8_t replace) = 0;
    virtual int SetMaterialByName(const std::wstring& name) = 0;
};

class zeStaticMesh : public zeIStaticMesh, public zeProcess, public zeEventManager {
public:
    using zeMeshGroup = zeStaticMeshGroup;
    static constexpr int kBatchSize = 14;  // elements per draw call
    static constexpr float kAbsentY = -100000.0f;
    // The draw distance of the far backdrop: always reflected in the water, never refracted.
    static constexpr float kBackdropDistance = 100000.0f;

    ~zeStaticMesh() override;

    const std::wstring& GetName() const override { return m_Name; }
    std::int32_t GetInstanceCount() override { return static_cast<std::int32_t>(m_Instances.size()); }
    zeIInstance* FindInstance(const std::wstring& name) override;
    zeIInstance* GetInstance(std::int32_t index) override { return m_Instances[static_cast<std::size_t>(index)]; }
    zeIInstance* CreateInstance(const std::wstring& name, const Vec3& position, const Vec3& scale, const Vec3& rotation,
                                std::int32_t elementCount) override;
    int DeleteInstance(zeIInstance* instance) override;
    float GetDrawDistance() override { return m_DrawDistance; }
    int SetDrawDistance(float distance) override;
    std::int32_t GetMeshGroupCount() override { return static_cast<std::int32_t>(m_Groups.size()); }
    zeIMeshGroup* GetMeshGroup(std::int32_t index) override { return m_Groups[static_cast<std::size_t>(index)]; }
    int IntersectRay(zeIInstance* instance) override;
    int SetMaterial(zeIMaterial* material, std::uint8_t replace) override;
    int SetMaterialByName(const std::wstring& name) override;

    int RegisterEvents(zeIEventManager*) override { return 1; }

    int AttachEvents(zeIEventManager* manager, std::uint32_t part);
    // Draws the queued instances for one part (the last handler of the part's passes).
    int UpdateLOD(std::uint32_t part);
    virtual int Draw(zeIStaticMeshData* level) = 0;

    // Handlers.
    int QueueVisibleInstance(std::uint32_t instance);
    int OnRenderPass(std::uint32_t unused);
    int OnShadowPass(std::uint32_t unused);
    int ApplyPartStates(std::uint32_t part);
    int IntersectRayHandler(std::uint32_t instance);

    // Whether construction made every part and the pass entries.
    bool IsComplete() const { return m_Complete; }
    const std::vector<zeIInstance*>& GetDrawQueue() const { return m_DrawQueue; }

protected:
    explicit zeStaticMesh(const zeIParameters* descriptor);
    // The parts, their subscriptions and the pass entries (the Direct3D construction body).
    void Construct(const zeIParameters* descriptor);

    // The current batch, for the device part.
    struct zeBatch : zeMeshBatchRange {
        std::array<Mat4, 15> matrices{};
        std::array<Vec4, 15> values{};
        std::array<Vec4, 15> pairs{};
        std::array<Vec4, 15> colours{};
        std::array<Vec4, 5> lightPositions{};
        std::array<Vec4, 5> lightColours{};
        std::int32_t lightCount = 0;
    };
    zeBatch m_Batch;

private:
    // The callback's instance pointer travels in a 32-bit user value: the index of a slot.
    std::uint32_t SlotOf(zeIInstance* instance);
    zeIInstance* InstanceOfSlot(std::uint32_t slot) const;
    void FlushBatch(zeIStaticMeshData* level, bool wrap);
    // Whether the instance brings the refraction pass: the options, the engine's switches and the
    // park's water above its lowest point.
    bool JoinsRefraction(zeIInstance& instance) const;
    // The first lights of the light map that reach the instance, into the batch's light slots.
    void GatherLights(Light::zeILightMap& lightMap, zeIInstance* instance, const Mat4& view);

    std::vector<zeMeshGroup*> m_Groups;     // owned
    // Owned, in the order they were made: callers pair instances of several meshes by index. A
    // deque, so that deleting the oldest of thousands moves none of the rest.
    std::deque<zeIInstance*> m_Instances;
    std::vector<zeIInstance*> m_DrawQueue;
    zeInstanceSlots m_Slots;
    std::int32_t m_Queued = 0;
    bool m_Refracting = false;  // the refraction entry is active for the queued frame
    std::int32_t m_QueuedFrame = 0;  // the root's frame count when the queue was last filled
    float m_DrawDistance = 0.0f;
    std::array<zeIEventEntry*, 5> m_PassEntries{};
    bool m_Complete = false;
    std::vector<Light::zeLightEntry*> m_LightsFound;  // scratch of GatherLights, kept to reuse its room
};

}  // namespace Zelta::Mesh
