/*
 * Ties a material and a billboard's generated quads together behind the general mesh group
 * interface and holds three integer switches beside them. The constructor takes all six values as
 * given, and the switches can be changed later through setters that share one helper. The pointers
 * are plain and the class deletes none of them, so they must stay valid while the group is in use.
 */
#pragma once
// A billboard's group (zeBillboard::zeMeshGroup): its material, its one billboard mesh data and
// the pass switches copied from the scene's mesh description.
#include <cstdint>

#include "engine/mesh/MeshGroup.h"

namespace Zelta {
struct MeshDesc;
}

namespace Zelta::Mesh {

class zeIBillboardMeshData;

class zeIBillboardGroup {
public:
    virtual ~zeIBillboardGroup() = default;
    virtual int SetShadows(std::int32_t on) = 0;
    virtual std::int32_t GetShadows() = 0;
    virtual int SetReflection(std::int32_t on) = 0;
    virtual std::int32_t GetReflection() = 0;
    virtual int SetRefraction(std::int32_t on) = 0;
    virtual std::int32_t GetRefraction() = 0;
};

class zeBillboardGroup : public zeIBillboardGroup, public zeIMeshGroup {
public:
    zeBillboardGroup(zeIMaterial* material, zeIBillboardMeshData* data, MeshDesc* meshDescription, std::int32_t shadows,
                     std::int32_t reflect, std::int32_t refract)
        : m_Material(material),
          m_MeshData(data),
          m_MeshDescription(meshDescription),
          m_Shadows(shadows),
          m_Reflection(reflect),
          m_Refraction(refract) {}

    zeIMaterial* GetMaterial() override { return m_Material; }
    // Swaps the pointer only; the material held before is not released.
    void SetMaterial(zeIMaterial* material) { m_Material = material; }
    // Only declared here, since zeIBillboardMeshData is an incomplete type in this header and
    // converting its pointer to zeIMeshData needs the full class.
    zeIMeshData* GetMeshData() override;
    zeIBillboardMeshData* GetBillboardMeshData() { return m_MeshData; }
    MeshDesc* GetMeshDescription() { return m_MeshDescription; }
    int SetShadows(std::int32_t on) override { return Store(m_Shadows, on); }
    std::int32_t GetShadows() override { return m_Shadows; }
    int SetReflection(std::int32_t on) override { return Store(m_Reflection, on); }
    std::int32_t GetReflection() override { return m_Reflection; }
    int SetRefraction(std::int32_t on) override { return Store(m_Refraction, on); }
    std::int32_t GetRefraction() override { return m_Refraction; }

private:
    // Keeps the integer as it is, without reducing it to 0 or 1, and returns 1 whatever the value.
    static int Store(std::int32_t& field, std::int32_t value) {
        field = value;
        return 1;
    }

    zeIMaterial* m_Material;
    zeIBillboardMeshData* m_MeshData;  // not owned
    MeshDesc* m_MeshDescription;
    std::int32_t m_Shadows, m_Reflection, m_Refraction;
};

}  // namespace Zelta::Mesh
