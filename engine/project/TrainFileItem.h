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

    std::int32_t value1 = -1;
    float value2 = 20.0f;
    float value3 = 0.0f;
    float value4 = 0.0f;
    float value5 = 10.0f;
    std::int32_t value6 = -1;
    // Left unset by the original initialiser; zero here so a record never carries stale memory.
    std::uint32_t word7 = 0;
    std::uint32_t word8 = 0;
    std::wstring name;

    // False (and the record unchanged) when fewer than 544 bytes are left.
    bool Read(sys::os::BinaryReader& reader);
    void Write(sys::os::BinaryWriter& writer) const;
};

}  // namespace Zelta
