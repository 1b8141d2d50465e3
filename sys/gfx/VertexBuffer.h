#pragma once
#include "sys/gfx/Object.h"

namespace sys::gfx {

class IVertexBuffer : public IResource {
public:
    // Locks bytes [offset, offset + size) (size 0: to the end) and hands out their address.
    virtual HRESULT Lock(std::uint32_t offset, std::uint32_t size, void** data, std::uint32_t flags) = 0;
    virtual HRESULT Unlock() = 0;
    virtual HRESULT GetDesc(VertexBufferDesc* desc) const = 0;
};

}  // namespace sys::gfx
