#pragma once
// A skinned ".x" model on the CPU: the frame hierarchy, per frame the meshes with their bones
// (offset matrices, influenced vertices and weights, and up to four blend indices and weights per
// vertex), and the animation sets with their keys. Matrices are in our row-vector convention.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sys/gfx/MeshData.h"
#include "sys/math/Math.h"

namespace sys::gfx {

struct ModelFrame {
    std::wstring name;
    int parent = -1;                    // index into SkinnedModel::frames; -1 for the root
    math::Mat4 transform;               // relative to the parent
    std::vector<std::uint32_t> meshes;  // indices into SkinnedModel::meshes
};

struct MeshBone {
    std::wstring name;
    int frame = -1;     // the frame that moves it; -1 when the file names none
    math::Mat4 offset;  // mesh space to bone space
    std::vector<std::uint32_t> vertices;
    std::vector<float> weights;
};

struct SkinnedMesh {
    std::wstring name;
    int frame = -1;
    MeshData mesh;
    std::vector<MeshBone> bones;
    // Per vertex: the four strongest influences (bone indices into `bones`), weights summing to 1;
    // unused slots have weight 0. Empty when the mesh has no bones.
    std::vector<std::array<std::uint8_t, 4>> blendIndices;
    std::vector<std::array<float, 4>> blendWeights;
    std::uint32_t maxInfluences = 0;
    // Faces the model import found with other than three corners.
    std::uint32_t nonTriangleFaces = 0;
};

struct VectorKey {
    double time = 0;
    math::Vec3 value;
};
struct RotationKey {
    double time = 0;
    math::Quat value;
};

struct AnimationTrack {
    std::wstring frameName;
    int frame = -1;
    std::vector<VectorKey> positions;
    std::vector<RotationKey> rotations;
    std::vector<VectorKey> scales;
};

struct AnimationSet {
    std::wstring name;
    double ticksPerSecond = 0;  // 0 when the file does not say
    double duration = 0;        // in ticks
    std::vector<AnimationTrack> tracks;
};

struct SkinnedModel {
    std::vector<ModelFrame> frames;  // parents before children; frames[0] is the root
    std::vector<SkinnedMesh> meshes;
    std::vector<AnimationSet> animationSets;

    int FindFrame(std::wstring_view name) const {
        for (std::size_t i = 0; i < frames.size(); ++i)
            if (frames[i].name == name) return static_cast<int>(i);
        return -1;
    }
};

}  // namespace sys::gfx
