#pragma once
#include "sys/gfx/Object.h"

namespace sys::gfx {

class TextureStorage;

class IBaseTexture : public IResource {
public:
    virtual std::uint32_t GetLevelCount() const = 0;
    // The device's own view of the texels; not for callers outside the device.
    virtual TextureStorage& Storage() = 0;
};

}  // namespace sys::gfx
