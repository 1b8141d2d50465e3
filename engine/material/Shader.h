#pragma once
// A vertex or pixel program of ours, loaded once from its path or from a resource. The markers
// in the path decide both its kind ("vsh", "vso", "xvu": vertex; anything else: pixel) and how
// it loads ("vso", "pso", "xvu", "xpu": the compiled form; "vsh", "psh": the assembled form).
// Markers are case-sensitive: an upper-case extension matches none and loads nothing.
#include <cstdint>
#include <string>

#include "engine/core/EventManager.h"
#include "engine/core/Process.h"
#include "engine/material/DescShader.h"

namespace Zelta {

class zeIShader {
public:
    virtual ~zeIShader() = default;
    virtual const std::wstring& GetName() const = 0;
    // Binds the program on the device; the argument is not used.
    virtual int Apply(std::uint32_t unused) = 0;
};

namespace Material {

// True when the path marks a vertex program.
bool IsVertexShaderPath(const std::wstring& path);

class zeShader : public zeIShader, public zeProcess, public zeEventManager {
public:
    // From a zeDescShader; without one the shader reports it and is not built.
    explicit zeShader(const zeIParameters* descriptor);
    ~zeShader() override;

    const std::wstring& GetName() const override { return m_Name; }
    int Apply(std::uint32_t unused) override;

    const std::wstring& GetPath() const { return m_Path; }
    std::int32_t GetResourceId() const { return m_ResourceId; }
    zeModuleHandle GetModule() const { return m_Module; }

protected:
    std::wstring m_Path;
    std::int32_t m_ResourceId = -1;
    zeModuleHandle m_Module = nullptr;
};

}  // namespace Material
}  // namespace Zelta
