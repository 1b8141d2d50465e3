#pragma once
// One part of a level of skinned mesh data: geometry with blend indices and weights, and the
// skeleton the rigs animate (bones, palette map, frame hierarchy, clip map).
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/mesh/skinned/BoneBinding.h"
#include "engine/mesh/skinned/BoneFrame.h"
#include "engine/mesh/skinned/BonesClipMap.h"
#include "engine/mesh/skinned/SkinnedVertex.h"
#include "sys/math/Math.h"

namespace Zelta::Mesh {

class zeBonesMeshPart {
public:
    zeBonesMeshPart() = default;
    zeBonesMeshPart(std::wstring file, sys::math::Vec3 at, std::int32_t resource)
        : fileName(std::move(file)), position(at), resourceId(resource) {}
    // Frames and bones point into `frames`; a part never moves.
    zeBonesMeshPart(const zeBonesMeshPart&) = delete;
    zeBonesMeshPart& operator=(const zeBonesMeshPart&) = delete;

    BoneFrame* RootFrame() const { return rootFrame; }

    std::wstring fileName;
    sys::math::Vec3 position{0, 0, 0};
    std::int32_t resourceId = -1;
    std::int32_t vertexCount = 0;
    std::int32_t triangleCount = 0;
    sys::math::Vec3 boxMin{0, 0, 0};
    sys::math::Vec3 boxMax{0, 0, 0};
    sys::math::Vec3 pivot{0, 0, 0};  // skinned parts are never centred
    std::vector<SkinnedVertex> vertices;
    std::vector<std::uint16_t> indices;
    std::int32_t value0 = 0;
    float value1 = 1.0f;
    float value2 = 1.0f;
    std::int32_t boneCount = 0;
    std::unique_ptr<BonesClipMap> clipMap = std::make_unique<BonesClipMap>();
    std::vector<BoneBinding> bones;
    std::vector<std::int32_t> paletteMap;
    std::deque<BoneFrame> frames;  // depth first, the root first
    BoneFrame* rootFrame = nullptr;
};

}  // namespace Zelta::Mesh
