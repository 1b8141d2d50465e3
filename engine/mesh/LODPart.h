#pragma once
// One level of one part of a primitive mesh data: its triangle list.
#include <cstdint>
#include <vector>

namespace Zelta::Mesh {

struct zeLODPart {
    std::int32_t triangleCount = 0;
    std::vector<std::uint16_t> indices;  // sized for every triangle the generator writes
    std::int32_t writeCursor = 0;        // indices written
};

}  // namespace Zelta::Mesh
