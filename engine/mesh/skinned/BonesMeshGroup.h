#pragma once
// A skinned mesh's group (zeBones::zeMeshGroup): the part's material, its skinned mesh data per
// level of detail (level 0 first) and the description's shadow, reflection and refraction flags.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/mesh/MeshGroup.h"

namespace Zelta {
struct MeshDesc;
}

namespace Zelta::Mesh {

class zeIMeshData;

class zeIBonesGroup {
public:
    virtual ~zeIBonesGroup() = default;
    // Not range-checked.
    virtual zeIMeshData* GetLevelMeshData(std::int32_t level) = 0;
    virtual std::int32_t GetLevelCount() = 0;
    virtual MeshDesc* GetMeshDescription() = 0;
    virtual std::int32_t GetShadows() = 0;
    virtual std::int32_t GetReflection() = 0;
    virtual std::int32_t GetRefraction() = 0;
};

class zeBonesMeshGroup : public zeIBonesGroup, public zeIMeshGroup {
public:
    // The level list is copied; the flags are the description's (0 without one).
    zeBonesMeshGroup(zeIMaterial* material, const std::vector<zeIMeshData*>& levels, MeshDesc* meshDescription,
                     std::int32_t shadows, std::int32_t reflection, std::int32_t refraction)
        : m_Material(material),
          m_Levels(levels),
          m_MeshDescription(meshDescription),
          m_Shadows(shadows),
          m_Reflection(reflection),
          m_Refraction(refraction) {}

    zeIMaterial* GetMaterial() override { return m_Material; }
    zeIMeshData* GetMeshData() override { return m_Levels.empty() ? nullptr : m_Levels[0]; }

    zeIMeshData* GetLevelMeshData(std::int32_t level) override { return m_Levels[static_cast<std::size_t>(level)]; }
    std::int32_t GetLevelCount() override { return static_cast<std::int32_t>(m_Levels.size()); }
    MeshDesc* GetMeshDescription() override { return m_MeshDescription; }
    std::int32_t GetShadows() override { return m_Shadows; }
    std::int32_t GetReflection() override { return m_Reflection; }
    std::int32_t GetRefraction() override { return m_Refraction; }

private:
    zeIMaterial* m_Material;
    std::vector<zeIMeshData*> m_Levels;  // not owned
    MeshDesc* m_MeshDescription;
    std::int32_t m_Shadows;
    std::int32_t m_Reflection;
    std::int32_t m_Refraction;
};

}  // namespace Zelta::Mesh
