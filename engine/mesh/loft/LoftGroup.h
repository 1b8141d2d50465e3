#pragma once
// The switches of one material group of a loft.
#include <cstdint>

#include "engine/core/MathHelpers.h"

namespace Zelta::Mesh {

class zeILoftGroup {
public:
    virtual ~zeILoftGroup() = default;
    virtual int SetCastsShadow(std::int32_t on) = 0;
    virtual std::int32_t GetCastsShadow() const = 0;
    // Vertex shader constant c3 of the group's draws when x is not -1.
    virtual int SetConstant(float x, float y, float z, float w) = 0;
    virtual const Vec4& GetConstant() const = 0;
};

}  // namespace Zelta::Mesh
