#pragma once
// The creation record of "zeBonesMeshData": one level of one part of a skinned mesh.
#include <string>
#include <vector>

#include "engine/core/Parameters.h"
#include "engine/mesh/MeshDataPartRecord.h"

namespace Zelta {
struct MeshDesc;
}

namespace Zelta::Mesh {

class zeDescBonesMeshData : public zeIParameters {
public:
    zeDescBonesMeshData(const std::wstring& name, const std::vector<zeMeshDataPartRecord>& parts, MeshDesc* userData,
                        float switchDistance)
        : m_Name(name), m_Parts(parts), m_UserData(userData), m_SwitchDistance(switchDistance) {}
    const std::wstring& GetName() const override { return m_Name; }

    std::wstring m_Name;
    std::vector<zeMeshDataPartRecord> m_Parts;  // copies: one per file of the level
    MeshDesc* m_UserData;                       // not owned
    float m_SwitchDistance;
};

}  // namespace Zelta::Mesh
