#pragma once
// A screen-space picture: textured quads drawn in the GUI pass over the scene. One material and
// one screen-space billboard geometry, placed any number of times by its instances; an instance
// has one element per quad. Positions and sizes are given on a reference screen of 1280 x 1024
// and scaled to the back buffer. An instance rendered on its own hub is queued for the eye being
// drawn; the GUI pass for that eye draws the queue in batches of up to ten quads, whose placement
// travels in the vertex constants c36 (position), c46 (size) and c56 (atlas cell). The device
// part is zePicturePlatform.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EventManager.h"
#include "engine/core/Parameters.h"
#include "engine/core/Process.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshGroup.h"

namespace Zelta {
class zeIEventEntry;
class zeInstance;
class zeIMaterial;
}  // namespace Zelta

namespace Zelta::Mesh {
class zeIBillboardMeshData;
}

namespace Zelta::GUI {

class zeIPicture : public Mesh::zeIMesh {};

struct zeDescPicture final : zeIParameters {
    std::wstring m_Name;
    std::wstring m_MaterialName;

    zeDescPicture(std::wstring name, std::wstring material) : m_Name(std::move(name)), m_MaterialName(std::move(material)) {}
    const std::wstring& GetName() const override { return m_Name; }
};

class zePicture : public zeIPicture, public zeProcess, public zeEventManager {
public:
    static constexpr int kBatchSize = 10;
    static constexpr float kHiddenY = -100000.0f;
    static constexpr float kReferenceWidth = 1280.0f;
    static constexpr float kReferenceHeightScale = 0.0009765625f;  // 1 / 1024

    class zeMeshGroup final : public Mesh::zeIMeshGroup {
    public:
        zeMeshGroup(zeIMaterial* material, Mesh::zeIBillboardMeshData* data) : m_Material(material), m_Data(data) {}
        zeIMaterial* GetMaterial() override { return m_Material; }
        Mesh::zeIMeshData* GetMeshData() override;
        Mesh::zeIBillboardMeshData* GetBillboardMeshData() const { return m_Data; }

    private:
        zeIMaterial* m_Material;           // the material manager's
        Mesh::zeIBillboardMeshData* m_Data;  // the mesh manager's
    };

    ~zePicture() override;

    const std::wstring& GetName() const override { return m_Name; }
    std::int32_t GetInstanceCount() override { return static_cast<std::int32_t>(m_Instances.size()); }
    zeIInstance* FindInstance(const std::wstring& name) override;
    zeIInstance* GetInstance(std::int32_t index) override;
    // Position and size on the reference screen (x and y used); the minimum element count asks
    // for more quads than the geometry has parts.
    zeIInstance* CreateInstance(const std::wstring& name, const Vec3& position, const Vec3& size, const Vec3& rotation,
                                std::int32_t minimumElements) override;
    int DeleteInstance(zeIInstance* instance) override;
    float GetDrawDistance() override { return m_DrawDistance; }
    int SetDrawDistance(float distance) override {
        m_DrawDistance = distance;
        return 1;
    }
    std::int32_t GetMeshGroupCount() override { return static_cast<std::int32_t>(m_Groups.size()); }
    Mesh::zeIMeshGroup* GetMeshGroup(std::int32_t index) override { return m_Groups[static_cast<std::size_t>(index)].get(); }
    // Pictures take no part in ray picking.
    int IntersectRay(zeIInstance*) override { return 1; }
    int RegisterEvents(zeIEventManager*) override { return 1; }

    // Subscribes Render(group) to the render event of `hub`.
    int AttachRender(zeIEventManager* hub, std::uint32_t group);
    // Draws the current eye's queue with that mesh group.
    int Render(std::uint32_t group);
    virtual int Draw(Mesh::zeIBillboardMeshData* data, zeIInstance* instance) = 0;
    // Called before the draws of a Render: the device part looks its device up once a pass.
    virtual void BeginDraws() {}

    // Handlers: an instance's render event queues it; the GUI pass draws the queue.
    struct zeBinding;
    int QueueInstance(zeBinding& binding);
    int OnGUIPass(std::uint32_t unused);
    int ApplyStates(std::uint32_t unused);

    // The fourth component of an element's position constant: trunc(|z| / 2) mod 18.
    static float FourthComponent(float z);
    // The instances queued for that eye, in order.
    std::vector<zeIInstance*> GetQueue(std::int32_t eye) const;

    // Binds an instance's render handler to the picture.
    struct zeBinding {
        zePicture* owner;
        zeIInstance* instance;
        std::uint8_t queued[2] = {0, 0};  // per eye, until its GUI pass
        int OnRender(std::uint32_t) { return owner->QueueInstance(*this); }
        int OnPick(std::uint32_t) { return 1; }
    };

protected:
    explicit zePicture(const zeIParameters* descriptor);
    // The load step: material, geometry, the render chain and the GUI-pass entries.
    void Load();

    struct zeBatch {
        std::array<Vec4, 60> positions{};
        std::array<Vec4, 15> sizes{};
        std::array<Vec4, 15> cells{};
        std::int32_t count = 0;
        std::int32_t elements = 0;
        std::int32_t vertices = 0;
        std::int32_t triangles = 0;
        std::int32_t startIndex = 0;
        std::int32_t firstVertex = 0;
        std::int32_t used = 0;  // quads of the buffer before the current batch
    };
    zeBatch m_Batch;

private:
    void Flush(Mesh::zeIBillboardMeshData* data, zeIInstance* instance);

    std::wstring m_MaterialName;
    std::vector<std::unique_ptr<zeMeshGroup>> m_Groups;
    std::vector<zeInstance*> m_Instances;  // owned
    std::vector<std::unique_ptr<zeBinding>> m_Bindings;
    std::vector<zeBinding*> m_Queue1, m_Queue2;
    std::uint8_t m_Armed1 = 0, m_Armed2 = 0;
    float m_DrawDistance = 0.0f;
    zeIEventEntry* m_Pass1 = nullptr;
    zeIEventEntry* m_Pass2 = nullptr;
};

}  // namespace Zelta::GUI
