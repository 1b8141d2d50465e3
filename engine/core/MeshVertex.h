#pragma once
// The engine's mesh vertices, the meshes' and also the stored geometry of mesh descriptions. In
// buffers that hold several copies of a mesh's parts the fourth position component carries the
// batch tag that picks the copy's shader constants; 0 otherwise.
#include <cstddef>

#include "engine/core/MathHelpers.h"

namespace Zelta::Mesh {

struct zeMeshVertex {
    Vec3 position{};
    float w = 0.0f;
    Vec3 normal{};
    float u = 0.0f, v = 0.0f;
    Vec3 tangent{};
    Vec3 binormal{};
};
static_assert(sizeof(zeMeshVertex) == 60 && offsetof(zeMeshVertex, normal) == 16 && offsetof(zeMeshVertex, u) == 28 &&
              offsetof(zeMeshVertex, tangent) == 36 && offsetof(zeMeshVertex, binormal) == 48);

// Two texture coordinate pairs.
struct zeMeshVertex2UV {
    Vec3 position{};
    float w = 0.0f;
    Vec3 normal{};
    float u = 0.0f, v = 0.0f, u2 = 0.0f, v2 = 0.0f;
    Vec3 tangent{};
    Vec3 binormal{};
};
static_assert(sizeof(zeMeshVertex2UV) == 68 && offsetof(zeMeshVertex2UV, tangent) == 44 &&
              offsetof(zeMeshVertex2UV, binormal) == 56);

}  // namespace Zelta::Mesh
