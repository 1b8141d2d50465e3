#pragma once
// The keys of one bone of a bone animation. Each array is in ascending time order and has its
// own period, the time of its last key.
#include <cstdint>
#include <string>
#include <vector>

#include "sys/math/Math.h"

namespace Zelta::Mesh {

struct BoneVectorKey {
    std::uint32_t time = 0;
    sys::math::Vec3 value;
};

struct BoneRotationKey {
    std::uint32_t time = 0;
    sys::math::Quat value;
};

struct BoneTrack {
    std::string boneName;
    std::vector<BoneVectorKey> scaleKeys;
    std::vector<BoneRotationKey> rotationKeys;
    std::vector<BoneVectorKey> positionKeys;

    // A track without any keys animates nothing; its frame keeps the bind pose.
    bool HasKeys() const { return !scaleKeys.empty() || !rotationKeys.empty() || !positionKeys.empty(); }
};

}  // namespace Zelta::Mesh
