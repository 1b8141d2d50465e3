#pragma once
// The render target of one water pass: a square A8R8G8B8 texture, its level-0 surface, a D16
// depth surface and the viewport over them. A target that cannot be made stays empty and its
// pass is skipped.
#include <cstdint>

#include "sys/gfx/Types.h"

namespace sys::gfx {
class IDevice;
class ITexture;
class ISurface;
}  // namespace sys::gfx

namespace Zelta::Water {

struct zeWaterTarget {
    sys::gfx::ITexture* texture = nullptr;
    sys::gfx::ISurface* surface = nullptr;
    sys::gfx::ISurface* depth = nullptr;
    sys::gfx::Viewport viewport;

    // Everything or nothing: a partial target is released again.
    bool Create(sys::gfx::IDevice* device, std::uint32_t size);
    void Release();
    bool IsReady() const { return texture && surface && depth; }
};

}  // namespace Zelta::Water
