/*
 * Presents a volume texture through the shared storage_ object, filling level descriptions from
 * its fields and per-level sizes and forwarding locks and unlocks to it.
 */
#pragma once
#include "sys/gfx/TextureObject.h"

namespace sys::gfx {

class VolumeTextureObject final : public TextureObjectBase<IVolumeTexture> {
public:
    using TextureObjectBase::TextureObjectBase;
    D3DRESOURCETYPE GetType() const override { return D3DRTYPE_VOLUMETEXTURE; }
    HRESULT GetLevelDesc(std::uint32_t level, VolumeDesc* desc) override {
        // A null desc or a level past the last is refused before anything is written; with 4
        // levels, level 3 is the last one accepted.
        if (!desc || level >= storage_->levels) return D3DERR_INVALIDCALL;
        desc->Format = storage_->format;
        desc->Type = D3DRTYPE_VOLUME;
        desc->Usage = storage_->usage;
        desc->Pool = storage_->pool;
        desc->Width = storage_->LevelWidth(level);
        desc->Height = storage_->LevelHeight(level);
        desc->Depth = storage_->LevelDepth(level);
        return S_OK;
    }
    HRESULT LockBox(std::uint32_t level, LockedBox* locked, const Box* box, std::uint32_t flags) override {
        return storage_->LockBox(level, locked, box, flags);
    }
    HRESULT UnlockBox(std::uint32_t level) override { return storage_->Unlock(0, level); }
};

}  // namespace sys::gfx
