#include "engine/mesh/static/StaticMeshData.h"
#include "engine/mesh/MeshBuild.h"

#include <array>
#include <cmath>

#include "engine/core/EngineError.h"
#include "engine/mesh/MeshPartLoad.h"
#include "engine/project/MeshDesc.h"
#include "sys/gfx/MeshData.h"
#include "sys/os/Text.h"

namespace Zelta::Mesh {
namespace {

using namespace MeshBuild;

Vec3 Normalised(const Vec3& v) {
    Vec3 out;
    sys::math::Vec3Normalize(&out, v);
    return out;
}

Vec3 Cross(const Vec3& a, const Vec3& b) {
    Vec3 out;
    sys::math::Vec3Cross(&out, a, b);
    return out;
}

bool ContainsX(const std::wstring& name) {
    return name.find(L".x") != std::wstring::npos || name.find(L".X") != std::wstring::npos;
}

std::wstring LoadFailure(const wchar_t* format, const std::wstring& fileName) {
    // The whole message stays within 256 characters.
    return sys::os::FormatW(format, fileName.substr(0, 220));
}

}  // namespace

bool zeStaticMeshData::IsSpecialModel(const std::wstring& fileName) {
    static constexpr std::array<const wchar_t*, 8> kNames = {
        L"cvn\\models\\d_frisbee_pillar01.stm", L"CVN\\Models\\D_FRISBEE_Pillar01.stm", L"Models\\Primitives\\Box.x",
        L"Models\\Primitives\\Cylinder.x",      L"Models\\Primitives\\Cone.x",          L"Models\\Primitives\\Sphere.x",
        L"Models\\Primitives\\Triangle.x",      L"Models\\Primitives\\Tube.x"};
    for (const wchar_t* name : kNames)
        if (fileName == name) return true;
    return false;
}

zeStaticMeshData::zeStaticMeshData(const zeIParameters* parameters) {
    m_Box = EmptyBox();
    const auto* descriptor = dynamic_cast<const zeDescStaticMeshData*>(parameters);
    if (!descriptor) {
        ShowEngineError(L"StaticMeshData constructor error");
        MarkConstructionFailed();
        return;
    }
    m_Name = descriptor->m_Name;
    m_MeshDesc = descriptor->m_UserData;
    m_SwitchDistance = descriptor->m_SwitchDistance;
    m_Level = descriptor->m_Level;
    for (const zeMeshDataPartRecord& record : descriptor->m_Parts) {
        auto part = std::make_unique<zeStaticMeshDataBasePart>();
        part->fileName = record.m_FileName;
        part->position = record.m_Position;
        part->resourceId = record.m_ResourceId;
        part->scale = record.m_Scale;
        part->rotation = record.m_Rotation;
        if (m_MeshDesc) {
            const std::size_t i = m_Parts.size();
            if (i < m_MeshDesc->parts.size()) part->value0 = m_MeshDesc->parts[i].value;
        }
        m_Parts.push_back(std::move(part));
    }
    if (const MeshDesc* desc = m_MeshDesc) {
        ReadCopySettings(*desc);
        if (!desc->renderPasses.empty()) {
            const MeshDesc::RenderPass& pass = desc->renderPasses.front();
            for (int i = 0; i < 5; ++i) m_Settings.passValues[i] = pass.values[static_cast<std::size_t>(i)];
            if (pass.preset == 18 || pass.preset == 19) {
                m_Settings.passValues[0] = 1;
                m_Settings.passValues[1] = 5;
                m_Settings.passValues[2] = 6;
            }
            const int p = pass.preset;
            m_Settings.presetGroupA = (p == 10 || p == 12 || p == 14 || p == 26) ? 1 : 0;
            m_Settings.presetGroupB = (p == 11 || p == 17) ? 1 : 0;
        }
    }
    m_Valid = 1;
    if (m_GridMode) AllocateGridArrays(EmptyBox());
}

zeStaticMeshData::~zeStaticMeshData() {
    ReleasePartGeometry();
    m_Attached.clear();
}

int zeStaticMeshData::AttachObject(std::unique_ptr<zeIProcess> object) {
    if (!object) return 0;
    m_Attached.push_back(std::move(object));
    return 1;
}

std::int64_t zeStaticMeshData::OpenMeshFile(const std::wstring& fileName, zeFileHandle* handle) const {
    return OpenMeshPartFile(fileName, handle);
}

// ---- Per-part accessors ---------------------------------------------------------------------

zeStaticMeshData::zeStaticMeshDataBasePart* zeStaticMeshData::PartAt(std::int32_t part) const {
    if (part < 0 || part >= PartCount()) return nullptr;
    return m_Parts[static_cast<std::size_t>(part)].get();
}

const zeStaticMeshData::zeStaticMeshDataBasePart* zeStaticMeshData::PartOrFirst(std::int32_t part) const {
    if (const zeStaticMeshDataBasePart* p = PartAt(part)) return p;
    return m_Parts.empty() ? nullptr : m_Parts.front().get();
}

std::int32_t zeStaticMeshData::GetPartVertexCount(std::int32_t part) const {
    const auto* p = PartAt(part);
    return p ? p->vertexCount : 0;
}

std::int32_t zeStaticMeshData::GetPartTriangleCount(std::int32_t part, std::int32_t) const {
    const auto* p = PartAt(part);
    return p ? p->triangleCount : 0;
}

const BoundingBox* zeStaticMeshData::GetPartBoundingBox(std::int32_t part) const {
    const auto* p = PartOrFirst(part);
    return p ? &p->box : nullptr;
}

const Vec3* zeStaticMeshData::GetPartCentre(std::int32_t part) const {
    const auto* p = PartOrFirst(part);
    return p ? &p->centre : nullptr;
}

Vec3* zeStaticMeshData::GetPartPosition(Vec3* out, std::int32_t part) const {
    const auto* p = PartAt(part);
    *out = p ? p->position : Vec3{};
    return out;
}

Vec3* zeStaticMeshData::GetPartScale(Vec3* out, std::int32_t part) const {
    const auto* p = PartAt(part);
    *out = p ? p->scale : Vec3{};
    return out;
}

Vec3* zeStaticMeshData::GetPartRotation(Vec3* out, std::int32_t part) const {
    const auto* p = PartAt(part);
    *out = p ? p->rotation : Vec3{};
    return out;
}

std::int32_t zeStaticMeshData::GetPartValue0(std::int32_t part) const {
    const auto* p = PartAt(part);
    return p ? p->value0 : 0;
}

int zeStaticMeshData::SetPartValue0(std::int32_t part, std::int32_t value) {
    auto* p = PartAt(part);
    if (!p) return 0;
    p->value0 = value;
    return 1;
}

float zeStaticMeshData::GetPartValue1(std::int32_t part) const {
    const auto* p = PartAt(part);
    return p ? p->value1 : 0.0f;
}

int zeStaticMeshData::SetPartValue1(std::int32_t part, float value) {
    auto* p = PartAt(part);
    if (!p) return 0;
    p->value1 = value;
    return 1;
}

float zeStaticMeshData::GetPartValue2(std::int32_t part) const {
    const auto* p = PartAt(part);
    return p ? p->value2 : 0.0f;
}

int zeStaticMeshData::SetPartValue2(std::int32_t part, float value) {
    auto* p = PartAt(part);
    if (!p) return 0;
    p->value2 = value;
    return 1;
}

int zeStaticMeshData::SetIntValue(std::int32_t value) {
    m_IntValue = value;
    return 1;
}

const zeMeshVertex* zeStaticMeshData::GetPartVertices(std::int32_t part) const {
    const auto* p = PartOrFirst(part);
    return p ? p->vertices : nullptr;
}

const std::uint16_t* zeStaticMeshData::GetPartIndices(std::int32_t part) const {
    const auto* p = PartOrFirst(part);
    return p ? p->indices : nullptr;
}

const std::wstring* zeStaticMeshData::GetPartFileName(std::int32_t part) const {
    const auto* p = PartOrFirst(part);
    return p ? &p->fileName : nullptr;
}

int zeStaticMeshData::SetMark(std::uint8_t mark) {
    m_Mark = mark;
    return 1;
}

// ---- Loading --------------------------------------------------------------------------------

const MeshPart* zeStaticMeshData::DescriptionPart(std::size_t i) const {
    if (!m_MeshDesc || i >= m_MeshDesc->parts.size()) return nullptr;
    return &m_MeshDesc->parts[i];
}

namespace {
// Levels beyond the third use the first level's geometry.
const MeshPart::Level& LevelOf(const MeshPart& part, std::int32_t level) {
    return (level >= 1 && level <= 3) ? part.levels[static_cast<std::size_t>(level - 1)] : part.levels[0];
}
}  // namespace

int zeStaticMeshData::LoadPartGeometry() {
    for (std::size_t i = 0; i < m_Parts.size(); ++i) {
        const MeshPart* source = DescriptionPart(i);
        if (!source) continue;
        const MeshPart::Level& level = LevelOf(*source, m_Level);
        if (level.vertexCount <= 0 || !level.vertices || (level.indexCount > 0 && !level.indices)) continue;
        zeStaticMeshDataBasePart& part = *m_Parts[i];
        part.vertexCount = level.vertexCount;
        part.triangleCount = level.indexCount / 3;
        part.vertices = static_cast<zeMeshVertex*>(level.vertices);
        part.indices = level.indices;
        part.fromDescription = true;
        m_TotalVertices += part.vertexCount;
        m_TotalTriangles += part.triangleCount;
    }
    if (m_TotalVertices != 0 || m_Parts.empty() || !ContainsX(m_Parts.front()->fileName)) return 1;

    for (auto& partPointer : m_Parts) {
        zeStaticMeshDataBasePart& part = *partPointer;
        sys::gfx::MeshData model;
        if (!LoadModelPart(part.fileName, part.resourceId, model)) return 0;
        // Position, normal and one texture coordinate; tangent and binormal come from the build.
        part.vertexCount = static_cast<std::int32_t>(model.vertexCount);
        part.triangleCount = static_cast<std::int32_t>(model.FaceCount());
        part.modelVertices.assign(model.vertexCount, zeMeshVertex{});
        for (std::uint32_t v = 0; v < model.vertexCount; ++v) {
            zeMeshVertex& out = part.modelVertices[v];
            out.position = model.Position(v);
            const sys::math::Vec4 n = model.Get(v, sys::gfx::D3DDECLUSAGE_NORMAL);
            out.normal = {n.x, n.y, n.z};
            const sys::math::Vec4 t = model.Get(v, sys::gfx::D3DDECLUSAGE_TEXCOORD);
            out.u = t.x;
            out.v = t.y;
        }
        part.modelIndices = model.indices;
        part.vertices = part.modelVertices.data();
        part.indices = part.modelIndices.data();
        m_TotalVertices += part.vertexCount;
        m_TotalTriangles += part.triangleCount;
    }
    return 1;
}

int zeStaticMeshData::ReadMeshFile(zeStaticMeshDataBasePart& part) {
    const std::wstring failed = LoadFailure(L"Static Mesh did not load: %s\n", part.fileName);
    std::vector<std::uint8_t> bytes;
    const zeReadFailureTexts texts{
        .notOpened = kUnableToOpenMeshFile, .failed = failed, .notRead = L"the file could not be read"};
    if (ReadMeshPartFile(part.fileName, bytes, texts) != zeReadResult::Read) return 0;
    auto file = std::make_unique<zeStaticMeshFile>();
    std::wstring reason;
    if (!zeStaticMeshFile::Parse(bytes, *file, &reason)) {
        ShowEngineError(failed + reason);
        return 0;
    }
    part.vertexCount = static_cast<std::int32_t>(file->VertexCount());
    part.triangleCount = static_cast<std::int32_t>(file->TriangleCount());
    part.vertices = file->vertices.data();
    part.indices = file->indices.data();
    part.fileData = std::move(file);
    m_TotalVertices += part.vertexCount;
    m_TotalTriangles += part.triangleCount;
    return 1;
}

void zeStaticMeshData::ReleasePartGeometry() {
    for (std::size_t i = 0; i < m_Parts.size(); ++i) {
        zeStaticMeshDataBasePart& part = *m_Parts[i];
        if (part.fromDescription) {
            // The description gets its own coordinates back.
            const MeshPart* source = DescriptionPart(i);
            if (source && LevelOf(*source, m_Level).inMemory && part.vertices)
                for (std::int32_t v = 0; v < part.vertexCount; ++v) {
                    part.vertices[v].position.x += part.centre.x;
                    part.vertices[v].position.y += part.centre.y;
                    part.vertices[v].position.z += part.centre.z;
                }
        }
        part.centre = {};
        part.fileData.reset();
        part.modelVertices = {};
        part.modelIndices = {};
        part.vertices = nullptr;
        part.indices = nullptr;
        part.vertexCount = part.triangleCount = 0;
        part.fromDescription = false;
    }
    m_TotalVertices = m_TotalTriangles = 0;
}

// ---- Build ----------------------------------------------------------------------------------

int ComputeTriangleTangents(const Vec3& pa, const Vec3& pb, const Vec3& pc, const Vec2& ta, const Vec2& tb,
                            const Vec2& tc, Vec3& tangent, Vec3& binormal) {
    const Vec3 db{pb.x - pa.x, pb.y - pa.y, pb.z - pa.z};
    const Vec3 dc{pc.x - pa.x, pc.y - pa.y, pc.z - pa.z};
    const float ub = tb.x - ta.x, vb = tb.y - ta.y, uc = tc.x - ta.x, vc = tc.y - ta.y;
    const float d = vc * ub - uc * vb;
    const float r = std::fabs(d) <= 0.0001f ? 1.0f : 1.0f / d;
    tangent = {(vc * db.x - vb * dc.x) * r, (vc * db.y - vb * dc.y) * r, (vc * db.z - vb * dc.z) * r};
    binormal = {(ub * dc.x - uc * db.x) * r, (ub * dc.y - uc * db.y) * r, (ub * dc.z - uc * db.z) * r};
    return 1;
}

int zeStaticMeshData::CreateIndexBuffer(std::int32_t copies) {
    const std::size_t count = static_cast<std::size_t>(copies) * static_cast<std::size_t>(m_TotalTriangles) * 3;
    if (count == 0) return 1;
    std::uint16_t* out = LockNewIndexBuffer(count * sizeof(std::uint16_t));
    if (!out) return 0;
    std::uint32_t offset = 0;
    for (std::int32_t copy = 0; copy < copies; ++copy)
        for (const auto& part : m_Parts) {
            const std::size_t n = static_cast<std::size_t>(part->triangleCount) * 3;
            for (std::size_t i = 0; i < n; ++i) *out++ = static_cast<std::uint16_t>(part->indices[i] + offset);
            offset += static_cast<std::uint32_t>(part->vertexCount);
        }
    UnlockIndexBuffer();
    return 1;
}

zeMeshVertex* zeStaticMeshData::CreateVertexBuffer(std::int32_t copies, std::int32_t cell) {
    const std::size_t bytes =
        static_cast<std::size_t>(copies) * static_cast<std::size_t>(m_TotalVertices) * sizeof(zeMeshVertex);
    return static_cast<zeMeshVertex*>(LockNewVertexBuffer(bytes, cell, false));
}

zeMeshVertex2UV* zeStaticMeshData::CreateVertexBuffer2UV(std::int32_t copies, std::int32_t cell) {
    const std::size_t bytes =
        static_cast<std::size_t>(copies) * static_cast<std::size_t>(m_TotalVertices) * sizeof(zeMeshVertex2UV);
    return static_cast<zeMeshVertex2UV*>(LockNewVertexBuffer(bytes, cell, true));
}

int zeStaticMeshData::BuildStaticMeshData() {
    if (m_TotalVertices == 0)
        for (auto& part : m_Parts)
            if (!ReadMeshFile(*part)) return 0;

    const bool grid = IsGrid();
    const std::int32_t copies = CopiesPerBuffer();

    // Index offsets are 16-bit: copies beyond that would point at the wrong vertices.
    if (static_cast<std::int64_t>(copies) * m_TotalVertices > kMaxTaggedVertices) {
        ShowEngineError(sys::os::FormatW(L"Static Mesh has too many vertices: %s (%d copies of %d)\n", m_Name, copies,
                                         m_TotalVertices));
        return 0;
    }
    if (!CreateIndexBuffer(copies)) return 0;

    // Bounds, then every part centred on its own box; the data box keeps model coordinates.
    m_Box = EmptyBox();
    for (auto& partPointer : m_Parts) {
        zeStaticMeshDataBasePart& part = *partPointer;
        part.box = EmptyBox();
        for (std::int32_t v = 0; v < part.vertexCount; ++v) {
            GrowBox(m_Box, part.vertices[v].position);
            GrowBox(part.box, part.vertices[v].position);
        }
        if (part.vertexCount == 0) part.box = {};
        const BoundingBox& b = part.box;
        part.centre = {b.min.x + (b.max.x - b.min.x) * 0.5f, b.min.y + (b.max.y - b.min.y) * 0.5f,
                       b.min.z + (b.max.z - b.min.z) * 0.5f};
        auto subtract = [&](Vec3& p) {
            p.x -= part.centre.x;
            p.y -= part.centre.y;
            p.z -= part.centre.z;
        };
        subtract(part.box.min);
        subtract(part.box.max);
        for (std::int32_t v = 0; v < part.vertexCount; ++v) subtract(part.vertices[v].position);
    }

    // Tangent frames.
    Mat4 quarterTurn;
    sys::math::MatrixRotationAxis(&quarterTurn, Vec3{0.0f, 1.0f, 0.0f}, 1.5707964f);
    for (std::size_t i = 0; i < m_Parts.size(); ++i) {
        zeStaticMeshDataBasePart& part = *m_Parts[i];
        const MeshPart* source = DescriptionPart(i);
        const bool describedInMemory = source && source->levels[0].vertexCount != 0;
        const bool special = IsSpecialModel(part.fileName);
        for (std::int32_t v = 0; v < part.vertexCount; ++v) {
            zeMeshVertex& vertex = part.vertices[v];
            const Vec3& t = vertex.tangent;
            if (describedInMemory && (t.x != 0.0f || t.y != 0.0f || t.z != 0.0f)) {
                m_TangentMode = -1;
                continue;
            }
            m_TangentMode = special ? 2 : 0;
            if (!special) continue;
            const Vec3& n = vertex.normal;
            if (n.x != 0.0f || n.z != 0.0f) {
                sys::math::Vec3TransformNormal(&vertex.binormal, Normalised({n.x, 0.0f, n.z}), quarterTurn);
            } else {
                vertex.binormal = {1.0f, 0.0f, 0.0f};
            }
        }
        if (m_TangentMode != 0) continue;
        for (std::int32_t tri = 0; tri < part.triangleCount; ++tri) {
            zeMeshVertex& a = part.vertices[part.indices[tri * 3]];
            zeMeshVertex& b = part.vertices[part.indices[tri * 3 + 1]];
            zeMeshVertex& c = part.vertices[part.indices[tri * 3 + 2]];
            const Vec3 e =
                Normalised({a.position.x - b.position.x, a.position.y - b.position.y, a.position.z - b.position.z});
            const Vec3 f =
                Normalised({a.position.x - c.position.x, a.position.y - c.position.y, a.position.z - c.position.z});
            const Vec3 normal = Normalised(Cross(e, f));
            Vec3 tangent, binormal;
            ComputeTriangleTangents(a.position, b.position, c.position, {a.u, a.v}, {b.u, b.v}, {c.u, c.v}, tangent,
                                    binormal);
            binormal = Normalised(binormal);
            for (zeMeshVertex* corner : {&a, &b, &c}) {
                corner->normal = normal;
                corner->binormal = binormal;
            }
        }
    }

    if (m_TotalVertices == 0) return 1;
    const std::int32_t partCount = PartCount();
    if (grid) m_Box = EmptyBox();
    const std::int32_t cellCount = BufferCount();
    for (std::int32_t cell = 0; cell < cellCount; ++cell) {
        const std::int32_t cellIndex = grid ? cell : -1;
        zeStaticMeshGridCell* gridCell = grid ? &m_GridCells[static_cast<std::size_t>(cell)] : nullptr;
        if (gridCell) gridCell->box = EmptyBox();
        zeMeshVertex* out = CreateVertexBuffer(copies, cellIndex);
        if (!out) return 0;
        for (std::int32_t k = 0; k < copies; ++k) {
            const Mat4 placement = grid ? PlaceGridCopy(cell, k) : Mat4();  // R × S × T of the copy
            for (std::int32_t q = 0; q < partCount; ++q) {
                const zeStaticMeshDataBasePart& part = *m_Parts[static_cast<std::size_t>(q)];
                const float tag = CopyTag(q, k, partCount);
                Mat4 world;
                if (grid) {
                    Mat4 t;
                    sys::math::MatrixTranslation(&t, part.position.x, part.position.y, part.position.z);
                    sys::math::MatrixMultiply(&world, t, placement);
                }
                for (std::int32_t v = 0; v < part.vertexCount; ++v, ++out) {
                    const zeMeshVertex& in = part.vertices[v];
                    const Vec3 tangent = Cross(in.normal, in.binormal);
                    out->u = in.u;
                    out->v = in.v;
                    out->w = tag;
                    if (grid) {
                        out->position = TransformPoint(in.position, world);
                        out->normal = TransformDirection(in.normal, world);
                        out->tangent = TransformDirection(tangent, world);
                        out->binormal = TransformDirection(in.binormal, world);
                        GrowBox(m_Box, out->position);
                        GrowBox(gridCell->box, out->position);
                    } else {
                        out->position = in.position;
                        out->normal = in.normal;
                        out->tangent = tangent;
                        out->binormal = in.binormal;
                    }
                }
            }
        }
        UnlockVertexBuffer(cellIndex);
    }
    return 1;
}

}  // namespace Zelta::Mesh
