#pragma once
// Device buffer handling shared by the mesh data kinds that split their vertices into grid cells:
// cell -1 names the buffer of the whole mesh, cells past the list have no buffer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sys/gfx/Device.h"
#include "sys/gfx/IndexBuffer.h"
#include "sys/gfx/Object.h"
#include "sys/gfx/VertexBuffer.h"

namespace Zelta::Mesh::MeshBuffers {

inline sys::gfx::IVertexBuffer** CellSlot(sys::gfx::IVertexBuffer*& whole, std::vector<sys::gfx::IVertexBuffer*>& cells,
                                          std::int32_t cell) {
    if (cell < 0) return &whole;
    if (static_cast<std::size_t>(cell) >= cells.size()) return nullptr;
    return &cells[static_cast<std::size_t>(cell)];
}

inline sys::gfx::IVertexBuffer* CellBuffer(sys::gfx::IVertexBuffer* whole,
                                           const std::vector<sys::gfx::IVertexBuffer*>& cells, std::int32_t cell) {
    if (cell < 0) return whole;
    return static_cast<std::size_t>(cell) < cells.size() ? cells[static_cast<std::size_t>(cell)] : nullptr;
}

// Replaces the buffer in `slot` with a new write-only one and locks it whole; null on any failure.
inline void* CreateLockedVertexBuffer(sys::gfx::IDevice* device, sys::gfx::IVertexBuffer** slot, std::size_t bytes) {
    using namespace sys::gfx;
    if (!device || !slot) return nullptr;
    SafeRelease(*slot);
    if (FAILED(device->CreateVertexBuffer(static_cast<std::uint32_t>(bytes), D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED,
                                          slot)))
        return nullptr;
    void* memory = nullptr;
    if (FAILED((*slot)->Lock(0, 0, &memory, 0))) return nullptr;
    return memory;
}

inline std::uint16_t* CreateLockedIndexBuffer(sys::gfx::IDevice* device, sys::gfx::IIndexBuffer*& buffer,
                                              std::size_t bytes) {
    using namespace sys::gfx;
    if (!device) return nullptr;
    SafeRelease(buffer);
    if (FAILED(device->CreateIndexBuffer(static_cast<std::uint32_t>(bytes), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                         D3DPOOL_MANAGED, &buffer)))
        return nullptr;
    void* memory = nullptr;
    if (FAILED(buffer->Lock(0, 0, &memory, 0))) return nullptr;
    return static_cast<std::uint16_t*>(memory);
}

// Remakes one index buffer per level, each holding `copies` copies of that level's triangles; a level
// without triangles, or with more indices than one buffer takes, gets none.
template <typename TrianglesOf, typename WriteIndices>
void RemakeLevelIndexBuffers(sys::gfx::IDevice* device, std::vector<sys::gfx::IIndexBuffer*>& buffers,
                             std::size_t levelCount, std::int32_t copies, TrianglesOf trianglesOf, WriteIndices write) {
    using namespace sys::gfx;
    for (IIndexBuffer*& buffer : buffers) SafeRelease(buffer);
    buffers.assign(levelCount, nullptr);
    if (!device) return;
    for (std::size_t level = 0; level < levelCount; ++level) {
        const std::int64_t count = static_cast<std::int64_t>(copies) * trianglesOf(level) * 3;
        if (count <= 0 || count * 2 > 0x7FFFFFFF) continue;
        IIndexBuffer* buffer = nullptr;
        if (FAILED(device->CreateIndexBuffer(static_cast<std::uint32_t>(count * 2), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                             D3DPOOL_MANAGED, &buffer)))
            continue;
        buffers[level] = buffer;
        void* memory = nullptr;
        if (FAILED(buffer->Lock(0, 0, &memory, 0)) || !memory) continue;
        write(static_cast<std::int32_t>(level), static_cast<std::uint16_t*>(memory));
        buffer->Unlock();
    }
}

}  // namespace Zelta::Mesh::MeshBuffers
