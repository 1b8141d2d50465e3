#pragma once
// A surface: a standalone one (render target, depth-stencil, off-screen plain, back buffer) owns
// its storage and count; a level of a texture shares the texture's count, as the surfaces we
// stand in for do, so holding either keeps both alive.
#include <memory>

#include "sys/gfx/BaseTexture.h"
#include "sys/gfx/Surface.h"
#include "sys/gfx/TextureStorage.h"

namespace sys::gfx {

class SurfaceObject final : public ISurface {
public:
    // Standalone.
    explicit SurfaceObject(std::unique_ptr<TextureStorage> own);
    // A level of a texture (the texture owns this object).
    SurfaceObject(IBaseTexture* container, TextureStorage& storage, std::uint32_t face, std::uint32_t level);

    std::uint32_t AddRef() override;
    std::uint32_t Release() override;
    HRESULT GetDevice(IDevice** device) override;
    D3DRESOURCETYPE GetType() const override { return D3DRTYPE_SURFACE; }
    HRESULT GetDesc(SurfaceDesc* desc) const override;
    HRESULT LockRect(LockedRect* locked, const Rect* rect, std::uint32_t flags) override {
        return storage_->LockRect(face_, level_, locked, rect, flags);
    }
    HRESULT UnlockRect() override { return storage_->Unlock(face_, level_); }
    HRESULT GetContainer(IBaseTexture** texture) override;

    TextureStorage& Storage() { return *storage_; }
    std::uint32_t Face() const { return face_; }
    std::uint32_t Level() const { return level_; }
    std::uint32_t Width() const { return storage_->LevelWidth(level_); }
    std::uint32_t Height() const { return storage_->LevelHeight(level_); }
    D3DFORMAT Format() const { return storage_->format; }

    ~SurfaceObject() override = default;

private:
    std::unique_ptr<TextureStorage> own_;
    TextureStorage* storage_;
    IBaseTexture* container_ = nullptr;
    std::uint32_t face_ = 0, level_ = 0;
    std::uint32_t refs_ = 1;
};

}  // namespace sys::gfx
