// The support kind a generated support gets from the shape of the track above it.
#include <cmath>
#include <cstdint>

#include "engine/core/MathHelpers.h"
#include "engine/spline/SplineStep.h"
#include "game/core/Game.h"
#include "game/track/SupportGroup.h"
#include "sys/os/Random.h"

namespace {

// Sorts the track at a sample by roll, turn, pitch and height into a category, then picks one
// support kind from that category's group. Roll outranks turn, and on upright track turn outranks
// pitch, with height asked last. The category and the random draw stay in zeGame between calls, so
// successive supports share a kind until the category changes, and the result depends on the order
// of the calls.
constexpr float kPi = 3.14159265f;
constexpr float kQuarter = kPi / 4.0f, kThreeQuarters = 3.0f * kPi / 4.0f, kEighth = kPi / 8.0f;
constexpr float kTurnLimit = 0.05f;
constexpr float kHighAboveGround = 70.0f;

bool RollRight(float roll) { return roll >= kQuarter && roll <= kThreeQuarters; }
bool RollLeft(float roll) { return roll >= -kThreeQuarters && roll <= -kQuarter; }

}  // namespace

std::int32_t zeGame::ChooseSupportKind(const Zelta::Spline::zeSplineStep& sample,
                                       const Zelta::Spline::zeSplineStep& earlier) {
    Zelta::Vec3 angles;
    Zelta::DirectionToAngles(sample.forward, sample.up, angles);
    const float pitch = angles.y, roll = angles.z;

    // The sample's heading seen from the earlier sample's frame: how far the track turned.
    Zelta::Mat4 view;
    sys::math::MatrixLookAtLH(&view, earlier.position, earlier.position + earlier.forward, earlier.up);
    Zelta::Vec3 heading = sample.forward;
    Zelta::Vec3TransformNormal(heading, view);
    // Zero is straight ahead. Up to 0.05 rad, about 2.9 degrees, to either side still counts as
    // straight.
    const float turn = std::atan2(heading.x, heading.z);

    std::int32_t category;
    if (sample.up.y > 0.0f) {
        if (RollRight(roll)) category = 2;
        else if (RollLeft(roll)) category = 3;
        else if (turn > kTurnLimit) category = 2;
        else if (turn < -kTurnLimit) category = 3;
        else if (pitch >= kEighth) category = 5;
        else category = sample.position.y - TerrainHeightAt(sample.position) > kHighAboveGround ? 1 : 0;
    } else {
        // With the track upside down, the earlier frame's right side is flipped, so the turn signs
        // pair with the categories the other way round from the upright branch.
        if (RollRight(roll)) category = 7;
        else if (RollLeft(roll)) category = 8;
        else if (turn < -kTurnLimit) category = 7;
        else if (turn > kTurnLimit) category = 8;
        else category = 6;
    }

    const zeSupportGroup* group = static_cast<std::size_t>(category) < m_SupportGroups.size()
                                      ? m_SupportGroups[static_cast<std::size_t>(category)]
                                      : nullptr;
    const std::size_t size = group ? group->m_Primitives.size() : 0;
    if (category != m_SupportCategory) {
        m_SupportCategory = category;
        // The factor 0.999 keeps the truncated index below the size: with three kinds a draw of
        // 32767 gives 2.997, so index 2.
        m_SupportChoice = static_cast<std::int32_t>(static_cast<double>(sys::os::Rand()) / 32767.0 * 0.999 *
                                                    static_cast<double>(size));
    }
    // An empty or missing group has no kind to index: the first kind stands in.
    if (m_SupportChoice < 0 || static_cast<std::size_t>(m_SupportChoice) >= size) return 0;
    return group->m_Primitives[static_cast<std::size_t>(m_SupportChoice)];
}
