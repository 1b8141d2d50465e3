/*
 * Implements IVertexBuffer over a BufferStorage, which does the locking and holds usage, pool and
 * bytes; the object itself adds only the FVF code, and GetDesc answers from both.
 */
#pragma once
#include "sys/gfx/BufferStorage.h"
#include "sys/gfx/RefCounted.h"
#include "sys/gfx/VertexBuffer.h"

namespace sys::gfx {

class VertexBufferObject final : public RefCounted<IVertexBuffer> {
public:
    VertexBufferObject(DeviceBase* device, std::uint32_t size, std::uint32_t usage, std::uint32_t fvf, D3DPOOL pool)
        : storage(device, size, usage, pool), fvf_(fvf) {}

    HRESULT GetDevice(IDevice** device) override;
    D3DRESOURCETYPE GetType() const override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT Lock(std::uint32_t offset, std::uint32_t size, void** data, std::uint32_t flags) override {
        return storage.Lock(offset, size, data, flags);
    }
    HRESULT Unlock() override { return storage.Unlock(); }
    HRESULT GetDesc(VertexBufferDesc* desc) const override {
        if (!desc) return D3DERR_INVALIDCALL;
        desc->Format = D3DFMT_UNKNOWN;  // D3DFMT_VERTEXDATA
        desc->Type = D3DRTYPE_VERTEXBUFFER;
        desc->Usage = storage.usage;
        desc->Pool = storage.pool;
        // Read from the storage rather than kept from the constructor, so bytes must hold the
        // buffer's full length for this to be right.
        desc->Size = static_cast<std::uint32_t>(storage.bytes.size());
        desc->FVF = fvf_;
        return S_OK;
    }

    BufferStorage storage;

private:
    std::uint32_t fvf_;
};

}  // namespace sys::gfx
