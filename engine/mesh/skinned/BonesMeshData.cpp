/*
 * Turns a descriptor's part list into geometry in memory, then into one index buffer and one or
 * more vertex buffers of tagged copies. The constructor only creates the part records;
 * LoadModelParts, or the bone mesh reader called by LoadSkinnedMesh, fills them. A zero
 * m_TotalVertices tells LoadSkinnedMesh that the bone mesh files are still to be read. The buffers
 * come from lock and unlock hooks that a derived class supplies. ReleasePartGeometry empties the
 * parts and zeroes the totals, which a reload needs because loading adds to them.
 */
#include "engine/mesh/skinned/BonesMeshData.h"
#include "engine/mesh/MeshBuild.h"

#include <algorithm>
#include <cmath>

#include "engine/core/EngineError.h"
#include "engine/mesh/MeshPartLoad.h"
#include "engine/mesh/skinned/BonesMeshFile.h"
#include "engine/mesh/skinned/DescBonesMeshData.h"
#include "engine/project/MeshDesc.h"
#include "sys/os/Text.h"

namespace Zelta::Mesh {
namespace {

using namespace MeshBuild;

}  // namespace

// Null parameters, or parameters of another type, report an error and leave m_Valid at 0.
zeBonesMeshData::zeBonesMeshData(const zeIParameters* parameters) {
    m_Box = EmptyBox();
    const auto* descriptor = dynamic_cast<const zeDescBonesMeshData*>(parameters);
    if (!descriptor) {
        ShowEngineError(L"BonesMeshData constructor error");
        MarkConstructionFailed();
        return;
    }
    m_Name = descriptor->m_Name;
    m_MeshDesc = descriptor->m_UserData;
    m_SwitchDistance = descriptor->m_SwitchDistance;
    for (const zeMeshDataPartRecord& record : descriptor->m_Parts) {
        auto part = std::make_unique<zeBonesMeshPart>(record.m_FileName, record.m_Position, record.m_ResourceId);
        // The part is not in m_Parts yet, so the current size is its own index. With 2 description
        // entries and 3 parts, the third part keeps its default value0.
        if (m_MeshDesc && m_Parts.size() < m_MeshDesc->m_PartList.size())
            part->value0 = m_MeshDesc->m_PartList[m_Parts.size()]->m_Value;
        m_Parts.push_back(std::move(part));
    }
    // One box per part exists from the start, so GetPartBoundingBox can use any index that PartAt
    // accepts, even before a load.
    m_PartBoxes.assign(m_Parts.size(), BoundingBox{});
    if (const MeshDesc* desc = m_MeshDesc) ReadCopySettings(*desc);
    m_Valid = 1;
    if (m_GridMode) AllocateGridArrays(BoundingBox{});
}

zeBonesMeshData::~zeBonesMeshData() = default;

std::int64_t zeBonesMeshData::OpenMeshFile(const std::wstring& fileName, zeFileHandle* handle) const {
    return OpenMeshPartFile(fileName, handle);
}

// The range check behind the part accessors: a negative index, or one at or past the part count,
// gives null, and each caller picks its own result for that.
const zeBonesMeshPart* zeBonesMeshData::PartAt(std::int32_t part) const {
    return part >= 0 && part < GetPartCount() ? m_Parts[static_cast<std::size_t>(part)].get() : nullptr;
}

// The cast only drops the const that PartAt adds; the parts in m_Parts are not const objects.
zeBonesMeshPart* zeBonesMeshData::GetPart(std::int32_t part) { return const_cast<zeBonesMeshPart*>(PartAt(part)); }

std::int32_t zeBonesMeshData::GetPartVertexCount(std::int32_t part) const {
    const zeBonesMeshPart* p = PartAt(part);
    return p ? p->vertexCount : 0;
}

std::int32_t zeBonesMeshData::GetPartTriangleCount(std::int32_t part, std::int32_t) const {
    const zeBonesMeshPart* p = PartAt(part);
    return p ? p->triangleCount : 0;
}

const BoundingBox* zeBonesMeshData::GetPartBoundingBox(std::int32_t part) const {
    return PartAt(part) ? &m_PartBoxes[static_cast<std::size_t>(part)] : nullptr;
}

const Vec3* zeBonesMeshData::GetPartCentre(std::int32_t part) const {
    const zeBonesMeshPart* p = PartAt(part);
    return p ? &p->pivot : nullptr;
}

// `out` is written without a check, so it must not be null; an unknown part gives a default
// vector.
Vec3* zeBonesMeshData::GetPartPosition(Vec3* out, std::int32_t part) const {
    const zeBonesMeshPart* p = PartAt(part);
    *out = p ? p->position : Vec3{};
    return out;
}

// A result of 0 can be a stored value or an index outside the data; the setter's return value is
// what tells the two apart.
std::int32_t zeBonesMeshData::GetPartValue0(std::int32_t part) const {
    const zeBonesMeshPart* p = PartAt(part);
    return p ? p->value0 : 0;
}

int zeBonesMeshData::SetPartValue0(std::int32_t part, std::int32_t value) {
    zeBonesMeshPart* p = GetPart(part);
    if (!p) return 0;
    p->value0 = value;
    return 1;
}

float zeBonesMeshData::GetPartValue1(std::int32_t part) const {
    const zeBonesMeshPart* p = PartAt(part);
    return p ? p->value1 : 0.0f;
}

int zeBonesMeshData::SetPartValue1(std::int32_t part, float value) {
    zeBonesMeshPart* p = GetPart(part);
    if (!p) return 0;
    p->value1 = value;
    return 1;
}

float zeBonesMeshData::GetPartValue2(std::int32_t part) const {
    const zeBonesMeshPart* p = PartAt(part);
    return p ? p->value2 : 0.0f;
}

int zeBonesMeshData::SetPartValue2(std::int32_t part, float value) {
    zeBonesMeshPart* p = GetPart(part);
    if (!p) return 0;
    p->value2 = value;
    return 1;
}

// Unlike the counts, an index outside the data falls back to the first part. With 2 parts, index 5
// gives the vertices of part 0 while GetPartVertexCount(5) gives 0, so take the index from a
// range-checked source.
const SkinnedVertex* zeBonesMeshData::GetPartVertices(std::int32_t part) const {
    const zeBonesMeshPart* p = PartAt(part);
    if (!p && !m_Parts.empty()) p = m_Parts.front().get();
    return p && !p->vertices.empty() ? p->vertices.data() : nullptr;
}

const std::uint16_t* zeBonesMeshData::GetPartIndices(std::int32_t part) const {
    const zeBonesMeshPart* p = PartAt(part);
    if (!p && !m_Parts.empty()) p = m_Parts.front().get();
    return p && !p->indices.empty() ? p->indices.data() : nullptr;
}

// Copies the contents into the part's existing clip map object instead of swapping the pointer, so
// holders of that pointer see the new map.
int zeBonesMeshData::SetClipMap(std::int32_t part, const BonesClipMap& map) {
    zeBonesMeshPart* p = GetPart(part);
    if (!p) return 0;
    *p->clipMap = map;
    return 1;
}

std::int32_t zeBonesMeshData::GetPartBoneCount(std::int32_t part) const {
    const zeBonesMeshPart* p = PartAt(part);
    return p ? p->boneCount : 0;
}

std::int32_t zeBonesMeshData::GetPaletteBone(std::int32_t part, std::int32_t position) const {
    const zeBonesMeshPart* p = PartAt(part);
    // An unknown part gives 0, and a position outside a known part's map gives -1. As 0 is also a
    // real bone index, the caller has to know that the part exists.
    if (!p || position < 0 || position >= static_cast<std::int32_t>(p->paletteMap.size())) return p ? -1 : 0;
    return p->paletteMap[static_cast<std::size_t>(position)];
}

// Adds to the totals, so they must be zero on entry. A failed part returns at once with the
// earlier parts still filled and counted and m_ModelParts set; the caller clears that by releasing
// the parts.
int zeBonesMeshData::LoadModelParts() {
    m_ModelParts = true;
    for (auto& partPointer : m_Parts) {
        zeBonesMeshPart& part = *partPointer;
        sys::gfx::MeshData model;
        if (!LoadModelPart(part.fileName, part.resourceId, model)) return 0;
        part.vertexCount = static_cast<std::int32_t>(model.vertexCount);
        part.triangleCount = static_cast<std::int32_t>(model.FaceCount());
        // The tangent frame is left to LoadSkinnedMesh, and fields not copied below keep the
        // defaults of SkinnedVertex.
        part.vertices.assign(model.vertexCount, SkinnedVertex{});
        for (std::uint32_t v = 0; v < model.vertexCount; ++v) {
            SkinnedVertex& out = part.vertices[v];
            const Vec3 p = model.Position(v);
            out.x = p.x, out.y = p.y, out.z = p.z;
            const sys::math::Vec4 n = model.Get(v, sys::gfx::D3DDECLUSAGE_NORMAL);
            out.nx = n.x, out.ny = n.y, out.nz = n.z;
            const sys::math::Vec4 t = model.Get(v, sys::gfx::D3DDECLUSAGE_TEXCOORD);
            out.u = t.x, out.v = t.y;
        }
        part.indices = model.indices;
        m_TotalVertices += part.vertexCount;
        m_TotalTriangles += part.triangleCount;
    }
    return 1;
}

void zeBonesMeshData::ReleasePartGeometry() {
    // The clip maps stay: they are the entity's, replaced only through SetClipMap.
    for (auto& part : m_Parts) {
        part->vertices = {};
        part->indices = {};
        part->bones = {};
        part->paletteMap = {};
        // rootFrame and the bone bindings point into `frames`, so they are dropped before the
        // frames themselves go.
        part->rootFrame = nullptr;
        part->frames = {};
        part->vertexCount = part->triangleCount = part->boneCount = 0;
    }
    m_TotalVertices = m_TotalTriangles = 0;
    m_ModelParts = false;
}

// Writes the indices copy by copy and, within a copy, part by part. LoadSkinnedMesh writes the
// vertices in the same order, and the two must stay in step or triangles would join the wrong
// vertices.
int zeBonesMeshData::CreateIndexBuffer(std::int32_t copies) {
    const std::size_t count = static_cast<std::size_t>(copies) * static_cast<std::size_t>(m_TotalTriangles) * 3;
    // No triangles counts as success, without a buffer.
    if (count == 0) return 1;
    std::uint16_t* out = LockNewIndexBuffer(count * sizeof(std::uint16_t));
    if (!out) return 0;
    std::uint32_t offset = 0;
    for (std::int32_t copy = 0; copy < copies; ++copy)
        for (const auto& part : m_Parts) {
            // File indices start at 0 in each part, so they are shifted by the vertices already
            // laid out. With parts of 100 and 50 vertices, the second part of the second copy
            // starts at 100 + 50 + 100 = 250, and its index 7 becomes 257. The narrowing holds
            // only because LoadSkinnedMesh checks the vertex limit before calling.
            for (std::uint16_t index : part->indices) *out++ = static_cast<std::uint16_t>(index + offset);
            offset += static_cast<std::uint32_t>(part->vertexCount);
        }
    UnlockIndexBuffer();
    return 1;
}

// The memory stays locked until UnlockVertexBuffer is called with the same cell.
SkinnedVertex* zeBonesMeshData::CreateVertexBuffer(std::int32_t copies, std::int32_t cell) {
    const std::size_t bytes =
        static_cast<std::size_t>(copies) * static_cast<std::size_t>(m_TotalVertices) * sizeof(SkinnedVertex);
    return static_cast<SkinnedVertex*>(LockNewVertexBuffer(bytes, cell));
}

// The steps depend on their order: the totals must be known before the copy limit is tested, and
// the limit must hold before any index is written. On failure the parts and buffers made so far
// stay in place for the caller to release.
int zeBonesMeshData::LoadSkinnedMesh() {
    if (m_TotalVertices == 0)
        for (auto& part : m_Parts) {
            if (!zeBonesMeshFile::Load(*part)) return 0;
            m_TotalVertices += part->vertexCount;
            m_TotalTriangles += part->triangleCount;
        }

    const bool grid = IsGrid();
    const std::int32_t copies = CopiesPerBuffer();
    // Widened before the multiplication, because the product can pass the 32-bit range: 70,000
    // copies of 70,000 vertices make 4,900,000,000.
    if (static_cast<std::int64_t>(copies) * m_TotalVertices > kMaxTaggedVertices) {
        // Index offsets are 16-bit: copies beyond that would point at the wrong vertices.
        ShowEngineError(sys::os::FormatW(L"Bones Mesh has too many vertices: %s (%d copies of %d)\n", m_Name, copies,
                                         m_TotalVertices));
        return 0;
    }
    if (!CreateIndexBuffer(copies)) return 0;

    // Bounds in model coordinates; skinned parts are not centred.
    m_Box = EmptyBox();
    for (std::size_t i = 0; i < m_Parts.size(); ++i) {
        zeBonesMeshPart& part = *m_Parts[i];
        BoundingBox box = EmptyBox();
        for (SkinnedVertex& v : part.vertices) {
            GrowBox(box, {v.x, v.y, v.z});
            GrowBox(m_Box, {v.x, v.y, v.z});
            // The ".bnm" reader built these already; ".x" parts get theirs here.
            if (m_ModelParts) zeBonesMeshFile::BuildTangentFrame(v);
        }
        // A part without vertices never grew its box, so it gets a default one in place of the
        // EmptyBox start value.
        if (part.vertices.empty()) box = {};
        m_PartBoxes[i] = box;
        part.boxMin = box.min;
        part.boxMax = box.max;
        part.pivot = {0, 0, 0};
    }

    // With nothing to place, no vertex buffer is made and the result is still success.
    if (m_TotalVertices == 0) return 1;
    const std::int32_t partCount = GetPartCount();
    // In a grid the box has to enclose the placed copies, so the model-space bounds gathered above
    // are dropped and grown again from transformed points. The part boxes stay in model
    // coordinates.
    if (grid) m_Box = EmptyBox();
    const std::int32_t cellCount = BufferCount();
    for (std::int32_t cell = 0; cell < cellCount; ++cell) {
        // Index -1 selects the single buffer used outside grid mode.
        const std::int32_t cellIndex = grid ? cell : -1;
        zeStaticMeshGridCell* gridCell = grid ? &m_GridCells[static_cast<std::size_t>(cell)] : nullptr;
        if (gridCell) gridCell->box = EmptyBox();
        SkinnedVertex* out = CreateVertexBuffer(copies, cellIndex);
        if (!out) return 0;
        for (std::int32_t k = 0; k < copies; ++k) {
            // R x S x T of the copy; the parts' pivots are zero.
            const Mat4 world = grid ? PlaceGridCopy(cell, k) : Mat4();
            for (std::int32_t q = 0; q < partCount; ++q) {
                const zeBonesMeshPart& part = *m_Parts[static_cast<std::size_t>(q)];
                // The tag depends only on the part and the copy, so one value serves all vertices
                // of this run; it travels in the w of the position.
                const float tag = CopyTag(q, k, partCount);
                for (const SkinnedVertex& in : part.vertices) {
                    // Works on a duplicate, so part.vertices stays in model coordinates and every
                    // copy and cell starts from the same source.
                    SkinnedVertex v = in;
                    v.w = tag;
                    // Only the position and the three direction vectors are placed; texture
                    // coordinates, bone indices and weights pass through unchanged. Outside a grid
                    // the copies differ in their tag alone.
                    if (grid) {
                        const Vec3 p = TransformPoint({in.x, in.y, in.z}, world);
                        const Vec3 n = TransformDirection({in.nx, in.ny, in.nz}, world);
                        const Vec3 t = TransformDirection({in.tx, in.ty, in.tz}, world);
                        const Vec3 b = TransformDirection({in.bx, in.by, in.bz}, world);
                        v.x = p.x, v.y = p.y, v.z = p.z;
                        v.nx = n.x, v.ny = n.y, v.nz = n.z;
                        v.tx = t.x, v.ty = t.y, v.tz = t.z;
                        v.bx = b.x, v.by = b.y, v.bz = b.z;
                        GrowBox(m_Box, p);
                        GrowBox(gridCell->box, p);
                    }
                    *out++ = v;
                }
            }
        }
        // By now `out` has moved past copies x m_TotalVertices vertices, exactly the size the
        // buffer was created with.
        UnlockVertexBuffer(cellIndex);
    }
    return 1;
}

}  // namespace Zelta::Mesh
