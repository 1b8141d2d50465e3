#pragma once
#include "sys/gfx/BaseTexture.h"
#include "sys/gfx/Surface.h"

namespace sys::gfx {

// Six square faces in the order +X, -X, +Y, -Y, +Z, -Z, each with row 0 at the top.
class ICubeTexture : public IBaseTexture {
public:
    virtual HRESULT GetLevelDesc(std::uint32_t level, SurfaceDesc* desc) = 0;
    virtual HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, std::uint32_t level, ISurface** surface) = 0;
    virtual HRESULT LockRect(D3DCUBEMAP_FACES face, std::uint32_t level, LockedRect* locked, const Rect* rect,
                             std::uint32_t flags) = 0;
    virtual HRESULT UnlockRect(D3DCUBEMAP_FACES face, std::uint32_t level) = 0;
};

}  // namespace sys::gfx
