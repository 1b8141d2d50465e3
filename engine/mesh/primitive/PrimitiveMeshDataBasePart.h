#pragma once
// One part of a primitive mesh data: its description, its generated vertices (centred on the
// part's own box after the buffers are filled) and its per-level triangle lists.
#include <cstdint>
#include <vector>

#include "engine/core/MathHelpers.h"
#include "engine/mesh/LODPart.h"
#include "engine/core/MeshVertex.h"
#include "engine/mesh/primitive/PrimitiveDesc.h"

namespace Zelta::Mesh {

struct zePrimitiveMeshDataBasePart {
    explicit zePrimitiveMeshDataBasePart(const zePrimitiveDesc& description_, std::int32_t value0_ = 0)
        : description(description_), value0(value0_) {}

    zePrimitiveDesc description;
    Vec3 position{};
    std::int32_t vertexCount = 0;
    BoundingBox box{};  // relative to the centre
    Vec3 centre{};
    std::vector<zeMeshVertex> vertices;
    std::int32_t value0 = 0;
    float value1 = 1.0f;
    float value2 = 1.0f;
    std::vector<zeLODPart> levelParts;
};

}  // namespace Zelta::Mesh
