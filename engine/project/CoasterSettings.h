#pragma once
// A coaster's settings, stored whole (112 bytes) in coaster data: fourteen values, then the
// path settings. The stored image keeps 16 bytes of zero where the path settings' list was.
#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/project/PathSettings.h"

namespace sys::os {
class BinaryReader;
class BinaryWriter;
}  // namespace sys::os

namespace Zelta {

class zeCoasterSettings {
public:
    static constexpr std::size_t kStoredSize = 112;
    static constexpr std::size_t kListImageSize = 16;

    std::array<std::int32_t, 8> integers{0, 0, 0, 0, 0, 0, 0, 4};
    std::array<float, 6> floats{0.0f, 0.0f, -1.5707964f, 0.0f, 0.0f, 0.0f};
    zePathSettings path;

    // The stored values; the path settings' items are not part of the record. False (and the
    // settings unchanged) when fewer than 112 bytes are left.
    bool Read(sys::os::BinaryReader& reader);
    void Write(sys::os::BinaryWriter& writer) const;
};

}  // namespace Zelta
