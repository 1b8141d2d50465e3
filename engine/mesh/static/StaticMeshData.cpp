/*
 * Turns the parts of a static model into one index buffer and one or more vertex buffers that hold
 * repeated copies of the whole part list. Geometry comes from the mesh description's arrays, from
 * a model file or from a mesh file, and the build sees the same raw vertex and index pointers
 * whichever of them owns the memory. LoadPartGeometry comes first and tries the first two sources;
 * BuildStaticMeshData reads the mesh files if there are still no vertices, then centres the parts,
 * works out their frames and writes the copies. Description arrays are changed in place, so
 * ReleasePartGeometry, which the destructor also runs, must move them back before the pointers are
 * dropped.
 */
#include "engine/mesh/static/StaticMeshData.h"
#include "engine/mesh/MeshBuild.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/EngineError.h"
#include "engine/mesh/MeshPartLoad.h"
#include "engine/project/MeshDesc.h"
#include "sys/gfx/MeshData.h"
#include "sys/os/Text.h"

namespace Zelta::Mesh {
namespace {

using namespace MeshBuild;

// The arithmetic of sys::math's Vec3Normalize, Vec3Cross, Vec3Minimize and Vec3Maximize, inline in
// the build's per-vertex and per-triangle loops.
inline Vec3 Normalised(const Vec3& v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero length gives the zero vector instead of a division by zero, so a collapsed edge or
    // triangle leaves zeros in the frame, not NaN.
    return len > 0 ? Vec3(v.x / len, v.y / len, v.z / len) : Vec3(0, 0, 0);
}

// The order of the arguments sets the sign: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1), and swapping
// them gives (0, 0, -1).
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
    return Vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// Widens the box just enough to hold p. The build starts from EmptyBox, so the first point sets
// both ends.
inline void Grow(BoundingBox& box, const Vec3& p) {
    box.min =
        Vec3(box.min.x < p.x ? box.min.x : p.x, box.min.y < p.y ? box.min.y : p.y, box.min.z < p.z ? box.min.z : p.z);
    box.max =
        Vec3(box.max.x > p.x ? box.max.x : p.x, box.max.y > p.y ? box.max.y : p.y, box.max.z > p.z ? box.max.z : p.z);
}

// Mode 0 for one triangle: its face normal and its normalised texture-space binormal on its three
// corners.
void WriteFlatFrame(zeMeshVertex& a, zeMeshVertex& b, zeMeshVertex& c) {
    // Both edges run from b and c towards a. The two sign changes cancel in the cross product, so
    // the normal is that of (b - a) × (c - a) and follows the winding of the triangle.
    const Vec3 e = Normalised({a.position.x - b.position.x, a.position.y - b.position.y, a.position.z - b.position.z});
    const Vec3 f = Normalised({a.position.x - c.position.x, a.position.y - c.position.y, a.position.z - c.position.z});
    const Vec3 normal = Normalised(Cross(e, f));
    Vec3 tangent, binormal;
    ComputeTriangleTangents(a.position, b.position, c.position, {a.u, a.v}, {b.u, b.v}, {c.u, c.v}, tangent, binormal);
    // ComputeTriangleTangents leaves its vectors in model units per texture unit, so the length
    // has to be taken out here. Its tangent is not used, because the vertex writer derives one
    // from normal and binormal.
    binormal = Normalised(binormal);
    for (zeMeshVertex* corner : {&a, &b, &c}) {
        corner->normal = normal;
        corner->binormal = binormal;
    }
}

#if defined(__SSE2__)
// Normalised(v) on four vectors at once: the same operations in the same order, each correctly
// rounded, so every lane equals the one-at-a-time result.
inline void Normalise4(__m128& x, __m128& y, __m128& z) {
    const __m128 len = _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)), _mm_mul_ps(z, z)));
    // Lanes of zero length divide 0 by 0 below; the mask turns the resulting NaN into 0, which
    // matches the zero branch of Normalised.
    const __m128 positive = _mm_cmpgt_ps(len, _mm_setzero_ps());
    x = _mm_and_ps(positive, _mm_div_ps(x, len));
    y = _mm_and_ps(positive, _mm_div_ps(y, len));
    z = _mm_and_ps(positive, _mm_div_ps(z, len));
}
#endif

