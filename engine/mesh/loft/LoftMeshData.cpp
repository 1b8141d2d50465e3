/*
 * Holds the strands of a loft and carries them from their descriptions to the draw buffers. The
 * constructor only gathers them; BuildLoftMesh sweeps each one along the path into vertices and
 * level indices kept in memory and then has the buffers filled. FillLoftVertices and
 * WriteLoftIndices must go through copies and strands in the same order, because the index offsets
 * are nothing but running vertex counts. Among the accessors, those that return pointers fall back
 * on the first strand for a bad strand index, while counts and values give 0.
 */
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

// Inside out on purpose, so that the first point grown into it sets both corners. A strand without
// vertices keeps min above max, and coordinates are expected to stay within a million of the
// origin.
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
    // Copies, scatter layout and render settings as the static mesh data reads them.
    if (const MeshDesc* desc = m_MeshDesc) ReadCopySettings(*desc);
    for (const zeLoftDesc* strand : descriptor->strands) {
        // Null entries are dropped, so strand indices count only the strands kept and can differ
        // from positions in the descriptor's list.
        if (!strand) continue;
        m_Strands.push_back(std::make_unique<zeLoftMeshDataBasePart>(*strand));
        m_Strands.back()->meshDesc = m_MeshDesc;
    }
    m_Ready = 1;
    // Starts at the path's last step, which shows the whole loft; -1 stands for no path.
    m_VisibleStepLimit = m_Path ? m_Path->GetStepCount() - 1 : -1;
}

// The event goes out from the destructor's body, while the members still exist.
zeLoftMeshData::~zeLoftMeshData() { Dispatch(ZE_EVENT_SHUTDOWN); }

