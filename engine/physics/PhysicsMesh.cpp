/*
 * Checks a mesh descriptor and copies its arrays; a wrong descriptor or an array that fails the
 * check marks the construction as failed and leaves both copies empty.
 */
#include "engine/physics/PhysicsMesh.h"

#include <cmath>

#include "engine/core/EngineError.h"
#include "engine/physics/DescMesh.h"

namespace Zelta::Physics {

bool zePhysicsMesh::IsValidMesh(const float* vertices, std::int32_t vertexCount, const std::uint16_t* indices,
                                std::int32_t indexCount) {
    // Pointers and counts are settled before the loops below read through them. Seven indices are
    // refused, since they leave a triangle incomplete.
    if (!vertices || !indices || vertexCount <= 0 || indexCount <= 0 || indexCount % 3 != 0) return false;
    for (std::int32_t i = 0; i < vertexCount * 3; ++i)
        if (!std::isfinite(vertices[i])) return false;
    for (std::int32_t i = 0; i < indexCount; ++i)
        if (indices[i] >= vertexCount) return false;
    return true;
}

zePhysicsMesh::zePhysicsMesh(const zeIParameters* descriptor) : zePhysics(descriptor) {
    const auto* record = dynamic_cast<const zeDescMesh*>(descriptor);
    if (!record) {
        ShowEngineError(L"PhysicsMesh constructor error");
        MarkConstructionFailed();
        return;
    }
    if (!IsValidMesh(record->m_Vertices, record->m_VertexCount, record->m_Indices, record->m_IndexCount)) {
        MarkConstructionFailed();
        return;
    }
    m_Vertices.assign(record->m_Vertices, record->m_Vertices + record->m_VertexCount * 3);
    m_Indices.reserve(static_cast<std::size_t>(record->m_IndexCount));
    // Swapping the last two corners reverses the winding: a caller's 4, 5, 6 is stored as 4, 6, 5.
    // The step of three relies on the multiple checked above.
    for (std::int32_t i = 0; i < record->m_IndexCount; i += 3) {
        m_Indices.push_back(record->m_Indices[i]);
        m_Indices.push_back(record->m_Indices[i + 2]);
        m_Indices.push_back(record->m_Indices[i + 1]);
    }
}

}  // namespace Zelta::Physics
