#pragma once
// The environment record of a scene (light, fog, sky), stored raw in park and environment
// files: 4744 bytes, little-endian. Only the fields the engine reads are named; the other bytes
// belong to the environment tools and round-trip unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

namespace sys::os {
class BinaryReader;
class BinaryWriter;
}  // namespace sys::os

namespace Zelta {

struct EnvironmentRecord {
    std::uint8_t reserved0[216];
    float lightDirection[3];  // 216
    float lightColour[3];     // 228
    float ambientColour[3];   // 240
    std::int32_t fogEnabled;  // 252, 1 = on
    float fogStart;           // 256
    float fogEnd;             // 260
    float fogColour[3];       // 264
    float horizonFogStart;  // 276
    float horizonFogEnd;    // 280
    float colour2[3];   // 284
    float value296;     // 296
    std::int32_t time;  // 300; the light map paints lights from 1800 on
    std::uint8_t reserved304[340];
    std::int32_t skyMode;           // 644: non-zero = one sky texture (slot 0), 0 = six cube faces
    char16_t textureSlots[8][256];  // 648

    static constexpr std::size_t kStoredSize = 4744;
    static constexpr std::size_t kSlotCount = 8;
    static constexpr std::size_t kSlotUnits = 256;

    // The whole record, field by field. False (and the record unchanged) when fewer than 4744
    // bytes are left.
    bool Read(sys::os::BinaryReader& reader);
    void Write(sys::os::BinaryWriter& writer) const;
    // The name in slot 0 to 7, up to its terminator; empty for another slot.
    std::wstring GetSlotName(std::size_t slot) const;
};
static_assert(offsetof(EnvironmentRecord, lightDirection) == 216);
static_assert(offsetof(EnvironmentRecord, lightColour) == 228);
static_assert(offsetof(EnvironmentRecord, ambientColour) == 240);
static_assert(offsetof(EnvironmentRecord, fogEnabled) == 252);
static_assert(offsetof(EnvironmentRecord, fogStart) == 256);
static_assert(offsetof(EnvironmentRecord, fogEnd) == 260);
static_assert(offsetof(EnvironmentRecord, fogColour) == 264);
static_assert(offsetof(EnvironmentRecord, horizonFogStart) == 276);
static_assert(offsetof(EnvironmentRecord, horizonFogEnd) == 280);
static_assert(offsetof(EnvironmentRecord, colour2) == 284);
static_assert(offsetof(EnvironmentRecord, value296) == 296);
static_assert(offsetof(EnvironmentRecord, time) == 300);
static_assert(offsetof(EnvironmentRecord, skyMode) == 644);
static_assert(offsetof(EnvironmentRecord, textureSlots) == 648);
static_assert(sizeof(EnvironmentRecord) == EnvironmentRecord::kStoredSize);

}  // namespace Zelta
