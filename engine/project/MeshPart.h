#pragma once
// One part of a mesh description: its placement and, per level of detail 1 to 3, geometry the
// game layer may hold in memory (60-byte mesh vertices, 16-bit indices; not owned here).
#include <array>
#include <cstdint>

#include "engine/core/MathHelpers.h"

namespace Zelta {

struct MeshPart {
    struct Level {
        std::int32_t vertexCount = 0;
        void* vertices = nullptr;
        std::int32_t indexCount = 0;
        std::uint16_t* indices = nullptr;
        std::int32_t inMemory = 0;  // the vertices were centred by the mesh data and are put back on release
    };

    Vec3 position{};
    Vec3 scale{1.0f, 1.0f, 1.0f};
    Vec3 rotation{};
    float size = 0.0f;  // 1000.0 turns the static mesh group's normal pass off
    std::int32_t value = 0;
    std::array<Level, 3> levels{};
};

}  // namespace Zelta
