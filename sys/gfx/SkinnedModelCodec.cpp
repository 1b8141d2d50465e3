/*
 * Turns a skinned model into one flat byte sequence and back. Encode walks frames, meshes and
 * animation sets in order, and variable-length lists and strings are preceded by their count.
 * Decode reads the same fields in the same order through Reader, whose failure state is sticky:
 * after the first problem counts come back as 0 and arrays stop filling. Checks within a mesh run
 * once that mesh is read; links between parts wait until everything is read. The result is built
 * in a local model and moved to the caller only on success. The write and read halves must change
 * together.
 */
#include "sys/gfx/SkinnedModelCodec.h"

#include "sys/os/BinaryReader.h"
#include "sys/os/BinaryWriter.h"

namespace sys::gfx {

using math::Mat4;
using math::Quat;
using math::Vec3;
using math::Vec4;
using os::BinaryReader;
using os::BinaryWriter;

namespace {

constexpr std::uint32_t kMagic = 0x4D4B535A;  // "ZSKM"
// Decode accepts this number only. If the field order or a field's width changes, this must change
// too, or older bytes would be read as the wrong fields.
constexpr std::uint32_t kVersion = 1;

// ---- Writing ----------------------------------------------------------------------------------

void PutCount(BinaryWriter& w, std::size_t n) { w.WriteU32(static_cast<std::uint32_t>(n)); }

// Each character takes four bytes whatever the width of wchar_t, so "ab" becomes 4 + 2 * 4 = 12
// bytes with its count.
void PutText(BinaryWriter& w, std::wstring_view text) {
    PutCount(w, text.size());
    for (wchar_t c : text) w.WriteU32(static_cast<std::uint32_t>(c));
}

void PutMatrix(BinaryWriter& w, const Mat4& m) {
    for (int i = 0; i < 16; ++i) w.WriteF32(m.Data()[i]);
}

void PutVec3(BinaryWriter& w, const Vec3& v) { w.WriteF32(v.x), w.WriteF32(v.y), w.WriteF32(v.z); }

void PutVec4(BinaryWriter& w, const Vec4& v) { w.WriteF32(v.x), w.WriteF32(v.y), w.WriteF32(v.z), w.WriteF32(v.w); }

// Writes the count and then hands each item to `put`, which writes the item's fields.
// Reader::Array is the counterpart.
template <typename T, typename Put>
void PutArray(BinaryWriter& w, const std::vector<T>& items, Put put) {
    PutCount(w, items.size());
    for (const T& item : items) put(item);
}

// Reader::Mesh reads these fields back in exactly this order. The vertex block is written as a
// byte count and raw bytes, so its meaning depends on the layout and stride written before it.
void PutMesh(BinaryWriter& w, const MeshData& mesh) {
    PutArray(w, mesh.layout.elements, [&](const VertexElement& e) {
        w.WriteU16(e.Stream), w.WriteU16(e.Offset);
        w.WriteU8(e.Type), w.WriteU8(e.Method), w.WriteU8(e.Usage), w.WriteU8(e.UsageIndex);
    });
    w.WriteU32(mesh.layout.stride);
    w.WriteU32(mesh.layout.fvf);
    w.WriteU32(mesh.vertexCount);
    PutCount(w, mesh.vertices.size());
    w.WriteBytes(mesh.vertices.data(), mesh.vertices.size());
    PutArray(w, mesh.indices, [&](std::uint16_t i) { w.WriteU16(i); });
    PutArray(w, mesh.attributes, [&](std::uint32_t a) { w.WriteU32(a); });
    PutArray(w, mesh.attributeTable, [&](const AttributeRange& r) {
        w.WriteU32(r.attribId), w.WriteU32(r.faceStart), w.WriteU32(r.faceCount);
        w.WriteU32(r.vertexStart), w.WriteU32(r.vertexCount);
    });
    PutArray(w, mesh.materials, [&](const MeshMaterial& m) {
        PutVec4(w, m.diffuse), PutVec4(w, m.ambient), PutVec4(w, m.specular), PutVec4(w, m.emissive);
        w.WriteF32(m.power);
        PutText(w, m.textureFileName);
        PutText(w, m.normalMapFileName);
    });
    PutVec3(w, mesh.bounds.min), PutVec3(w, mesh.bounds.max);
}

void PutKeys(BinaryWriter& w, const std::vector<VectorKey>& keys) {
    PutArray(w, keys, [&](const VectorKey& k) { w.WriteF64(k.time), PutVec3(w, k.value); });
}

// ---- Reading ----------------------------------------------------------------------------------

// Each Get reads one field and fails the reader on short input; a whole part is read and then
// checked with r.Ok() once.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : r(bytes) {}

