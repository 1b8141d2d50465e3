/*
 * Makes and frees the colour and depth objects a water pass renders into, both of one square size
 * so that they fit each other and the viewport.
 */
#include "engine/water/WaterTarget.h"

#include "sys/gfx/Device.h"

namespace Zelta::Water {

bool zeWaterTarget::Create(sys::gfx::IDevice* device, std::uint32_t size) {
    using namespace sys::gfx;
    Release();
    viewport = {0, 0, size, size, 0.0f, 1.0f};
    // The chain stops at the first failure, so GetSurfaceLevel is not called on a texture that was
    // never created.
    if (FAILED(
            device->CreateTexture(size, size, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture)) ||
        FAILED(texture->GetSurfaceLevel(0, &surface)) ||
        FAILED(device->CreateDepthStencilSurface(size, size, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, true, &depth))) {
        Release();
        return false;
    }
    return true;
}

void zeWaterTarget::Release() {
    // Depth first, then the surface before the texture it belongs to.
    sys::gfx::SafeRelease(depth);
    sys::gfx::SafeRelease(surface);
    sys::gfx::SafeRelease(texture);
}

}  // namespace Zelta::Water
