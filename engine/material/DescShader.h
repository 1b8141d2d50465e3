#pragma once
// Creates a shader ("zeShader") from a path, or from the resource of that id when it is 0 or
// more.
#include <cstdint>
#include <string>

#include "engine/core/Parameters.h"

namespace Zelta {

// Where a shader's resource is looked up; null is the program's own resource table, the only
// one there is.
using zeModuleHandle = const void*;

class zeDescShader : public zeIParameters {
public:
    zeDescShader(std::wstring name, std::wstring path, std::int32_t resourceId = -1, zeModuleHandle module = nullptr)
        : m_Name(std::move(name)), m_Path(std::move(path)), m_ResourceId(resourceId), m_Module(module) {}

    const std::wstring& GetName() const override { return m_Name; }

    std::wstring m_Name;
    std::wstring m_Path;
    std::int32_t m_ResourceId;
    zeModuleHandle m_Module;
};

}  // namespace Zelta
