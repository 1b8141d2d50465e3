/*
 * Fills a shader from its descriptor and passes binding and destruction on to subscribers as
 * render and shutdown events.
 */
#include "engine/material/Shader.h"

#include "engine/core/EngineError.h"

namespace Zelta::Material {

bool IsVertexShaderPath(const std::wstring& path) {
    return path.find(L"vsh") != std::wstring::npos || path.find(L"vso") != std::wstring::npos ||
           path.find(L"xvu") != std::wstring::npos;
}

zeShader::zeShader(const zeIParameters* descriptor) {
    const auto* record = dynamic_cast<const zeDescShader*>(descriptor);
    // The cast gives null both for a null descriptor and for one of another type.
    if (!record) {
        ShowEngineError(L"Shader constructor error");
        MarkConstructionFailed();
        return;
    }
    m_Name = record->m_Name;
    m_Path = record->m_Path;
    m_ResourceId = record->m_ResourceId;
    m_Module = record->m_Module;
}

// A derived destructor has already finished when subscribers hear this.
zeShader::~zeShader() { Dispatch(ZE_EVENT_SHUTDOWN); }

int zeShader::Apply(std::uint32_t) {
    Dispatch(ZE_EVENT_RENDER);
    return 1;
}

}  // namespace Zelta::Material
