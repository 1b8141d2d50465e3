/*
 * Clears and opens each frame on the graphics device, closes and presents it, and directs drawing
 * to one eye at a time for stereo. The setters supply the device and windows; without a device
 * BeginFrame returns 0, while EndFrame still returns 1. InitStereo must follow SetDevice and
 * SetWindow, since it passes both to the stereo driver, and precede SetStereoEye in mode 1, which
 * uses the handle it obtains.
 */
#include "engine/core/ZeltaPlatform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "sys/gfx/Device.h"
#include "sys/gfx/WindowTarget.h"

namespace Zelta {
namespace {
// Truncated toward zero, low 8 bits kept; a value no integer can hold counts as 0.
std::uint32_t ColourByte(float value) {
    if (!std::isfinite(value) || std::fabs(value) >= 2147483648.0f) return 0;
    // Channels outside 0 to 255 wrap instead of saturating: 300.0 gives 44 and -1.0 gives 255.
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(value)) & 0xFFu;
}
}  // namespace

int ZeltaPlatform::BeginFrame(int clearTarget) {
    if (!m_Device) return 0;
    float red, green, blue, alpha;
    GetClearColor(red, green, blue, alpha);
    // Red 255, green 128, blue 0 and alpha 255 pack to 0xFFFF8000.
    const sys::gfx::D3DCOLOR colour =
        ColourByte(alpha) << 24 | ColourByte(red) << 16 | ColourByte(green) << 8 | ColourByte(blue);
    const std::uint32_t flags =
        clearTarget ? (sys::gfx::D3DCLEAR_TARGET | sys::gfx::D3DCLEAR_ZBUFFER) : sys::gfx::D3DCLEAR_ZBUFFER;
    // Without rectangles Clear covers the current viewport, so a half left set by SetStereoEye
    // limits it.
    m_Device->Clear(0, nullptr, flags, colour, 1.0f, 0);
    return SUCCEEDED(m_Device->BeginScene()) ? 1 : 0;
}

int ZeltaPlatform::EndFrame(int present) {
    if (!m_Device) return 1;
    m_Device->EndScene();
    if (present) m_Device->Present(nullptr, nullptr, nullptr, nullptr);
    return 1;
}

int ZeltaPlatform::CloseWindow() {
    if (m_Window) m_Window->RequestClose();
    return 1;
}

int ZeltaPlatform::InitStereo() {
    if (!IsStereoDriver()) return 1;
    // The driver's answers are not checked: without it stereo stays side by side.
    m_StereoDriver.NvAPI_Stereo_CreateHandleFromIUnknown(m_Device, &m_StereoHandle);
    m_StereoDriver.NvAPI_Stereo_GetEyeSeparation(m_StereoHandle, &m_StereoEyeSeparation);
    const auto window = static_cast<std::uint64_t>(reinterpret_cast<std::intptr_t>(m_Window));
    const auto message = static_cast<std::uint64_t>(static_cast<std::int64_t>(m_StereoMessageId));
    m_StereoDriver.NvAPI_Stereo_SetNotificationMessage(m_StereoHandle, window, message);
    return 1;
}

int ZeltaPlatform::SetStereoEye(std::int32_t eye) {
    // Stored before the check, so the eye is kept even while stereo is off.
    m_StereoEye = eye;
    if (!IsStereoEnabled()) return 1;
    if (GetStereoMode() == 0) {
        // Side by side: the second eye draws into the left half, the first into the right.
        const std::uint32_t half = static_cast<std::uint32_t>(std::max(GetWidth(), 0) / 2);
        sys::gfx::Viewport viewport;
        // At width 1920 eye 2 starts at 0 and any other value at 960, both 960 wide.
        viewport.X = eye == 2 ? 0 : half;
        viewport.Y = 0;
        viewport.Width = half;
        viewport.Height = static_cast<std::uint32_t>(std::max(GetHeight(), 0));
        viewport.MinZ = 0.0f;
        viewport.MaxZ = 1.0f;
        if (m_Device) {
            m_Device->SetViewport(&viewport);
            m_Device->SetRenderState(sys::gfx::D3DRS_CLIPPING, 1);
        }
    } else if (GetStereoMode() == 1) {
        // Here any value but 1 selects the second eye, unlike the viewport branch.
        m_StereoDriver.NvAPI_Stereo_SetActiveEye(m_StereoHandle, eye == 1 ? 1 : 2);
    }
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
