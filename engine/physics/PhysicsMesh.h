#pragma once
#include <cstdint>
#include <vector>

#include "engine/physics/Physics.h"

namespace Zelta {

// A static rigid body shaped by a triangle mesh.
class zeIPhysicsMesh : public virtual zeIPhysics {
public:
    // New positions for the same number of vertices (packed triples in the simulation's z-up
    // order, as the element's z-up copy holds them); the triangles stay. 0 when refused.
    virtual int SetVertices(const float*) { return 1; }
    // The number of vertices SetVertices takes.
    virtual std::int32_t GetVertexCount() const { return 0; }
};

namespace Physics {

// The mesh keeps its own copies of the vertices and of the triangles, the triangles with 32-bit
// indices and their winding turned, since exchanging y and z mirrors it.
class zePhysicsMesh : public zeIPhysicsMesh, public zePhysics {
public:
    // Null arrays, counts that are not positive, an index count that is no multiple of 3, an
    // index outside the vertices or a position that is not finite.
    static bool IsValidMesh(const float* vertices, std::int32_t vertexCount, const std::uint16_t* indices,
                            std::int32_t indexCount);

    std::int32_t GetVertexCount() const override { return static_cast<std::int32_t>(m_Vertices.size() / 3); }
    std::int32_t GetIndexCount() const { return static_cast<std::int32_t>(m_Indices.size()); }
    const std::vector<float>& GetVertices() const { return m_Vertices; }
    // Per triangle the first, third and second index of the caller's triple.
    const std::vector<std::uint32_t>& GetIndices() const { return m_Indices; }

protected:
    // From a zeDescMesh.
    explicit zePhysicsMesh(const zeIParameters* descriptor);

    std::vector<float> m_Vertices;
    std::vector<std::uint32_t> m_Indices;
};

}  // namespace Physics
}  // namespace Zelta
