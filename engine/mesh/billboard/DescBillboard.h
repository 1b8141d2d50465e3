#pragma once
// The creation record of "zeBillboard".
#include <string>

#include "engine/core/Parameters.h"

namespace Zelta {
struct MeshDesc;
}

namespace Zelta::Mesh {

class zeDescBillboard : public zeIParameters {
public:
    zeDescBillboard(const std::wstring& name, const std::wstring& material, MeshDesc* meshDescription)
        : m_Name(name), m_Material(material), m_MeshDescription(meshDescription) {}
    const std::wstring& GetName() const override { return m_Name; }

    std::wstring m_Name;
    std::wstring m_Material;
    MeshDesc* m_MeshDescription;  // not owned; may be null
};

}  // namespace Zelta::Mesh
