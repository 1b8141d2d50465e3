#include "engine/mesh/loft/LoftMeshData.h"

#include <algorithm>
#include <cmath>

#include "engine/core/EngineError.h"
#include "engine/core/EventBits.h"
#include "engine/mesh/loft/DescLoftMeshData.h"
#include "engine/mesh/loft/LoftGeometry.h"
#include "engine/project/MeshDesc.h"
#include "engine/spline/Spline.h"
#include "engine/terrain/TerrainManager.h"

namespace Zelta::Mesh {

namespace {

bool InRange(std::int32_t index, std::size_t count) { return index >= 0 && static_cast<std::size_t>(index) < count; }

void Grow(BoundingBox& box, const Vec3& p) {
    box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z)};
    box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z)};
}

constexpr BoundingBox kEmptyBox{{1000000, 1000000, 1000000}, {-1000000, -1000000, -1000000}};

}  // namespace

zeLoftMeshData::zeLoftMeshData(const zeDescLoftMeshData* descriptor) {
    if (!descriptor) {
        ShowEngineError(L"LoftMeshData constructor error");
        MarkConstructionFailed();
        return;
    }
    zeProcess::m_Name = descriptor->name;
    m_Path = descriptor->path;
    m_MeshDesc = descriptor->meshDesc;
    if (const MeshDesc* desc = m_MeshDesc) {
        // Lofts place copies only; a scattering description still gets one copy.
        m_CopyCount = desc->gridAligned == 1 ? 1 : std::max(desc->copies, 1);
        m_VertexFormat = desc->tagKind;
    }
    for (const zeLoftDesc* strand : descriptor->strands) {
        if (!strand) continue;
        m_Strands.push_back(std::make_unique<zeLoftMeshDataBasePart>(*strand));
        m_Strands.back()->meshDesc = m_MeshDesc;
    }
    m_Ready = 1;
    m_VisibleStepLimit = m_Path ? m_Path->GetStepCount() - 1 : -1;
}

zeLoftMeshData::~zeLoftMeshData() { Dispatch(ZE_EVENT_SHUTDOWN); }

int zeLoftMeshData::BuildLoftMesh(std::int32_t flags, std::int32_t step) {
    if (m_Path) {
        if ((flags & kLoftRebuild) == 0) {
            m_Levels.clear();
            m_TotalVertices = 0;
        }
        // Looked up on every build, so that a terrain made or deleted since the last one counts.
        zeITerrain* terrain = nullptr;
        if (std::any_of(m_Strands.begin(), m_Strands.end(), [](const auto& s) { return s->desc.FollowTerrain != 0; }))
            terrain = Terrain::FindSceneTerrain();
        for (auto& strand : m_Strands)
            BuildLoftStrand(*m_Path, *strand, m_Levels, flags, step, terrain, m_TotalVertices);
    }
    FillVertexBuffers(flags);
    return 1;
}

int zeLoftMeshData::SetVisibleStepLimit(std::int32_t limit) {
    m_VisibleStepLimit = limit;
    if (!m_Path) return 1;
    for (auto& strand : m_Strands) SetLoftStrandStepLimit(*m_Path, *strand, limit);
    return 1;
}

int zeLoftMeshData::FillLoftVertices(std::int32_t flags) {
    const bool creating = flags == 0;
    const std::int32_t copies = m_CopyCount;
    if (creating) CreateIndexBuffers(copies);
    m_Box = kEmptyBox;
    for (auto& strand : m_Strands) {
        strand->box = kEmptyBox;
        for (const zeMeshVertex& v : strand->vertices) {
            Grow(m_Box, v.position);
            Grow(strand->box, v.position);
        }
    }
    zeMeshVertex* out = creating ? CreateVertexBuffer(copies, -1) : LockVertexBuffer(-1);
    if (!out) return 0;
    const std::int32_t slots = m_VertexFormat == 2 ? kLoftSlotsCompact : kLoftSlotsWide;
    const auto strandCount = static_cast<std::int32_t>(m_Strands.size());
    for (std::int32_t w = 0; w < copies; ++w) {
        for (std::int32_t j = 0; j < strandCount; ++j) {
            const float slot = static_cast<float>(1 + (w * strandCount + j) % slots);
            // Copies stand where the strand stands: the copy transform is the identity.
            for (const zeMeshVertex& v : m_Strands[static_cast<std::size_t>(j)]->vertices) {
                *out = v;
                out->w = slot;
                ++out;
            }
        }
    }
    UnlockVertexBuffer(-1);
    return 1;
}

