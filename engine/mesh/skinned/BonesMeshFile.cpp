/*
 * Converts between the binary bone mesh format and memory, and fills a zeBonesMeshPart from it.
 * The data runs in a fixed order: bone and vertex counts, vertices, index count and indices, bone
 * names with their matrices, the palette map, then the frame records depth first. Load fetches the
 * bytes and passes them to Read, which builds everything in local containers and touches the part
 * only after the last check, so a rejected file leaves the part as it was. Write has to keep the
 * same field order and widths as Read.
 */
#include "engine/mesh/skinned/BonesMeshFile.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "engine/core/EngineError.h"
#include "engine/mesh/MeshPartLoad.h"
#include "sys/os/BinaryReader.h"
#include "sys/os/BinaryWriter.h"
#include "sys/os/Text.h"

namespace Zelta::Mesh {
namespace {

using sys::math::Mat4;
using sys::math::Vec3;

// `m` changes only when all 16 floats were read.
bool ReadMatrix(sys::os::BinaryReader& r, Mat4& m) {
    Mat4 read;
    for (float& f : std::span(read.Data(), 16))
        if (!r.ReadF32(f)) return false;
    m = read;
    return true;
}

void WriteMatrix(sys::os::BinaryWriter& w, const Mat4& m) {
    for (float f : std::span(m.Data(), 16)) w.WriteF32(f);
}

// Returns false in every case, so a check can end in one return statement; `reason` may be null.
bool Fail(std::wstring* reason, std::wstring text) {
    if (reason) *reason = std::move(text);
    return false;
}

// Reads the depth-first frame records; the stack holds the open ancestors and whether each
// still has a next sibling to come.
bool ReadFrames(sys::os::BinaryReader& r, std::deque<BoneFrame>& frames, std::wstring* reason) {
    std::vector<std::pair<BoneFrame*, bool>> open;
    // The link that the next record will fill: a parent's firstChild or an earlier frame's
    // nextSibling. It is null for the root, which nothing points to.
    BoneFrame** slot = nullptr;
    for (;;) {
        // Checks a whole record at once, which is why the reads below ignore their results. It
        // also makes at least one frame mandatory.
        if (!r.CheckCount(1, zeBonesMeshFile::kFrameRecordBytes)) return Fail(reason, L"the frame records end early");
        // Appending to a deque leaves references to its elements valid, so the stack and the links
        // can point at earlier frames. A vector would break them when it grows.
        BoneFrame& frame = frames.emplace_back();
        std::int32_t hasChild = 0, hasSibling = 0;
        r.ReadCharField(zeBonesMeshFile::kNameBytes, frame.name);
        r.ReadI32(hasChild);
        r.ReadI32(hasSibling);
        ReadMatrix(r, frame.bind);
        if (!sys::math::MatrixDecompose(&frame.bindScale, &frame.bindRotation, &frame.bindTranslation, frame.bind)) {
            // A singular bind matrix still poses as something sensible: no scale, no turn.
            frame.bindScale = {0, 0, 0};
            frame.bindRotation = {};
            frame.bindTranslation = {frame.bind[3][0], frame.bind[3][1], frame.bind[3][2]};
        }
        if (slot) *slot = &frame;
        open.emplace_back(&frame, hasSibling == 1);
        // Siblings do not add to the depth, because a finished frame is popped before its sibling
        // is read.
        if (open.size() > zeBonesMeshFile::kMaxFrameDepth) return Fail(reason, L"the frame hierarchy is too deep");
        if (hasChild == 1) {
            slot = &frame.firstChild;
            continue;
        }
        slot = nullptr;
        // Closes finished frames until one still expects a sibling. For a root A with children B
        // and C: A opens its child slot, B is popped and opens its sibling slot, then C and A are
        // popped, the stack is empty and the hierarchy is complete.
        while (!open.empty()) {
            auto [done, sibling] = open.back();
            open.pop_back();
            if (sibling) {
                slot = &done->nextSibling;
                break;
            }
        }
        if (!slot) return true;
    }
}

}  // namespace

// Builds the frame from the normal alone: h is the normal's horizontal part turned a quarter turn
// about Y, and t is the cross product of n and h. A vertical normal has no horizontal part to
// normalize, so h stays on X: n = (0,1,0) gives h = (1,0,0) and t = (0,0,-1).
void zeBonesMeshFile::BuildTangentFrame(SkinnedVertex& v) {
    const Vec3 n{v.nx, v.ny, v.nz};
    Vec3 h{1, 0, 0};
    if (n.x != 0.0f || n.z != 0.0f) {
        Vec3 flat;
        sys::math::Vec3Normalize(&flat, Vec3{n.x, 0, n.z});
        Mat4 turn;
        sys::math::MatrixRotationAxis(&turn, Vec3{0, 1, 0}, 1.5707964f);
        sys::math::Vec3TransformNormal(&h, flat, turn);
    }
    Vec3 t;
    sys::math::Vec3Cross(&t, n, h);
    v.bx = h.x, v.by = h.y, v.bz = h.z;
    v.tx = t.x, v.ty = t.y, v.tz = t.z;
}

bool zeBonesMeshFile::Read(std::span<const std::uint8_t> bytes, zeBonesMeshPart& part, std::wstring* reason) {
    sys::os::BinaryReader r(bytes);
    std::int32_t boneCount = 0, vertexCount = 0, indexCount = 0;
    if (!r.ReadI32(boneCount) || !r.ReadI32(vertexCount)) return Fail(reason, L"the file is shorter than its counts");
    // Negative counts must go before the casts below, which would turn them into huge sizes.
    if (boneCount < 0 || vertexCount < 0) return Fail(reason, L"a count is negative");
    // Tested before the vector is allocated, so a large count in a short file costs no memory, and
    // the reads in the loop need no checks of their own.
    if (!r.CheckCount(static_cast<std::uint64_t>(vertexCount), kVertexRecordBytes))
        return Fail(reason, L"the vertices run past the end of the file");

    std::vector<SkinnedVertex> vertices(static_cast<size_t>(vertexCount));
    Vec3 boxMin{0, 0, 0}, boxMax{0, 0, 0};
    for (size_t i = 0; i < vertices.size(); ++i) {
        SkinnedVertex& v = vertices[i];
        for (float* f : {&v.x, &v.y, &v.z, &v.nx, &v.ny, &v.nz, &v.u, &v.v}) r.ReadF32(*f);
        for (float& f : v.boneIndex) r.ReadF32(f);
        for (float& f : v.boneWeight) r.ReadF32(f);
        BuildTangentFrame(v);
        const Vec3 p{v.x, v.y, v.z};
        // The first vertex replaces the zero start box; otherwise the origin would count as a
        // point. Vertices at x = 5 and x = 8 give 5 to 8, not 0 to 8. A part without vertices
        // keeps the zero box.
        if (i == 0) boxMin = boxMax = p;
        boxMin = {std::min(boxMin.x, p.x), std::min(boxMin.y, p.y), std::min(boxMin.z, p.z)};
        boxMax = {std::max(boxMax.x, p.x), std::max(boxMax.y, p.y), std::max(boxMax.z, p.z)};
    }

    if (!r.ReadI32(indexCount)) return Fail(reason, L"the index count is missing");
    if (indexCount < 0 || indexCount % 3 != 0) return Fail(reason, L"the index count is not a multiple of 3");
    if (!r.CheckCount(static_cast<std::uint64_t>(indexCount), 2))
        return Fail(reason, L"the indices run past the end of the file");
    std::vector<std::uint16_t> indices(static_cast<size_t>(indexCount));
    for (std::uint16_t& index : indices) {
        r.ReadU16(index);
        // Keeps each index inside its own part, which the shifted indices of CreateIndexBuffer
        // depend on. With no vertices, any index is refused.
        if (index >= vertexCount) return Fail(reason, L"an index names a vertex the file does not hold");
    }

    // The extra 4 bytes are the bone's palette entry, so this one check covers both loops below.
    if (!r.CheckCount(static_cast<std::uint64_t>(boneCount), kBoneRecordBytes + 4))
        return Fail(reason, L"the bones run past the end of the file");
    std::vector<BoneBinding> bones(static_cast<size_t>(boneCount));
    for (BoneBinding& bone : bones) {
        r.ReadCharField(kNameBytes, bone.name);
        ReadMatrix(r, bone.offset);
    }
    std::vector<std::int32_t> palette(static_cast<size_t>(boneCount));
    for (std::int32_t& entry : palette) {
        r.ReadI32(entry);
        // -1 marks a position without a bone; with 3 bones the accepted entries are -1 to 2.
        if (entry < -1 || entry >= boneCount)
            return Fail(reason, L"the palette map names a bone the file does not hold");
    }

    std::deque<BoneFrame> frames;
    if (!ReadFrames(r, frames, reason)) return false;
    // Bytes after the last frame record are not part of the file and are left unread.

    // Bones look for their frame in the root's own hierarchy: the root and what follows it in
    // file order up to the root's next sibling, if any. File order is depth first, so the first
    // frame of a name is the one a depth-first search finds; the index keeps it and makes binding
    // linear in the bones and frames.
    std::unordered_map<std::string_view, BoneFrame*> byName;
    // The keys are views of the frames' own names, so those names must not change while the map is
    // in use.
    byName.reserve(frames.size());
    for (BoneFrame& frame : frames) {
        // A root without a sibling has a null link here, which matches no frame, so the loop then
        // covers them all.
        if (&frame == frames.front().nextSibling) break;
        byName.try_emplace(frame.name, &frame);
    }
    for (BoneBinding& bone : bones) {
        const auto found = byName.find(bone.name);
        // A bone without a matching frame keeps a null link and does not fail the read;
        // UnboundBoneCount counts these.
        bone.frame = found == byName.end() ? nullptr : found->second;
    }

    part.boneCount = boneCount;
    part.vertexCount = vertexCount;
    part.triangleCount = indexCount / 3;
    part.boxMin = boxMin;
    part.boxMax = boxMax;
    part.pivot = {0, 0, 0};
    part.vertices = std::move(vertices);
    part.indices = std::move(indices);
    part.bones = std::move(bones);
    part.paletteMap = std::move(palette);
    part.frames.swap(frames);  // a swap keeps the frames where they are, and so every link
    // front() exists because ReadFrames succeeds only after at least one record.
    part.rootFrame = &part.frames.front();
    return true;
}

std::size_t zeBonesMeshFile::UnboundBoneCount(const zeBonesMeshPart& part) {
    return static_cast<std::size_t>(
        std::count_if(part.bones.begin(), part.bones.end(), [](const BoneBinding& b) { return !b.frame; }));
}

// The image's frames must be in depth-first order, each parent before its children, since the file
// stores only flags and Read rebuilds the tree from the order.
std::vector<std::uint8_t> zeBonesMeshFile::Write(const Image& image) {
    sys::os::BinaryWriter w;
    w.WriteI32(static_cast<std::int32_t>(image.bones.size()));
    w.WriteI32(static_cast<std::int32_t>(image.vertices.size()));
    for (const Image::Vertex& v : image.vertices) {
        for (float f : {v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z, v.uv.x, v.uv.y})
            w.WriteF32(f);
        for (float f : v.boneIndex) w.WriteF32(f);
        for (float f : v.boneWeight) w.WriteF32(f);
    }
    w.WriteI32(static_cast<std::int32_t>(image.indices.size()));
    for (std::uint16_t index : image.indices) w.WriteU16(index);
    for (const Image::Bone& bone : image.bones) {
        w.WriteCharField(bone.name, kNameBytes);
        WriteMatrix(w, bone.offset);
    }
    // Palette entries the image lacks default to the bone's own index: 3 bones with the palette
    // {2} are written as 2, 1, 2.
    for (size_t i = 0; i < image.bones.size(); ++i)
        w.WriteI32(i < image.palette.size() ? image.palette[i] : static_cast<std::int32_t>(i));
    for (size_t i = 0; i < image.frames.size(); ++i) {
        const Image::Frame& frame = image.frames[i];
        // In depth-first order a first child comes directly after its parent, so one look ahead is
        // enough, while a sibling can be any later frame with the same parent. Parents -1, 0, 0
        // give the flags child, sibling and none.
        const bool hasChild = i + 1 < image.frames.size() && image.frames[i + 1].parent == static_cast<int>(i);
        bool hasSibling = false;
        for (size_t j = i + 1; j < image.frames.size() && !hasSibling; ++j)
            hasSibling = image.frames[j].parent == frame.parent;
        w.WriteCharField(frame.name, kNameBytes);
        w.WriteI32(hasChild ? 1 : 0);
        w.WriteI32(hasSibling ? 1 : 0);
        WriteMatrix(w, frame.bind);
    }
    return w.Take();
}

int zeBonesMeshFile::Load(zeBonesMeshPart& part) {
    const std::wstring failed = sys::os::FormatW(L"Bones Mesh did not load: %s\n", part.fileName);
    std::vector<std::uint8_t> data;
    if (ReadMeshPartFile(part.fileName, data, {.failed = failed}) != zeReadResult::Read) return 0;
    if (!Read(data, part)) {
        ShowEngineError(failed);
        return 0;
    }
    // Bones without a frame are reported, but the part still counts as loaded.
    if (UnboundBoneCount(part) > 0) ShowEngineError(L"Bone name not found in frame heirarchy");
    return 1;
}

}  // namespace Zelta::Mesh
