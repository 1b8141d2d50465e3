/*
 * Turns a part number and the path settings into an outline that a loft can sweep, along with the
 * part's flag bit, material index and texture scale. The loft builder tests the bit first, then
 * asks for the shape once per end of the piece. Outlines are lists of nodes whose rotation is the
 * direction of travel, so a sharp corner is two nodes at one position, one for each side meeting
 * there. Nothing is kept between calls.
 */
#include "game/track/PathCrossSections.h"

#include "engine/project/PathSettings.h"

namespace PathCrossSections {

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;

const Zelta::Vec3 kFlat{0, 0, 0};
const Zelta::Vec3 kUp{0, -kHalfPi, 0};
const Zelta::Vec3 kDown{0, kHalfPi, 0};
const Zelta::Vec3 kBack{0, kPi, 0};

bool Thin(const Zelta::zePathSettings& s) { return s.m_WallStyle == 0; }

}  // namespace

// Parts share bits in pairs, so a slab comes with its surface and a top with its wall; only the
// verges have one each. A part out of range gives 0, which no flag test passes.
std::int32_t PartBit(int part) {
    constexpr std::int32_t bits[kPartCount] = {0x1, 0x1, 0x2, 0x2, 0x4, 0x4, 0x8, 0x10};
    return part >= 0 && part < kPartCount ? bits[part] : 0;
}

std::int32_t MaterialIndex(int part, const Zelta::zePathSettings& s) {
    switch (part) {
        case 0:
        case 1: return s.m_SurfaceMaterial;
        case 2:
        case 4: return s.m_WallMaterial;
        case 3:
        case 5: return s.m_WallTopMaterial;
        default: return s.m_VergeMaterial;
    }
}

float TextureScale(int part, const Zelta::zePathSettings& s) {
    return (part == 2 || part == 4) && Thin(s) ? 0.25f : 0.1f;
}

// The node count depends on the part and settings but not on the width, so both ends of a loft
// match node for node.
PathShape Shape(int part, float width, const Zelta::zePathSettings& s) {
    const float h = s.m_WallHeight, d = s.m_VergeWidth;
    const float half = width / 2;
    PathShape shape;
    switch (part) {
        case 0: shape.nodes = {{-half, 0, kFlat}, {half, 0, kFlat}}; return shape;
        case 1:
            // Left open along the top, where part 0 lies.
            shape.nodes = {{half, 0, kDown},   {half, -1, kDown}, {half, -1, kBack},
                           {-half, -1, kBack}, {-half, -1, kUp},  {-half, 0, kUp}};
            return shape;
        case 6: {
            const float xo = -half - d, xi = -half;
            shape.nodes = {{xo, 1, kFlat},  {xi, 1, kFlat},  {xi, 1, kDown}, {xi, -1, kDown},
                           {xi, -1, kBack}, {xo, -1, kBack}, {xo, -1, kUp},  {xo, 1, kUp}};
            return shape;
        }
        case 7: {
            const float xo = half + d, xi = half;
            shape.nodes = {{xo, 1, kDown}, {xo, -1, kDown}, {xo, -1, kBack}, {xi, -1, kBack},
                           {xi, -1, kUp},  {xi, 1, kUp},    {xi, 1, kFlat},  {xo, 1, kFlat}};
            return shape;
        }
        default: break;
    }
    // Walls and their tops: beyond the verges, on their top, when there are verges; the right
    // side is the left one with the width negated, the offsets added unchanged.
    float w = width, y0 = 0.0f;
    // Either verge bit moves both walls. With width 10 and verges of 2, w is 14.5 and x is -7.25,
    // a quarter beyond the verge's edge at -7.
    if (s.m_PartFlags & (0x8 | 0x10)) {
        w = width + 2 * d + 0.5f;
        y0 = 1.0f;
    }
    if (part == 4 || part == 5) w = -w;
    const float x = -w / 2;
    const bool wall = part == 2 || part == 4;
    if (Thin(s) && wall) {
        shape.nodes = {{x, y0, kUp}, {x, y0 + h, kUp}, {x, y0 + h, kDown}, {x, y0, kDown}};
    } else if (Thin(s)) {
        // A closed tube, 0.5 across, resting on the wall.
        shape.nodes = {
            {x, y0 + h + 0.5f, {kHalfPi, 0, 0}}, {x, y0 + h, {kHalfPi, kPi, 0}}, {x, y0 + h + 0.5f, {kHalfPi, 0, 0}}};
        shape.stepCount = 6;
        // The handles bow the lines between top and bottom node into a ring; other shapes keep 0
        // and stay straight.
        shape.handle = 0.375f;
    } else if (wall) {
        shape.nodes = {{x, y0, kUp},           {x, y0 + h, kUp},       {x, y0 + h, kFlat},
                       {x + 1, y0 + h, kFlat}, {x + 1, y0 + h, kDown}, {x + 1, y0, kDown}};
        shape.stepCount = 3;
    } else {
        // Three across over a wall one across, so it overhangs by 1 on each side.
        shape.nodes = {{x - 1, y0 + h, kUp},       {x - 1, y0 + h + 1, kUp},   {x - 1, y0 + h + 1, kFlat},
                       {x + 2, y0 + h + 1, kFlat}, {x + 2, y0 + h + 1, kDown}, {x + 2, y0 + h, kDown}};
        shape.stepCount = 3;
    }
    return shape;
}

}  // namespace PathCrossSections
