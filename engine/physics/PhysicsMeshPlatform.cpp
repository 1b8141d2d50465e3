/*
 * Gives the checked mesh copies to ODE as a static triangle shape and lets their positions be
 * replaced later, with the same triangles.
 */
#include "engine/physics/PhysicsMeshPlatform.h"

#include <ode/ode.h>

#include <cmath>


namespace Zelta::Physics {

static_assert(sizeof(dTriIndex) == sizeof(std::uint32_t), "the triangles are kept with 32-bit indices");

namespace {
constexpr int kVertexStride = 3 * sizeof(float);
constexpr int kTriangleStride = 3 * sizeof(dTriIndex);
}  // namespace

zePhysicsMeshPlatform::zePhysicsMeshPlatform(const zeIParameters* descriptor) : zePhysicsMesh(descriptor) {
    if (!IsConstructed()) return;
    if (!World() || !Space()) {
        MarkConstructionFailed();
        return;
    }
    m_Data = dGeomTriMeshDataCreate();
    // The library keeps pointers into both vectors instead of copying them, so they must neither
    // reallocate nor go away while m_Data is in use.
    dGeomTriMeshDataBuildSingle(m_Data, m_Vertices.data(), kVertexStride, GetVertexCount(), m_Indices.data(),
                                GetIndexCount(), kTriangleStride);
    // A mesh never carries a body, whatever it was asked.
    Attach(dCreateTriMesh(Space(), m_Data, nullptr, nullptr, nullptr), &m_Packet, nullptr);
}

// Started here because a base destructor could no longer reach the Release override.
zePhysicsMeshPlatform::~zePhysicsMeshPlatform() { Teardown(); }

void zePhysicsMeshPlatform::Release() {
    if (m_Data) dGeomTriMeshDataDestroy(m_Data);
    m_Data = nullptr;
}

int zePhysicsMeshPlatform::SetVertices(const float* vertices) {
    if (!vertices) return 0;
    // Every float is checked before the first is copied, so a refused call leaves the old shape
    // whole. The caller must supply three floats for each existing vertex.
    for (std::size_t i = 0; i < m_Vertices.size(); ++i)
        if (!std::isfinite(vertices[i])) return 0;
    m_Vertices.assign(vertices, vertices + m_Vertices.size());
    if (!m_Data || !m_Geometry) return 1;
    dGeomTriMeshDataBuildSingle(m_Data, m_Vertices.data(), kVertexStride, GetVertexCount(), m_Indices.data(),
                                GetIndexCount(), kTriangleStride);
    dGeomTriMeshSetData(m_Geometry, m_Data);
    return 1;
}

}  // namespace Zelta::Physics
