/*
 * Describes vertex layouts and edits mesh data held as raw bytes. Get and Set find an element
 * through the layout and convert it to or from four floats, and the position, bounds, cloning and
 * tangent code goes through them instead of touching the bytes. They rely on the vertex bytes
 * holding vertexCount times the stride. Bounds and the attribute table are not refreshed by edits:
 * ComputeBounds and BuildAttributeTable have to be called after a change that affects them.
 */
#include "sys/gfx/MeshData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

namespace sys::gfx {

using math::Vec3;
using math::Vec4;

// The 0 for other types doubles as the test for "not a float element" in ElementBytes, Get and
// Set.
std::uint32_t ElementFloats(std::uint8_t type) {
    switch (type) {
        case D3DDECLTYPE_FLOAT1: return 1;
        case D3DDECLTYPE_FLOAT2: return 2;
        case D3DDECLTYPE_FLOAT3: return 3;
        case D3DDECLTYPE_FLOAT4: return 4;
        default: return 0;
    }
}

std::uint32_t ElementBytes(std::uint8_t type) {
    if (std::uint32_t floats = ElementFloats(type)) return floats * 4;
    return type == D3DDECLTYPE_D3DCOLOR || type == D3DDECLTYPE_UBYTE4 ? 4 : 0;
}

namespace {

VertexElement Element(std::uint16_t offset, std::uint8_t type, std::uint8_t usage, std::uint8_t index = 0) {
    return VertexElement{0, offset, type, D3DDECLMETHOD_DEFAULT, usage, index};
}

}  // namespace

// Elements are packed without gaps in the order of the add calls, which is the order FVF
// prescribes. XYZ, NORMAL, DIFFUSE and one two-float coordinate set land at 0, 12, 24 and 28, with
// stride 36.
std::optional<VertexLayout> VertexLayout::FromFvf(std::uint32_t fvf) {
    VertexLayout layout;
    layout.fvf = fvf;
    std::uint16_t offset = 0;
    auto add = [&](std::uint8_t type, std::uint8_t usage, std::uint8_t index = 0) {
        layout.elements.push_back(Element(offset, type, usage, index));
        offset = static_cast<std::uint16_t>(offset + ElementBytes(type));
    };
    const std::uint32_t position = fvf & D3DFVF_POSITION_MASK;
    if (position == D3DFVF_XYZ)
        add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION);
    else if (position == D3DFVF_XYZW)
        add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION);
    else if (position != 0)
        return std::nullopt;
    if (fvf & D3DFVF_NORMAL) add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL);
    // A point size would sit between normal and diffuse and move the later offsets, so it is
    // refused rather than ignored.
    if (fvf & D3DFVF_PSIZE) return std::nullopt;
    if (fvf & D3DFVF_DIFFUSE) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0);
    if (fvf & D3DFVF_SPECULAR) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1);
    const std::uint32_t texCount = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    if (texCount > 8) return std::nullopt;
    for (std::uint32_t i = 0; i < texCount; ++i) {
        // Each set has two size bits from bit 16 up, and their codes are not in size order: 0
        // means two floats, 1 three, 2 four and 3 one.
        static constexpr std::uint8_t kTypes[4] = {D3DDECLTYPE_FLOAT2, D3DDECLTYPE_FLOAT3, D3DDECLTYPE_FLOAT4,
                                                   D3DDECLTYPE_FLOAT1};
        add(kTypes[(fvf >> (16 + 2 * i)) & 3], D3DDECLUSAGE_TEXCOORD, static_cast<std::uint8_t>(i));
    }
    layout.stride = offset;
    return layout;
}

// A null pointer gives an empty layout with stride 0, not nullopt.
std::optional<VertexLayout> VertexLayout::FromDeclaration(const VertexElement* elements) {
    VertexLayout layout;
    for (int i = 0; elements && elements[i].Stream != 0xFF; ++i) {
        // The limit of 64 elements stops the walk through an array that has no end marker.
        if (i >= 64 || elements[i].Stream != 0 || ElementBytes(elements[i].Type) == 0) return std::nullopt;
        layout.elements.push_back(elements[i]);
        // The furthest element end is the stride, so elements may come in any order and leave
        // gaps; padding after the last one is not counted.
        layout.stride = std::max(layout.stride, std::uint32_t(elements[i].Offset) + ElementBytes(elements[i].Type));
    }
    return layout;
}

