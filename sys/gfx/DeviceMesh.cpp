/*
 * Turns mesh data held in memory into device buffers and draws it one attribute id at a time.
 * Create checks the data, copies it, makes the declaration and both buffers, then fills them, and
 * the caller receives the mesh only if each step succeeded. DrawSubset walks the attribute table
 * in the kept copy and binds the declaration and buffers again for each range it draws.
 */
#include "sys/gfx/DeviceMesh.h"

#include <cstring>

namespace sys::gfx {

DeviceMesh::DeviceMesh(IDevice* device) : device_(device) { device_->AddRef(); }

DeviceMesh::~DeviceMesh() {
    SafeRelease(vertices_);
    SafeRelease(indices_);
    SafeRelease(declaration_);
    SafeRelease(device_);
}

HRESULT DeviceMesh::Create(IDevice* device, const MeshData& data, D3DPOOL pool, std::unique_ptr<DeviceMesh>& out) {
    // The vertex bytes must match exactly: 24 vertices with a stride of 32 need 768 bytes.
    if (!device || data.vertexCount == 0 || data.indices.empty() || data.vertexCount > MeshData::kMaxVertices ||
        data.vertices.size() != std::size_t(data.vertexCount) * data.layout.stride)
        return D3DERR_INVALIDCALL;
    // An early return below destroys this partly built mesh, whose destructor releases what was
    // created so far, and out keeps its old content.
    std::unique_ptr<DeviceMesh> mesh(new DeviceMesh(device));
    mesh->data_ = data;
    const std::vector<VertexElement> elements = data.layout.Declaration();
    HRESULT hr = device->CreateVertexDeclaration(elements.data(), &mesh->declaration_);
    if (FAILED(hr)) return hr;
    const auto vertexBytes = static_cast<std::uint32_t>(data.vertices.size());
    const auto indexBytes = static_cast<std::uint32_t>(data.indices.size() * 2);
    if (FAILED(
            hr = device->CreateVertexBuffer(vertexBytes, D3DUSAGE_WRITEONLY, data.layout.fvf, pool, &mesh->vertices_)))
        return hr;
    if (FAILED(hr = device->CreateIndexBuffer(indexBytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, pool, &mesh->indices_)))
        return hr;
    void* p = nullptr;
    if (FAILED(hr = mesh->vertices_->Lock(0, 0, &p, 0))) return hr;
    std::memcpy(p, data.vertices.data(), vertexBytes);
    mesh->vertices_->Unlock();
    if (FAILED(hr = mesh->indices_->Lock(0, 0, &p, 0))) return hr;
    std::memcpy(p, data.indices.data(), indexBytes);
    mesh->indices_->Unlock();
    out = std::move(mesh);
    return S_OK;
}

HRESULT DeviceMesh::DrawSubset(std::uint32_t attribId) {
    for (const AttributeRange& range : data_.attributeTable) {
        if (range.attribId != attribId || range.faceCount == 0) continue;
        HRESULT hr = device_->SetVertexDeclaration(declaration_);
        if (SUCCEEDED(hr)) hr = device_->SetStreamSource(0, vertices_, 0, data_.layout.stride);
        if (SUCCEEDED(hr)) hr = device_->SetIndices(indices_);
        // Ranges count faces but the device counts indices, so faceStart 4 begins at index 12.
        if (SUCCEEDED(hr))
            hr = device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, range.vertexStart, range.vertexCount,
                                               range.faceStart * 3, range.faceCount);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

}  // namespace sys::gfx
