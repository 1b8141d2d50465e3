#pragma once
// One keyframe: 160 bytes exchanged whole between the editor's motion tool, the engine and the
// project files, which store it as it stands. Playback reads position, rotation, scale, the four
// physics channels, the frame and the channel set; the ease flags are carried, never set here.
#include <cstddef>
#include <cstdint>

#include "engine/core/MathHelpers.h"

namespace Zelta {

// The channels a key defines (`AnimationKeyRecord::m_Channels`).
inline constexpr std::uint32_t ZE_KEY_POSITION = 0x01;
inline constexpr std::uint32_t ZE_KEY_ROTATION = 0x02;
inline constexpr std::uint32_t ZE_KEY_SCALE = 0x04;
inline constexpr std::uint32_t ZE_KEY_TORQUE_DAMPING = 0x08;  // the body's angular damping
inline constexpr std::uint32_t ZE_KEY_FORCE_DAMPING = 0x10;   // the body's linear damping
inline constexpr std::uint32_t ZE_KEY_TORQUE = 0x20;
inline constexpr std::uint32_t ZE_KEY_FORCE = 0x40;

struct AnimationKeyRecord {
    Vec3 m_Position{0, 0, 0};
    Vec3 m_Rotation{0, 0, 0};  // heading, pitch, roll in radians
    Vec3 m_Scale{1, 1, 1};
    Vec3 m_Reserved{0, 0, 0};       // not read by playback
    Vec3 m_TorqueDamping{0, 0, 0};  // percent
    std::int32_t m_TorqueDampingEase[2] = {};
    std::int32_t m_PositionEase[2] = {};
    std::int32_t m_RotationEase[2] = {};
    std::int32_t m_ScaleEase[2] = {};
    Vec3 m_ForceDamping{0, 0, 0};  // percent
    std::int32_t m_ForceDampingEase[2] = {};
    Vec3 m_Torque{0, 0, 0};
    std::int32_t m_TorqueEase[2] = {};
    Vec3 m_Force{0, 0, 0};
    std::int32_t m_ForceEase[2] = {};
    std::int32_t m_Frame = 0;
    std::uint32_t m_Channels = 0;
};
static_assert(sizeof(AnimationKeyRecord) == 160);
static_assert(offsetof(AnimationKeyRecord, m_Position) == 0);
static_assert(offsetof(AnimationKeyRecord, m_Rotation) == 12);
static_assert(offsetof(AnimationKeyRecord, m_Scale) == 24);
static_assert(offsetof(AnimationKeyRecord, m_Reserved) == 36);
static_assert(offsetof(AnimationKeyRecord, m_TorqueDamping) == 48);
static_assert(offsetof(AnimationKeyRecord, m_TorqueDampingEase) == 60);
static_assert(offsetof(AnimationKeyRecord, m_PositionEase) == 68);
static_assert(offsetof(AnimationKeyRecord, m_RotationEase) == 76);
static_assert(offsetof(AnimationKeyRecord, m_ScaleEase) == 84);
static_assert(offsetof(AnimationKeyRecord, m_ForceDamping) == 92);
static_assert(offsetof(AnimationKeyRecord, m_ForceDampingEase) == 104);
static_assert(offsetof(AnimationKeyRecord, m_Torque) == 112);
static_assert(offsetof(AnimationKeyRecord, m_TorqueEase) == 124);
static_assert(offsetof(AnimationKeyRecord, m_Force) == 132);
static_assert(offsetof(AnimationKeyRecord, m_ForceEase) == 144);
static_assert(offsetof(AnimationKeyRecord, m_Frame) == 152);
static_assert(offsetof(AnimationKeyRecord, m_Channels) == 156);

}  // namespace Zelta