    BinaryReader r;
    // The first reason given to Bad. It stays null when the reader failed only because the input
    // ran out, which is how Decode tells the two cases apart.
    const wchar_t* problem = nullptr;

    // Keeps the first reason, since later ones may only follow from it, and fails the reader so
    // that the remaining reads and loops wind down.
    bool Bad(const wchar_t* why) {
        if (!problem) problem = why;
        r.Fail();
        return false;
    }
    // A count of items of at least `bytes` each, which the input must still hold.
    std::uint32_t Count(std::size_t bytes) {
        std::uint32_t n = 0;
        // Checked before the caller allocates: a count of 1000 items of 20 bytes needs 20000 bytes
        // still unread, so a few bytes of input cannot ask for a huge vector.
        if (r.ReadU32(n) && !r.CheckCount(n, bytes)) Bad(L"a count is larger than the data");
        // Zero after any failure, so callers can resize to the result without testing it first.
        return r.Ok() ? n : 0;
    }
    std::uint32_t U32() {
        std::uint32_t v = 0;
        r.ReadU32(v);
        return v;
    }
    std::int32_t I32() {
        std::int32_t v = 0;
        r.ReadI32(v);
        return v;
    }
    float F32() {
        float v = 0;
        r.ReadF32(v);
        return v;
    }
    Vec3 GetVec3() {
        const float x = F32(), y = F32(), z = F32();
        return {x, y, z};
    }
    Vec4 GetVec4() {
        const float x = F32(), y = F32(), z = F32(), w = F32();
        return {x, y, z, w};
    }
    Mat4 Matrix() {
        Mat4 m;
        for (int i = 0; i < 16; ++i) m.Data()[i] = F32();
        return m;
    }
    // Count(4) matches the four bytes PutText spends on each character.
    std::wstring Text() {
        std::wstring text(Count(4), L'\0');
        for (wchar_t& c : text) c = static_cast<wchar_t>(U32());
        return text;
    }
    // `minBytes` is the encoded size of an item whose own lists and strings are all empty. Setting
    // it too high would refuse valid input; too low would weaken the limit on allocation. After a
    // failure the remaining items keep their defaults, which is harmless because Decode then
    // discards the model.
    template <typename T, typename Get>
    void Array(std::vector<T>& out, std::size_t minBytes, Get get) {
        out.resize(Count(minBytes));
        for (T& item : out) {
            if (!r.Ok()) return;
            get(item);
        }
    }
    // An index that must be below `count`, or -1.
    bool Link(int index, std::size_t count) { return index >= -1 && (index < 0 || std::size_t(index) < count); }

