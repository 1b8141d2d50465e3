/*
 * Copies the name and material description out of the descriptor, and turns Apply and destruction
 * into render and shutdown events.
 */
#include "engine/material/ShaderFragment.h"

#include "engine/core/EngineError.h"
#include "engine/material/DescShaderFragment.h"

namespace Zelta::Material {

zeShaderFragment::zeShaderFragment(const zeIParameters* descriptor) {
    const auto* record = dynamic_cast<const zeDescShaderFragment*>(descriptor);
    // Also taken for a null descriptor; the name and description then keep their defaults.
    if (!record) {
        ShowEngineError(L"ShaderFragment constructor error");
        MarkConstructionFailed();
        return;
    }
    m_Name = record->m_Name;
    m_Description = record->m_Description;
}

zeShaderFragment::~zeShaderFragment() { Dispatch(ZE_EVENT_SHUTDOWN); }

int zeShaderFragment::Apply(std::uint32_t) {
    Dispatch(ZE_EVENT_RENDER);
    return 1;
}

}  // namespace Zelta::Material
