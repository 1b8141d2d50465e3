#pragma once
// The cross-section shapes of a path's eight parts, in the plane of the section (x across, y
// up): the surface, the slab under it, the two walls and their tops, and the two verges.
#include <cstdint>
#include <vector>

#include "engine/core/MathHelpers.h"

namespace Zelta {
class zePathSettings;
}  // namespace Zelta

struct PathShapeNode {
    float x, y;
    Zelta::Vec3 rotation;  // yaw, pitch, roll
};

struct PathShape {
    std::vector<PathShapeNode> nodes;
    std::int32_t stepCount = 2;
    float handle = 0.0f;  // both handle lengths
};

namespace PathCrossSections {

constexpr int kPartCount = 8;

// The part flag bit of part 0 to 7.
std::int32_t PartBit(int part);
// The scene material index of a part (one of the settings' four).
std::int32_t MaterialIndex(int part, const Zelta::zePathSettings& settings);
// The shape of `part` for a section of the given width.
PathShape Shape(int part, float width, const Zelta::zePathSettings& settings);
// The loft's pair of texture values: wider for a thin wall.
float TextureScale(int part, const Zelta::zePathSettings& settings);

}  // namespace PathCrossSections
