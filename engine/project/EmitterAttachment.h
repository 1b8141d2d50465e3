#pragma once
// One entry of a mesh part's emitter list (212 bytes, stored whole): which of the scene's emitter
// descriptions the part starts, and when.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace sys::os {
class BinaryReader;
class BinaryWriter;
}  // namespace sys::os

namespace Zelta {

struct EmitterAttachment {
    static constexpr std::size_t kStoredSize = 212;
    static constexpr std::size_t kNameUnits = 50;
    static constexpr std::size_t kReservedSize = 76;  // bytes 136 … 211

    std::wstring m_Name;                     // 0: "Particle Emitter # %d" from its creator
    // 100: the description whose contact starts it, -1 all, -2 not started on a collision
    std::int32_t m_CollisionFilter = -1;
    std::int32_t m_DamageLevel = -1;         // 104: -1 or more
    std::int32_t m_EmitterDescription = -1;  // 108: index into the scene's emitter descriptions
    std::int32_t m_OneShot = 0;              // 112: 1 destroys the source
    std::int32_t m_AiDescription = -1;       // 116: index into the scene's AI processes (kind 103)
    std::int32_t m_InputTrigger = -1;        // 120: 0 right, 1 left trigger, 2 special input, -1 none
    std::int32_t m_ControllerId = -1;        // 124: -1 or more
    std::int32_t m_StartMode = 1;            // 128: 0 start-up, 1 collision, 2 AI, 3 input
    std::int32_t m_StartEvent = -1;          // 132: -1 … 100
    std::array<std::uint8_t, kReservedSize> m_Reserved136{};

    // False (and the entry unchanged) when fewer than 212 bytes are left.
    bool Read(sys::os::BinaryReader& reader);
    void Write(sys::os::BinaryWriter& writer) const;
};

}  // namespace Zelta