    // Reads a whole mesh, then checks that its parts agree with each other. The order of the
    // checks matters: the vertex count and stride are tied to the real data size before indices
    // and subsets are compared with the count.
    void Mesh(MeshData& mesh) {
        Array(mesh.layout.elements, 8, [&](VertexElement& e) {
            std::uint16_t stream = 0, offset = 0;
            std::uint8_t type = 0, method = 0, usage = 0, usageIndex = 0;
            r.ReadU16(stream), r.ReadU16(offset), r.ReadU8(type), r.ReadU8(method), r.ReadU8(usage),
                r.ReadU8(usageIndex);
            e = VertexElement{stream, offset, type, method, usage, usageIndex};
        });
        mesh.layout.stride = U32();
        mesh.layout.fvf = U32();
        mesh.vertexCount = U32();
        mesh.vertices.resize(Count(1));
        // An empty vector's data() may be null, so an empty block skips the read.
        if (!mesh.vertices.empty()) r.ReadBytes(mesh.vertices.data(), mesh.vertices.size());
        Array(mesh.indices, 2, [&](std::uint16_t& i) { r.ReadU16(i); });
        Array(mesh.attributes, 4, [&](std::uint32_t& a) { a = U32(); });
        // Five 32-bit fields make the 20 bytes.
        Array(mesh.attributeTable, 20, [&](AttributeRange& a) {
            a.attribId = U32(), a.faceStart = U32(), a.faceCount = U32();
            a.vertexStart = U32(), a.vertexCount = U32();
        });
        // Four colours of 16 bytes and the power make 68; the counts of two empty strings add 8.
        Array(mesh.materials, 68 + 8, [&](MeshMaterial& m) {
            m.diffuse = GetVec4(), m.ambient = GetVec4(), m.specular = GetVec4(), m.emissive = GetVec4();
            m.power = F32();
            m.textureFileName = Text();
            m.normalMapFileName = Text();
        });
        mesh.bounds.min = GetVec3();
        mesh.bounds.max = GetVec3();
        // Short input must leave here before the checks below, or half-read fields would be
        // reported as a specific inconsistency instead of as data that ends early.
        if (!r.Ok()) return;

        if (mesh.vertexCount > MeshData::kMaxVertices) {
            Bad(L"a mesh has more vertices than 16-bit indices reach");
            return;
        }
        // An element has to end within the stride: 12 bytes at offset 24 need a stride of at least
        // 36. A type for which ElementBytes gives 0 is refused as well.
        for (const VertexElement& e : mesh.layout.elements)
            if (ElementBytes(e.Type) == 0 || e.Offset + ElementBytes(e.Type) > mesh.layout.stride) {
                Bad(L"a vertex element lies outside the vertex");
                return;
            }
        // The product is formed in size_t, since two 32-bit factors could wrap to a small number
        // that happens to match.
        if (mesh.vertices.size() != std::size_t(mesh.vertexCount) * mesh.layout.stride) {
            Bad(L"a mesh's vertex data does not match its count");
            return;
        }
        // Three indices make a face and each face has one attribute, so 12 indices require exactly
        // 4 attributes.
        if (mesh.indices.size() % 3 != 0 || mesh.attributes.size() != mesh.indices.size() / 3) {
            Bad(L"a mesh's faces are incomplete");
            return;
        }
        for (std::uint16_t i : mesh.indices)
            if (i >= mesh.vertexCount) {
                Bad(L"a face uses a vertex the mesh does not have");
                return;
            }
        // The sums are 64-bit because a start of 0xFFFFFFFF plus a count of 2 would wrap to 1 in
        // 32 bits and pass. A range may end exactly at the count.
        for (const AttributeRange& a : mesh.attributeTable)
            if (std::uint64_t(a.faceStart) + a.faceCount > mesh.FaceCount() ||
                std::uint64_t(a.vertexStart) + a.vertexCount > mesh.vertexCount) {
                Bad(L"a mesh's subset lies outside it");
                return;
            }
    }

    void Keys(std::vector<VectorKey>& keys) {
        // A key is an 8-byte time and three 4-byte floats.
        Array(keys, 20, [&](VectorKey& k) {
            r.ReadF64(k.time);
            k.value = GetVec3();
        });
    }
};

}  // namespace

