#pragma once
// One node of a skinned part's frame hierarchy. The part owns every frame; the links only point.
// Evaluation writes the current scale, rotation, translation and the combined matrix.
#include <string>

#include "sys/math/Math.h"

namespace Zelta::Mesh {

struct BoneFrame {
    std::string name;
    BoneFrame* firstChild = nullptr;
    BoneFrame* nextSibling = nullptr;
    sys::math::Mat4 bind;
    sys::math::Mat4 combined;
    sys::math::Vec3 scale{0, 0, 0};
    sys::math::Quat rotation{0, 0, 0, 0};
    sys::math::Vec3 translation{0, 0, 0};
    sys::math::Vec3 bindScale{1, 1, 1};
    sys::math::Quat bindRotation;
    sys::math::Vec3 bindTranslation{0, 0, 0};
};

}  // namespace Zelta::Mesh
