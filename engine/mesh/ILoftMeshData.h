#pragma once
// The geometry of one material group of a loft, as its entity reaches it.
#include <cstdint>

#include "engine/mesh/MeshData.h"
#include "engine/mesh/MeshVertex.h"

namespace Zelta::Mesh {

class zeILoftMeshData : public zeIMeshData {
public:
    // Flags bit 0 clear: first build (allocate, index, fill buffers); set: rewrite the vertices
    // in place. Step -1 sweeps every ring, else the one ring at that path step.
    virtual int BuildLoftMesh(std::int32_t flags, std::int32_t step) = 0;
    // Draw only the rings up to this path step.
    virtual int SetVisibleStepLimit(std::int32_t limit) = 0;
    virtual std::int32_t GetVisibleStepLimit() const = 0;
    // Out-of-range strand: strand 0's; out-of-range level: the last level's.
    virtual const std::uint16_t* GetPartLODIndices(std::int32_t strand, std::int32_t level) = 0;
    // 0 when out of range.
    virtual std::int32_t GetPartDrawnTriangleCount(std::int32_t strand, std::int32_t level) const = 0;
    // Strand 0's when out of range.
    virtual zeMeshVertex* GetPartVertices(std::int32_t strand) = 0;
    virtual std::int32_t GetMaxLevel() const = 0;
    virtual int SetMaxLevel(std::int32_t level) = 0;
    virtual std::int32_t IsReady() const = 0;
};

}  // namespace Zelta::Mesh
