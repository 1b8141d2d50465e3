#pragma once
// The creation record of "zeBillboard".
#include <string>
#include <vector>

#include "engine/core/Parameters.h"

namespace Zelta {
struct MeshDesc;
}

namespace Zelta::Mesh {

class zeDescBillboard : public zeIParameters {
public:
    zeDescBillboard(const std::wstring& name, const std::wstring& material, MeshDesc* meshDescription,
                    std::vector<std::wstring> laterPasses = {})
        : m_Name(name), m_Material(material), m_MeshDescription(meshDescription), m_LaterPasses(std::move(laterPasses)) {}
    const std::wstring& GetName() const override { return m_Name; }

    std::wstring m_Name;
    std::wstring m_Material;
    MeshDesc* m_MeshDescription;  // not owned; may be null
    // The materials of the render passes after the first, in pass order.
    std::vector<std::wstring> m_LaterPasses;
};

}  // namespace Zelta::Mesh
