#pragma once
// A mesh on the CPU: vertices in a declared layout, 16-bit triangle lists, one attribute id per
// face with the table of subsets, the materials (with their texture names) and a bounding box.
// What the ".x" import produces and what the device mesh object uploads.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sys/gfx/Types.h"
#include "sys/math/Math.h"

namespace sys::gfx {

// Vertex layout of stream 0: the declaration's elements (no end marker) and the stride.
struct VertexLayout {
    std::vector<VertexElement> elements;
    std::uint32_t stride = 0;
    std::uint32_t fvf = 0;  // the FVF code when the layout came from one

    // XYZ or XYZW, NORMAL, DIFFUSE, SPECULAR and TEX0..8 (two floats each unless sized with
    // D3DFVF_TEXCOORDSIZE); nullopt for codes outside that set (pre-transformed, blend weights).
    static std::optional<VertexLayout> FromFvf(std::uint32_t fvf);
    // Stream 0 elements up to the end marker; nullopt for other streams or unsupported types.
    static std::optional<VertexLayout> FromDeclaration(const VertexElement* elements);
    // The engine's 60-byte vertex: FLOAT4 POSITION 0, FLOAT3 NORMAL 16, FLOAT2 TEXCOORD0 28,
    // FLOAT3 TANGENT 36, FLOAT3 BINORMAL 48.
    static VertexLayout Mesh60();
    // The 68-byte variant: TEXCOORD0 is FLOAT4 (two coordinate pairs), TANGENT 44, BINORMAL 56.
    static VertexLayout Mesh68();

    const VertexElement* Find(std::uint8_t usage, std::uint8_t index = 0) const;
    // The elements with the end marker, for CreateVertexDeclaration.
    std::vector<VertexElement> Declaration() const;
};

// Floats of a FLOAT1..4 element; 0 for other types.
std::uint32_t ElementFloats(std::uint8_t type);
// Bytes of a FLOAT1..4, D3DCOLOR or UBYTE4 element; 0 for types a layout cannot hold.
std::uint32_t ElementBytes(std::uint8_t type);

// A run of faces sharing one attribute id, and the vertices they use.
struct AttributeRange {
    std::uint32_t attribId = 0;
    std::uint32_t faceStart = 0;
    std::uint32_t faceCount = 0;
    std::uint32_t vertexStart = 0;
    std::uint32_t vertexCount = 0;
};

struct MeshMaterial {
    math::Vec4 diffuse{1, 1, 1, 1};
    math::Vec4 ambient{0, 0, 0, 1};
    math::Vec4 specular{0, 0, 0, 1};
    math::Vec4 emissive{0, 0, 0, 1};
    float power = 0;
    std::wstring textureFileName;  // as written in the file; empty when none
    std::wstring normalMapFileName;  // the model import's normal map, as written; empty when none
};

class MeshData {
public:
    static constexpr std::uint32_t kMaxVertices = 65535;  // 16-bit indices

    VertexLayout layout;
    std::uint32_t vertexCount = 0;
    std::vector<std::uint8_t> vertices;     // vertexCount * layout.stride bytes
    std::vector<std::uint16_t> indices;     // three per face
    std::vector<std::uint32_t> attributes;  // one per face
    std::vector<AttributeRange> attributeTable;
    std::vector<MeshMaterial> materials;
    math::BoundingBox bounds;

    std::uint32_t FaceCount() const { return static_cast<std::uint32_t>(indices.size() / 3); }

    // Reads or writes up to four floats of an element of a vertex; absent elements read as 0.
    math::Vec4 Get(std::uint32_t vertex, std::uint8_t usage, std::uint8_t index = 0) const;
    void Set(std::uint32_t vertex, std::uint8_t usage, std::uint8_t index, const math::Vec4& value);
    math::Vec3 Position(std::uint32_t vertex) const;

    // Sorts faces by attribute id (stably) and rebuilds the attribute table from them.
    void BuildAttributeTable();
    void ComputeBounds();

    // A copy with another layout: elements both layouts have are copied, new ones are zero, a
    // FLOAT4 TEXCOORDn takes TEXCOORDn+1 into its last two floats; tangent and binormal are
    // computed from positions, normals and TEXCOORD0 when the target has them and the source
    // does not. Indices, attributes, table, materials and bounds carry over.
    MeshData Clone(const VertexLayout& target) const;

    // Fills the tangent and binormal elements (when present) from the geometry: per face the
    // directions of increasing u and v, summed at the vertices and made orthogonal to the normal.
    void ComputeTangentFrame();
};

}  // namespace sys::gfx
