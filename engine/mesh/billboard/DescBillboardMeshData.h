#pragma once
// The creation record of "zeBillboardMeshData".
#include <cstdint>
#include <string>

#include "engine/core/Parameters.h"

namespace Zelta {
struct MeshDesc;
}

namespace Zelta::Mesh {

class zeDescBillboardMeshData : public zeIParameters {
public:
    zeDescBillboardMeshData(const std::wstring& name, std::int32_t screenSpace, MeshDesc* meshDescription)
        : m_Name(name), m_ScreenSpace(screenSpace), m_MeshDescription(meshDescription) {}
    const std::wstring& GetName() const override { return m_Name; }

    std::wstring m_Name;
    std::int32_t m_ScreenSpace;
    MeshDesc* m_MeshDescription;  // not owned; may be null
};

}  // namespace Zelta::Mesh
