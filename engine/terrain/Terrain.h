#pragma once
// The terrain entity: one terrain mesh data tied to a material, every patch an engine instance so
// that the scene's culling decides which patches are seen, the seen patches collected each frame
// and drawn together through the mesh data, and the pick and height queries the engine, the game
// and the controllers ask. The editor's brush requests are carried out at the terrain's next draw.
// The device part is zeTerrainPlatform.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/EventManager.h"
#include "engine/core/MathHelpers.h"
#include "engine/core/PickRay.h"
#include "engine/core/PickResult.h"
#include "engine/core/Process.h"
#include "engine/mesh/InstanceSlots.h"
#include "engine/mesh/MeshGroup.h"
#include "engine/terrain/TerrainMeshData.h"

namespace Zelta {

class zeIEventEntry;
class zeIInstance;
class zeIMaterial;

// Operations beyond the two queries answer as a terrain without groups (no instances, nothing to
// release or edit) unless a terrain implements them.
class zeITerrain {
public:
    virtual ~zeITerrain() = default;
    // One instance per patch of every group, named by the patch's number, at `position` turned by
    // `rotation`; appended to `instances` when given. The name and the last value are not used.
    virtual int CreateInstances(const std::wstring&, const Vec3&, const Vec3&, std::int32_t,
                                std::vector<zeIInstance*>*) {
        return 1;
    }
    virtual std::int32_t GetInstanceCount() { return 0; }
    // Not range-checked.
    virtual zeIInstance* GetInstance(std::int32_t) { return nullptr; }
    // The first answer of the groups' ray tests that is not 0 (see zeITerrainMeshData::IntersectRay);
    // the result names no object. Returns `result`.
    virtual zePickResult* Pick(zePickResult* result, const zePickRay& ray) = 0;
    // 1 with the ground's height and slope (degrees) at (x, z), and its normal when asked; 0 where
    // there is no ground.
    virtual int GetHeightAt(float* height, float* slope, float x, float z, Vec3* normal = nullptr) = 0;
    virtual std::int32_t GetGroupCount() { return 0; }
    // Not range-checked.
    virtual Mesh::zeIMeshGroup* GetGroup(std::int32_t) { return nullptr; }
    // A disabled terrain is neither drawn nor picked through its instances.
    virtual int SetEnabled(std::uint8_t) { return 1; }
    virtual std::uint8_t IsEnabled() { return 1; }
    // Forwarded to the groups' mesh data until one returns 1.
    virtual int ReleaseData() { return 0; }
    virtual int BrushApply(std::uint8_t) { return 0; }
    virtual int BindingApply(std::uint8_t) { return 0; }
    // The mesh data of the first group; null for a terrain without one.
    virtual zeITerrainMeshData* GetTerrainMeshData() { return nullptr; }
};

}  // namespace Zelta

namespace Zelta::Terrain {

class zeTerrain : public zeITerrain, public zeProcess, public zeEventManager {
public:
    // The material and the mesh data of one part of the terrain; owns neither. The reflect and
    // refract flags let the terrain draw in the water's two passes.
    class zeTerrainGroup : public Mesh::zeIMeshGroup {
    public:
        zeTerrainGroup(zeIMaterial* material, zeTerrainMeshData* data, std::int32_t reflect, std::int32_t refract)
            : m_Material(material), m_MeshData(data), m_Reflect(reflect), m_Refract(refract) {}
        zeIMaterial* GetMaterial() override { return m_Material; }
        Mesh::zeIMeshData* GetMeshData() override { return m_MeshData; }
        zeTerrainMeshData* GetTerrainMeshData() const { return m_MeshData; }
        std::int32_t GetReflect() const { return m_Reflect; }
        std::int32_t GetRefract() const { return m_Refract; }
        void SetReflect(std::int32_t on) { m_Reflect = on; }
        void SetRefract(std::int32_t on) { m_Refract = on; }

