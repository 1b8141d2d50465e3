/*
 * Adds read access to a shader's source text to the reference-counted base.
 */
#pragma once
#include <string>

#include "sys/gfx/Object.h"

namespace sys::gfx {

class IPixelShader : public IObject {
public:
    virtual const std::string& GetSource() const = 0;
};

}  // namespace sys::gfx
