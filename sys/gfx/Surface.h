#pragma once
#include "sys/gfx/Object.h"

namespace sys::gfx {

class IBaseTexture;

// A 2-D image: a level (or cube face level) of a texture, a render target, a depth-stencil
// surface or an off-screen plain surface.
class ISurface : public IResource {
public:
    virtual HRESULT GetDesc(SurfaceDesc* desc) const = 0;
    // rect null: the whole surface. Row 0 of the locked bits is the top row.
    virtual HRESULT LockRect(LockedRect* locked, const Rect* rect, std::uint32_t flags) = 0;
    virtual HRESULT UnlockRect() = 0;
    // The texture this surface is a level of (with a reference added); D3DERR_INVALIDCALL
    // for standalone surfaces.
    virtual HRESULT GetContainer(IBaseTexture** texture) = 0;
};

}  // namespace sys::gfx