VertexLayout VertexLayout::Mesh60() {
    return VertexLayout{
        {Element(0, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION), Element(16, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL),
         Element(28, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD), Element(36, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_TANGENT),
         Element(48, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_BINORMAL)},
        60,
        0};
}

VertexLayout VertexLayout::Mesh68() {
    return VertexLayout{
        {Element(0, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION), Element(16, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL),
         Element(28, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_TEXCOORD), Element(44, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_TANGENT),
         Element(56, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_BINORMAL)},
        68,
        0};
}

// The pointer leads into `elements` and is valid only until that vector changes.
const VertexElement* VertexLayout::Find(std::uint8_t usage, std::uint8_t index) const {
    for (const VertexElement& e : elements)
        if (e.Usage == usage && e.UsageIndex == index) return &e;
    return nullptr;
}

std::vector<VertexElement> VertexLayout::Declaration() const {
    std::vector<VertexElement> out = elements;
    out.push_back(kDeclEnd);
    return out;
}

// Components the element type lacks stay 0, so a FLOAT3 position reads with w = 0. A vertex out of
// range also reads as zeros.
Vec4 MeshData::Get(std::uint32_t vertex, std::uint8_t usage, std::uint8_t index) const {
    const VertexElement* e = layout.Find(usage, index);
    float v[4] = {0, 0, 0, 0};
    if (e && vertex < vertexCount) {
        const std::uint8_t* p = vertices.data() + std::size_t(vertex) * layout.stride + e->Offset;
        if (std::uint32_t floats = ElementFloats(e->Type)) {
            std::memcpy(v, p, floats * 4);
        } else if (e->Type == D3DDECLTYPE_D3DCOLOR) {  // bytes B, G, R, A as (r, g, b, a)
            v[0] = p[2] / 255.0f, v[1] = p[1] / 255.0f, v[2] = p[0] / 255.0f, v[3] = p[3] / 255.0f;
        } else {
            // UBYTE4 values come out as 0 to 255, not scaled to 0..1 like colours.
            for (int i = 0; i < 4; ++i) v[i] = p[i];
        }
    }
    return {v[0], v[1], v[2], v[3]};
}

// Does nothing when the element is absent or the vertex is out of range; callers use this to write
// optional elements without checking.
void MeshData::Set(std::uint32_t vertex, std::uint8_t usage, std::uint8_t index, const Vec4& value) {
    const VertexElement* e = layout.Find(usage, index);
    if (!e || vertex >= vertexCount) return;
    std::uint8_t* p = vertices.data() + std::size_t(vertex) * layout.stride + e->Offset;
    const float v[4] = {value.x, value.y, value.z, value.w};
    if (std::uint32_t floats = ElementFloats(e->Type)) {
        std::memcpy(p, v, floats * 4);
    } else if (e->Type == D3DDECLTYPE_D3DCOLOR) {
        // Rounds to the nearest byte and clamps, so 0.5 stores 128 and 1.2 stores 255.
        auto byte = [](float f) { return static_cast<std::uint8_t>(std::clamp(std::lround(f * 255.0f), 0L, 255L)); };
        p[0] = byte(v[2]), p[1] = byte(v[1]), p[2] = byte(v[0]), p[3] = byte(v[3]);
    } else {
        for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(std::clamp(std::lround(v[i]), 0L, 255L));
    }
}

Vec3 MeshData::Position(std::uint32_t vertex) const {
    Vec4 p = Get(vertex, D3DDECLUSAGE_POSITION);
    return {p.x, p.y, p.z};
}

