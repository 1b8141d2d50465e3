#pragma once
// The arithmetic the view editors share: the cursor ray, slope and grid limits, colour packing and
// the path surface under a picked loft group. Free of engine state, so tables can pin it.
#include <cstdint>

#include "engine/core/MathHelpers.h"

namespace zeView {

// The view's pick segment: from the eye through the cursor, with a fixed vertical field of 60
// degrees (not the camera's own) and 10000 units long. The cursor is in fractions 0..1 of the
// view, y downwards.
struct zeCursorRay {
    Zelta::Vec3 origin;
    Zelta::Vec3 end;
};
zeCursorRay CursorRay(const Zelta::Vec3& eye, const Zelta::Vec3& forward, const Zelta::Vec3& up, float aspect,
                      float cursorX, float cursorY);

// B × 65536 + G × 256 + R, each component × 255 truncated.
std::int32_t PackColour(float red, float green, float blue);

// The surface a hit on loft group `group` of a path piece with part flags `flags` lies on: 1 road,
// 2 wall, 4 wall top, 8 and 16 the two sidewalks; 0 when the group names no surface.
std::int32_t PathSurfaceCode(std::int32_t flags, std::int32_t group);
// "Road", "Wall", "Wall Top", "Sidewalk"; empty for 0.
const wchar_t* PathSurfaceName(std::int32_t code);

// The height limits of a node moved in the view: water + 3 when the scene has water, then 1 to 500.
float LimitNodeHeight(float y, bool water, float waterHeight);

// The level side vector of a node facing `direction` with `up`: the direction's level part turned a
// quarter about world Y, to the node's left when upright and its right upside down, unit length.
// A node facing within 0.998 of straight up or down keeps `side`.
void UpdateNodeSide(Zelta::Vec3& side, const Zelta::Vec3& direction, const Zelta::Vec3& up);

// Limits the travel of the focus distance a selection sets.
inline constexpr float kFocusDistanceCap = 2000.0f;

}  // namespace zeView

// p with its height limited so that the slope seen from q stays within ±maxDegrees; x and z are
// kept. A point straight above q gets q's height.
Zelta::Vec3 ClampSlope(Zelta::Vec3 p, const Zelta::Vec3& q, float maxDegrees);
