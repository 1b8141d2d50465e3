/*
 * Computes results from the arguments alone, with no state kept between calls and no order of
 * calls to observe. UpdateNodeSide writes through its first parameter, and the rest return their
 * result. Directions are expected at unit length, since neither the ray nor the steepness test
 * normalises them.
 */
#include "game/editing/ViewEditingMath.h"

#include <algorithm>
#include <cmath>

namespace zeView {

namespace {
constexpr float kRayLength = 10000.0f;
constexpr float kHalfField = 0.5235987901687622f;  // 30 degrees
}  // namespace

void UpdateNodeSide(Zelta::Vec3& side, const Zelta::Vec3& direction, const Zelta::Vec3& up) {
    // At 0.998 the level part of a unit direction is only about 0.06 long, too short to give a
    // steady side, so the previous one stays.
    if (std::fabs(direction.y) > 0.998f) return;
    constexpr float kQuarter = 1.5707963705062866f;
    Zelta::Mat4 turn;
    Zelta::MatrixRotationAxis(turn, Zelta::Vec3(0, 1, 0), up.y >= 0.0f ? -kQuarter : kQuarter);
    Zelta::Vec3 level(direction.x, 0.0f, direction.z);
    Zelta::Vec3TransformNormal(level, turn);
    Zelta::Vec3Normalize(level, level);
    side = level;
}

zeCursorRay CursorRay(const Zelta::Vec3& eye, const Zelta::Vec3& forward, const Zelta::Vec3& up, float aspect,
                      float cursorX, float cursorY) {
    // Maps the fractions to -1..1 and flips y: the view's centre becomes (0, 0) and its top left
    // corner (-1, 1).
    const float nx = 2.0f * cursorX - 1.0f;
    const float ny = 1.0f - 2.0f * cursorY;
    Zelta::Vec3 right;
    Zelta::Vec3Cross(right, up, forward);
    Zelta::Vec3Normalize(right, right);
    // Half the field gives the half height at the far end: 10000 × tan 30° is about 5774, and the
    // aspect ratio widens it sideways. The 10000 is measured along forward, so a ray towards a
    // corner is somewhat longer.
    const float t = std::tan(kHalfField);
    const float across = nx * kRayLength * t * aspect;
    const float upwards = ny * kRayLength * t;
    zeCursorRay ray;
    ray.origin = eye;
    ray.end = Zelta::Vec3(eye.x + forward.x * kRayLength + right.x * across + up.x * upwards,
                          eye.y + forward.y * kRayLength + right.y * across + up.y * upwards,
                          eye.z + forward.z * kRayLength + right.z * across + up.z * upwards);
    return ray;
}

std::int32_t PackColour(float red, float green, float blue) {
    // Components must lie in 0..1, as nothing is clamped and a larger one would carry into its
    // neighbour. (1, 0.5, 0) gives 255 + 127 × 256 = 32767.
    auto byte = [](float c) { return static_cast<std::int32_t>(c * 255.0f); };
    return byte(blue) * 65536 + byte(green) * 256 + byte(red);
}

std::int32_t PathSurfaceCode(std::int32_t flags, std::int32_t group) {
    // Candidates 0..7 of a path's cross-section, the flag bit each needs and the surface it shows.
    static constexpr std::int32_t kBit[8] = {0x1, 0x1, 0x2, 0x2, 0x4, 0x4, 0x8, 0x10};
    static constexpr std::int32_t kCode[8] = {1, 1, 2, 4, 2, 4, 8, 16};
    // j is the group number of the candidate being looked at. With flags 0x19, group 0 is the
    // road, group 1 gives code 8 and group 2 code 16; group 3 runs off the end and gives 0.
    std::int32_t j = 0;
    for (std::int32_t k = 0; k < 8; ++k) {
        if (!(flags & kBit[k])) continue;
        if (j == group) return kCode[k];
        // The road's two halves share one group with what follows them, and a wall top shares the
        // group before it; the counter walks the groups the loft really made.
        if (k == 3)
            --j;
        else if (k != 0)
            ++j;
    }
    return 0;
}

const wchar_t* PathSurfaceName(std::int32_t code) {
    switch (code) {
        case 1: return L"Road";
        case 2: return L"Wall";
        case 4: return L"Wall Top";
        case 8:
        case 16: return L"Sidewalk";
        default: return L"";
    }
}

float LimitNodeHeight(float y, bool water, float waterHeight) {
    // Water at 20 lifts a node from 5 to 23. The fixed range is applied last, so its ceiling of
    // 500 wins over very high water.
    if (water && y < waterHeight + 3.0f) y = waterHeight + 3.0f;
    return std::clamp(y, 1.0f, 500.0f);
}

}  // namespace zeView

Zelta::Vec3 ClampSlope(Zelta::Vec3 p, const Zelta::Vec3& q, float maxDegrees) {
    constexpr float kDegrees = 57.2957763671875f;
    const float dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
    const float h = std::sqrt(dx * dx + dz * dz);
    // atan2 copes with a level distance of 0, where dividing would not. With a limit of 45
    // degrees, a point 20 above q and 10 away stands at about 63 degrees and is lowered to 10
    // above q.
    const float angle = std::atan2(dy, h) * kDegrees;
    if (angle > maxDegrees)
        p.y = q.y + h * std::tan(maxDegrees / kDegrees);
    else if (angle < -maxDegrees)
        p.y = q.y + h * std::tan(-maxDegrees / kDegrees);
    return p;
}
