#pragma once
// Creates a shader fragment ("zeShaderFragment"): a copy of the material description it stands
// for.
#include <string>

#include "engine/core/MaterialDescription.h"
#include "engine/core/Parameters.h"

namespace Zelta {

class zeDescShaderFragment : public zeIParameters {
public:
    zeDescShaderFragment(std::wstring name, const zeMaterialDescription& description)
        : m_Name(std::move(name)), m_Description(description) {}

    const std::wstring& GetName() const override { return m_Name; }

    std::wstring m_Name;
    zeMaterialDescription m_Description;
};

}  // namespace Zelta
