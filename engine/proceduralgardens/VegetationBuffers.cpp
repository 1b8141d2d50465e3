/*
 * Makes and frees the Direct3D buffers behind the vegetation meshes; each create call drops the
 * earlier buffers first and returns memory still locked, so the caller must fill it and then
 * unlock.
 */
#include "engine/proceduralgardens/VegetationBuffers.h"

#include "sys/gfx/Object.h"

namespace Zelta::ProceduralGardens {

using namespace sys::gfx;

void VegetationBuffers::Release() {
    SafeRelease(declaration);
    SafeRelease(indices);
    SafeRelease(stream0);
    SafeRelease(stream1);
}

std::uint16_t* VegetationBuffers::CreateIndices(IDevice* device, std::uint32_t bytes) {
    SafeRelease(indices);
    if (FAILED(device->CreateIndexBuffer(bytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices)))
        return nullptr;
    void* memory = nullptr;
    if (FAILED(indices->Lock(0, 0, &memory, 0))) return nullptr;
    return static_cast<std::uint16_t*>(memory);
}

void* VegetationBuffers::CreateStreams(IDevice* device, std::uint32_t bytes0, std::uint32_t bytes1, int locked) {
    SafeRelease(stream0);
    SafeRelease(stream1);
    // If the second stream fails, the first stays in its member until Release or the next call
    // frees it.
    if (FAILED(device->CreateVertexBuffer(bytes0, D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &stream0)) ||
        FAILED(device->CreateVertexBuffer(bytes1, D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &stream1)))
        return nullptr;
    void* memory = nullptr;
    // Any value of `locked` other than 0 picks stream1.
    if (FAILED((locked == 0 ? stream0 : stream1)->Lock(0, 0, &memory, 0))) return nullptr;
    return memory;
}

}  // namespace Zelta::ProceduralGardens
