#pragma once
#include "sys/gfx/Object.h"

namespace sys::gfx {

class IVertexDeclaration : public IObject {
public:
    // elements null: *count receives the number of elements including the end marker.
    virtual HRESULT GetDeclaration(VertexElement* elements, std::uint32_t* count) const = 0;
};

}  // namespace sys::gfx
