// The device side both vegetation mesh data share: two dynamic vertex streams, a 16-bit index
// buffer and a declaration.
#pragma once

#include <cstdint>

#include "sys/gfx/Device.h"

namespace Zelta::ProceduralGardens {

struct VegetationBuffers {
    sys::gfx::IVertexBuffer* stream0 = nullptr;
    sys::gfx::IVertexBuffer* stream1 = nullptr;
    sys::gfx::IIndexBuffer* indices = nullptr;
    sys::gfx::IVertexDeclaration* declaration = nullptr;

    void Release();
    // A new index buffer of `bytes`, locked; null when it could not be made or locked.
    std::uint16_t* CreateIndices(sys::gfx::IDevice* device, std::uint32_t bytes);
    // New streams of the given sizes with stream `locked` (0 or 1) locked; null on any failure.
    void* CreateStreams(sys::gfx::IDevice* device, std::uint32_t bytes0, std::uint32_t bytes1, int locked);
};

}  // namespace Zelta::ProceduralGardens
