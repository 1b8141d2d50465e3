#pragma once
#include <cstdint>
#include <vector>

#include "engine/physics/DescPhysics.h"

namespace Zelta::Physics {

// Creates a triangle mesh ("zePhysicsMesh"): packed position triples in the simulation's z-up
// order and 16-bit indices, three a triangle. The record copies the arrays it is given (counts
// that are not positive copy nothing), so a queued creation outlives the caller's arrays.
class zeDescMesh : public zeDescPhysics {
public:
    zeDescMesh(std::wstring name, const float* vertices, std::int32_t vertexCount, const std::uint16_t* indices,
               std::int32_t indexCount, float mass, std::uint8_t dynamic, zeINode* linkedNode)
        : zeDescPhysics(std::move(name), mass, dynamic, linkedNode), m_VertexCount(vertexCount), m_IndexCount(indexCount) {
        if (vertices && vertexCount > 0) {
            m_VertexCopy.assign(vertices, vertices + static_cast<std::size_t>(vertexCount) * 3);
            m_Vertices = m_VertexCopy.data();
        }
        if (indices && indexCount > 0) {
            m_IndexCopy.assign(indices, indices + indexCount);
            m_Indices = m_IndexCopy.data();
        }
    }
    zeDescMesh(const zeDescMesh&) = delete;
    zeDescMesh& operator=(const zeDescMesh&) = delete;

    const float* m_Vertices = nullptr;
    std::int32_t m_VertexCount;
    const std::uint16_t* m_Indices = nullptr;
    std::int32_t m_IndexCount;

private:
    std::vector<float> m_VertexCopy;
    std::vector<std::uint16_t> m_IndexCopy;
};

}  // namespace Zelta::Physics