int zeLoftMeshData::BuildLoftMesh(std::int32_t flags, std::int32_t step) {
    if (m_Path) {
        // BuildLoftStrand adds to the levels and the vertex total strand by strand, so a full
        // build has to start them from nothing or a second build would count everything twice. A
        // rebuild adds nothing and keeps them.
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
    // Runs without a path too; the strands then go in as they are.
    FillVertexBuffers(flags);
    return 1;
}

int zeLoftMeshData::SetVisibleStepLimit(std::int32_t limit) {
    m_VisibleStepLimit = limit;
    if (!m_Path) return 1;
    // Changes only how many triangles are drawn and leaves vertices and indices alone. A full
    // sweep makes new level parts that draw everything, so a limit set before it no longer shows
    // in their counts.
    for (auto& strand : m_Strands) SetLoftStrandStepLimit(*m_Path, *strand, limit);
    return 1;
}

int zeLoftMeshData::FillLoftVertices(std::int32_t flags) {
    // Here any flag at all means existing buffers are locked and overwritten, not just the rebuild
    // bit.
    const bool creating = flags == 0;
    const bool scatter = IsGrid();
    const std::int32_t copies = CopiesPerBuffer();
    if (creating) CreateIndexBuffers(copies);
    m_Box = kEmptyBox;
    for (auto& strand : m_Strands) {
        strand->box = kEmptyBox;
        for (const zeMeshVertex& v : strand->vertices) {
            Grow(m_Box, v.position);
            Grow(strand->box, v.position);
        }
    }
    // Scattered copies lie elsewhere than the strands, so the overall box starts again and grows
    // from the placed vertices. The strand boxes stay in the strands' own space.
    if (scatter) m_Box = kEmptyBox;
    const auto strandCount = static_cast<std::int32_t>(m_Strands.size());
    for (std::int32_t c = 0; c < BufferCount(); ++c) {
        const std::int32_t cell = scatter ? c : -1;
        zeStaticMeshGridCell* gridCell = scatter && c < static_cast<std::int32_t>(m_GridCells.size())
                                             ? &m_GridCells[static_cast<std::size_t>(c)]
                                             : nullptr;
        if (scatter && !gridCell) break;  // cells that were never allocated hold nothing
        if (gridCell) gridCell->box = kEmptyBox;
        // Without a buffer the copies are still placed, so the boxes hold and the random
        // sequence moves on as it would.
        zeMeshVertex* out = creating ? CreateVertexBuffer(copies, cell) : LockVertexBuffer(cell);
        for (std::int32_t w = 0; w < copies; ++w) {
            // Strands are never re-centred, so the strand centre adds nothing to the placement.
            const Mat4 placement = scatter ? PlaceGridCopy(c, w) : Mat4();
            for (std::int32_t j = 0; j < strandCount; ++j) {
                const float slot = CopyTag(j, w, strandCount);
                // Copies outside, strands inside: WriteLoftIndices steps its base in this same
                // order, and changing one loop without the other would join triangles to the wrong
                // vertices.
                for (const zeMeshVertex& v : m_Strands[static_cast<std::size_t>(j)]->vertices) {
                    zeMeshVertex placed = v;
                    placed.w = slot;
                    if (scatter) {
                        sys::math::Vec3TransformCoord(&placed.position, v.position, placement);
                        sys::math::Vec3TransformNormal(&placed.normal, v.normal, placement);
                        sys::math::Vec3TransformNormal(&placed.tangent, v.tangent, placement);
                        sys::math::Vec3TransformNormal(&placed.binormal, v.binormal, placement);
                        Grow(m_Box, placed.position);
                        Grow(gridCell->box, placed.position);
                    }
                    // The pointer runs on through all copies and strands, so the buffer needs room
                    // for copies times the vertices of all strands.
                    if (out) *out++ = placed;
                }
            }
        }
        UnlockVertexBuffer(cell);
    }
    return 1;
}

std::int32_t zeLoftMeshData::WriteLoftIndices(std::int32_t copies, std::int32_t level, std::uint16_t* out) const {
    std::int32_t written = 0;
    std::uint16_t base = 0;
    for (std::int32_t w = 0; w < copies; ++w)
        for (const auto& strand : m_Strands) {
            if (InRange(level, strand->levels.size())) {
                const zeLoftLODPart& part = strand->levels[static_cast<std::size_t>(level)];
                // The built count is used, not the drawn one, so the index buffer holds the whole
                // strand and the step limit can change without rewriting it.
                const std::int32_t count =
                    std::min<std::int32_t>(part.builtTriangles * 3, static_cast<std::int32_t>(part.indices.size()));
                for (std::int32_t i = 0; i < count; ++i)
                    out[written++] = static_cast<std::uint16_t>(part.indices[static_cast<std::size_t>(i)] + base);
            }
            // Moves on even when the strand lacks this level, as its vertices are in the buffer
            // anyway. Strands of 20 and 12 vertices in two copies get bases 0, 20, 32 and 52. The
            // base is 16-bit, so the vertices of all copies together must stay within 65536.
            base = static_cast<std::uint16_t>(base + strand->vertexCount);
        }
    return written;
}

// For callers that want something usable whatever the index; null only when there are no strands.
zeLoftMeshDataBasePart* zeLoftMeshData::StrandOrFirst(std::int32_t index) const {
    if (m_Strands.empty()) return nullptr;
    return InRange(index, m_Strands.size()) ? m_Strands[static_cast<std::size_t>(index)].get()
                                            : m_Strands.front().get();
}

// The strict lookup: an index out of range gives null, which the callers turn into 0.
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

// Differs from the built count only after a step limit has cut the strand short.
std::int32_t zeLoftMeshData::GetPartDrawnTriangleCount(std::int32_t strand, std::int32_t level) const {
    const zeLoftMeshDataBasePart* s = StrandAt(strand);
    if (!s || !InRange(level, s->levels.size())) return 0;
    return s->levels[static_cast<std::size_t>(level)].drawnTriangles;
}

const std::uint16_t* zeLoftMeshData::GetPartLODIndices(std::int32_t strand, std::int32_t level) {
    const zeLoftMeshDataBasePart* s = StrandOrFirst(strand);
    if (!s || s->levels.empty()) return nullptr;
    // Any level out of range, negative ones included, becomes the last one in the list. The
    // pointer returned below holds until the next full build, which assigns the list anew.
    if (!InRange(level, s->levels.size())) level = static_cast<std::int32_t>(s->levels.size()) - 1;
    const zeLoftLODPart& part = s->levels[static_cast<std::size_t>(level)];
    return part.indices.empty() ? nullptr : part.indices.data();
}

// The vertices are the swept ones before any copy is placed. Writes through the pointer reach the
// buffers only when these are filled again, and a new sweep overwrites them.
zeMeshVertex* zeLoftMeshData::GetPartVertices(std::int32_t strand) {
    zeLoftMeshDataBasePart* s = StrandOrFirst(strand);
    return s && !s->vertices.empty() ? s->vertices.data() : nullptr;
}

const BoundingBox* zeLoftMeshData::GetPartBoundingBox(std::int32_t part) const {
    const zeLoftMeshDataBasePart* s = StrandOrFirst(part);
    // The box is refreshed by FillLoftVertices, so it follows a rebuild only once the buffers have
    // been filled.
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
    // Setters answer 0 for an unknown strand and change nothing, where the getters give a plain 0
    // that looks like a stored one.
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
