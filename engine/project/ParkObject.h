#pragma once
// A placed object of a park. Its first 324 bytes are the park file's raw image (the file's
// reader and writer interpret them); the engine sets only the fields named here.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/project/InstanceObjects.h"

namespace Zelta {

class zeParkObject {
public:
    static constexpr std::size_t kImageSize = 324;
    // Where the stored image holds the instance-object pointer (4 bytes of zero on disk).
    static constexpr std::size_t kInstanceObjectsOffset = 44;
    static constexpr std::size_t kWord244Offset = 244;

    // Nine floats (offsets 4 … 36), the word at 244 and the rest of the image start at zero.
    zeParkObject() : instanceObjects(std::make_unique<zeInstanceObjects>()) { image.fill(0); }

    float GetFloat(std::size_t index) const {
        float v;
        std::memcpy(&v, image.data() + 4 + 4 * index, sizeof v);
        return v;
    }

    std::array<std::uint8_t, kImageSize> image;
    std::unique_ptr<zeInstanceObjects> instanceObjects;  // owned
    std::vector<std::uint32_t> values;
};

}  // namespace Zelta
