/*
 * Stores one mesh description of a scene as a block of bytes, reads such blocks back, and names
 * the shaders and textures a description or material draws with. A block runs image, child and AI
 * lists, render passes, frames, then the parts with their attachments, joints, geometry levels and
 * frames; version 1 blocks leave some of these out. Writing settles each reason to refuse before
 * the first byte, then patches references over the written bytes. Reading checks each count
 * against the bytes left and hands the description to the scene only when it is complete.
 */
#include "engine/project/MeshDescriptionBlock.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <span>

#include "engine/core/Animation.h"
#include "engine/core/AnimationInstance.h"
#include "engine/core/EngineError.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/RecordFields.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTexture.h"
#include "sys/os/Text.h"

namespace Zelta {

using namespace RecordFields;

namespace {

constexpr std::size_t kFrameSize = 160;
constexpr std::size_t kVertexSize = 60;
constexpr std::size_t kIndexSize = 2;
// Vertices are copied between memory and file as whole arrays, so the struct must have no padding:
// fifteen floats of 4 bytes make 60. A frame is handled field by field, and its 160 is also what
// the room check for frames counts with.
static_assert(sizeof(AnimationKeyRecord) == kFrameSize && sizeof(Mesh::zeMeshVertex) == kVertexSize);
constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// An exact comparison: 1.0 alone selects the old layout, and 1.5 would be read with the new one.
bool IsVersion1(float version) { return version == 1.0f; }

// Where the references sit in the records a block writes.
constexpr std::size_t kParentOffset = 708;             // description image
// These offsets have to follow the record layouts. WriteMeshDescription patches by position, so a
// field that moved would leave a wrong number in the file without any error.
constexpr std::size_t kSelectedOffset = 732;           // description image
constexpr std::size_t kPassTexturesOffset = 16;        // render pass
constexpr std::size_t kAttachmentEmitterOffset = 108;  // emitter attachment
constexpr std::size_t kJointDescriptionOffset = 104;   // physics joint
constexpr std::size_t kJointItemOffset = 112;          // physics joint

// ---- Frames: 160 bytes, as the animation object keeps them ----

bool ReadEase(sys::os::BinaryReader& r, std::int32_t (&ease)[2]) { return r.ReadI32(ease[0]) && r.ReadI32(ease[1]); }

// Once a read fails, `ok` stops the later ones. The sizes add up to the frame: five vectors 60,
// four ease pairs 32, three vector and pair groups 60, and two words 8, together 160 bytes.
bool ReadFrame(sys::os::BinaryReader& r, AnimationKeyRecord& k) {
    bool ok = true;
    for (Vec3* v : {&k.m_Position, &k.m_Rotation, &k.m_Scale, &k.m_Reserved, &k.m_TorqueDamping})
        ok = ok && ReadVec3(r, *v);
    for (auto* ease : {&k.m_TorqueDampingEase, &k.m_PositionEase, &k.m_RotationEase, &k.m_ScaleEase})
        ok = ok && ReadEase(r, *ease);
    ok = ok && ReadVec3(r, k.m_ForceDamping) && ReadEase(r, k.m_ForceDampingEase) && ReadVec3(r, k.m_Torque) &&
         ReadEase(r, k.m_TorqueEase) && ReadVec3(r, k.m_Force) && ReadEase(r, k.m_ForceEase);
    return ok && r.ReadI32(k.m_Frame) && r.ReadU32(k.m_Channels);
}

void WriteEase(sys::os::BinaryWriter& w, const std::int32_t (&ease)[2]) {
    w.WriteI32(ease[0]);
    w.WriteI32(ease[1]);
}

// Must keep the order of ReadFrame, in which the ease pair of the torque damping comes first among
// the four.
void WriteFrame(sys::os::BinaryWriter& w, const AnimationKeyRecord& k) {
    for (const Vec3* v : {&k.m_Position, &k.m_Rotation, &k.m_Scale, &k.m_Reserved, &k.m_TorqueDamping})
        WriteVec3(w, *v);
    for (const auto* ease : {&k.m_TorqueDampingEase, &k.m_PositionEase, &k.m_RotationEase, &k.m_ScaleEase})
        WriteEase(w, *ease);
    WriteVec3(w, k.m_ForceDamping);
    WriteEase(w, k.m_ForceDampingEase);
    WriteVec3(w, k.m_Torque);
    WriteEase(w, k.m_TorqueEase);
    WriteVec3(w, k.m_Force);
    WriteEase(w, k.m_ForceEase);
    w.WriteI32(k.m_Frame);
    w.WriteU32(k.m_Channels);
}

// The frames and end value a block carries for a description or a part: its animation object's
// when it has one (the object may have been edited since), else its own, so that a save before
// the world is built keeps them.
struct Frames {
    std::vector<AnimationKeyRecord> keys;
    std::int32_t end = 0;
};

// Gives false when the animation object cannot deliver one of the frames it counted; the caller
// then refuses the whole block rather than storing a gap.
bool CollectFrames(zeIAnimation* animation, const std::vector<AnimationKeyRecord>& own, std::int32_t ownEnd,
                   Frames& out) {
    if (!animation) {
        out.keys = own;
        out.end = ownEnd;
        return true;
    }
    // A negative count is taken as no frames, since the resize below would turn it into a huge
    // size.
    const int count = std::max(0, animation->GetKeyframeCount());
    out.keys.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        if (!animation->GetKeyframe(&out.keys[static_cast<std::size_t>(i)], i)) return false;
    // The end value belongs to the animation's first instance. If there is none, or it is of
    // another type, the cast gives null and the end is 0.
    auto* first = dynamic_cast<zeIAnimationInstance*>(animation->GetInstance(0));
    out.end = first ? first->GetEndTime() : 0;
    return true;
}

// Count, frames, end value. The same count also goes into the image of the description or part, so
// callers pass keys.size() of this very set to WriteImage.
void WriteFrames(sys::os::BinaryWriter& w, const Frames& frames) {
    w.WriteI32(static_cast<std::int32_t>(frames.keys.size()));
    for (const AnimationKeyRecord& k : frames.keys) WriteFrame(w, k);
    w.WriteI32(frames.end);
}

// ---- Geometry ----

void WriteVertices(sys::os::BinaryWriter& w, const std::vector<Mesh::zeMeshVertex>& vertices, const Vec3& add) {
    // Positions the mesh data never moved go out untouched (adding zero would turn -0.0 into 0.0).
    const bool moved = add.x != 0.0f || add.y != 0.0f || add.z != 0.0f;
    // With nothing to add on a little-endian machine, memory already has the file's layout and the
    // whole array goes out in one write.
    if constexpr (kLittleEndian) {
        if (!moved) {
            w.WriteBytes(vertices.data(), vertices.size() * kVertexSize);
            return;
        }
    }
    // A few hundred vertices at a time through a copy: the live array stays as it is.
    constexpr std::size_t kChunk = 256;
    std::array<Mesh::zeMeshVertex, kChunk> chunk;
    // 600 vertices go out as 256, 256 and 88. The buffer takes 256 times 60 bytes, so its size
    // does not grow with the mesh.
    for (std::size_t start = 0; start < vertices.size(); start += kChunk) {
        const std::size_t n = std::min(kChunk, vertices.size() - start);
        std::copy_n(vertices.begin() + static_cast<std::ptrdiff_t>(start), n, chunk.begin());
        // `moved` is tested here as well because a big-endian machine also comes this way with
        // unmoved vertices, whose -0.0 has to survive.
        for (std::size_t i = 0; moved && i < n; ++i) {
            chunk[i].position.x += add.x;
            chunk[i].position.y += add.y;
            chunk[i].position.z += add.z;
        }
        if constexpr (kLittleEndian) {
            w.WriteBytes(chunk.data(), n * kVertexSize);
        } else {
            for (std::size_t i = 0; i < n; ++i) {
                // Fifteen floats one by one, in the order DecodeVertices fills them.
                const Mesh::zeMeshVertex& v = chunk[i];
                WriteF32s(w, {v.position.x, v.position.y, v.position.z, v.w, v.normal.x, v.normal.y, v.normal.z, v.u,
                              v.v, v.tangent.x, v.tangent.y, v.tangent.z, v.binormal.x, v.binormal.y, v.binormal.z});
            }
        }
    }
}

void WriteIndices(sys::os::BinaryWriter& w, const std::vector<std::uint16_t>& indices) {
    if constexpr (kLittleEndian) {
        w.WriteBytes(indices.data(), indices.size() * kIndexSize);
    } else {
        for (std::uint16_t i : indices) w.WriteU16(i);
    }
}

// A level that is not stored still takes two zero counts, because ReadGeometry looks for both
// counts at each level.
void WriteGeometry(sys::os::BinaryWriter& w, const MeshPart::Geometry& level) {
    if (!level.IsStored()) {
        WriteI32s(w, {0, 0});
        return;
    }
    w.WriteI32(level.VertexCount());
    // centredBy is added back to the positions on their way out, so the file holds them as they
    // were before centring.
    WriteVertices(w, level.vertices, level.centredBy);
    w.WriteI32(level.IndexCount());
    WriteIndices(w, level.indices);
}

// Called just by the big-endian branch below, hence maybe_unused. The lowest byte comes first: 00
// 00 80 3F gives 1.0.
[[maybe_unused]] float LoadF32(const std::uint8_t* p) {
    return std::bit_cast<float>(std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
                                (std::uint32_t(p[3]) << 24));
}

// `bytes` has to be a whole number of vertices, because the memcpy takes all of it while the
// resize rounds down. ReadGeometry keeps to this by asking for the count times 60.
void DecodeVertices(std::span<const std::uint8_t> bytes, std::vector<Mesh::zeMeshVertex>& out) {
    out.resize(bytes.size() / kVertexSize);
    // An empty vector may have a null data pointer, which memcpy does not allow even for zero
    // bytes.
    if (out.empty()) return;
    if constexpr (kLittleEndian) {
        std::memcpy(out.data(), bytes.data(), bytes.size());
    } else {
        const std::uint8_t* in = bytes.data();
        for (Mesh::zeMeshVertex& v : out)
            for (float* f :
                 {&v.position.x, &v.position.y, &v.position.z, &v.w, &v.normal.x, &v.normal.y, &v.normal.z, &v.u, &v.v,
                  &v.tangent.x, &v.tangent.y, &v.tangent.z, &v.binormal.x, &v.binormal.y, &v.binormal.z}) {
                *f = LoadF32(in);
                in += 4;
            }
    }
}

void DecodeIndices(std::span<const std::uint8_t> bytes, std::vector<std::uint16_t>& out) {
    out.resize(bytes.size() / kIndexSize);
    if (out.empty()) return;
    if constexpr (kLittleEndian) {
        std::memcpy(out.data(), bytes.data(), bytes.size());
    } else {
        // Low byte first: the bytes 34 12 give the index 0x1234.
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
}

// ---- Reading ----

class BlockReader {
public:
    // The reader is held by reference, so reading a block moves the caller's position, and a
    // failure shows in the caller's reader too.
    BlockReader(sys::os::BinaryReader& reader, float version) : r(reader), m_Version1(IsVersion1(version)) {}

    const std::wstring& Reason() const { return m_Reason; }

    // Fills a fresh description in block order. After a false result it may be half filled, so the
    // caller has to throw it away.
    bool ReadDescription(MeshDesc& desc) {
        const std::size_t imageSize = m_Version1 ? MeshDesc::kImageSizeVersion1 : MeshDesc::kImageSize;
        // Taken as a span because version 1 needs the same bytes twice: once for the image and
        // once for the child count that ReadImage skips.
        const std::span<const std::uint8_t> image = r.ReadSpan(imageSize);
        if (image.empty()) return Fail(L"the block ends inside the description's image");
        sys::os::BinaryReader imageReader(image);
        if (!desc.ReadImage(imageReader, imageSize)) return Fail(L"the description's image could not be read");
        desc.m_Animation = nullptr;
        // The version 1 image ends at byte 912, right before this field, so its first vector is
        // set here instead of read.
        if (m_Version1) desc.m_Placement912[0] = {0, 0, 0};

        if (m_Version1) {
            // The children sit in the image: a count at 704 over the twenty ints at 624.
            constexpr std::size_t kChildCountOffset = 704;
            sys::os::BinaryReader countReader(image.subspan(kChildCountOffset, 4));
            std::int32_t count = 0;
            countReader.ReadI32(count);
            // The bound comes before the assign, which would otherwise run past the twenty stored
            // indices. A count of 3 takes the first three.
            if (count < 0 || count > static_cast<std::int32_t>(MeshDesc::kVersion1Children))
                return Fail(sys::os::FormatW(L"%d children do not fit the description's twenty", count));
            desc.m_ChildList.assign(desc.m_Version1Children.begin(), desc.m_Version1Children.begin() + count);
        } else if (!ReadInts(L"children", desc.m_ChildList)) {
            return false;
        }
        if (!ReadInts(L"values", desc.m_AIProcessList)) return false;

        // One size serves both the room check and the reading of each pass, so the two cannot
        // differ.
        const std::size_t passSize =
            m_Version1 ? MaterialDescriptionRecord::kPassSizeVersion1 : MaterialDescriptionRecord::kPassSize;
        std::int32_t passes = 0;
        if (!ReadCount(L"render passes", passSize, passes, static_cast<std::int32_t>(MeshDesc::kMaxRenderPasses)))
            return false;
        for (std::int32_t i = 0; i < passes; ++i)
            if (!desc.AddRenderPass().ReadPass(r, passSize)) return Fail(L"the block ends inside a render pass");

        // Version 1 blocks hold no frames at this point; the description then keeps its empty list
        // and an end value of 0.
        if (!m_Version1 && !ReadFrames(desc.m_Keyframes, desc.m_AnimationEnd)) return false;

        // Parts have no upper limit except the room check. Once they are in, the number of copies
        // is cut to what the kind allows: a one-part static mesh without grid alignment that asks
        // for 40 copies ends with 15.
        std::int32_t parts = 0;
        const std::size_t partImageSize = m_Version1 ? MeshPart::kImageSizeVersion1 : MeshPart::kImageSize;
        if (!ReadCount(L"parts", partImageSize, parts)) return false;
        for (std::int32_t i = 0; i < parts; ++i)
            if (!ReadPart(desc.AddPart(), partImageSize)) return false;
        // The limit depends on the kind and the part count, known only now.
        if (desc.m_GridAligned == 0 && desc.m_Copies > desc.MaxUngriddedCopies())
            desc.m_Copies = desc.MaxUngriddedCopies();
        return true;
    }

private:
    // Returns false so that a caller can fail and return in one statement. It also fails the
    // shared reader, so whoever goes on with it after this block sees the failure as well.
    bool Fail(std::wstring reason) {
        m_Reason = std::move(reason);
        r.Fail();
        return false;
    }

    // A count read from the block: not negative, at most `max`, and with room left for that many
    // elements of `size` bytes, before anything is allocated for them.
    bool ReadCount(const wchar_t* what, std::size_t size, std::int32_t& count,
                   std::int32_t max = std::numeric_limits<std::int32_t>::max()) {
        // The tests depend on their order: the sign has to be known before the cast to unsigned,
        // and the room before the caller allocates. A count of 1000 vertices needs 60000 bytes
        // left.
        if (!r.ReadI32(count)) return Fail(sys::os::FormatW(L"the block ends before the count of %s", what));
        if (count < 0) return Fail(sys::os::FormatW(L"a negative count of %s (%d)", what, count));
        if (count > max) return Fail(sys::os::FormatW(L"%d %s, more than the %d allowed", count, what, max));
        if (!r.CheckCount(static_cast<std::uint64_t>(count), size))
            return Fail(sys::os::FormatW(L"%d %s do not fit in the %d bytes left", count, what,
                                         static_cast<long long>(r.Remaining())));
        return true;
    }

    template <typename Int>
    bool ReadInts(const wchar_t* what, std::vector<Int>& out) {
        std::int32_t count = 0;
        if (!ReadCount(what, 4, count)) return false;
        out.resize(static_cast<std::size_t>(count));
        for (Int& v : out) {
            // Read as a plain 32-bit word and then cast, so that one template fills signed and
            // unsigned lists. ReadCount has already made sure that the words are there.
            std::uint32_t word = 0;
            r.ReadU32(word);
            v = static_cast<Int>(word);
        }
        return r.Ok();
    }

    template <typename Record>
    bool ReadRecords(const wchar_t* what, std::vector<std::unique_ptr<Record>>& out, std::size_t size,
                     std::int32_t max = std::numeric_limits<std::int32_t>::max()) {
        std::int32_t count = 0;
        // `size` is the stored size of one record. It bounds how many records can be created
        // before the block runs out.
        if (!ReadCount(what, size, count, max)) return false;
        for (std::int32_t i = 0; i < count; ++i)
            if (!out.emplace_back(std::make_unique<Record>())->Read(r))
                return Fail(sys::os::FormatW(L"the block ends inside one of its %s", what));
        return true;
    }

    bool ReadFrames(std::vector<AnimationKeyRecord>& frames, std::int32_t& end) {
        std::int32_t count = 0;
        if (!ReadCount(L"animation frames", kFrameSize, count)) return false;
        frames.resize(static_cast<std::size_t>(count));
        for (AnimationKeyRecord& k : frames) ReadFrame(r, k);
        // The room check covered the frames but not this word behind them, so it needs a test of
        // its own.
        if (!r.ReadI32(end)) return Fail(L"the block ends before an animation value");
        return true;
    }

    // `number` goes into the error message and nothing else.
    bool ReadGeometry(MeshPart::Geometry& level, std::int32_t number) {
        std::int32_t vertices = 0, indices = 0;
        if (!ReadCount(L"vertices", kVertexSize, vertices)) return false;
        // The count is widened before it is multiplied: 40 million vertices times 60 is more than
        // 32 signed bits hold.
        DecodeVertices(r.ReadSpan(static_cast<std::size_t>(vertices) * kVertexSize), level.vertices);
        if (!ReadCount(L"indices", kIndexSize, indices)) return false;
        DecodeIndices(r.ReadSpan(static_cast<std::size_t>(indices) * kIndexSize), level.indices);
        // Checking here means later code can follow the indices without a bounds test. A level
        // with indices but no vertices fails too, as 0 is already beyond an empty list.
        for (std::uint16_t index : level.indices)
            if (index >= level.vertices.size())
                return Fail(
                    sys::os::FormatW(L"index %d of level %d is beyond its %d vertices", index, number, vertices));
        // Geometry from a file is the part's own: the mesh data gives it back as it found it.
        level.inMemory = level.vertices.empty() ? 0 : 1;
        return true;
    }

    // Image, emitters, values, lights and sounds for both versions; joints, geometry levels and
    // frames for newer blocks alone.
    bool ReadPart(MeshPart& part, std::size_t imageSize) {
        if (!part.ReadImage(r, imageSize)) return Fail(L"the block ends inside a part's image");
        // These fields are set after ReadImage has run, so they replace what it took from a
        // version 1 image.
        if (m_Version1) {
            // What version 1 kept there, or did not have.
            part.m_Rotation = {0, 0, 0};
            part.m_Scale = {1, 1, 1};
            part.m_Offset = {0, 0, 0};
            part.m_Selected = 0;
            part.m_Tiling = {1.0f, 1.0f};
            part.m_CollisionShape = 0;
            part.m_Mass = 1;
            part.m_SelectedJoint = -1;
            // In version 1 the bytes of m_Reserved0 hold the path as UTF-16 text. Two bytes make a
            // unit, so the field is half as many units long as the array has bytes.
            sys::os::BinaryReader path(part.m_Reserved0.data(), part.m_Reserved0.size());
            path.ReadUtf16Field(part.m_Reserved0.size() / 2, part.m_FilePath);
            part.m_Reserved1380 = {};
            part.m_PartType = 0;
            part.m_LinkId = -1;
            part.m_Colour = {1, 1, 1, 1};
        } else {
            // Four zeros are taken as no colour and become opaque white. Black with alpha 1 is not
            // all zero and stays black.
            Vec4& c = part.m_Colour;
            if (c.x == 0.0f && c.y == 0.0f && c.z == 0.0f && c.w == 0.0f) c = {1, 1, 1, 1};
        }
        part.m_Animation = nullptr;
        // The order is that of the file, and && stops at the first list that fails, so the reason
        // reported belongs to that list.
        if (!ReadRecords(L"emitters", part.m_EmitterList, EmitterAttachment::kStoredSize) ||
            !ReadInts(L"part values", part.m_ValueList) ||
            !ReadRecords(L"lights", part.m_LightList, zeSceneLight::kStoredSize) ||
            !ReadRecords(L"sounds", part.m_AudioList, AudioAttachment::kStoredSize))
            return false;
        // A version 1 part ends here; reading on would take the bytes of the next part for joints.
        if (m_Version1) return true;

        if (!ReadRecords(L"joints", part.m_JointList, PhysicsJoint::kStoredSize, PhysicsJoint::kMaxPerPart))
            return false;
        for (const auto& joint : part.m_JointList) joint->ResetMotor();
        // The levels carry no count of their own: kLevelCount of them follow, and an empty one
        // shows as two zero counts.
        for (std::int32_t level = 0; level < MeshPart::kLevelCount; ++level)
            if (!ReadGeometry(part.m_Levels[static_cast<std::size_t>(level)], level)) return false;
        return ReadFrames(part.m_Keyframes, part.m_AnimationEnd);
    }

    sys::os::BinaryReader& r;
    const bool m_Version1;
    std::wstring m_Reason;
};

// ---- Shaders ----

struct ShaderPair {
    const wchar_t* vertex;
    const wchar_t* pixel;
};

// These four pairs are named because PassShaders and KindShaders both give them out.
constexpr ShaderPair kBumped{L"Bumped Vertex Shader", L"Bumped Pixel Shader"};
constexpr ShaderPair kVegetation{L"Vegetation Vertex Shader", L"Vegetation Pixel Shader"};
constexpr ShaderPair kVegetationBillboard{L"Vegetation Billboard Vertex Shader", L"Vegetation Billboard Pixel Shader"};
constexpr ShaderPair kBonesUnlit{L"Bones Unlit Vertex Shader", L"Bones Unlit Pixel Shader"};
constexpr ShaderPair kAnimSnap{L"Billboard Vertex Shader Anim Snap", L"Billboard Pixel Shader Anim Snap"};
// Kept as single names instead of a pair, because pass kind 6 uses this pixel shader with either
// of two vertex shaders.
constexpr const wchar_t* kGrassVertexShader = L"Billboard Vertex Shader GASC";
constexpr const wchar_t* kGrassPixelShader = L"Billboard Pixel Shader GASC";

// The pair for a render pass's shader kind; false for a kind that has none of its own.
bool PassShaders(std::int32_t kind, bool animSnap, bool grass, ShaderPair& out) {
    switch (kind) {
        case 3:
        case 10:
        case 11: out = kBumped; return true;
        case 4: out = kVegetation; return true;
        case 5: out = kVegetationBillboard; return true;
        case 6:
            // An animated first texture wins over grass. Without it, grass changes the vertex
            // shader alone; the pixel shader is the same both ways.
            out = animSnap ? kAnimSnap
                           : ShaderPair{grass ? kGrassVertexShader : L"Billboard Vertex Shader Shadow Wind",
                                        kGrassPixelShader};
            return true;
        case 7:
        case 23: out = {L"Bones Vertex Shader", L"Bones Pixel Shader"}; return true;
        case 8:
            // The same precedence as kind 6, but here grass decides both shaders, and the plain
            // case has an unlit pair of its own.
            out = animSnap ? kAnimSnap
                  : grass  ? ShaderPair{kGrassVertexShader, kGrassPixelShader}
                           : ShaderPair{L"Billboard Vertex Shader Unlit", L"Billboard Pixel Shader Unlit"};
            return true;
        case 9: out = {L"Unlit Vertex Shader", L"Unlit Pixel Shader"}; return true;
        case 12: out = {L"CREF Bumped Vertex Shader", L"CREF Bumped Pixel Shader"}; return true;
        case 13: out = {L"Unlit Fade Vertex Shader", L"Unlit Fade Pixel Shader"}; return true;
        case 14:
        case 15: out = {L"Terrain Bumped Vertex Shader", L"Terrain Bumped Pixel Shader"}; return true;
        case 16: out = {L"LightMap Vertex Shader", L"LightMap Pixel Shader"}; return true;
        case 17: out = {L"Bumped Alpha Unlit Vertex Shader", L"Bumped Alpha Unlit Pixel Shader"}; return true;
        case 18: out = {L"Waterfall Vertex Shader", L"Waterfall Pixel Shader"}; return true;
        case 19: out = {L"Mist Vertex Shader", L"Mist Pixel Shader"}; return true;
        case 22: out = {L"Bones Vertex Shader No Spec", L"Bones Pixel Shader No Spec"}; return true;
        case 24: out = kBonesUnlit; return true;
        // Shares its vertex shader with kBumped and differs in the pixel shader.
        case 26: out = {L"Bumped Vertex Shader", L"Bumped Masked Pixel Shader"}; return true;
        // `out` is left as it was, and the caller goes on to KindShaders.
        default: return false;
    }
}

// The pair by the description's own kind, when its pass kind has none.
bool KindShaders(std::int32_t kind, ShaderPair& out) {
    // The last resort: a kind that is not listed here gives false, and the request for shaders
    // then returns 0.
    switch (kind) {
        case MeshDesc::kStaticMesh: out = kBumped; return true;
        case MeshDesc::kBillboard: out = {L"Billboard Vertex Shader", L"Billboard Pixel Shader"}; return true;
        case MeshDesc::kVegetation: out = kVegetation; return true;
        case MeshDesc::kVegetationBillboard: out = kVegetationBillboard; return true;
        case MeshDesc::kBones: out = kBonesUnlit; return true;
        default: return false;
    }
}

// The scene's texture at a pass's index, or null for -1 and for an index outside the list.
const SceneTexture* TextureAt(const SceneRecord& scene, std::int32_t index) {
    // The sign is tested first, as -1 cast to an unsigned size would be a huge index. An entry
    // inside the list may still be null, and callers treat that the same way.
    if (index < 0 || static_cast<std::size_t>(index) >= scene.textures.size()) return nullptr;
    return scene.textures[static_cast<std::size_t>(index)];
}

}  // namespace

// Returns 1 after writing a whole block, or 0 with nothing written, so a caller may skip a refused
// description and go on with the same writer. Without `references` the indices go out as the scene
// holds them; with it they are translated to the file's numbering.
int WriteMeshDescription(const SceneRecord& scene, std::int32_t index, sys::os::BinaryWriter& writer,
                         const MeshBlockReferences* references) {
    if (index < 0 || index >= scene.GetMeshDescCount()) return 0;
    const MeshDesc* desc = scene.meshDescs[static_cast<std::size_t>(index)];
    // The image has ten pass slots and the reader refuses more, so such a block could not be
    // loaded again.
    if (!desc || desc->m_RenderPasses.size() > MeshDesc::kMaxRenderPasses) return 0;

    // Everything that can refuse is settled before the first byte goes out.
    Frames frames;
    if (!CollectFrames(desc->m_Animation, desc->m_Keyframes, desc->m_AnimationEnd, frames)) return 0;
    // Collected once for each part and used twice below, for the count in the part's image and for
    // the frames themselves, so the two agree.
    std::vector<Frames> partFrames(desc->m_PartList.size());
    for (std::size_t p = 0; p < desc->m_PartList.size(); ++p) {
        const MeshPart* part = desc->m_PartList[p].get();
        // The same joint limit that ReadPart enforces.
        if (!part || part->m_JointList.size() > static_cast<std::size_t>(PhysicsJoint::kMaxPerPart)) return 0;
        if (!CollectFrames(part->m_Animation, part->m_Keyframes, part->m_AnimationEnd, partFrames[p])) return 0;
    }

    // The file's numbers go over the written bytes: the description stays as it is.
    const auto patch = [&](std::size_t at, std::int32_t value) {
        // `at` is a position in the whole output, so each record's start is noted before the
        // record is written.
        writer.PatchU32(at, static_cast<std::uint32_t>(value));
    };
    // Descriptions are referred to as parent, child and joint target; all three go through this
    // one mapping.
    const auto mesh = [&](std::int32_t i) { return references ? MapIndex(references->meshes, i) : i; };

    // The writer may already hold other data. If the image starts at 5000, the parent index is
    // patched at 5708.
    const std::size_t image = writer.Size();
    desc->WriteImage(writer, frames.keys.size());
    if (references) {
        patch(image + kParentOffset, mesh(desc->m_ParentIndex));
        // Stands in the file where m_Selected was written; the description's own value is not
        // changed.
        patch(image + kSelectedOffset, references->rootMark);
    }
    writer.WriteI32(static_cast<std::int32_t>(desc->m_ChildList.size()));
    for (std::int32_t child : desc->m_ChildList) writer.WriteI32(mesh(child));
    writer.WriteI32(static_cast<std::int32_t>(desc->m_AIProcessList.size()));
    for (std::int32_t value : desc->m_AIProcessList) writer.WriteI32(value);
    writer.WriteI32(static_cast<std::int32_t>(desc->m_RenderPasses.size()));
    for (const auto& pass : desc->m_RenderPasses) {
        const std::size_t start = writer.Size();
        pass->WritePass(writer);
        if (!references) continue;
        // Texture slot 2 of a pass is patched 24 bytes behind the pass's start: 16 for the first
        // slot and 4 for each one after it.
        for (std::size_t t = 0; t < pass->m_Textures.size(); ++t)
            patch(start + kPassTexturesOffset + 4 * t, MapIndex(references->textures, pass->m_Textures[t]));
    }
    WriteFrames(writer, frames);

    writer.WriteI32(desc->GetPartCount());
    for (std::size_t p = 0; p < desc->m_PartList.size(); ++p) {
        const MeshPart& part = *desc->m_PartList[p];
        // Passes the number of collected frames, which can differ from the part's own list when an
        // animation object supplied them.
        part.WriteImage(writer, partFrames[p].keys.size());
        writer.WriteI32(static_cast<std::int32_t>(part.m_EmitterList.size()));
        for (const auto& emitter : part.m_EmitterList) {
            const std::size_t start = writer.Size();
            emitter->Write(writer);
            if (references)
                patch(start + kAttachmentEmitterOffset, MapIndex(references->emitters, emitter->m_EmitterDescription));
        }
        writer.WriteI32(static_cast<std::int32_t>(part.m_ValueList.size()));
        for (std::uint32_t value : part.m_ValueList) writer.WriteU32(value);
        writer.WriteI32(static_cast<std::int32_t>(part.m_LightList.size()));
        for (const auto& light : part.m_LightList) light->Write(writer);
        writer.WriteI32(static_cast<std::int32_t>(part.m_AudioList.size()));
        for (const auto& audio : part.m_AudioList) audio->Write(writer);
        writer.WriteI32(static_cast<std::int32_t>(part.m_JointList.size()));
        for (const auto& joint : part.m_JointList) {
            const std::size_t start = writer.Size();
            joint->Write(writer);
            if (!references) continue;
            // A joint names its target by description and by item, which are numbered separately,
            // so each goes through its own map.
            patch(start + kJointDescriptionOffset, mesh(joint->m_TargetDescription));
            patch(start + kJointItemOffset, MapIndex(references->items, joint->m_TargetItem));
        }
        for (const MeshPart::Geometry& level : part.m_Levels) WriteGeometry(writer, level);
        WriteFrames(writer, partFrames[p]);
    }
    return 1;
}

// Appends the new description to the scene, or reports the reason and returns 0 with the scene's
// list unchanged. After a failure the reader is in its failed state as well.
int ReadMeshDescription(SceneRecord& scene, sys::os::BinaryReader& reader, float version) {
    auto desc = std::make_unique<MeshDesc>();
    desc->m_Scene = &scene;
    BlockReader block(reader, version);
    bool read = false;
    // Written as a negation so that a NaN version is refused too; a test for `version < 1.0f`
    // would let it through.
    if (!(version >= 1.0f)) {
        reader.Fail();
    } else {
        read = block.ReadDescription(*desc);
    }
    if (!read) {
        // The version test above leaves no reason behind, so an empty one means that the version
        // itself was refused.
        const std::wstring reason =
            block.Reason().empty() ? sys::os::FormatW(L"file version %g has no such block", version) : block.Reason();
        ShowEngineError(L"Mesh description block not read: " + reason);
        return 0;
    }
    // release() gives up ownership at the moment the scene's list takes the pointer; on the
    // failing path the unique_ptr deletes the description.
    scene.meshDescs.push_back(desc.release());
    return 1;
}

namespace {

// The shader pair of a pass (falling back to the kind's pair), then the paths of its textures.
int PassShadersAndTextures(const MaterialDescriptionRecord* pass, std::int32_t kind, bool grass,
                           std::vector<std::wstring>& textures, std::wstring& vertexShader, std::wstring& pixelShader,
                           const SceneRecord& scene) {
    // The first texture alone decides whether the pass counts as animated, which picks the Anim
    // Snap pair for pass kinds 6 and 8.
    const SceneTexture* first = pass ? TextureAt(scene, pass->m_Textures[0]) : nullptr;
    const bool animSnap = first && first->m_Animated == 1;
    ShaderPair pair{};
    // The pass's kind goes first and the description's kind second. If neither has a pair, the
    // result is 0 and the caller's strings and list are untouched.
    if (!(pass && PassShaders(pass->m_Kind, animSnap, grass, pair)) && !KindShaders(kind, pair)) return 0;
    vertexShader = pair.vertex;
    pixelShader = pair.pixel;
    // Without a pass there are still shaders, from the kind, but no textures to list.
    if (!pass) return 1;
    // Vegetation draws with two textures, whatever its pass lists.
    const bool vegetation = kind == MeshDesc::kVegetation || kind == MeshDesc::kVegetationBillboard;
    // Slots beyond the limit are not looked at. With textures {4, 9, -1, 2} in another kind of
    // mesh, 4 and 9 are listed and 2 is not reached, because the loop stops at -1.
    const std::size_t limit = vegetation ? 2 : pass->m_Textures.size();
    for (std::size_t i = 0; i < limit; ++i) {
        // The list ends at -1; an index outside the scene's textures ends it too.
        const SceneTexture* texture = TextureAt(scene, pass->m_Textures[i]);
        if (!texture) break;
        // Paths are added behind what the list already holds; it is not cleared here, so a caller
        // who wants this pass alone passes an empty list.
        textures.push_back(texture->m_Path);
    }
    return 1;
}

}  // namespace

// `index` counts only when `desc` is null; a given description wins. With neither, or with a null
// entry in the scene's list, the result is 0. The first render pass decides the outcome.
int GetMeshDescriptionShaders(const MeshDesc* desc, std::int32_t index, std::vector<std::wstring>& textures,
                              std::wstring& vertexShader, std::wstring& pixelShader, const SceneRecord& scene) {
    if (!desc && index >= 0 && index < scene.GetMeshDescCount())
        desc = scene.meshDescs[static_cast<std::size_t>(index)];
    if (!desc) return 0;
    return PassShadersAndTextures(desc->FirstPass(), desc->m_Kind, desc->m_GridAligned == 1, textures, vertexShader,
                                  pixelShader, scene);
}

// Like the method above, but for a pass of the caller's choice. A pass number beyond the list is
// no error: the shaders then come from the description's kind, and no textures are added.
int GetRenderPassShaders(const MeshDesc& desc, std::size_t pass, std::vector<std::wstring>& textures,
                         std::wstring& vertexShader, std::wstring& pixelShader, const SceneRecord& scene) {
    const MaterialDescriptionRecord* record =
        pass < desc.m_RenderPasses.size() ? desc.m_RenderPasses[pass].get() : nullptr;
    return PassShadersAndTextures(record, desc.m_Kind, desc.m_GridAligned == 1, textures, vertexShader, pixelShader,
                                  scene);
}

// A material alone has no description, so it is treated as belonging to a static mesh without
// grass. A pass kind with no pair of its own therefore gets the bumped pair, and this call does
// not come back with 0.
int GetMaterialRecordShaders(const MaterialDescriptionRecord& record, std::vector<std::wstring>& textures,
                             std::wstring& vertexShader, std::wstring& pixelShader, const SceneRecord& scene) {
    return PassShadersAndTextures(&record, MeshDesc::kStaticMesh, false, textures, vertexShader, pixelShader, scene);
}

}  // namespace Zelta