    private:
        zeIMaterial* m_Material;
        zeTerrainMeshData* m_MeshData;
        std::int32_t m_Reflect;
        std::int32_t m_Refract;
    };

    static constexpr float kAbsentY = -100000.0f;

    ~zeTerrain() override;

    int CreateInstances(const std::wstring& name, const Vec3& position, const Vec3& rotation, std::int32_t unused,
                        std::vector<zeIInstance*>* instances) override;
    std::int32_t GetInstanceCount() override { return static_cast<std::int32_t>(m_Instances.size()); }
    zeIInstance* GetInstance(std::int32_t index) override { return m_Instances[static_cast<std::size_t>(index)]; }
    zePickResult* Pick(zePickResult* result, const zePickRay& ray) override;
    int GetHeightAt(float* height, float* slope, float x, float z, Vec3* normal = nullptr) override;
    std::int32_t GetGroupCount() override { return static_cast<std::int32_t>(m_Groups.size()); }
    zeTerrainGroup* GetGroup(std::int32_t index) override { return m_Groups[static_cast<std::size_t>(index)]; }
    int SetEnabled(std::uint8_t enabled) override;
    std::uint8_t IsEnabled() override { return m_Enabled; }
    int ReleaseData() override;
    int BrushApply(std::uint8_t commit) override;
    int BindingApply(std::uint8_t commit) override;
    zeITerrainMeshData* GetTerrainMeshData() override;

    int RegisterEvents(zeIEventManager*) override { return 1; }

    // Registers DrawGroup for the group on the hub's render event.
    virtual int AttachDraw(zeIEventManager* manager, std::uint32_t group);
    // Draws the seen patches of one group.
    virtual int DrawGroup(std::uint32_t group);
    // "Unable to find instance to delete" for an instance that is not the terrain's. Returns 1.
    virtual int DeleteInstance(zeIInstance* instance);

    // Handlers: a patch instance seen by the culling (user value: its slot); the pick event sent
    // to a patch instance; the terrain's draw on the manager's hub, once in each armed pass; the
    // cull mode and depth test of the pass.
    int OnInstanceRender(std::uint32_t slot);
    int OnInstancePick(std::uint32_t slot);
    int OnManagerRender(std::uint32_t unused);
    int ApplyRenderStates(std::uint32_t unused);

    const std::vector<zeIInstance*>& GetSeenList() const { return m_Seen; }
    bool IsDrawScheduled() const { return m_DrawScheduled != 0; }
    zeIEventEntry* GetReflectionEntry() const { return m_ReflectionEntry; }
    zeIEventEntry* GetRefractionEntry() const { return m_RefractionEntry; }
    const std::wstring& GetMaterialName() const { return m_MaterialName; }

    // The patch an instance draws: the decimal number that is its name, -1 for any other name.
    static std::int32_t PatchNumber(const std::wstring& name);

protected:
    // From a zeDescTerrain; without one the terrain reports it and is not built.
    explicit zeTerrain(const zeIParameters* descriptor);
    // Finds the material, makes the mesh data and the render chain on the terrain's own hub:
    // render states pushed, the material, the mesh data's set-up, cull mode and depth test, states
    // applied, the seen patches drawn, render states popped.
    void Attach();

private:
    std::wstring m_HeightMapFile;
    std::wstring m_MaterialName;
    std::wstring m_AuxFile1;
    std::wstring m_AuxFile2;
    std::vector<zeTerrainGroup*> m_Groups;  // owned
    std::vector<zeIInstance*> m_Instances;  // owned
    std::vector<zeIInstance*> m_Seen;       // since the last normal-pass draw
    Mesh::zeInstanceSlots m_Slots;
    std::int32_t m_DrawScheduled = 0;
    zeIEventEntry* m_ReflectionEntry = nullptr;
    zeIEventEntry* m_RefractionEntry = nullptr;
    std::uint8_t m_Enabled = 1;
};

}  // namespace Zelta::Terrain
