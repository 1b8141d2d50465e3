#pragma once
// One physics joint of a mesh part (260 bytes, stored whole): the part joined to a part of
// another placed object, at an anchor and about an axis, with an optional motor.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/MathHelpers.h"

namespace sys::os {
class BinaryReader;
class BinaryWriter;
}  // namespace sys::os

namespace Zelta {

struct PhysicsJoint {
    static constexpr std::size_t kStoredSize = 260;
    static constexpr std::size_t kNameUnits = 50;
    static constexpr std::size_t kReservedSize = 80;  // bytes 180 … 259
    static constexpr std::int32_t kMaxPerPart = 50;
    // Three velocities, three further values, one unused, then the low and high stop.
    static constexpr std::array<float, 9> kMotorDefaults{0, 0, 0, 0, 0, 0, -100.0f, 100.0f, 0};

    std::wstring m_Name;                                  // 0: "Physics Joint # %d" from its creator
    std::int32_t m_Type = 0;                              // 100: 0 hinge, 1 slider, 2 ball and socket, 3 fixed
    std::int32_t m_TargetDescription = -1;                // 104: the joined object's description, -1 none
    std::int32_t m_TargetPart = -1;                       // 108
    std::int32_t m_TargetItem = -1;                       // 112: index into the scene's items
    Vec3 m_Position{0, 0, 0};                             // 116: anchor, relative to the part
    Vec3 m_Axis{0, 0, 1};                                 // 128
    std::int32_t m_Motor = 0;                             // 140
    std::array<float, 9> m_MotorValues = kMotorDefaults;  // 144
    std::array<std::uint8_t, kReservedSize> m_Reserved180{};

    // Bytes 140 … 179 as a new joint has them: the motor settings do not survive a park file.
    void ResetMotor() {
        m_Motor = 0;
        m_MotorValues = kMotorDefaults;
    }

    // False (and the joint unchanged) when fewer than 260 bytes are left.
    bool Read(sys::os::BinaryReader& reader);
    void Write(sys::os::BinaryWriter& writer) const;
};

}  // namespace Zelta