// Mode 0 for every triangle in index order, so that a shared vertex keeps the last triangle's
// values. The square roots and divisions dominate the build, so only the triangles that are the
// last of one of their corners are worked out, in index order, four at a time.
void WriteFlatFrames(zeMeshVertex* vertices, std::int32_t vertexCount, const std::uint16_t* indices,
                     std::int32_t triangleCount) {
    // A triangle naming a vertex the part does not hold (geometry handed over by a mesh
    // description is not checked on reading) is left out.
    auto inRange = [&](const std::uint16_t* corner) {
        // The 16-bit indices are widened to int for the comparison, so they cannot be negative and
        // the upper bound is the only test needed.
        return corner[0] < vertexCount && corner[1] < vertexCount && corner[2] < vertexCount;
    };
    // Holds for each vertex the number of the last triangle that names it, or -1 if none does.
    // With triangles (0, 1, 2) and (2, 1, 3), vertex 0 gets 0 and vertices 1, 2 and 3 get 1.
    std::vector<std::int32_t> lastUse(static_cast<std::size_t>(vertexCount), -1);
    for (std::int32_t tri = 0; tri < triangleCount; ++tri) {
        const std::uint16_t* corner = indices + tri * 3;
        if (inRange(corner)) lastUse[corner[0]] = lastUse[corner[1]] = lastUse[corner[2]] = tri;
    }
    std::vector<std::int32_t> deciding;
    // Every triangle kept is the last one of at least one vertex, so there can be no more of them
    // than vertices, nor more than triangles.
    deciding.reserve(static_cast<std::size_t>(std::min(triangleCount, vertexCount)));
    for (std::int32_t tri = 0; tri < triangleCount; ++tri) {
        const std::uint16_t* corner = indices + tri * 3;
        // A triangle that is last for none of its corners can be skipped, since later ones
        // overwrite everything it would write. One that is last for a single corner still writes
        // all three; the other two are put right by the later triangles that decide them.
        if (inRange(corner) && (lastUse[corner[0]] == tri || lastUse[corner[1]] == tri || lastUse[corner[2]] == tri))
            deciding.push_back(tri);
    }
    const auto count = static_cast<std::int32_t>(deciding.size());
    std::int32_t next = 0;
#if defined(__SSE2__)
    // Takes whole groups of four; the scalar loop below finishes the remainder, so 10 triangles
    // make two groups and two single calls. Without SSE2 the scalar loop does them all.
    for (; next + 4 <= count; next += 4) {
        // Corner fields by lane: a, b, c positions, then a, b, c texture coordinates.
        alignas(16) float in[15][4];
        zeMeshVertex* corners[4][3];
        for (int k = 0; k < 4; ++k) {
            for (int j = 0; j < 3; ++j) {
                // Positions and texture coordinates are only read and normals and binormals only
                // written, so gathering four triangles before storing any of them is sound even
                // when they share vertices.
                zeMeshVertex& v = vertices[indices[deciding[static_cast<std::size_t>(next + k)] * 3 + j]];
                corners[k][j] = &v;
                in[j * 3][k] = v.position.x;
                in[j * 3 + 1][k] = v.position.y;
                in[j * 3 + 2][k] = v.position.z;
                // Positions fill rows 0 to 8 and texture coordinates rows 9 to 14. For corner b (j
                // = 1) that is rows 3, 4 and 5 for the position and 11 and 12 for u and v, which
                // the loads below rely on.
                in[9 + j * 2][k] = v.u;
                in[9 + j * 2 + 1][k] = v.v;
            }
        }
        const __m128 ax = _mm_load_ps(in[0]), ay = _mm_load_ps(in[1]), az = _mm_load_ps(in[2]);
        const __m128 bx = _mm_load_ps(in[3]), by = _mm_load_ps(in[4]), bz = _mm_load_ps(in[5]);
        const __m128 cx = _mm_load_ps(in[6]), cy = _mm_load_ps(in[7]), cz = _mm_load_ps(in[8]);
        const __m128 ua = _mm_load_ps(in[9]), va = _mm_load_ps(in[10]);
        const __m128 ubAbs = _mm_load_ps(in[11]), vbAbs = _mm_load_ps(in[12]);
        const __m128 ucAbs = _mm_load_ps(in[13]), vcAbs = _mm_load_ps(in[14]);

        __m128 ex = _mm_sub_ps(ax, bx), ey = _mm_sub_ps(ay, by), ez = _mm_sub_ps(az, bz);
        __m128 fx = _mm_sub_ps(ax, cx), fy = _mm_sub_ps(ay, cy), fz = _mm_sub_ps(az, cz);
        Normalise4(ex, ey, ez);
        Normalise4(fx, fy, fz);
        // The cross product of the two edges, with its terms in the same order as Cross, so that
        // rounding agrees with the scalar path.
        __m128 nx = _mm_sub_ps(_mm_mul_ps(ey, fz), _mm_mul_ps(ez, fy));
        __m128 ny = _mm_sub_ps(_mm_mul_ps(ez, fx), _mm_mul_ps(ex, fz));
        __m128 nz = _mm_sub_ps(_mm_mul_ps(ex, fy), _mm_mul_ps(ey, fx));
        Normalise4(nx, ny, nz);

        // ComputeTriangleTangents' binormal.
        const __m128 dbx = _mm_sub_ps(bx, ax), dby = _mm_sub_ps(by, ay), dbz = _mm_sub_ps(bz, az);
        const __m128 dcx = _mm_sub_ps(cx, ax), dcy = _mm_sub_ps(cy, ay), dcz = _mm_sub_ps(cz, az);
        const __m128 ub = _mm_sub_ps(ubAbs, ua), vb = _mm_sub_ps(vbAbs, va);
        const __m128 uc = _mm_sub_ps(ucAbs, ua), vc = _mm_sub_ps(vcAbs, va);
        const __m128 d = _mm_sub_ps(_mm_mul_ps(vc, ub), _mm_mul_ps(uc, vb));
        // Clearing the sign bit gives the absolute value, as std::fabs does in the scalar version.
        const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), d);
        const __m128 degenerate = _mm_cmple_ps(magnitude, _mm_set1_ps(0.0001f));
        // Picks 1 for lanes whose determinant is at most 0.0001 in size and 1/d for the others.
        // The division runs in every lane, but its result is masked out where d is too small.
        const __m128 r = _mm_or_ps(_mm_and_ps(degenerate, _mm_set1_ps(1.0f)),
                                   _mm_andnot_ps(degenerate, _mm_div_ps(_mm_set1_ps(1.0f), d)));
        __m128 bnx = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(ub, dcx), _mm_mul_ps(uc, dbx)), r);
        __m128 bny = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(ub, dcy), _mm_mul_ps(uc, dby)), r);
        __m128 bnz = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(ub, dcz), _mm_mul_ps(uc, dbz)), r);
        Normalise4(bnx, bny, bnz);

        alignas(16) float out[6][4];
        _mm_store_ps(out[0], nx);
        _mm_store_ps(out[1], ny);
        _mm_store_ps(out[2], nz);
        _mm_store_ps(out[3], bnx);
        _mm_store_ps(out[4], bny);
        _mm_store_ps(out[5], bnz);
        // Lanes are stored in ascending order, which is index order, so when two triangles of the
        // group share a vertex the later one wins as it does in the scalar loop.
        for (int k = 0; k < 4; ++k)
            for (zeMeshVertex* corner : corners[k]) {
                corner->normal = Vec3(out[0][k], out[1][k], out[2][k]);
                corner->binormal = Vec3(out[3][k], out[4][k], out[5][k]);
            }
    }
