#pragma once
// The game layer's light record, stored whole (264 bytes) in park files. Only the fields that
// the engine reads or the initialiser sets are named; the rest is carried byte for byte.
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

class zeSceneLight {
public:
    static constexpr std::size_t kStoredSize = 264;
    static constexpr std::size_t kNameUnits = 50;  // bytes 0 … 99, UTF-16, zero-terminated

    std::wstring name;
    std::array<float, 3> values100{0, 0, 0};  // bytes 100 … 111
    std::array<std::uint8_t, 8> bytes112{};   // bytes 112 … 119, not interpreted here
    // Bytes 120, 132 and 144 (nine floats): handed to the light map.
    Vec3 vector1{0, 0, 0};
    Vec3 vector2{0, 0, 0};
    Vec3 vector3{0, 0, 0};
    // Bytes 156 … 179: red, green, blue, then a triple handed to the light creation.
    float red = 1.0f, green = 1.0f, blue = 1.0f;
    Vec3 creationValue{1, 1, 1};
    std::int32_t value180 = 0;
    std::array<std::uint8_t, 80> bytes184{};  // bytes 184 … 263, not interpreted here

    // False (and the record unchanged) when fewer than 264 bytes are left.
    bool Read(sys::os::BinaryReader& reader);
    void Write(sys::os::BinaryWriter& writer) const;
};

}  // namespace Zelta
