#pragma once
// A loft: one mesh group per material of its strands, each drawing a loft mesh data swept along
// the path spline; instances hold one group per mesh group and one element per drawn strand.
// Drawing follows the static mesh's scheme: visible instances activate one-shot pass entries on
// the mesh manager's hub, and each pass batches up to 14 elements into one indexed draw.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EventManager.h"
#include "engine/core/MathHelpers.h"
#include "engine/core/Process.h"
#include "engine/mesh/loft/LoftGroup.h"
#include "engine/mesh/MeshGroup.h"
#include "engine/mesh/Mesh.h"

namespace Zelta {
class zeIEventEntry;
class zeInstance;
}  // namespace Zelta

namespace Zelta::Mesh {

class zeILoft : public zeIMesh {
public:
    // Rewrites every group's vertices in place from the current path and shapes (-1: every ring,
    // else the ring at that path step) and refits the instances. Counts must stay the same.
    virtual int Rebuild(std::int32_t step) = 0;
    // Draws each strand only up to this path step, so a loft can be shown growing.
    virtual int SetVisibleStepLimit(std::int32_t limit) = 0;
};

class zeDescLoft;
class zeLoftMeshDataPlatform;

class zeLoft : public zeILoft, public zeProcess, public zeEventManager {
public:
    static constexpr std::int32_t kBatchSize = 14;
    // Beyond this distance from the camera an instance casts no shadow.
    static constexpr float kShadowDistance = 700.0f;

    class zeMeshGroup : public zeILoftGroup, public zeIMeshGroup {
    public:
        zeMeshGroup(zeIMaterial* material, zeLoftMeshDataPlatform* meshData)
            : m_Material(material), m_MeshData(meshData) {}
        zeIMaterial* GetMaterial() override { return m_Material; }
        zeIMeshData* GetMeshData() override;
        zeLoftMeshDataPlatform* GetLoftMeshData() const { return m_MeshData; }
        int SetCastsShadow(std::int32_t on) override {
            m_CastsShadow = on;
            return 1;
        }
        std::int32_t GetCastsShadow() const override { return m_CastsShadow; }
        int SetConstant(float x, float y, float z, float w) override {
            m_Constant = {x, y, z, w};
            return 1;
        }
        const Vec4& GetConstant() const override { return m_Constant; }
        std::int32_t GetReflected() const { return m_Reflected; }
        std::int32_t GetRefracted() const { return m_Refracted; }
        std::int32_t GetObjectMap() const { return m_ObjectMap; }

    private:
        zeIMaterial* m_Material;
        zeLoftMeshDataPlatform* m_MeshData;
        std::int32_t m_CastsShadow = 0;
        Vec4 m_Constant{-1.0f, -1.0f, -1.0f, -1.0f};
        std::int32_t m_Reflected = 0;  // nothing sets these two
        std::int32_t m_Refracted = 0;
        std::int32_t m_ObjectMap = 1;
    };

    explicit zeLoft(const zeDescLoft* descriptor);
    ~zeLoft() override;

    // zeIEntity
    const std::wstring& GetName() const override { return zeProcess::m_Name; }
    std::int32_t GetInstanceCount() override { return static_cast<std::int32_t>(m_Instances.size()); }
    zeIInstance* FindInstance(const std::wstring& name) override;
    zeIInstance* GetInstance(std::int32_t index) override;
    // Every group of the instance gets max(strand count, minimumElements) elements.
    zeIInstance* CreateInstance(const std::wstring& name, const Vec3& position, const Vec3& scale, const Vec3& rotation,
                                std::int32_t minimumElements) override;
    zeIInstance* AddInstance(const std::wstring& name, const Vec3& position, const Vec3& scale, const Vec3& rotation,
                             std::int32_t minimumElements) {
        return CreateInstance(name, position, scale, rotation, minimumElements);
    }
    int DeleteInstance(zeIInstance* instance) override;
    // zeIMesh
    float GetDrawDistance() override { return m_DrawDistance; }
    int SetDrawDistance(float distance) override {
        m_DrawDistance = distance;
        return 1;
    }
    std::int32_t GetMeshGroupCount() override { return static_cast<std::int32_t>(m_Groups.size()); }
    zeIMeshGroup* GetMeshGroup(std::int32_t index) override;
    int IntersectRay(zeIInstance* instance) override;
    // zeILoft
    int Rebuild(std::int32_t step) override;
    int SetVisibleStepLimit(std::int32_t limit) override;

    // Subscribes UpdateLOD of the group for the normal and shadow-map passes.
    int AttachEvents(zeIEventManager* manager, std::int32_t groupOrdinal);
    // Draws the queued instances' elements of one group.
    void UpdateLOD(std::uint32_t groupOrdinal);
    // One batch: the matrices gathered so far over the current index range.
    virtual int Draw(zeLoftMeshDataPlatform& data) = 0;

    // Pass handlers.
    void QueueVisibleInstance(zeIInstance* instance);
    void OnRenderPass(std::uint32_t unused);
    void OnShadowPass(std::uint32_t unused);
    void ApplyGroupStates(std::uint32_t groupOrdinal);

    const std::vector<zeIInstance*>& GetDrawQueue() const { return m_Queue; }
    zeMeshGroup* GetGroup(std::int32_t ordinal) const;
    // False when construction ended early (no path, missing material): no pass entries exist.
    bool HasPassEntries() const { return m_PassEntries[0] != nullptr; }

protected:
    struct zeInstanceBinding {
        zeLoft* owner;
        zeIInstance* instance;
        void OnRender(std::uint32_t) { owner->QueueVisibleInstance(instance); }
        void OnPick(std::uint32_t) { owner->IntersectRay(instance); }
    };

    void Flush(zeLoftMeshDataPlatform& data);
    void FitElements(zeIInstance& instance);
    // Whether the instance brings the refraction pass: the options, the engine's switches and the
    // park's water above its lowest point.
    bool JoinsRefraction(zeIInstance& instance) const;

    std::vector<std::unique_ptr<zeMeshGroup>> m_Groups;
    std::vector<zeInstance*> m_Instances;  // owned
    std::vector<std::unique_ptr<zeInstanceBinding>> m_Bindings;
    std::vector<zeIInstance*> m_Queue;
    std::int32_t m_Queued = 0;
    bool m_Refracting = false;  // the refraction entry is active for the queued frame
    std::array<Mat4, kBatchSize + 1> m_Matrices{};
    float m_DrawDistance = 0.0f;
    std::int32_t m_BatchCount = 0, m_Drawn = 0, m_BatchVertices = 0, m_BatchTriangles = 0;
    std::int32_t m_StartIndex = 0, m_MinVertex = 0;
    const zeMeshGroup* m_DrawingGroup = nullptr;
    // Normal, object-map, shadow-map, reflection and refraction entries on the mesh manager's hub.
    std::array<zeIEventEntry*, 5> m_PassEntries{};
    std::array<Vec4, kBatchSize + 1> m_Values{};
    // The creation record's shares of the cross-sections and levels the strands refer to.
    std::vector<std::shared_ptr<const void>> m_KeepAlive;
};

}  // namespace Zelta::Mesh