#endif
    for (; next < count; ++next) {
        const std::uint16_t* corner = indices + deciding[static_cast<std::size_t>(next)] * 3;
        WriteFlatFrame(vertices[corner[0]], vertices[corner[1]], vertices[corner[2]]);
    }
}

// LoadPartGeometry uses this on the first part's name to choose between loading model files and
// leaving the parts to the mesh file reader.
bool ContainsX(const std::wstring& name) {
    return name.find(L".x") != std::wstring::npos || name.find(L".X") != std::wstring::npos;
}

std::wstring LoadFailure(const wchar_t* format, const std::wstring& fileName) {
    // The whole message stays within 256 characters.
    return sys::os::FormatW(format, fileName.substr(0, 220));
}

}  // namespace

// The comparison is exact, including case and backslashes, which is why one model is listed in two
// spellings. A match selects tangent mode 2 in BuildStaticMeshData.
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
    // Set before the descriptor is checked, so an object whose construction failed still has a
    // defined box.
    m_Box = EmptyBox();
    // A null pointer and a descriptor of another type both end up in the error branch, because
    // dynamic_cast gives null for either.
    const auto* descriptor = dynamic_cast<const zeDescStaticMeshData*>(parameters);
    if (!descriptor) {
        ShowEngineError(L"StaticMeshData constructor error");
        MarkConstructionFailed();
        return;
    }
    m_Name = descriptor->m_Name;
    // The description is used again by loading, by the build and by the release in the destructor,
    // so it has to be there for as long as this object is.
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
            // The part is not in the list yet, so the current size is its index. Parts pair with
            // the description's parts by position, and one without a counterpart keeps its default
            // value0.
            const std::size_t i = m_Parts.size();
            if (i < m_MeshDesc->m_PartList.size()) part->value0 = m_MeshDesc->m_PartList[i]->m_Value;
        }
        m_Parts.push_back(std::move(part));
    }
    if (const MeshDesc* desc = m_MeshDesc) {
        ReadCopySettings(*desc);
        if (const MaterialDescriptionRecord* pass = desc->FirstPass()) {
            const std::array<std::int32_t, 5> values = pass->GetPassValues();
            for (int i = 0; i < 5; ++i) m_Settings.passValues[i] = values[static_cast<std::size_t>(i)];
            // These two kinds replace the first three values and keep the last two from
            // GetPassValues, so kind 18 ends up with 1, 5, 6 followed by the pass's own fourth and
            // fifth.
            if (pass->m_Kind == 18 || pass->m_Kind == 19) {
                m_Settings.passValues[0] = 1;
                m_Settings.passValues[1] = 5;
                m_Settings.passValues[2] = 6;
            }
            const int p = pass->m_Kind;
            // The two flags exclude each other, and a kind in neither list clears both: kind 12
            // gives 1 and 0, kind 17 gives 0 and 1, kind 18 gives 0 and 0.
            m_Settings.presetGroupA = (p == 10 || p == 12 || p == 14 || p == 26) ? 1 : 0;
            m_Settings.presetGroupB = (p == 11 || p == 17) ? 1 : 0;
        }
    }
    m_Valid = 1;
    if (m_GridMode) AllocateGridArrays(EmptyBox());
}

