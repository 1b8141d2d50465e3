#pragma once
// Drawing off screen: a GL device on an EGL context of a given size with an A8R8G8B8 back buffer
// and a D24S8 depth surface, and reading a render target back as 0xAARRGGBB, row 0 at the top.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "sys/gfx/Device.h"
#include "sys/gfx/EglContextProvider.h"
#include "sys/gfx/GLDevice.h"

namespace sys::gfx::testing {

// Null when the provider has no context or the device cannot be made; the caller releases it.
inline IDevice* CreateOffscreenDevice(EglContextProvider& provider, std::uint32_t width, std::uint32_t height) {
    if (!provider.IsValid()) return nullptr;
    PresentParameters pp;
    pp.BackBufferWidth = width;
    pp.BackBufferHeight = height;
    pp.BackBufferFormat = D3DFMT_A8R8G8B8;
    pp.EnableAutoDepthStencil = true;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    IDevice* device = nullptr;
    return GLDevice::Create(&provider, &pp, &device) == S_OK ? device : nullptr;
}

inline std::vector<std::uint32_t> ReadSurfacePixels(IDevice* device, ISurface* target) {
    SurfaceDesc desc;
    target->GetDesc(&desc);
    ISurface* copy = nullptr;
    EXPECT_EQ(
        device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy, nullptr),
        S_OK);
    std::vector<std::uint32_t> pixels(desc.Width * desc.Height);
    if (!copy) return pixels;
    EXPECT_EQ(device->GetRenderTargetData(target, copy), S_OK);
    LockedRect locked;
    EXPECT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), S_OK);
    for (std::uint32_t y = 0; y < desc.Height; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch;
        for (std::uint32_t x = 0; x < desc.Width; ++x) {
            const std::uint8_t* p = row + x * 4;  // B, G, R, A
            pixels[y * desc.Width + x] = D3DCOLOR_ARGB(p[3], p[2], p[1], p[0]);
        }
    }
    copy->UnlockRect();
    copy->Release();
    return pixels;
}

inline std::vector<std::uint32_t> ReadBackBufferPixels(IDevice* device) {
    ISurface* back = nullptr;
    EXPECT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), S_OK);
    if (!back) return {};
    std::vector<std::uint32_t> pixels = ReadSurfacePixels(device, back);
    back->Release();
    return pixels;
}

}  // namespace sys::gfx::testing
