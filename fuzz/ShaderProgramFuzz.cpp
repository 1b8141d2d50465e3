// A shader program file from any bytes, as a material hands it to the device: the first byte says
// vertex (bit 0 clear) or pixel, the rest is the program's text. It compiles or is refused, on a
// real off-screen device, without reading outside the text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "sys/gfx/Device.h"
#include "sys/gfx/EglContextProvider.h"
#include "sys/gfx/GLDevice.h"
#include "sys/os/ErrorSink.h"

namespace {

class SilentSink final : public sys::os::IErrorSink {
public:
    sys::os::MessageResult Show(const sys::os::Message&) override { return sys::os::MessageResult::Ok; }
};

sys::gfx::IDevice* Device() {
    static sys::gfx::EglContextProvider provider(16, 16);
    static sys::gfx::IDevice* device = [] {
        sys::gfx::IDevice* made = nullptr;
        if (!provider.IsValid()) return made;
        sys::gfx::PresentParameters pp;
        pp.BackBufferWidth = pp.BackBufferHeight = 16;
        pp.BackBufferFormat = sys::gfx::D3DFMT_A8R8G8B8;
        sys::gfx::GLDevice::Create(&provider, &pp, &made);
        return made;
    }();
    return device;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static SilentSink sink;
    static sys::os::ScopedErrorSink silenced(sink);
    sys::gfx::IDevice* device = Device();
    if (!device || size == 0) return 0;
    // The text as the material's program file read gives it: the file's bytes, up to a first zero.
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) {
        sys::gfx::IPixelShader* shader = nullptr;
        if (SUCCEEDED(device->CreatePixelShader(text.c_str(), &shader)) != (shader != nullptr)) __builtin_trap();
        if (shader) shader->Release();
    } else {
        sys::gfx::IVertexShader* shader = nullptr;
        if (SUCCEEDED(device->CreateVertexShader(text.c_str(), &shader)) != (shader != nullptr)) __builtin_trap();
        if (shader) shader->Release();
    }
    return 0;
}
