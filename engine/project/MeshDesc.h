#pragma once
// The description of one mesh placed in a scene, as the game layer keeps it. The engine reads
// only what is declared here.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/project/MeshDescLevel.h"
#include "engine/project/MeshPart.h"

namespace Zelta {

struct MeshDesc {
    std::int32_t meshId = 0;             // the tag the description's child instances carry
    std::vector<MeshDescLevel*> levels;  // not owned here
    std::int32_t flag = 1;               // 0: the bounding-box overlay draws the description grey in highlight mode
    std::int32_t mode = 0;               // 1: the bounding-box overlay skips the description's items

    // What the mesh kinds read of the description.
    struct RenderPass {
        std::int32_t preset = 0;
        std::array<std::int32_t, 5> values{};
        std::array<Vec4, 3> colours{};
    };
    std::int32_t shadows = 0;
    std::int32_t hidden = 0;  // new instances start invisible
    std::int32_t gridAligned = 0;
    std::int32_t sectionsX = 1, sectionsY = 1;
    std::int32_t copiesX = 1, copiesY = 1;
    std::int32_t copies = 1;
    Vec3 scaleMin{1.0f, 1.0f, 1.0f}, scaleMax{1.0f, 1.0f, 1.0f};
    Vec3 orientationMin{}, orientationMax{};
    std::int32_t tagKind = 2;
    std::int32_t s1 = 2, s2 = 5, s4 = 0, s5 = 0;
    std::array<float, 4> f{1.0f, 1.0f, 0.0f, 0.0f};
    std::vector<RenderPass> renderPasses;
    std::vector<MeshPart> parts;

    // Water passes: drawn into the reflection and the refraction.
    std::int32_t reflect = 0, refract = 0;

    // Billboards and grass fields.
    std::int32_t upright = 0;                       // quads turn about the vertical axis only
    float textureLayout = 0.0f;                     // 2.0: the quads show the texture's 0.2 x 0.2 corner
    Vec3 bladeMinSize{}, bladeMaxSize{};            // width, height, unused
    std::int32_t grass = 0;                         // 1: a field of blades over a 160 x 160 area
    std::int32_t grassCellsX = 1, grassCellsZ = 1;  // cells across and along the area
    std::int32_t bladesX = 1, bladesZ = 1;          // blades per cell across and along
    std::int32_t terrainMaps = 0;                   // 1: the terrain's mask and colour maps shape the field
    std::array<std::int32_t, 3> maskColour{};       // 0 to 255 each; blades grow where the mask shows it

    std::int32_t GetLevelCount() const { return static_cast<std::int32_t>(levels.size()); }
};

}  // namespace Zelta
