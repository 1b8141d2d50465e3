#pragma once
// The editor's options as the engine reads them. The editor keeps the user's preferences in one
// program-wide record, loaded from its options file and edited in its options pane; the engine
// reads these values of it every frame, so a change shows on the next frame. The defaults are
// the editor's. Flags are 0 or 1.
#include <cstdint>

namespace Zelta {

struct EditorOptions {
    // 0 "Low", 1 "Medium", 2 "High": a static mesh never draws a level finer than 2 - this.
    std::int32_t sceneryDetail = 2;
    // Meshes draw in the water's reflection and refraction passes.
    std::int32_t reflectScenery = 0;
    std::int32_t refractScenery = 0;
    // "Shadows": meshes cast shadows (non-zero), the shadow pass draws its casters (1).
    std::int32_t shadows = 1;
    // "Reflect Terrain", "Refract Terrain": the terrain draws in those passes.
    std::int32_t reflectTerrain = 1;
    std::int32_t refractTerrain = 1;
};

// Filled by the editor; the engine only reads it, except the light manager's shadows setter,
// which is a view of `shadows`.
inline EditorOptions g_Options;

}  // namespace Zelta
