/*
 * Presents a block of buffer storage as an index buffer resource. Lock and Unlock go straight to
 * the storage, which also supplies the usage, pool and size that GetDesc reports; the index format
 * is kept here and stays fixed for the object's life.
 */
#pragma once
#include "sys/gfx/BufferStorage.h"
#include "sys/gfx/IndexBuffer.h"
#include "sys/gfx/RefCounted.h"

namespace sys::gfx {

class IndexBufferObject final : public RefCounted<IIndexBuffer> {
public:
    IndexBufferObject(DeviceBase* device, std::uint32_t size, std::uint32_t usage, D3DFORMAT format, D3DPOOL pool)
        : storage(device, size, usage, pool), format(format) {}

    HRESULT GetDevice(IDevice** device) override;
    D3DRESOURCETYPE GetType() const override { return D3DRTYPE_INDEXBUFFER; }
    HRESULT Lock(std::uint32_t offset, std::uint32_t size, void** data, std::uint32_t flags) override {
        return storage.Lock(offset, size, data, flags);
    }
    HRESULT Unlock() override { return storage.Unlock(); }
    HRESULT GetDesc(IndexBufferDesc* desc) const override {
        if (!desc) return D3DERR_INVALIDCALL;
        desc->Format = format;
        desc->Type = D3DRTYPE_INDEXBUFFER;
        desc->Usage = storage.usage;
        desc->Pool = storage.pool;
        // Size counts bytes, not indices: 300 16-bit indices report 600.
        desc->Size = static_cast<std::uint32_t>(storage.bytes.size());
        return S_OK;
    }
    // Formats other than D3DFMT_INDEX32 count as two bytes.
    unsigned IndexSize() const { return format == D3DFMT_INDEX32 ? 4u : 2u; }

    BufferStorage storage;
    const D3DFORMAT format;
};

}  // namespace sys::gfx
