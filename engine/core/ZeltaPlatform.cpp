#include "engine/core/ZeltaPlatform.h"

#include <cmath>

#include "sys/gfx/Device.h"

namespace Zelta {
namespace {
// Truncated toward zero, low 8 bits kept; a value no integer can hold counts as 0.
std::uint32_t ColourByte(float value) {
    if (!std::isfinite(value) || std::fabs(value) >= 2147483648.0f) return 0;
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(value)) & 0xFFu;
}
}  // namespace

int ZeltaPlatform::BeginFrame(int clearTarget) {
    if (!m_Device) return 0;
    float red, green, blue, alpha;
    GetClearColor(red, green, blue, alpha);
    const sys::gfx::D3DCOLOR colour =
        ColourByte(alpha) << 24 | ColourByte(red) << 16 | ColourByte(green) << 8 | ColourByte(blue);
    const std::uint32_t flags =
        clearTarget ? (sys::gfx::D3DCLEAR_TARGET | sys::gfx::D3DCLEAR_ZBUFFER) : sys::gfx::D3DCLEAR_ZBUFFER;
    m_Device->Clear(0, nullptr, flags, colour, 1.0f, 0);
    return SUCCEEDED(m_Device->BeginScene()) ? 1 : 0;
}

int ZeltaPlatform::EndFrame(int present) {
    if (!m_Device) return 1;
    m_Device->EndScene();
    if (present) m_Device->Present(nullptr, nullptr, nullptr, nullptr);
    return 1;
}

int ZeltaPlatform::SetStereoEye(std::int32_t eye) {
    m_StereoEye = eye;
    return 1;
}

int ZeltaPlatform::SetDevice(sys::gfx::IDevice* device) {
    m_Device = device;
    return 1;
}

int ZeltaPlatform::SetWindow(zeWindowHandle window) {
    m_Window = window;
    return 1;
}

int ZeltaPlatform::SetFrameWindow(zeWindowHandle window) {
    m_FrameWindow = window;
    return 1;
}

}  // namespace Zelta
