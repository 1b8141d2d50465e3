#pragma once
// A static mesh's group (zeStaticMesh::zeMeshGroup): the part's material, its mesh data per level
// of detail (level 0 first) and the switches that gate its passes and picking. The skinned mesh's
// group is a smaller relative of its own.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/mesh/MeshGroup.h"
#include "engine/mesh/static/StaticGroup.h"

namespace Zelta::Mesh {

class zeStaticMeshGroup : public zeIMeshGroup, public zeIStaticGroup {
public:
    // The level list is copied. Shadows follow the description's shadow flag (0 without one);
    // `normalPass` is 0 when the description's first part turns the normal pass off.
    zeStaticMeshGroup(zeIMaterial* material, const std::vector<zeIMeshData*>& levels, MeshDesc* meshDescription,
                      std::int32_t shadows = 0, std::int32_t normalPass = 1);

    zeIMaterial* GetMaterial() override { return m_Material; }
    int SetMaterial(zeIMaterial* material) {
        m_Material = material;
        return 1;
    }
    zeIMeshData* GetMeshData() override { return m_Levels.empty() ? nullptr : m_Levels[0]; }

    zeIMeshData* GetLevelMeshData(std::int32_t level) override { return m_Levels[static_cast<size_t>(level)]; }
    int SetShadows(std::int32_t on) override { return Store(m_Shadows, on); }
    std::int32_t GetShadows() override { return m_Shadows; }
    int SetReflection(std::int32_t on) override { return Store(m_Reflection, on); }
    std::int32_t GetReflection() override { return m_Reflection; }
    int SetRefraction(std::int32_t on) override { return Store(m_Refraction, on); }
    std::int32_t GetRefraction() override { return m_Refraction; }
    int SetPickable(std::int32_t on) override { return Store(m_Pickable, on); }
    std::int32_t GetPickable() override { return m_Pickable; }
    int SetObjectMap(std::int32_t on) override { return Store(m_ObjectMap, on); }
    std::int32_t GetObjectMap() override { return m_ObjectMap; }
    MeshDesc* GetMeshDescription() override { return m_MeshDescription; }
    std::int32_t GetLevelCount() override { return static_cast<std::int32_t>(m_Levels.size()); }

    std::int32_t GetNormalPass() const { return m_NormalPass; }
    int SetNormalPass(std::int32_t on) { return Store(m_NormalPass, on); }

private:
    static int Store(std::int32_t& field, std::int32_t value) {
        field = value;
        return 1;
    }

    zeIMaterial* m_Material;
    std::vector<zeIMeshData*> m_Levels;  // not owned
    MeshDesc* m_MeshDescription;
    std::int32_t m_Shadows;
    std::int32_t m_Reflection = 1;
    std::int32_t m_Refraction = 1;
    std::int32_t m_NormalPass;
    std::int32_t m_Pickable = 1;
    std::int32_t m_ObjectMap = 1;
};

}  // namespace Zelta::Mesh
