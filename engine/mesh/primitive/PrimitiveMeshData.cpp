/*
 * Turns a mesh description into a list of parts plus copy, grid and pass settings, and regenerates
 * their geometry on request. The constructor only copies settings and sizes the lists. Build then
 * settles which terrain to use, has the vertices of cylinder parts written, and hands over to
 * BuildBuffers, so the order terrain, geometry, buffers must hold. The remaining methods read or
 * change parts by index, and differ in whether a bad index yields zero or null or falls back to
 * the first part.
 */
#include "engine/mesh/primitive/PrimitiveMeshData.h"

#include <algorithm>

#include "engine/core/EngineError.h"
#include "engine/core/EventBits.h"
#include "engine/mesh/primitive/CylinderDesc.h"
#include "engine/mesh/primitive/DescPrimitiveMeshData.h"
#include "engine/mesh/primitive/PrimitiveGeometry.h"
#include "engine/project/MeshDesc.h"
#include "engine/terrain/TerrainManager.h"

namespace Zelta::Mesh {

namespace {

// The sign is tested before the cast to an unsigned type. With a count of 0 nothing is in range,
// so callers need no separate test for an empty list.
bool InRange(std::int32_t index, std::size_t count) { return index >= 0 && static_cast<std::size_t>(index) < count; }

}  // namespace

zePrimitiveMeshData::zePrimitiveMeshData(const zeDescPrimitiveMeshData* descriptor) {
    // Without a descriptor the members keep their in-class defaults, so there are no parts and the
    // part getters answer 0 or null.
    if (!descriptor) {
        ShowEngineError(L"PrimitiveMeshData constructor error");
        MarkConstructionFailed();
        return;
    }
    zeProcess::m_Name = descriptor->name;
    m_Position = descriptor->position;
    m_Rotation = descriptor->rotation;
    // These three are held as plain pointers, so the objects must outlive their use here.
    m_SceneEventManager = descriptor->sceneEventManager;
    m_MeshDesc = descriptor->meshDesc;
    m_GivenTerrain = descriptor->terrain;
    if (const MeshDesc* desc = m_MeshDesc) {
        m_CopyCount = desc->m_Copies;
        m_SectionsX = desc->m_SectionsX;
        m_SectionsY = desc->m_SectionsY;
        m_CopiesX = desc->m_CopiesX;
        m_CopiesY = desc->m_CopiesY;
        m_GridMode = desc->m_GridAligned;
        m_ScaleMin = desc->m_ScaleMin;
        m_ScaleMax = desc->m_ScaleMax;
        m_OrientationMin = desc->m_OrientationMin;
        m_OrientationMax = desc->m_OrientationMax;
        m_TagKind = desc->m_Kind;
        m_S1 = desc->m_S1;
        m_Hidden = desc->m_Hidden;
        m_S2 = desc->m_S2;
        m_S4 = desc->m_S4;
        m_S5 = desc->m_S5;
        m_F = desc->m_F;
        if (const MaterialDescriptionRecord* pass = desc->FirstPass()) {
            const std::array<std::int32_t, 5> values = pass->GetPassValues();
            std::copy(values.begin(), values.end(), m_PassValues.begin());
            const std::int32_t kind = pass->m_Kind;
            if (kind == 10 || kind == 12 || kind == 14) m_PresetGroupA = 1;
            if (kind == 11 || kind == 17) m_PresetGroupB = 1;
            // Must come after the copy above, since it overwrites the first three values; the last
            // two stay as the pass gave them.
            if (kind == 18 || kind == 19) {
                m_PassValues[0] = 1;
                m_PassValues[1] = 5;
                m_PassValues[2] = 6;
            }
        }
        // In grid mode the copies come from the placements in each cell, so a description asking
        // for 50 copies still ends with a count of 1.
        if (m_GridMode == 1) m_CopyCount = 1;
        // A grid or copy count below one would leave nothing to place; one copy is the least.
        m_CopyCount = std::max(m_CopyCount, 1);
        // These also guard the cell sizes computed below: a negative count cast to size_t would
        // ask for an enormous allocation.
        m_SectionsX = std::max(m_SectionsX, 1);
        m_SectionsY = std::max(m_SectionsY, 1);
        m_CopiesX = std::max(m_CopiesX, 1);
        m_CopiesY = std::max(m_CopiesY, 1);
    }
    // A null description makes no part and uses up no index: from A, null, B, the part for B gets
    // index 1.
    for (const zePrimitiveDesc* description : descriptor->parts) {
        if (!description) continue;
        // Each part takes the value of the mesh description's part of the same index.
        const std::size_t index = m_Parts.size();
        const std::int32_t value0 =
            m_MeshDesc && index < m_MeshDesc->m_PartList.size() ? m_MeshDesc->m_PartList[index]->m_Value : 0;
        // Parts are allocated singly, so a pointer from GetPart stays valid while the list grows.
        m_Parts.push_back(std::make_unique<zePrimitiveMeshDataBasePart>(*description, value0));
    }
    // With 4 x 3 sections and 5 x 2 copies this gives 12 cells of 10 placements each.
    if (m_GridMode == 1) {
        m_GridCells.resize(static_cast<std::size_t>(m_SectionsX) * static_cast<std::size_t>(m_SectionsY));
        for (zeGridCell& cell : m_GridCells)
            cell.placements.resize(static_cast<std::size_t>(m_CopiesX) * static_cast<std::size_t>(m_CopiesY));
    }
}

// The derived class is already destroyed at this point, so virtual calls made during the dispatch
// resolve no further down than this class, whose own members are still alive.
zePrimitiveMeshData::~zePrimitiveMeshData() { Dispatch(ZE_EVENT_SHUTDOWN); }

int zePrimitiveMeshData::Build(std::int32_t flag) {
    // Looked up on every build, so that a terrain made or deleted since the last one counts.
    bool reachesGround = false;
    for (const auto& part : m_Parts)
        for (const zePrimitiveDataDesc* shape : part->description.shapes)
            if (const auto* cylinder = dynamic_cast<const zeCylinderDesc*>(shape); cylinder && cylinder->reachesGround)
                reachesGround = true;
    // A given terrain wins over the scene's. When no cylinder reaches the ground the pointer is
    // cleared, so none is left over from an earlier build.
    m_Terrain = !reachesGround ? nullptr : m_GivenTerrain ? m_GivenTerrain : Terrain::FindSceneTerrain();
    for (auto& part : m_Parts) {
        if (part->description.shapes.empty()) continue;
        // The first shape alone decides whether the part is generated here, while the ground scan
        // above looks at all shapes. A null first shape fails the cast and is skipped too.
        if (!dynamic_cast<const zeCylinderDesc*>(part->description.shapes.front())) continue;
        BuildCylinderMesh(flag, *this, *part);
    }
    BuildBuffers(flag);
    return 1;
}

// With three parts, both -1 and 7 give part 0; PartAt gives null for them.
zePrimitiveMeshDataBasePart* zePrimitiveMeshData::PartOrFirst(std::int32_t index) const {
    if (m_Parts.empty()) return nullptr;
    return InRange(index, m_Parts.size()) ? m_Parts[static_cast<std::size_t>(index)].get() : m_Parts.front().get();
}

zePrimitiveMeshDataBasePart* zePrimitiveMeshData::GetPart(std::int32_t index) { return PartAt(index); }

zePrimitiveMeshDataBasePart* zePrimitiveMeshData::PartAt(std::int32_t index) const {
    return InRange(index, m_Parts.size()) ? m_Parts[static_cast<std::size_t>(index)].get() : nullptr;
}

std::int32_t zePrimitiveMeshData::GetPartVertexCount(std::int32_t part) const {
    const zePrimitiveMeshDataBasePart* p = PartAt(part);
    return p ? p->vertexCount : 0;
}

std::int32_t zePrimitiveMeshData::GetPartTriangleCount(std::int32_t part, std::int32_t level) const {
    const zePrimitiveMeshDataBasePart* p = PartAt(part);
    if (!p || !InRange(level, p->levelParts.size())) return 0;
    return p->levelParts[static_cast<std::size_t>(level)].triangleCount;
}

const BoundingBox* zePrimitiveMeshData::GetPartBoundingBox(std::int32_t part) const {
    zePrimitiveMeshDataBasePart* p = PartOrFirst(part);
    return p ? &p->box : nullptr;
}

const Vec3* zePrimitiveMeshData::GetPartCentre(std::int32_t part) const {
    zePrimitiveMeshDataBasePart* p = PartOrFirst(part);
    return p ? &p->centre : nullptr;
}

Vec3* zePrimitiveMeshData::GetPartPosition(Vec3* out, std::int32_t) const {
    *out = Vec3{};
    return out;
}

std::int32_t zePrimitiveMeshData::GetPartValue0(std::int32_t part) const {
    const zePrimitiveMeshDataBasePart* p = PartAt(part);
    return p ? p->value0 : 0;
}

// Setters never fall back to the first part: a bad index changes nothing and returns 0.
int zePrimitiveMeshData::SetPartValue0(std::int32_t part, std::int32_t value) {
    zePrimitiveMeshDataBasePart* p = PartAt(part);
    if (!p) return 0;
    p->value0 = value;
    return 1;
}

float zePrimitiveMeshData::GetPartValue1(std::int32_t part) const {
    const zePrimitiveMeshDataBasePart* p = PartAt(part);
    return p ? p->value1 : 0.0f;
}

int zePrimitiveMeshData::SetPartValue1(std::int32_t part, float value) {
    zePrimitiveMeshDataBasePart* p = PartAt(part);
    if (!p) return 0;
    p->value1 = value;
    return 1;
}

float zePrimitiveMeshData::GetPartValue2(std::int32_t part) const {
    const zePrimitiveMeshDataBasePart* p = PartAt(part);
    return p ? p->value2 : 0.0f;
}

int zePrimitiveMeshData::SetPartValue2(std::int32_t part, float value) {
    zePrimitiveMeshDataBasePart* p = PartAt(part);
    if (!p) return 0;
    p->value2 = value;
    return 1;
}

// Points into the part's own vector, so resizing that vector invalidates it; null until vertices
// exist.
zeMeshVertex* zePrimitiveMeshData::GetPartVertices(std::int32_t part) {
    zePrimitiveMeshDataBasePart* p = PartOrFirst(part);
    return p && !p->vertices.empty() ? p->vertices.data() : nullptr;
}

const std::uint16_t* zePrimitiveMeshData::GetPartIndices(std::int32_t part, std::int32_t level) {
    zePrimitiveMeshDataBasePart* p = PartOrFirst(part);
    if (!p || p->levelParts.empty()) return nullptr;
    // A bad part index also forces the last level, even if the level itself is valid: with three
    // levels, part 9 and level 0 give level 2 of the first part. GetPartTriangleCount returns 0
    // for such a part index.
    if (!InRange(part, m_Parts.size()) || !InRange(level, p->levelParts.size()))
        level = static_cast<std::int32_t>(p->levelParts.size()) - 1;
    const zeLODPart& lod = p->levelParts[static_cast<std::size_t>(level)];
    return lod.indices.empty() ? nullptr : lod.indices.data();
}

int zePrimitiveMeshData::SetPosition(float x, float y, float z) {
    m_Position = {x, y, z};
    return 1;
}

int zePrimitiveMeshData::SetRotation(float yaw, float pitch, float roll) {
    m_Rotation = {yaw, pitch, roll};
    return 1;
}

// Accepts 0 to 4. The preset groups were derived in the constructor and are not recomputed here.
int zePrimitiveMeshData::SetPassValue(std::int32_t index, std::int32_t value) {
    if (!InRange(index, m_PassValues.size())) return 0;
    m_PassValues[static_cast<std::size_t>(index)] = value;
    return 1;
}

}  // namespace Zelta::Mesh
