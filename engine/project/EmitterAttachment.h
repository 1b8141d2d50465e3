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
    std::int32_t m_CollisionFilter = -1;     // 100: -1 for attachments started on a collision
    std::int32_t m_Reserved104 = -1;         // 104
    std::int32_t m_EmitterDescription = -1;  // 108: index into the scene's emitter descriptions
    std::int32_t m_OneShot = 0;              // 112
    std::int32_t m_Reserved116 = -1;         // 116
    std::int32_t m_InputTrigger = -1;        // 120: 0 and 1 the pad's triggers, others none
    std::int32_t m_Reserved124 = -1;         // 124
    std::int32_t m_StartMode = 1;            // 128: 1 on a collision, 2 never by a particle
    std::int32_t m_Reserved132 = -1;         // 132
    std::array<std::uint8_t, kReservedSize> m_Reserved136{};

    // False (and the entry unchanged) when fewer than 212 bytes are left.
    bool Read(sys::os::BinaryReader& reader);
    void Write(sys::os::BinaryWriter& writer) const;
};

}  // namespace Zelta
