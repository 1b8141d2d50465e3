/*
 * Gives cube textures their interface as a thin layer: descriptions and surfaces come from the
 * shared base, locks go straight to the storage, and the face value is passed on unchanged.
 */
#pragma once
#include "sys/gfx/TextureObject.h"

namespace sys::gfx {

class CubeTextureObject final : public TextureObjectBase<ICubeTexture> {
public:
    using TextureObjectBase::TextureObjectBase;
    D3DRESOURCETYPE GetType() const override { return D3DRTYPE_CUBETEXTURE; }
    // Takes no face, so one description has to stand for all six.
    HRESULT GetLevelDesc(std::uint32_t level, SurfaceDesc* desc) override { return Desc(level, desc); }
    HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, std::uint32_t level, ISurface** surface) override {
        return Surface(face, level, surface);
    }
    HRESULT LockRect(D3DCUBEMAP_FACES face, std::uint32_t level, LockedRect* locked, const Rect* rect,
                     std::uint32_t flags) override {
        return storage_->LockRect(face, level, locked, rect, flags);
    }
    HRESULT UnlockRect(D3DCUBEMAP_FACES face, std::uint32_t level) override { return storage_->Unlock(face, level); }
};

}  // namespace sys::gfx
