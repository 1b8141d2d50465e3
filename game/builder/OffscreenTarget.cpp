/*
 * Draws to a texture instead of the screen and brings the result back to the CPU. Create makes the
 * surfaces, a zeOffscreenScope redirects the device while the caller draws, and ReadRows then
 * copies the picture through the system-memory surface. The target owns its surfaces until
 * Release, while a scope only borrows the target, which must therefore outlive it.
 */
#include "game/builder/OffscreenTarget.h"

#include <cstring>

#include "sys/gfx/Device.h"
#include "sys/gfx/Surface.h"
#include "sys/gfx/Texture.h"

int zeOffscreenTarget::Create(sys::gfx::IDevice* device, std::int32_t width, std::int32_t height) {
    using namespace sys::gfx;
    // Releasing first lets Create be called again for another size; invalid arguments then leave
    // the target empty.
    Release();
    if (!device || width <= 0 || height <= 0) return 0;
    const auto w = static_cast<std::uint32_t>(width), h = static_cast<std::uint32_t>(height);
    // Each step runs only if the one before it succeeded. Any failure releases what was already
    // made, so no half-built target remains.
    if (FAILED(device->CreateTexture(w, h, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &m_Texture)) ||
        FAILED(m_Texture->GetSurfaceLevel(0, &m_Surface)) ||
        FAILED(device->CreateDepthStencilSurface(w, h, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, true, &m_Depth))) {
        Release();
        return 0;
    }
    // Its failure is only seen when reading back: the last picture then stays.
    device->CreateOffscreenPlainSurface(w, h, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &m_Copy);
    m_Width = width;
    m_Height = height;
    return 1;
}

void zeOffscreenTarget::Release() {
    sys::gfx::SafeRelease(m_Copy);
    sys::gfx::SafeRelease(m_Depth);
    sys::gfx::SafeRelease(m_Surface);
    sys::gfx::SafeRelease(m_Texture);
    m_Width = m_Height = 0;
}

bool zeOffscreenTarget::ReadRows(sys::gfx::IDevice* device, std::vector<std::uint32_t>& pixels) const {
    using namespace sys::gfx;
    LockedRect locked;
    // GetRenderTargetData needs a system-memory surface of the same size and format, which is how
    // Create makes m_Copy.
    if (!device || !m_Surface || !m_Copy || FAILED(device->GetRenderTargetData(m_Surface, m_Copy)) ||
        FAILED(m_Copy->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
        return false;
    const auto width = static_cast<std::size_t>(m_Width);
    // Resized only once the lock has succeeded, so a failed read keeps the caller's previous
    // picture.
    pixels.resize(width * static_cast<std::size_t>(m_Height));
    // Rows are copied singly because the pitch may exceed width * 4. At width 100 and pitch 512,
    // row 2 is read from byte 1024 and written at element 200.
    for (std::int32_t y = 0; y < m_Height; ++y)
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * width,
                    static_cast<const std::uint8_t*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch,
                    width * 4);
    m_Copy->UnlockRect();
    return true;
}

zeOffscreenScope::zeOffscreenScope(sys::gfx::IDevice* device, const zeOffscreenTarget& target) : m_Device(device) {
    // Both getters add a reference, which keeps the old surfaces alive until the destructor
    // releases them. The device is used unchecked, so it must not be null.
    m_Device->GetRenderTarget(0, &m_Target);
    m_Device->GetDepthStencilSurface(&m_Depth);
    m_Device->GetViewport(&m_Viewport);
    m_Device->SetRenderTarget(0, target.GetSurface());
    m_Device->SetDepthStencilSurface(target.GetDepth());
    sys::gfx::Viewport viewport;
    viewport.Width = static_cast<std::uint32_t>(target.GetWidth());
    viewport.Height = static_cast<std::uint32_t>(target.GetHeight());
    m_Device->SetViewport(&viewport);
}

zeOffscreenScope::~zeOffscreenScope() {
    m_Device->SetRenderTarget(0, m_Target);
    m_Device->SetDepthStencilSurface(m_Depth);
    sys::gfx::SafeRelease(m_Target);
    sys::gfx::SafeRelease(m_Depth);
    // The viewport goes last because in Direct3D 9 setting render target 0 resets it to the full
    // target.
    m_Device->SetViewport(&m_Viewport);
}
