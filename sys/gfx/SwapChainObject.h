#pragma once
// A swap chain: a back buffer (a render-target surface) and, when asked for, its depth surface,
// shown in a window on Present.
#include "sys/gfx/RefCounted.h"
#include "sys/gfx/SurfaceObject.h"
#include "sys/gfx/SwapChain.h"

namespace sys::gfx {

class DeviceBase;

class SwapChainObject final : public RefCounted<ISwapChain> {
public:
    SwapChainObject(DeviceBase* device, const PresentParameters& parameters, SurfaceObject* backBuffer,
                    SurfaceObject* depth)
        : device(device), parameters(parameters), backBuffer(backBuffer), depth(depth) {}
    ~SwapChainObject() override;

    HRESULT Present(const Rect* source, const Rect* dest, std::uint32_t flags) override;
    HRESULT GetBackBuffer(std::uint32_t index, D3DBACKBUFFER_TYPE type, ISurface** surface) override;
    HRESULT GetDepthStencilSurface(ISurface** surface) override;
    HRESULT GetPresentParameters(PresentParameters* out) const override;

    DeviceBase* device;
    PresentParameters parameters;
    SurfaceObject* backBuffer;
    SurfaceObject* depth;
};

}  // namespace sys::gfx
