#pragma once
#include "sys/gfx/Object.h"

namespace sys::gfx {

// 16-bit (D3DFMT_INDEX16) or 32-bit (D3DFMT_INDEX32) indices.
class IIndexBuffer : public IResource {
public:
    virtual HRESULT Lock(std::uint32_t offset, std::uint32_t size, void** data, std::uint32_t flags) = 0;
    virtual HRESULT Unlock() = 0;
    virtual HRESULT GetDesc(IndexBufferDesc* desc) const = 0;
};

}  // namespace sys::gfx
