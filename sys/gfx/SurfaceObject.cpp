/*
 * Describes one 2-D image held in a TextureStorage and hands out its device and container. With a
 * container, every count goes to the texture, so the two live and die together; without one, the
 * object counts for itself and deletes itself at zero.
 */
#include "sys/gfx/SurfaceObject.h"

#include "sys/gfx/DeviceBase.h"

namespace sys::gfx {

// storage_ can read own_ here because own_ is declared before it and so is initialised first.
SurfaceObject::SurfaceObject(std::unique_ptr<TextureStorage> own) : own_(std::move(own)), storage_(own_.get()) {}

SurfaceObject::SurfaceObject(IBaseTexture* container, TextureStorage& storage, std::uint32_t face, std::uint32_t level)
    : storage_(&storage), container_(container), face_(face), level_(level) {}

std::uint32_t SurfaceObject::AddRef() {
    if (container_) return container_->AddRef();
    return ++refs_;
}

std::uint32_t SurfaceObject::Release() {
    // Dropping the texture's last reference may destroy this surface too, so no member is touched
    // after the call.
    if (container_) return container_->Release();
    const std::uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
}

HRESULT SurfaceObject::GetDevice(IDevice** device) {
    if (!device) return D3DERR_INVALIDCALL;
    *device = storage_->device;
    if (!*device) return D3DERR_INVALIDCALL;
    (*device)->AddRef();
    return S_OK;
}

HRESULT SurfaceObject::GetDesc(SurfaceDesc* desc) const {
    if (!desc) return D3DERR_INVALIDCALL;
    desc->Format = storage_->format;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = storage_->usage;
    desc->Pool = storage_->pool;
    desc->MultiSampleType = storage_->multiSample;
    desc->MultiSampleQuality = 0;
    desc->Width = storage_->LevelWidth(level_);
    desc->Height = storage_->LevelHeight(level_);
    return S_OK;
}

HRESULT SurfaceObject::GetContainer(IBaseTexture** texture) {
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = container_;
    if (!container_) return D3DERR_INVALIDCALL;
    container_->AddRef();
    return S_OK;
}

}  // namespace sys::gfx