zeStaticMeshData::~zeStaticMeshData() {
    // Destroying the parts alone would leave the description's vertices centred, so the geometry
    // is released explicitly while the parts and their centres still exist.
    ReleasePartGeometry();
    m_Attached.clear();
}

// Takes ownership and keeps the object until the destructor clears the list. Returns 0 for null,
// which is never stored.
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

// The forgiving lookup: a number outside the list falls back to the first part, and only an empty
// list gives null. A caller with a bad number therefore gets the first part's vertices from
// GetPartVertices but a count of 0 from GetPartVertexCount, so the count has to be obeyed.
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

// After the build this box is relative to the part's centre; adding GetPartCentre brings it back
// to model coordinates.
const BoundingBox* zeStaticMeshData::GetPartBoundingBox(std::int32_t part) const {
    const auto* p = PartOrFirst(part);
    return p ? &p->box : nullptr;
}

const Vec3* zeStaticMeshData::GetPartCentre(std::int32_t part) const {
    const auto* p = PartOrFirst(part);
    return p ? &p->centre : nullptr;
}

// Writes through out, which must not be null, and returns the same pointer so the call can be
// nested in an expression.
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

// The pointer is borrowed from whichever source holds the geometry and becomes invalid once
// ReleasePartGeometry has run.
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

