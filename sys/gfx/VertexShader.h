#pragma once
#include <string>

#include "sys/gfx/Object.h"

namespace sys::gfx {

class IVertexShader : public IObject {
public:
    // The GLSL text it was made from.
    virtual const std::string& GetSource() const = 0;
};

}  // namespace sys::gfx
