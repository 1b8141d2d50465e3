/*
 * Presents a TextureStorage through the texture interfaces: the object owns the storage and
 * answers size, level and lock calls from it. Level surfaces are made when first asked for, kept
 * in a table and handed out again on later requests. A surface works on the same storage as its
 * texture, so both see the same pixels and lock state.
 */
#pragma once
// Texture, cube texture and volume texture: thin faces over one TextureStorage.
#include <memory>
#include <vector>

#include "sys/gfx/CubeTexture.h"
#include "sys/gfx/RefCounted.h"
#include "sys/gfx/SurfaceObject.h"
#include "sys/gfx/Texture.h"
#include "sys/gfx/TextureStorage.h"
#include "sys/gfx/VolumeTexture.h"

namespace sys::gfx {

HRESULT GetStorageDevice(TextureStorage& storage, IDevice** device);

// The common part: storage and the level surfaces made on first request.
template <class Interface>
class TextureObjectBase : public RefCounted<Interface> {
public:
    // The storage must not be null, since it is read at once to size the table: one empty slot per
    // face and level.
    explicit TextureObjectBase(std::unique_ptr<TextureStorage> storage) : storage_(std::move(storage)) {
        surfaces_.resize(static_cast<std::size_t>(storage_->Faces()) * storage_->levels);
    }
    // The body runs before the members are destroyed, so the surfaces go while the storage they
    // refer to still exists.
    ~TextureObjectBase() override {
        for (SurfaceObject* s : surfaces_) delete s;
    }
    HRESULT GetDevice(IDevice** device) override { return GetStorageDevice(*storage_, device); }
    std::uint32_t GetLevelCount() const override { return storage_->levels; }
    TextureStorage& Storage() override { return *storage_; }

protected:
    HRESULT Surface(std::uint32_t face, std::uint32_t level, ISurface** surface) {
        if (!surface) return D3DERR_INVALIDCALL;
        *surface = nullptr;
        if (!storage_->Valid(face, level)) return D3DERR_INVALIDCALL;
        // Slots run level by level within a face: with 5 levels, face 2 level 1 is slot 11.
        SurfaceObject*& s = surfaces_[face * storage_->levels + level];
        if (!s) s = new SurfaceObject(this, *storage_, face, level);
        // The caller gets its own reference and must release it; the table's pointer stays for the
        // next request.
        s->AddRef();
        *surface = s;
        return S_OK;
    }
    HRESULT Desc(std::uint32_t level, SurfaceDesc* desc) {
        if (!desc || level >= storage_->levels) return D3DERR_INVALIDCALL;
        desc->Format = storage_->format;
        // The description is of one level, hence a surface and not the texture's own type.
        desc->Type = D3DRTYPE_SURFACE;
        desc->Usage = storage_->usage;
        desc->Pool = storage_->pool;
        desc->MultiSampleType = D3DMULTISAMPLE_NONE;
        desc->MultiSampleQuality = 0;
        desc->Width = storage_->LevelWidth(level);
        desc->Height = storage_->LevelHeight(level);
        return S_OK;
    }

    std::unique_ptr<TextureStorage> storage_;
    std::vector<SurfaceObject*> surfaces_;
};

class TextureObject final : public TextureObjectBase<ITexture> {
public:
    using TextureObjectBase::TextureObjectBase;
    D3DRESOURCETYPE GetType() const override { return D3DRTYPE_TEXTURE; }
    HRESULT GetLevelDesc(std::uint32_t level, SurfaceDesc* desc) override { return Desc(level, desc); }
    HRESULT GetSurfaceLevel(std::uint32_t level, ISurface** surface) override { return Surface(0, level, surface); }
    HRESULT LockRect(std::uint32_t level, LockedRect* locked, const Rect* rect, std::uint32_t flags) override {
        return storage_->LockRect(0, level, locked, rect, flags);
    }
    HRESULT UnlockRect(std::uint32_t level) override { return storage_->Unlock(0, level); }
};

}  // namespace sys::gfx
