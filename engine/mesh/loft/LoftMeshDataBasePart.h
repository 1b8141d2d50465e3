#pragma once
// One strand of a loft mesh data: a copy of its description, its swept vertices and one triangle
// list per level of detail. A level's state (carry, cursor, ring pair) is the sweep's bookkeeping.
#include <cstdint>
#include <vector>

#include "engine/core/MathHelpers.h"
#include "engine/mesh/loft/LoftDesc.h"
#include "engine/core/MeshVertex.h"

namespace Zelta {
struct MeshDesc;
}  // namespace Zelta

namespace Zelta::Mesh {

struct zeLoftLODPart {
    std::int32_t builtTriangles = 0;
    std::int32_t drawnTriangles = 0;  // the built count unless a visible step limit is set
    std::vector<std::uint16_t> indices;
    float carry = 0.0f;
    std::int32_t cursor = 0;
    std::int32_t currentRing = 0;
    std::int32_t nextRing = 0;
};

struct zeLoftMeshDataBasePart {
    explicit zeLoftMeshDataBasePart(const zeLoftDesc& description) : desc(description) {}

    zeLoftDesc desc;
    Vec3 centre{0, 0, 0};
    std::int32_t value = -1;
    std::int32_t vertexCount = 0;
    BoundingBox box{};
    Vec3 partCentre{0, 0, 0};  // strands are never re-centred
    std::vector<zeMeshVertex> vertices;
    MeshDesc* meshDesc = nullptr;
    float value1 = 1.0f, value2 = 1.0f;
    std::vector<zeLoftLODPart> levels;
};

}  // namespace Zelta::Mesh
