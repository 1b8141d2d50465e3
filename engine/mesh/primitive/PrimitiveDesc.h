#pragma once
// One part of a primitive: its shapes, its levels of detail and its material. Shapes and levels
// are shared with the caller, who keeps them alive as long as the primitive may be rebuilt.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/mesh/primitive/PrimitiveDataDesc.h"
#include "engine/mesh/primitive/PrimitiveLODDesc.h"

namespace Zelta::Mesh {

class zePrimitiveDesc {
public:
    // Texture coordinate kinds; any other value maps the world's x and z.
    static constexpr std::int32_t kUVAroundAlong = 1;
    static constexpr std::int32_t kUVAlongAround = 2;

    zePrimitiveDesc(std::wstring name_, std::vector<zePrimitiveDataDesc*> shapes_,
                    std::vector<zePrimitiveLODDesc*> levels_, std::wstring materialName_, std::int32_t uvKind_)
        : name(std::move(name_)),
          shapes(std::move(shapes_)),
          levels(std::move(levels_)),
          materialName(std::move(materialName_)),
          uvKind(uvKind_) {}
    virtual ~zePrimitiveDesc() = default;
    zePrimitiveDesc(const zePrimitiveDesc&) = default;
    zePrimitiveDesc& operator=(const zePrimitiveDesc&) = default;

    std::wstring name;
    std::vector<zePrimitiveDataDesc*> shapes;  // drawing and joining order; not owned
    std::vector<zePrimitiveLODDesc*> levels;   // nearest first, at least one; not owned
    std::wstring materialName;
    std::int32_t uvKind;
};

}  // namespace Zelta::Mesh
