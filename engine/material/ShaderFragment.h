#pragma once
// What a material binds when its description names no shader: a copy of the description and no
// program, so that the device draws with its fixed-function pipeline.
#include <cstdint>
#include <string>

#include "engine/core/EventManager.h"
#include "engine/core/MaterialDescription.h"
#include "engine/core/Process.h"
#include "engine/material/Shader.h"

namespace Zelta::Material {

class zeShaderFragment : public zeIShader, public zeProcess, public zeEventManager {
public:
    // From a zeDescShaderFragment; without one the fragment reports it and is not built.
    explicit zeShaderFragment(const zeIParameters* descriptor);
    ~zeShaderFragment() override;

    const std::wstring& GetName() const override { return m_Name; }
    int Apply(std::uint32_t unused) override;

    const zeMaterialDescription& GetDescription() const { return m_Description; }

protected:
    zeMaterialDescription m_Description;
};

}  // namespace Zelta::Material
