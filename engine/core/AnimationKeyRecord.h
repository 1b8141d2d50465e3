#pragma once
// One keyframe: forty 32-bit words exchanged whole between the editor's motion tool and the
// engine. Playback reads position, rotation, scale, the four physics channels, time and flags.
#include <cstddef>
#include <cstdint>

#include "engine/core/MathHelpers.h"

namespace Zelta {

struct AnimationKeyRecord {
    // The channel flags.
    static constexpr std::uint32_t kPosition = 0x1, kRotation = 0x2, kScale = 0x4, kAngularDamping = 0x8,
                                   kLinearDamping = 0x10, kTorque = 0x20, kForce = 0x40;

    Vec3 position{0, 0, 0};
    Vec3 rotation{0, 0, 0};  // yaw, pitch, roll in radians
    Vec3 scale{1, 1, 1};
    Vec3 further{0, 0, 0};         // not read by playback
    Vec3 angularDamping{0, 0, 0};  // percent
    std::uint32_t unused16[8] = {};
    Vec3 linearDamping{0, 0, 0};  // percent
    std::uint32_t unused27[2] = {};
    Vec3 torque{0, 0, 0};
    std::uint32_t unused32[2] = {};
    Vec3 force{0, 0, 0};
    std::uint32_t unused37[2] = {};
    std::int32_t time = 0;  // animation time units
    std::uint32_t flags = 0;
};
static_assert(sizeof(AnimationKeyRecord) == 40 * 4);
static_assert(offsetof(AnimationKeyRecord, further) == 9 * 4);
static_assert(offsetof(AnimationKeyRecord, angularDamping) == 12 * 4);
static_assert(offsetof(AnimationKeyRecord, linearDamping) == 23 * 4);
static_assert(offsetof(AnimationKeyRecord, torque) == 28 * 4);
static_assert(offsetof(AnimationKeyRecord, force) == 33 * 4);
static_assert(offsetof(AnimationKeyRecord, time) == 38 * 4);
static_assert(offsetof(AnimationKeyRecord, flags) == 39 * 4);

}  // namespace Zelta
