#pragma once
// The bone mesh file (".bnm"): little-endian, no header. Bone count, vertex count, 56-byte
// vertices, a 16-bit triangle list, 320-byte bones, the palette map and the frame hierarchy as
// 328-byte records in depth-first order. Bytes after the last frame record are not read.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/mesh/skinned/BonesMeshPart.h"
#include "sys/math/Math.h"

namespace Zelta::Mesh {

class zeBonesMeshFile {
public:
    static constexpr std::size_t kVertexRecordBytes = 56;
    static constexpr std::size_t kBoneRecordBytes = 320;
    static constexpr std::size_t kFrameRecordBytes = 328;
    static constexpr std::size_t kNameBytes = 256;
    // Deeper hierarchies are refused, so that evaluating one can never exhaust the stack.
    static constexpr std::size_t kMaxFrameDepth = 256;

    // What a file holds, for writing one (tools and tests).
    struct Image {
        struct Vertex {
            sys::math::Vec3 position;
            sys::math::Vec3 normal;
            sys::math::Vec2 uv;
            float boneIndex[3] = {0, 0, 0};
            float boneWeight[3] = {0, 0, 0};
        };
        struct Bone {
            std::string name;
            sys::math::Mat4 offset;
        };
        // In depth-first order; parent is the index of an earlier frame, -1 for the root.
        struct Frame {
            std::string name;
            int parent = -1;
            sys::math::Mat4 bind;
        };
        std::vector<Vertex> vertices;
        std::vector<std::uint16_t> indices;
        std::vector<Bone> bones;
        std::vector<std::int32_t> palette;
        std::vector<Frame> frames;
    };

    // Reads a whole file image into the part's geometry and skeleton. On failure the part is
    // unchanged and reason (when given) says what was wrong. Bones whose name is missing from the
    // hierarchy keep a null frame; UnboundBoneCount tells the caller.
    static bool Read(std::span<const std::uint8_t> bytes, zeBonesMeshPart& part, std::wstring* reason = nullptr);
    static std::size_t UnboundBoneCount(const zeBonesMeshPart& part);
    static std::vector<std::uint8_t> Write(const Image& image);

    // Opens the part's file through the engine's file manager and reads it; shows "Bones Mesh did
    // not load" or "Bone name not found in frame heirarchy" as the case may be. 1 when loaded.
    static int Load(zeBonesMeshPart& part);

    // The binormal is the horizontal direction across the normal (x when the normal is vertical),
    // the tangent normal x binormal.
    static void BuildTangentFrame(SkinnedVertex& vertex);
};

}  // namespace Zelta::Mesh