// Writes the model as it is, without checking it; an inconsistent model is refused only when
// Decode reads it.
std::vector<std::uint8_t> SkinnedModelCodec::Encode(const SkinnedModel& model) {
    BinaryWriter w;
    w.WriteU32(kMagic);
    w.WriteU32(kVersion);
    PutArray(w, model.frames, [&](const ModelFrame& f) {
        PutText(w, f.name);
        w.WriteI32(f.parent);
        PutMatrix(w, f.transform);
        PutArray(w, f.meshes, [&](std::uint32_t m) { w.WriteU32(m); });
    });
    PutArray(w, model.meshes, [&](const SkinnedMesh& m) {
        PutText(w, m.name);
        w.WriteI32(m.frame);
        PutMesh(w, m.mesh);
        PutArray(w, m.bones, [&](const MeshBone& b) {
            PutText(w, b.name);
            w.WriteI32(b.frame);
            PutMatrix(w, b.offset);
            PutArray(w, b.vertices, [&](std::uint32_t v) { w.WriteU32(v); });
            PutArray(w, b.weights, [&](float v) { w.WriteF32(v); });
        });
        // Four raw bytes per vertex, so byte order plays no part.
        PutArray(w, m.blendIndices, [&](const std::array<std::uint8_t, 4>& b) { w.WriteBytes(b.data(), 4); });
        PutArray(w, m.blendWeights, [&](const std::array<float, 4>& b) {
            for (float v : b) w.WriteF32(v);
        });
        w.WriteU32(m.maxInfluences);
        w.WriteU32(m.nonTriangleFaces);
    });
    PutArray(w, model.animationSets, [&](const AnimationSet& s) {
        PutText(w, s.name);
        w.WriteF64(s.ticksPerSecond);
        w.WriteF64(s.duration);
        PutArray(w, s.tracks, [&](const AnimationTrack& t) {
            PutText(w, t.frameName);
            w.WriteI32(t.frame);
            PutKeys(w, t.positions);
            PutArray(w, t.rotations, [&](const RotationKey& k) {
                w.WriteF64(k.time);
                w.WriteF32(k.value.x), w.WriteF32(k.value.y), w.WriteF32(k.value.z), w.WriteF32(k.value.w);
            });
            PutKeys(w, t.scales);
        });
    });
    return w.Take();
}

