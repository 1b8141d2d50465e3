#pragma once
#include <string>

#include "engine/mesh/skinned/BoneFrame.h"
#include "sys/math/Math.h"

namespace Zelta::Mesh {

// A bone of a skinned part: its offset matrix and the frame of the same name that moves it
// (null when the hierarchy has none; such a bone keeps the identity).
struct BoneBinding {
    std::string name;
    sys::math::Mat4 offset;
    BoneFrame* frame = nullptr;
};

}  // namespace Zelta::Mesh
