#pragma once
// A vertex or pixel shader: its GLSL text and the separable GL program made from it.
#include <string>

#include "sys/gfx/PixelShader.h"
#include "sys/gfx/RefCounted.h"
#include "sys/gfx/VertexShader.h"

namespace sys::gfx {

class DeviceBase;

struct ShaderCore {
    DeviceBase* device = nullptr;
    bool pixel = false;
    std::string source;
    unsigned glProgram = 0;
};

void ForgetShaderCore(ShaderCore& core);

template <class Interface, bool Pixel>
class ShaderObject final : public RefCounted<Interface> {
public:
    ShaderObject(DeviceBase* device, std::string source) {
        core.device = device;
        core.pixel = Pixel;
        core.source = std::move(source);
    }
    ~ShaderObject() override { ForgetShaderCore(core); }
    const std::string& GetSource() const override { return core.source; }

    ShaderCore core;
};

using VertexShaderObject = ShaderObject<IVertexShader, false>;
using PixelShaderObject = ShaderObject<IPixelShader, true>;

}  // namespace sys::gfx