// Reorders the faces themselves, so face numbers held elsewhere no longer match afterwards.
// Attributes {1, 0, 1} put the faces in the order 1, 0, 2 and give the ranges id 0 (start 0, count
// 1) and id 1 (start 1, count 2).
void MeshData::BuildAttributeTable() {
    const std::uint32_t faces = FaceCount();
    // Faces without an attribute get 0, and surplus attributes are dropped, so the sort below can
    // index one per face.
    attributes.resize(faces, 0);
    std::vector<std::uint32_t> order(faces);
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return attributes[a] < attributes[b]; });
    std::vector<std::uint16_t> sortedIndices(indices.size());
    std::vector<std::uint32_t> sortedAttributes(faces);
    for (std::uint32_t f = 0; f < faces; ++f) {
        std::copy_n(indices.begin() + std::size_t(order[f]) * 3, 3, sortedIndices.begin() + std::size_t(f) * 3);
        sortedAttributes[f] = attributes[order[f]];
    }
    indices = std::move(sortedIndices);
    attributes = std::move(sortedAttributes);
    attributeTable.clear();
    // After the sort equal ids are adjacent, so a new range starts exactly where the id changes.
    for (std::uint32_t f = 0; f < faces; ++f) {
        if (attributeTable.empty() || attributeTable.back().attribId != attributes[f])
            attributeTable.push_back(AttributeRange{attributes[f], f, 0, 0, 0});
        attributeTable.back().faceCount++;
    }
    for (AttributeRange& range : attributeTable) {
        auto first = indices.begin() + std::size_t(range.faceStart) * 3;
        auto last = first + std::size_t(range.faceCount) * 3;
        auto [lo, hi] = std::minmax_element(first, last);
        range.vertexStart = *lo;
        // The span from lowest to highest index, including vertices between them that the range
        // does not use: indices 4 to 9 give start 4, count 6.
        range.vertexCount = std::uint32_t(*hi) - *lo + 1;
    }
}

void MeshData::ComputeBounds() {
    bounds = math::EmptyBox();
    for (std::uint32_t v = 0; v < vertexCount; ++v) {
        Vec3 p = Position(v);
        math::Vec3Minimize(&bounds.min, bounds.min, p);
        math::Vec3Maximize(&bounds.max, bounds.max, p);
    }
    // Without vertices the empty box would remain, so it is replaced by a default one.
    if (vertexCount == 0) bounds = math::BoundingBox{};
}

MeshData MeshData::Clone(const VertexLayout& target) const {
    MeshData out;
    out.layout = target;
    out.vertexCount = vertexCount;
    // Zero-filled, so elements skipped below and padding bytes have a defined value.
    out.vertices.assign(std::size_t(vertexCount) * target.stride, 0);
    out.indices = indices;
    out.attributes = attributes;
    out.attributeTable = attributeTable;
    out.materials = materials;
    out.bounds = bounds;
    bool needFrame = false;
    for (const VertexElement& e : target.elements) {
        const bool frame = e.Usage == D3DDECLUSAGE_TANGENT || e.Usage == D3DDECLUSAGE_BINORMAL;
        if (!layout.Find(e.Usage, e.UsageIndex)) {
            // One missing tangent or binormal is enough: the frame is then computed for both, over
            // any copied value.
            needFrame |= frame;
            // A packed pair of texture coordinates takes the next set into its second half.
            if (e.Usage == D3DDECLUSAGE_TEXCOORD && e.Type != D3DDECLTYPE_FLOAT4) continue;
        }
        for (std::uint32_t v = 0; v < vertexCount; ++v) {
            Vec4 value = Get(v, e.Usage, e.UsageIndex);
            if (e.Usage == D3DDECLUSAGE_TEXCOORD && e.Type == D3DDECLTYPE_FLOAT4) {
                const VertexElement* own = layout.Find(e.Usage, e.UsageIndex);
                // Applies only when the source set has at most two floats; a wider one already
                // fills the second half. Sets (0.25, 0.5) and (0.75, 1) become (0.25, 0.5, 0.75,
                // 1), and an absent next set leaves zeros.
                if (own && ElementFloats(own->Type) <= 2) {
                    Vec4 next = Get(v, e.Usage, static_cast<std::uint8_t>(e.UsageIndex + 1));
                    value.z = next.x, value.w = next.y;
                }
            }
            out.Set(v, e.Usage, e.UsageIndex, value);
        }
    }
    // Has to wait until positions, normals and coordinates have been copied, since it reads them
    // from the clone.
    if (needFrame) out.ComputeTangentFrame();
    return out;
}

