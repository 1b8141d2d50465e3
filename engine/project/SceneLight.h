#pragma once
// The game layer's light record, stored whole (264 bytes) in park files. Only the fields that
// the engine reads or the initialiser sets are named; the rest is carried byte for byte.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/MathHelpers.h"
#include "engine/light/LightDescription.h"

namespace sys::os {
class BinaryReader;
class BinaryWriter;
}  // namespace sys::os

namespace Zelta {

class zeSceneLight {
public:
    static constexpr std::size_t kStoredSize = 264;
    static constexpr std::size_t kNameUnits = 50;  // bytes 0 … 99, UTF-16, zero-terminated

    std::wstring name;
    std::array<float, 3> rotation{0, 0, 0};  // bytes 100 … 111: heading, pitch, roll
    float attenuation = 0.0f;                 // bytes 112 … 115: the light pane's "Attenuation"
    // Bytes 116 … 179, what the light map reads of a placed light: type (116), position (120),
    // forward (132), up (144), colour (156) and the attenuation terms (168), handed to the light
    // creation.
    Light::zeLightDescription description{0, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}};
    std::int32_t enabledOnEvent = 0;  // byte 180: the light pane's "Enabled On Event"
    std::array<std::uint8_t, 80> bytes184{};  // bytes 184 … 263, not interpreted here

    // False (and the record unchanged) when fewer than 264 bytes are left.
    bool Read(sys::os::BinaryReader& reader);
    void Write(sys::os::BinaryWriter& writer) const;
};

}  // namespace Zelta
