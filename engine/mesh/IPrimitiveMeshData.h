#pragma once
// The geometry of one material group of a primitive, as its entity and the editor reach it.
#include <cstdint>

#include "engine/mesh/MeshData.h"
#include "engine/mesh/MeshVertex.h"

namespace Zelta::Mesh {

struct zePrimitiveMeshDataBasePart;

class zeIPrimitiveMeshData : public zeIMeshData {
public:
    // 0: first build (allocate vertices, levels, indices and buffers); bit 0 set: rebuild the
    // vertices in place from the current shape descriptions.
    virtual int Build(std::int32_t flag) = 0;
    // The first part's when out of range.
    virtual zeMeshVertex* GetPartVertices(std::int32_t part) = 0;
    // Out-of-range part: the first part's; out-of-range level: the coarsest level's.
    virtual const std::uint16_t* GetPartIndices(std::int32_t part, std::int32_t level) = 0;
    virtual int SetPosition(float x, float y, float z) = 0;
    virtual int SetRotation(float yaw, float pitch, float roll) = 0;
    // Null when out of range.
    virtual zePrimitiveMeshDataBasePart* GetPart(std::int32_t index) = 0;
};

}  // namespace Zelta::Mesh
