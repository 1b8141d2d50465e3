#pragma once
// The creation record of "zeStaticMeshData": one level of one part of a static mesh.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Parameters.h"
#include "engine/mesh/MeshDataPartRecord.h"

namespace Zelta {
struct MeshDesc;
}

namespace Zelta::Mesh {

class zeDescStaticMeshData : public zeIParameters {
public:
    zeDescStaticMeshData(const std::wstring& name, const std::vector<zeMeshDataPartRecord>& parts, MeshDesc* userData,
                         float switchDistance, std::int32_t level)
        : m_Name(name), m_Parts(parts), m_UserData(userData), m_SwitchDistance(switchDistance), m_Level(level) {}
    const std::wstring& GetName() const override { return m_Name; }

    std::wstring m_Name;
    std::vector<zeMeshDataPartRecord> m_Parts;  // copies: one per file of the level
    MeshDesc* m_UserData;                       // not owned
    float m_SwitchDistance;
    std::int32_t m_Level;  // 1 for the finest
};

}  // namespace Zelta::Mesh
