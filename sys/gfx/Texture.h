/*
 * A 2-D texture seen as a chain of numbered levels, each of which can be described, locked in
 * place or handed out as a surface.
 */
#pragma once
#include "sys/gfx/BaseTexture.h"
#include "sys/gfx/Surface.h"

namespace sys::gfx {

class ITexture : public IBaseTexture {
public:
    virtual HRESULT GetLevelDesc(std::uint32_t level, SurfaceDesc* desc) = 0;
    virtual HRESULT GetSurfaceLevel(std::uint32_t level, ISurface** surface) = 0;
    virtual HRESULT LockRect(std::uint32_t level, LockedRect* locked, const Rect* rect, std::uint32_t flags) = 0;
    virtual HRESULT UnlockRect(std::uint32_t level) = 0;
};

}  // namespace sys::gfx