// Reads everything first and checks the links afterwards, because a frame can name meshes that
// come later in the bytes. `error` may be null and is written only on failure.
bool SkinnedModelCodec::Decode(std::span<const std::uint8_t> bytes, SkinnedModel& out, std::wstring* error) {
    Reader in(bytes);
    SkinnedModel model;
    // A mismatch fails the reader, so the arrays below come out empty and control runs straight to
    // the error return.
    if (in.U32() != kMagic || in.U32() != kVersion) in.Bad(L"not a model");

    // Smallest frame: name count, parent, 16 floats, mesh count, 76 bytes in all.
    in.Array(model.frames, 4 + 4 + 64 + 4, [&](ModelFrame& f) {
        f.name = in.Text();
        f.parent = in.I32();
        f.transform = in.Matrix();
        in.Array(f.meshes, 4, [&](std::uint32_t& m) { m = in.U32(); });
    });
    // Smallest mesh: 8 bytes for the name count and frame, 60 for an empty MeshData, and 20 for
    // three empty lists and two numbers.
    in.Array(model.meshes, 88, [&](SkinnedMesh& m) {
        m.name = in.Text();
        m.frame = in.I32();
        in.Mesh(m.mesh);
        in.Array(m.bones, 4 + 4 + 64 + 4 + 4, [&](MeshBone& b) {
            b.name = in.Text();
            b.frame = in.I32();
            b.offset = in.Matrix();
            in.Array(b.vertices, 4, [&](std::uint32_t& v) { v = in.U32(); });
            in.Array(b.weights, 4, [&](float& v) { v = in.F32(); });
        });
        in.Array(m.blendIndices, 4, [&](std::array<std::uint8_t, 4>& b) { in.r.ReadBytes(b.data(), 4); });
        in.Array(m.blendWeights, 16, [&](std::array<float, 4>& b) {
            for (float& v : b) v = in.F32();
        });
        m.maxInfluences = in.U32();
        m.nonTriangleFaces = in.U32();
    });
    // Two empty-list counts of 4 bytes around two 8-byte doubles.
    in.Array(model.animationSets, 4 + 16 + 4, [&](AnimationSet& s) {
        s.name = in.Text();
        in.r.ReadF64(s.ticksPerSecond);
        in.r.ReadF64(s.duration);
        // The last 12 bytes are the counts of the three key lists.
        in.Array(s.tracks, 4 + 4 + 12, [&](AnimationTrack& t) {
            t.frameName = in.Text();
            t.frame = in.I32();
            in.Keys(t.positions);
            in.Array(t.rotations, 24, [&](RotationKey& k) {
                in.r.ReadF64(k.time);
                // Read into locals because the order of evaluation of constructor arguments in
                // parentheses is unspecified; separate declarators run left to right.
                const float x = in.F32(), y = in.F32(), z = in.F32(), w = in.F32();
                k.value = Quat(x, y, z, w);
            });
            in.Keys(t.scales);
        });
    });
    // The input has to be exactly one model, so leftover bytes are an error too.
    if (in.r.Ok() && !in.r.AtEnd()) in.Bad(L"bytes follow the model");

    // The links between the parts, now that all are read.
    const std::size_t frames = model.frames.size(), meshes = model.meshes.size();
    for (std::size_t f = 0; in.r.Ok() && f < frames; ++f) {
        const ModelFrame& frame = model.frames[f];
        // A parent must have a smaller index: frame 2 may name 0, 1 or -1, and frame 0 only -1.
        // This rules out cycles and lets a single forward pass compute parents before children.
        if (frame.parent < -1 || frame.parent >= static_cast<int>(f)) in.Bad(L"a frame comes before its parent");
        for (std::uint32_t m : frame.meshes)
            if (m >= meshes) in.Bad(L"a frame names a mesh the model does not have");
    }
    for (const SkinnedMesh& m : model.meshes) {
        if (!in.r.Ok()) break;
        if (!in.Link(m.frame, frames)) in.Bad(L"a mesh names a frame the model does not have");
        for (const MeshBone& b : m.bones) {
            if (!in.Link(b.frame, frames)) in.Bad(L"a bone names a frame the model does not have");
            if (b.weights.size() != b.vertices.size()) in.Bad(L"a bone's weights do not match its vertices");
            for (std::uint32_t v : b.vertices)
                if (v >= m.mesh.vertexCount) in.Bad(L"a bone moves a vertex the mesh does not have");
        }
        // Blend data is either absent or present for each vertex, with as many weight entries as
        // index entries.
        if ((!m.blendIndices.empty() && m.blendIndices.size() != m.mesh.vertexCount) ||
            m.blendWeights.size() != m.blendIndices.size())
            in.Bad(L"a mesh's blend data does not match its vertices");
        // Unused slots are checked too: an index there must still name a real bone even though its
        // weight is 0.
        for (const auto& slots : m.blendIndices)
            for (std::uint8_t bone : slots)
                if (bone >= m.bones.size()) in.Bad(L"a vertex names a bone the mesh does not have");
    }
    for (const AnimationSet& s : model.animationSets)
        for (const AnimationTrack& t : s.tracks)
            if (!in.Link(t.frame, frames)) in.Bad(L"an animation names a frame the model does not have");

    if (!in.r.Ok()) {
        if (error) *error = in.problem ? in.problem : L"the model data ends early";
        return false;
    }
    // Reached only when all checks have passed, so a failed call leaves the caller's model as it
    // was.
    out = std::move(model);
    return true;
}

}  // namespace sys::gfx