// Works in two passes: faces add their directions to their three vertices, then each vertex sum is
// made orthogonal to the normal and normalised. The sums are not normalised per face, so faces
// contribute unequally.
void MeshData::ComputeTangentFrame() {
    const bool hasTangent = layout.Find(D3DDECLUSAGE_TANGENT) != nullptr;
    const bool hasBinormal = layout.Find(D3DDECLUSAGE_BINORMAL) != nullptr;
    if (!hasTangent && !hasBinormal) return;
    std::vector<Vec3> tangents(vertexCount), binormals(vertexCount);
    for (std::uint32_t f = 0; f < FaceCount(); ++f) {
        const std::uint32_t i0 = indices[3 * f], i1 = indices[3 * f + 1], i2 = indices[3 * f + 2];
        // Indices are not checked elsewhere, and here they address the sum arrays directly.
        if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount) continue;
        const Vec3 e1 = Position(i1) - Position(i0), e2 = Position(i2) - Position(i0);
        const Vec4 t0 = Get(i0, D3DDECLUSAGE_TEXCOORD), t1 = Get(i1, D3DDECLUSAGE_TEXCOORD),
                   t2 = Get(i2, D3DDECLUSAGE_TEXCOORD);
        const float du1 = t1.x - t0.x, dv1 = t1.y - t0.y, du2 = t2.x - t0.x, dv2 = t2.y - t0.y;
        const float det = du1 * dv2 - du2 * dv1;
        // The coordinates of the face cover no area, so u and v have no separate directions on it.
        if (std::fabs(det) < 1e-12f) continue;
        // Solves e1 = du1 t + dv1 b and e2 = du2 t + dv2 b. With e1 = (2,0,0) for a step of 1 in u
        // and e2 = (0,2,0) for 1 in v, det is 1, t = (2,0,0) and b = (0,2,0).
        const float r = 1.0f / det;
        const Vec3 t = (e1 * dv2 - e2 * dv1) * r;
        const Vec3 b = (e2 * du1 - e1 * du2) * r;
        for (std::uint32_t i : {i0, i1, i2}) tangents[i] += t, binormals[i] += b;
    }
    for (std::uint32_t v = 0; v < vertexCount; ++v) {
        Vec4 n4 = Get(v, D3DDECLUSAGE_NORMAL);
        Vec3 n{n4.x, n4.y, n4.z};
        math::Vec3Normalize(&n, n);
        // Removes the part along the normal; what is left lies in the surface.
        Vec3 t = tangents[v] - n * math::Vec3Dot(n, tangents[v]);
        if (math::Vec3LengthSq(t) < 1e-20f) {
            // No usable texture mapping: any direction across the normal.
            Vec3 axis = std::fabs(n.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
            t = axis - n * math::Vec3Dot(n, axis);
        }
        math::Vec3Normalize(&t, t);
        // Starting from the summed binormal instead of a cross product keeps the direction of v
        // where the mapping is mirrored; the cross product serves only when nothing is left.
        Vec3 b = binormals[v] - n * math::Vec3Dot(n, binormals[v]) - t * math::Vec3Dot(t, binormals[v]);
        if (math::Vec3LengthSq(b) < 1e-20f) math::Vec3Cross(&b, n, t);
        math::Vec3Normalize(&b, b);
        // Set skips whichever of the two the layout lacks.
        Set(v, D3DDECLUSAGE_TANGENT, 0, Vec4(t, 0));
        Set(v, D3DDECLUSAGE_BINORMAL, 0, Vec4(b, 0));
    }
}

}  // namespace sys::gfx
