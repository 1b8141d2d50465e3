#pragma once
// The pass switches of one material group of a primitive; all off after construction.
#include <cstdint>

namespace Zelta::Mesh {

class zeIPrimitiveGroup {
public:
    virtual ~zeIPrimitiveGroup() = default;
    virtual int SetCastsShadow(std::int32_t on) = 0;
    virtual std::int32_t GetCastsShadow() const = 0;
    virtual int SetReflected(std::int32_t on) = 0;
    virtual std::int32_t GetReflected() const = 0;
    virtual int SetRefracted(std::int32_t on) = 0;
    virtual std::int32_t GetRefracted() const = 0;
};

}  // namespace Zelta::Mesh
