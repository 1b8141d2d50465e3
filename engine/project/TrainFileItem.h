#pragma once
// One entry of a train-format model file and of coaster data, stored whole (544 bytes). Its
// defaults are meant to be overwritten by a whole-record read.
#include <cstddef>
#include <cstdint>
#include <string>

namespace sys::os {
class BinaryReader;
class BinaryWriter;
}  // namespace sys::os

namespace Zelta {

class zeTrainFileItem {
public:
    static constexpr std::size_t kStoredSize = 544;
    static constexpr std::size_t kNameUnits = 256;

    // The object's mesh description: its position in the current scene's list, -1 while unbound.
    std::int32_t meshDescIndex = -1;
    // Where the object stands beside the path, and its spacing along it.
    float offsetX = 20.0f;
    float offsetY = 0.0f;
    float offsetZ = 0.0f;
    float distance = 10.0f;
    std::int32_t kindCode = -1;  // where the object's model comes from
    // Left unset by the original initialiser; zero here so a record never carries stale memory.
    std::uint8_t enlarge = 0;  // the object is drawn 1.5 times its size
    std::uint8_t turn = 0;     // the object is turned round
    std::int32_t origin = 0;   // which side of the path the offset counts from
    std::wstring name;

    // False (and the record unchanged) when fewer than 544 bytes are left.
    bool Read(sys::os::BinaryReader& reader);
    void Write(sys::os::BinaryWriter& writer) const;
};

}  // namespace Zelta
