#pragma once
// The editor's options: one program-wide record, loaded from the options file at start-up, edited
// in the options pane and written back when the editor closes. The engine and the game read its
// fields wherever they draw or move the camera, so a change shows on the next frame. The members
// follow the stored record, field for field (OptionsFile.h reads and writes it); flags are 0 or 1,
// detail levels 0 "Low", 1 "Medium", 2 "High", speeds 0 to 1.
#include <array>
#include <cstdint>

namespace Zelta {

struct EditorOptions {
    // The editor camera's handling.
    float scrollSpeed = 0.5f;
    float rotationSpeed = 0.5f;
    float zoomSpeed = 0.5f;
    std::int32_t edgeScrolling = 1;
    std::int32_t invertPitch = 0;
    std::int32_t swapRotateMove = 1;
    std::int32_t smooth = 1;
    // A static mesh never draws a level finer than 2 - sceneryDetail; trees never finer than
    // min(2 - treeDetail, 1). Coaster and particle detail are kept but change nothing yet.
    std::int32_t sceneryDetail = 2;
    std::int32_t coasterDetail = 2;
    std::int32_t particleDetail = 2;
    std::int32_t treeDetail = 2;
    // Which kinds draw in the water's reflection and refraction passes.
    std::int32_t reflectScenery = 0;
    std::int32_t refractScenery = 0;
    std::int32_t reflectTerrain = 1;
    std::int32_t refractTerrain = 1;
    std::int32_t reflectTrees = 0;
    std::int32_t refractTrees = 0;
    // "Shadows Enabled": the light's shadow pass draws its casters only while this is 1, and
    // meshes and trees cast shadows only while it is set.
    std::int32_t shadows = 1;
    // Values the file carries that nothing reads; kept so that a save writes back what was read.
    std::int32_t keptAt72 = 2;
    float keptAt76 = 1.0f;
    // "Antialias Enabled": the view draws each frame through the HDR pass; "Glow Effect Enabled"
    // gives that pass its bloom (middle grey 0.005 instead of 0).
    std::int32_t antialias = 1;
    std::int32_t glow = 1;
    float keptAt88 = 0.3f;
    float keptAt92 = 1.0f;
    float keptAt96 = 1.0f;
    std::array<std::uint8_t, 4> keptAt100 = {1, 1, 0, 0};
    std::int32_t keptAt104 = 0;
    float keptAt108 = 10.0f;
    float keptAt112 = 0.2f;
    std::array<std::uint8_t, 400> keptAt116 = {};

    bool operator==(const EditorOptions&) const = default;
};

// Statically initialised with the defaults; the editor fills it, everyone else reads it.
inline EditorOptions g_Options;

}  // namespace Zelta
