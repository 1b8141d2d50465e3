#pragma once
// One level of detail of a generated mesh data: where it starts and how many triangles all its
// parts hold at that level.
#include <cstdint>

namespace Zelta::Mesh {

struct zeLOD {
    float distance = 0.0f;
    std::int32_t triangleCount = 0;
};

}  // namespace Zelta::Mesh