std::int32_t zeLoftMeshData::WriteLoftIndices(std::int32_t copies, std::int32_t level, std::uint16_t* out) const {
    std::int32_t written = 0;
    std::uint16_t base = 0;
    for (std::int32_t w = 0; w < copies; ++w)
        for (const auto& strand : m_Strands) {
            if (InRange(level, strand->levels.size())) {
                const zeLoftLODPart& part = strand->levels[static_cast<std::size_t>(level)];
                const std::int32_t count =
                    std::min<std::int32_t>(part.builtTriangles * 3, static_cast<std::int32_t>(part.indices.size()));
                for (std::int32_t i = 0; i < count; ++i)
                    out[written++] = static_cast<std::uint16_t>(part.indices[static_cast<std::size_t>(i)] + base);
            }
            base = static_cast<std::uint16_t>(base + strand->vertexCount);
        }
    return written;
}

zeLoftMeshDataBasePart* zeLoftMeshData::StrandOrFirst(std::int32_t index) const {
    if (m_Strands.empty()) return nullptr;
    return InRange(index, m_Strands.size()) ? m_Strands[static_cast<std::size_t>(index)].get()
                                            : m_Strands.front().get();
}

zeLoftMeshDataBasePart* zeLoftMeshData::StrandAt(std::int32_t index) const {
    return InRange(index, m_Strands.size()) ? m_Strands[static_cast<std::size_t>(index)].get() : nullptr;
}

std::int32_t zeLoftMeshData::GetPartVertexCount(std::int32_t part) const {
    const zeLoftMeshDataBasePart* s = StrandAt(part);
    return s ? s->vertexCount : 0;
}

std::int32_t zeLoftMeshData::GetPartTriangleCount(std::int32_t part, std::int32_t level) const {
    const zeLoftMeshDataBasePart* s = StrandAt(part);
    if (!s || !InRange(level, s->levels.size())) return 0;
    return s->levels[static_cast<std::size_t>(level)].builtTriangles;
}

std::int32_t zeLoftMeshData::GetPartDrawnTriangleCount(std::int32_t strand, std::int32_t level) const {
    const zeLoftMeshDataBasePart* s = StrandAt(strand);
    if (!s || !InRange(level, s->levels.size())) return 0;
    return s->levels[static_cast<std::size_t>(level)].drawnTriangles;
}

const std::uint16_t* zeLoftMeshData::GetPartLODIndices(std::int32_t strand, std::int32_t level) {
    const zeLoftMeshDataBasePart* s = StrandOrFirst(strand);
    if (!s || s->levels.empty()) return nullptr;
    if (!InRange(level, s->levels.size())) level = static_cast<std::int32_t>(s->levels.size()) - 1;
    const zeLoftLODPart& part = s->levels[static_cast<std::size_t>(level)];
    return part.indices.empty() ? nullptr : part.indices.data();
}

zeMeshVertex* zeLoftMeshData::GetPartVertices(std::int32_t strand) {
    zeLoftMeshDataBasePart* s = StrandOrFirst(strand);
    return s && !s->vertices.empty() ? s->vertices.data() : nullptr;
}

const BoundingBox* zeLoftMeshData::GetPartBoundingBox(std::int32_t part) const {
    const zeLoftMeshDataBasePart* s = StrandOrFirst(part);
    return s ? &s->box : nullptr;
}

const Vec3* zeLoftMeshData::GetPartCentre(std::int32_t part) const {
    const zeLoftMeshDataBasePart* s = StrandOrFirst(part);
    return s ? &s->partCentre : nullptr;
}

std::int32_t zeLoftMeshData::GetPartValue0(std::int32_t part) const {
    const zeLoftMeshDataBasePart* s = StrandAt(part);
    return s ? s->value : 0;
}

int zeLoftMeshData::SetPartValue0(std::int32_t part, std::int32_t value) {
    zeLoftMeshDataBasePart* s = StrandAt(part);
    if (!s) return 0;
    s->value = value;
    return 1;
}

float zeLoftMeshData::GetPartValue1(std::int32_t part) const {
    const zeLoftMeshDataBasePart* s = StrandAt(part);
    return s ? s->value1 : 0.0f;
}

int zeLoftMeshData::SetPartValue1(std::int32_t part, float value) {
    zeLoftMeshDataBasePart* s = StrandAt(part);
    if (!s) return 0;
    s->value1 = value;
    return 1;
}

float zeLoftMeshData::GetPartValue2(std::int32_t part) const {
    const zeLoftMeshDataBasePart* s = StrandAt(part);
    return s ? s->value2 : 0.0f;
}

int zeLoftMeshData::SetPartValue2(std::int32_t part, float value) {
    zeLoftMeshDataBasePart* s = StrandAt(part);
    if (!s) return 0;
    s->value2 = value;
    return 1;
}

}  // namespace Zelta::Mesh
