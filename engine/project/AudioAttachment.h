#pragma once
// One entry of a mesh part's audio list (228 bytes, stored whole): a scene sound played on the
// part's elements.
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

struct AudioAttachment {
    static constexpr std::size_t kStoredSize = 228;
    static constexpr std::size_t kNameUnits = 50;
    static constexpr std::size_t kReservedSize = 80;  // bytes 148 … 227

    std::wstring m_Name;                // 0: "Audio # %d" from its creator
    std::int32_t m_Sound = -1;          // 100: index into the scene's sounds
    Vec3 m_Offset{0, 0, 0};             // 104
    float m_MinDistance = 10.0f;        // 116
    float m_MaxDistance = 100.0f;       // 120
    std::int32_t m_IgnoreDistance = 0;  // 124: the pane's "Priority"
    std::int32_t m_Looping = 0;         // 128
    float m_Time = 0.0f;                // 132: where in the animation state it starts
    // 136: the trigger, 0 start-up (plays when the part's particle spawns), 1 AI, 2 animation
    std::int32_t m_PlayOnEvent = 0;
    std::int32_t m_AiProcess = -1;      // 140: index into the scene's AI processes
    std::int32_t m_AnimationState = 0;  // 144: 0 … 115
    std::array<std::uint8_t, kReservedSize> m_Reserved148{};

    // False (and the entry unchanged) when fewer than 228 bytes are left.
    bool Read(sys::os::BinaryReader& reader);
    void Write(sys::os::BinaryWriter& writer) const;
};

}  // namespace Zelta
