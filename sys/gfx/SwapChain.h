#pragma once
#include "sys/gfx/Object.h"
#include "sys/gfx/Surface.h"

namespace sys::gfx {

// A back buffer (with its own depth surface when asked for) shown in one window.
class ISwapChain : public IObject {
public:
    virtual HRESULT Present(const Rect* source, const Rect* dest, std::uint32_t flags) = 0;
    virtual HRESULT GetBackBuffer(std::uint32_t index, D3DBACKBUFFER_TYPE type, ISurface** surface) = 0;
    // The depth surface made with the swap chain (EnableAutoDepthStencil), with a reference added.
    virtual HRESULT GetDepthStencilSurface(ISurface** surface) = 0;
    virtual HRESULT GetPresentParameters(PresentParameters* parameters) const = 0;
};

}  // namespace sys::gfx
