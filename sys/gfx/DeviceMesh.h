#pragma once
// A mesh on the device: its vertices and 16-bit indices in buffers, its declaration, and
// DrawSubset by attribute id over the attribute table.
#include <cstdint>
#include <memory>

#include "sys/gfx/Device.h"
#include "sys/gfx/MeshData.h"

namespace sys::gfx {

class DeviceMesh {
public:
    static HRESULT Create(IDevice* device, const MeshData& data, D3DPOOL pool, std::unique_ptr<DeviceMesh>& out);
    ~DeviceMesh();
    DeviceMesh(const DeviceMesh&) = delete;
    DeviceMesh& operator=(const DeviceMesh&) = delete;

    // Draws the faces of one attribute id (nothing, and S_OK, when the mesh has none).
    HRESULT DrawSubset(std::uint32_t attribId);

    const MeshData& Data() const { return data_; }
    IVertexBuffer* VertexBuffer() const { return vertices_; }
    IIndexBuffer* IndexBuffer() const { return indices_; }
    IVertexDeclaration* Declaration() const { return declaration_; }

private:
    explicit DeviceMesh(IDevice* device);

    IDevice* device_;
    MeshData data_;
    IVertexBuffer* vertices_ = nullptr;
    IIndexBuffer* indices_ = nullptr;
    IVertexDeclaration* declaration_ = nullptr;
};

}  // namespace sys::gfx
