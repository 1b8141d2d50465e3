/*
 * Hands out a back buffer and depth surface with a reference added for the caller, and passes
 * Present to the device with the chain itself as the thing to show. The chain holds one reference
 * to each surface and drops it when destroyed.
 */
#include "sys/gfx/SwapChainObject.h"

#include "sys/gfx/DeviceBase.h"

namespace sys::gfx {

SwapChainObject::~SwapChainObject() {
    // The device forgets the chain first, while both surfaces still exist.
    if (device) device->ForgetSwapChain(*this);
    SafeRelease(backBuffer);
    SafeRelease(depth);
}

HRESULT SwapChainObject::Present(const Rect* source, const Rect* dest, std::uint32_t) {
    if (!device) return D3DERR_INVALIDCALL;
    return device->PresentChain(*this, source, dest, nullptr);
}

HRESULT SwapChainObject::GetBackBuffer(std::uint32_t index, D3DBACKBUFFER_TYPE, ISurface** surface) {
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (index != 0 || !backBuffer) return D3DERR_INVALIDCALL;
    backBuffer->AddRef();
    *surface = backBuffer;
    return S_OK;
}

HRESULT SwapChainObject::GetDepthStencilSurface(ISurface** surface) {
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = depth;
    if (!depth) return D3DERR_NOTFOUND;
    depth->AddRef();
    return S_OK;
}

HRESULT SwapChainObject::GetPresentParameters(PresentParameters* out) const {
    if (!out) return D3DERR_INVALIDCALL;
    *out = parameters;
    return S_OK;
}

}  // namespace sys::gfx
