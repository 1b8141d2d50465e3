#pragma once
// The base of every shape a primitive part is made of; a shape's kind is its run-time type.

namespace Zelta::Mesh {

class zePrimitiveDataDesc {
public:
    virtual ~zePrimitiveDataDesc() = default;
};

}  // namespace Zelta::Mesh
