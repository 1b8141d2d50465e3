#pragma once
// The skeleton a tree grows into: a start node and an end node per branch, each branch's curve
// sampled into path samples with a moving frame, and the leaf placements along the branches.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/MathHelpers.h"

namespace Zelta::ProceduralGardens {

struct zeBranchFrame {
    Vec3 forward{0.0f, 0.0f, 1.0f};
    Vec3 right{1.0f, 0.0f, 0.0f};
    Vec3 up{0.0f, 1.0f, 0.0f};
};

struct zeBranchPathSample {
    Vec3 position{};
    Vec3 direction{};  // unit tangent
    Vec3 right{};
    Vec3 up{};
    float length = 0.0f;  // cumulative from the start node
};

struct zeBranchNode {
    std::int32_t type = 2;  // the curve from here is a cubic Bézier
    std::int32_t segments = 0;
    Vec3 position{}, positionCopy{};
    float yaw = 0.0f, pitch = 0.0f, roll = 0.0f;
    zeBranchFrame frame, endFrame;
    std::int32_t useParentFrame = 0;
    Vec3 outHandle{};
    float outLength = 0.0f;
    Vec3 inHandle{};
    float inLength = 0.0f;
    std::vector<zeBranchPathSample> samples;  // start nodes only
    std::int32_t sides = 0;
    float radius = 0.0f;
    std::int32_t sampleStride = 1;
    float textureRepeatLength = 0.0f;
    std::int32_t endFlag = 0;  // 1: the end node of its branch
    float segmentLength = 0.0f, curveLength = 0.0f, nominalLength = 0.0f;
    std::int32_t parent = -1;  // the parent's start node; -1 for the trunk
    float phase = 0.0f, phaseOffset = 0.0f, branchingAngle = 0.0f, angleC = 0.0f, angleD = 0.0f;
    float distanceAlongParent = 0.0f, fractionAlongParent = 0.0f;
    std::int32_t frameMode = 0, hasGeometry = 1;
    // Written by the wind: two rotations (axis, angle) and a sway (two angles, a length).
    std::array<float, 11> wind{};
    std::int32_t parentSample = -1;  // found once, then reused
    std::int32_t separateTexture = 0;
    float textureStart = 0.0f;
    float texU0 = 0.0f, texV0 = 0.0f, texU1 = 0.0f, texV1 = 0.0f, texSpiral = 0.0f;
    std::int32_t texURange = 0, partialRing = 0;
    float ringStartAngle = 0.0f, ringFraction = 0.0f, swaySensitivity = 0.0f, bendSensitivity = 0.0f;
};

struct zeLeafPlacement {
    Vec3 position{};  // filled by the mesh data
    float size = 0.0f;
    float distance = 0.0f;  // along the branch
    float fraction = 0.0f;  // of the branch's curve length
    std::int32_t node = 0;  // the branch's start node
    float shade = 0.0f;
    std::array<float, 13> unused{};
    std::int32_t variant = 5;  // 5 … 8, taken in turn
    std::array<float, 2> zero{};
    float fade = 0.0f;
};

}  // namespace Zelta::ProceduralGardens