MeshPart* zeStaticMeshData::DescriptionPart(std::size_t i) const {
    if (!m_MeshDesc || i >= m_MeshDesc->m_PartList.size()) return nullptr;
    return m_MeshDesc->m_PartList[i].get();
}

namespace {
// Levels beyond the third use the first level's geometry.
MeshPart::Geometry& LevelOf(MeshPart& part, std::int32_t level) {
    // Levels count from 1 and the array from 0, so level 3 reads m_Levels[2], while 0, 4 or a
    // negative level reads m_Levels[0].
    return (level >= 1 && level <= 3) ? part.m_Levels[static_cast<std::size_t>(level - 1)] : part.m_Levels[0];
}
}  // namespace

// Fills the parts from the description first and tries model files only if that gave no vertices.
// The totals are added to, not set, so loading again requires ReleasePartGeometry in between.
// Success with totals still at 0 is normal: it tells BuildStaticMeshData to read the mesh files.
int zeStaticMeshData::LoadPartGeometry() {
    for (std::size_t i = 0; i < m_Parts.size(); ++i) {
        MeshPart* source = DescriptionPart(i);
        if (!source) continue;
        MeshPart::Geometry& level = LevelOf(*source, m_Level);
        if (level.vertices.empty()) continue;
        zeStaticMeshDataBasePart& part = *m_Parts[i];
        part.vertexCount = level.VertexCount();
        part.triangleCount = level.IndexCount() / 3;
        // The part borrows the description's array instead of copying it. The array must not be
        // resized while the part uses it, and the build's centring and frames show up in the
        // description itself.
        part.vertices = level.vertices.data();
        part.indices = level.indices.empty() ? nullptr : level.indices.data();
        part.fromDescription = true;
        m_TotalVertices += part.vertexCount;
        m_TotalTriangles += part.triangleCount;
    }
    // The first part's name decides for the whole list; the names of the other parts are not
    // examined.
    if (m_TotalVertices != 0 || m_Parts.empty() || !ContainsX(m_Parts.front()->fileName)) return 1;

    for (auto& partPointer : m_Parts) {
        zeStaticMeshDataBasePart& part = *partPointer;
        sys::gfx::MeshData model;
        // A failure stops here with the earlier parts already loaded and counted;
        // ReleasePartGeometry clears both.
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
        // The model is local to this pass of the loop, so the part keeps its own index array
        // before a pointer to it is taken.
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
    // The file is parsed into a separate object, so a failure leaves the part and the totals
    // untouched.
    if (!zeStaticMeshFile::Parse(bytes, *file, &reason)) {
        ShowEngineError(failed + reason);
        return 0;
    }
    part.vertexCount = static_cast<std::int32_t>(file->VertexCount());
    part.triangleCount = static_cast<std::int32_t>(file->TriangleCount());
    part.vertices = file->vertices.data();
    part.indices = file->indices.data();
    // Only the owning pointer moves, not the file object, so the vertex and index pointers taken
    // just above stay valid.
    part.fileData = std::move(file);
    m_TotalVertices += part.vertexCount;
    m_TotalTriangles += part.triangleCount;
    return 1;
}

// Returns the parts to their unloaded state. A second call changes nothing, because the first
// clears the pointers, the counts, the centres and the origin flag.
void zeStaticMeshData::ReleasePartGeometry() {
    for (std::size_t i = 0; i < m_Parts.size(); ++i) {
        zeStaticMeshDataBasePart& part = *m_Parts[i];
        MeshPart* source = part.fromDescription ? DescriptionPart(i) : nullptr;
        if (source && LevelOf(*source, m_Level).inMemory && part.vertices) {
            // The description gets its own coordinates back.
            for (std::int32_t v = 0; v < part.vertexCount; ++v) {
                // Undoes the build's subtraction: with a centre of x = 6, a vertex stored at -4
                // goes back to 2. Before a build the centre is still zero and the vertices keep
                // their values.
                part.vertices[v].position.x += part.centre.x;
                part.vertices[v].position.y += part.centre.y;
                part.vertices[v].position.z += part.centre.z;
            }
            Vec3& centredBy = LevelOf(*source, m_Level).centredBy;
            centredBy = {centredBy.x - part.centre.x, centredBy.y - part.centre.y, centredBy.z - part.centre.z};
        }
        // Has to come after the loop above, which still needs the centre, the count and the vertex
        // pointer.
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
    // Solves for the two directions in which u and v grow across the triangle, from two edges and
    // their texture differences. With edges (2, 0, 0) and (0, 2, 0) and texture differences (1, 0)
    // and (0, 1), d is 1, the tangent (2, 0, 0) and the binormal (0, 2, 0). The results are not
    // normalised.
    const Vec3 db{pb.x - pa.x, pb.y - pa.y, pb.z - pa.z};
    const Vec3 dc{pc.x - pa.x, pc.y - pa.y, pc.z - pa.z};
    const float ub = tb.x - ta.x, vb = tb.y - ta.y, uc = tc.x - ta.x, vc = tc.y - ta.y;
    const float d = vc * ub - uc * vb;
    // A triangle with almost no texture area would divide by a value near zero; a factor of 1
    // keeps the result finite.
    const float r = std::fabs(d) <= 0.0001f ? 1.0f : 1.0f / d;
    tangent = {(vc * db.x - vb * dc.x) * r, (vc * db.y - vb * dc.y) * r, (vc * db.z - vb * dc.z) * r};
    binormal = {(ub * dc.x - uc * db.x) * r, (ub * dc.y - uc * db.y) * r, (ub * dc.z - uc * db.z) * r};
    return 1;
}

// Writes the indices of every part for every copy into a single buffer. The vertex buffers must be
// laid out in the same order, copy by copy and part by part within it. With no triangles it
// succeeds without creating a buffer.
int zeStaticMeshData::CreateIndexBuffer(std::int32_t copies) {
    const std::size_t count = static_cast<std::size_t>(copies) * static_cast<std::size_t>(m_TotalTriangles) * 3;
    if (count == 0) return 1;
    std::uint16_t* out = LockNewIndexBuffer(count * sizeof(std::uint16_t));
    if (!out) return 0;
    std::uint32_t offset = 0;
    for (std::int32_t copy = 0; copy < copies; ++copy)
        for (const auto& part : m_Parts) {
            const std::size_t n = static_cast<std::size_t>(part->triangleCount) * 3;
            // Part indices start at 0, so each is moved up by the number of vertices before it.
            // Parts of 4 and 6 vertices in two copies get the offsets 0, 4, 10 and 14. The cast to
            // 16 bits relies on the vertex limit checked in BuildStaticMeshData.
            for (std::size_t i = 0; i < n; ++i) *out++ = static_cast<std::uint16_t>(part->indices[i] + offset);
            offset += static_cast<std::uint32_t>(part->vertexCount);
        }
    UnlockIndexBuffer();
    return 1;
}

// Returns locked memory with room for all copies of all parts, or null on failure. The caller
// fills it and then calls UnlockVertexBuffer with the same cell number.
zeMeshVertex* zeStaticMeshData::CreateVertexBuffer(std::int32_t copies, std::int32_t cell) {
    const std::size_t bytes =
        static_cast<std::size_t>(copies) * static_cast<std::size_t>(m_TotalVertices) * sizeof(zeMeshVertex);
    return static_cast<zeMeshVertex*>(LockNewVertexBuffer(bytes, cell, false));
}

// Works like CreateVertexBuffer, but the size comes from the vertex type with two texture
// coordinates.
zeMeshVertex2UV* zeStaticMeshData::CreateVertexBuffer2UV(std::int32_t copies, std::int32_t cell) {
    const std::size_t bytes =
        static_cast<std::size_t>(copies) * static_cast<std::size_t>(m_TotalVertices) * sizeof(zeMeshVertex2UV);
    return static_cast<zeMeshVertex2UV*>(LockNewVertexBuffer(bytes, cell, true));
}

// Runs after LoadPartGeometry and needs the part totals to be final before any buffer is sized.
// Returns 0 as soon as a file, the vertex limit or a buffer fails.
int zeStaticMeshData::BuildStaticMeshData() {
    if (m_TotalVertices == 0)
        for (auto& part : m_Parts)
            if (!ReadMeshFile(*part)) return 0;

    const bool grid = IsGrid();
    // The index buffer and every vertex buffer use this same number of copies, which lets one
    // index buffer serve all the grid cells.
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
    for (std::size_t i = 0; i < m_Parts.size(); ++i) {
        zeStaticMeshDataBasePart& part = *m_Parts[i];
        part.box = EmptyBox();
        for (std::int32_t v = 0; v < part.vertexCount; ++v) Grow(part.box, part.vertices[v].position);
        if (part.vertexCount == 0) {
            // A part without vertices leaves the data box alone and swaps the empty box for a
            // default one before the centre is computed from it.
            part.box = {};
        } else {
            // The data box grows by every vertex of the part, so by the part's extremes.
            const BoundingBox grown{m_Box.min, m_Box.max};
            m_Box.min = Vec3(grown.min.x < part.box.min.x ? grown.min.x : part.box.min.x,
                             grown.min.y < part.box.min.y ? grown.min.y : part.box.min.y,
                             grown.min.z < part.box.min.z ? grown.min.z : part.box.min.z);
            m_Box.max = Vec3(grown.max.x > part.box.max.x ? grown.max.x : part.box.max.x,
                             grown.max.y > part.box.max.y ? grown.max.y : part.box.max.y,
                             grown.max.z > part.box.max.z ? grown.max.z : part.box.max.z);
        }
        const BoundingBox& b = part.box;
        // The middle of the box on each axis: from 2 to 10 it is 2 + 8 × 0.5 = 6, after which the
        // box runs from -4 to 4. This comes after the data box has grown, since the part's box
        // loses its model coordinates next.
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
        // The description's own arrays now lie centred; it keeps what was taken off, so that a
        // save writes the part where it belongs.
        if (part.fromDescription)
            if (MeshPart* source = DescriptionPart(i)) {
                // Added to rather than set, so that ReleasePartGeometry can take off exactly this
                // part's share.
                Vec3& centredBy = LevelOf(*source, m_Level).centredBy;
                centredBy = {centredBy.x + part.centre.x, centredBy.y + part.centre.y, centredBy.z + part.centre.z};
            }
    }

    // Tangent frames.
    Mat4 quarterTurn;
    // A quarter turn about the vertical axis, in radians. Applied to a horizontal normal it gives
    // a horizontal direction at right angles to it.
    sys::math::MatrixRotationAxis(&quarterTurn, Vec3{0.0f, 1.0f, 0.0f}, 1.5707964f);
    for (std::size_t i = 0; i < m_Parts.size(); ++i) {
        zeStaticMeshDataBasePart& part = *m_Parts[i];
        const MeshPart* source = DescriptionPart(i);
        const bool describedInMemory = source && !source->m_Levels[0].vertices.empty();
        const bool special = IsSpecialModel(part.fileName);
        for (std::int32_t v = 0; v < part.vertexCount; ++v) {
            zeMeshVertex& vertex = part.vertices[v];
            const Vec3& t = vertex.tangent;
            // A tangent other than zero marks a frame that came with the description, so the
            // vertex keeps its normal and binormal.
            if (describedInMemory && (t.x != 0.0f || t.y != 0.0f || t.z != 0.0f)) {
                m_TangentMode = -1;
                continue;
            }
            // Mode 2 keeps the normal and sets just the binormal here; mode 0 has both replaced by
            // WriteFlatFrames.
            m_TangentMode = special ? 2 : 0;
            if (!special) continue;
            const Vec3& n = vertex.normal;
            if (n.x != 0.0f || n.z != 0.0f) {
                // The vertical part of the normal is dropped before the turn, so the binormal
                // stays level on sloping surfaces as well.
                sys::math::Vec3TransformNormal(&vertex.binormal, Normalised({n.x, 0.0f, n.z}), quarterTurn);
            } else {
                // A vertical normal has no horizontal direction to turn, so a fixed axis at right
                // angles to it is used.
                vertex.binormal = {1.0f, 0.0f, 0.0f};
            }
        }
        if (m_TangentMode == 0) WriteFlatFrames(part.vertices, part.vertexCount, part.indices, part.triangleCount);
    }

    if (m_TotalVertices == 0) return 1;
    const std::int32_t partCount = PartCount();
    // In grid mode the copies are written at their final places, so the box is measured again from
    // the placed vertices; otherwise it keeps the bounds found above.
    if (grid) m_Box = EmptyBox();
    const std::int32_t cellCount = BufferCount();
    for (std::int32_t cell = 0; cell < cellCount; ++cell) {
        // The value -1 stands for the single buffer outside grid mode, and the lock and the unlock
        // must receive the same one.
        const std::int32_t cellIndex = grid ? cell : -1;
        zeStaticMeshGridCell* gridCell = grid ? &m_GridCells[static_cast<std::size_t>(cell)] : nullptr;
        if (gridCell) gridCell->box = EmptyBox();
        zeMeshVertex* out = CreateVertexBuffer(copies, cellIndex);
        if (!out) return 0;
        for (std::int32_t k = 0; k < copies; ++k) {
            // Asked for once per copy and shared by its parts, so that they stay together as one
            // model.
            const Mat4 placement = grid ? PlaceGridCopy(cell, k) : Mat4();  // R × S × T of the copy
            for (std::int32_t q = 0; q < partCount; ++q) {
                const zeStaticMeshDataBasePart& part = *m_Parts[static_cast<std::size_t>(q)];
                // One tag serves all vertices of a part within a copy; it travels in w beside the
                // texture coordinates.
                const float tag = CopyTag(q, k, partCount);
                Mat4 world;
                if (grid) {
                    Mat4 t;
                    sys::math::MatrixTranslation(&t, part.position.x, part.position.y, part.position.z);
                    // The part's offset comes first and the copy's placement second, so the offset
                    // is turned and scaled along with the copy.
                    sys::math::MatrixMultiply(&world, t, placement);
                }
                // The output pointer runs on through parts and copies without a reset, which gives
                // the order that CreateIndexBuffer's offsets assume.
                for (std::int32_t v = 0; v < part.vertexCount; ++v, ++out) {
                    const zeMeshVertex& in = part.vertices[v];
                    // The tangent is always derived here, for example (0, 0, -1) from the normal
                    // (0, 1, 0) and binormal (1, 0, 0). The one stored in the source vertex is not
                    // copied.
                    const Vec3 tangent = Cross(in.normal, in.binormal);
                    out->u = in.u;
                    out->v = in.v;
                    out->w = tag;
                    if (grid) {
                        out->position = TransformPoint(in.position, world);
                        out->normal = TransformDirection(in.normal, world);
                        out->tangent = TransformDirection(tangent, world);
                        out->binormal = TransformDirection(in.binormal, world);
                        // Each placed vertex widens both the box of the whole data and that of its
                        // own cell.
                        GrowBox(m_Box, out->position);
                        GrowBox(gridCell->box, out->position);
                    } else {
                        // Outside grid mode the vertices stay centred on their part, and the
                        // copies differ only in the tag.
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
