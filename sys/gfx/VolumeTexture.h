#pragma once
#include "sys/gfx/BaseTexture.h"

namespace sys::gfx {

// Slices front (w = 0) to back, each with row 0 at the top.
class IVolumeTexture : public IBaseTexture {
public:
    virtual HRESULT GetLevelDesc(std::uint32_t level, VolumeDesc* desc) = 0;
    virtual HRESULT LockBox(std::uint32_t level, LockedBox* locked, const Box* box, std::uint32_t flags) = 0;
    virtual HRESULT UnlockBox(std::uint32_t level) = 0;
};

}  // namespace sys::gfx
