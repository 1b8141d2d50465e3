#pragma once
// A primitive: one mesh group per material of its part descriptions, each drawing a primitive
// mesh data generated from the parts' shapes; instances hold one group per mesh group and one
// element per drawn part. Drawing follows the static mesh's scheme: visible instances activate
// one-shot pass entries on the mesh manager's hub, and each pass batches up to 14 elements into
// one indexed draw.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EventManager.h"
#include "engine/core/MathHelpers.h"
#include "engine/core/Process.h"
#include "engine/mesh/primitive/PrimitiveGroup.h"
#include "engine/mesh/MeshGroup.h"
#include "engine/mesh/Mesh.h"

namespace Zelta {
class zeIEventEntry;
class zeInstance;
}  // namespace Zelta

namespace Zelta::Mesh {

class zeIPrimitive : public zeIMesh {
public:
    // Regenerates every group's vertices in place from the current descriptions (same side
    // counts and shape counts) and refits the instances' elements. Always 1.
    virtual int Rebuild() = 0;
};

class zeDescPrimitive;
class zePrimitiveMeshDataPlatform;

class zePrimitive : public zeIPrimitive, public zeProcess, public zeEventManager {
public:
    static constexpr std::int32_t kBatchSize = 14;
    // Beyond this distance from the camera an instance casts no shadow.
    static constexpr float kShadowDistance = 700.0f;

    class zeMeshGroup : public zeIPrimitiveGroup, public zeIMeshGroup {
    public:
        zeMeshGroup(zeIMaterial* material, zePrimitiveMeshDataPlatform* meshData)
            : m_Material(material), m_MeshData(meshData) {}
        zeIMaterial* GetMaterial() override { return m_Material; }
        zeIMeshData* GetMeshData() override;
        zePrimitiveMeshDataPlatform* GetPrimitiveMeshData() const { return m_MeshData; }
        int SetCastsShadow(std::int32_t on) override { return Store(m_CastsShadow, on); }
        std::int32_t GetCastsShadow() const override { return m_CastsShadow; }
        int SetReflected(std::int32_t on) override { return Store(m_Reflected, on); }
        std::int32_t GetReflected() const override { return m_Reflected; }
        int SetRefracted(std::int32_t on) override { return Store(m_Refracted, on); }
        std::int32_t GetRefracted() const override { return m_Refracted; }

    private:
        static int Store(std::int32_t& field, std::int32_t value) {
            field = value;
            return 1;
        }
        zeIMaterial* m_Material;
        zePrimitiveMeshDataPlatform* m_MeshData;
        std::int32_t m_CastsShadow = 0;
        std::int32_t m_Reflected = 0;
        std::int32_t m_Refracted = 0;
    };

    explicit zePrimitive(const zeDescPrimitive* descriptor);
    ~zePrimitive() override;

    // zeIEntity
    const std::wstring& GetName() const override { return zeProcess::m_Name; }
    std::int32_t GetInstanceCount() override { return static_cast<std::int32_t>(m_Instances.size()); }
    zeIInstance* FindInstance(const std::wstring& name) override;
    zeIInstance* GetInstance(std::int32_t index) override;
    // Every group of the instance gets max(part count, minimumElements) elements.
    zeIInstance* CreateInstance(const std::wstring& name, const Vec3& position, const Vec3& scale, const Vec3& rotation,
                                std::int32_t minimumElements) override;
    int DeleteInstance(zeIInstance* instance) override;
    // zeIMesh
    float GetDrawDistance() override { return m_DrawDistance; }
    int SetDrawDistance(float distance) override;
    std::int32_t GetMeshGroupCount() override { return static_cast<std::int32_t>(m_Groups.size()); }
    zeIMeshGroup* GetMeshGroup(std::int32_t index) override;
    int IntersectRay(zeIInstance* instance) override;
    // zeIPrimitive
    int Rebuild() override;

    // Subscribes UpdateLOD of the group for the normal and shadow-map passes.
    int AttachEvents(zeIEventManager* manager, std::int32_t groupOrdinal);
    // Draws the visible instances' elements of one group.
    void UpdateLOD(std::uint32_t groupOrdinal);
    // One batch: the matrices and colours gathered so far over the current index range.
    virtual int Draw() = 0;

    // Pass handlers.
    void OnInstanceRender(zeIInstance* instance);
    void OnManagerPass(std::uint32_t unused);
    void OnManagerShadowPass(std::uint32_t unused);
    void SetGroupStates(std::uint32_t groupOrdinal);

    const std::vector<zeIInstance*>& GetVisibleInstances() const { return m_Visible; }
    zeMeshGroup* GetGroup(std::int32_t ordinal) const;
    // False when construction stopped at a missing material: no pass entries were made.
    bool HasPassEntries() const { return m_PassEntries[0] != nullptr; }

protected:
    // The per-instance handlers: the hub's user value cannot carry the instance, so each
    // instance's handlers are bound to a small record that names it.
    struct zeInstanceBinding {
        zePrimitive* owner;
        zeIInstance* instance;
        void OnRender(std::uint32_t) { owner->OnInstanceRender(instance); }
        void OnPick(std::uint32_t) { owner->IntersectRay(instance); }
    };

    void Flush(std::int32_t limit);
    void FitElements(zeIInstance& instance);
    // Whether the instance brings the refraction pass: the options, the engine's switches and the
    // park's water above its lowest point.
    bool JoinsRefraction(zeIInstance& instance) const;

    Vec3 m_Position{};
    Vec3 m_Rotation{};
    zeIEventManager* m_SceneEventManager = nullptr;
    std::vector<std::unique_ptr<zeMeshGroup>> m_Groups;
    std::vector<zeInstance*> m_Instances;  // owned
    std::vector<std::unique_ptr<zeInstanceBinding>> m_Bindings;
    std::vector<zeIInstance*> m_Visible;
    std::int32_t m_Scheduled = 0;
    bool m_Refracting = false;  // the refraction entry is active for the queued frame
    std::array<Mat4, kBatchSize + 1> m_Matrices{};
    float m_DrawDistance = 0.0f;
    // The batch: elements in it, elements of the instance taken, its vertex and triangle span,
    // its first index and its lowest vertex.
    std::int32_t m_BatchCount = 0, m_Taken = 0, m_BatchVertices = 0, m_BatchTriangles = 0;
    std::int32_t m_StartIndex = 0, m_MinVertex = 0;
    // Normal, shadow-map, reflection and refraction entries on the mesh manager's hub.
    std::array<zeIEventEntry*, 4> m_PassEntries{};
    std::array<Vec4, kBatchSize + 1> m_Colours{};
};

}  // namespace Zelta::Mesh
