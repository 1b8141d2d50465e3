/*
 * Holds an ordered list of speed keys, added singly or drawn at random, that wind instances read
 * by index.
 */
#include "engine/proceduralgardens/WindVelocityDesc.h"

#include "engine/core/MathHelpers.h"

namespace Zelta::ProceduralGardens {
namespace {

// Counts past this are capped: a key list is walked once per instance per frame.
constexpr std::int32_t kMaxRandomKeys = 100000;

}  // namespace

zeWindVelocityDesc::zeWindVelocityDesc(const zeIParameters* descriptor)
    : zeWindProcess(descriptor, L"WindVelocity constructor error") {}

int zeWindVelocityDesc::AddKey(float speed, float turn, float rate, float hold, std::int32_t easeOut,
                               std::int32_t easeIn) {
    // The struct has hold before the ease flags and rate last, unlike the parameters. Both are
    // floats, so a swap would compile unnoticed.
    m_Keys.push_back({speed, turn, hold, easeOut, easeIn, rate});
    return 1;
}

int zeWindVelocityDesc::SetRandomKeys(float minSpeed, float maxSpeed, float minRate, float maxRate, float minTurn,
                                      float maxTurn, float minHold, float maxHold, std::int32_t count) {
    // The old keys go first, so a count of 0 or less leaves the list empty and instances using it
    // stop moving.
    m_Keys.clear();
    if (count > kMaxRandomKeys) count = kMaxRandomKeys;
    for (std::int32_t k = 0; k < count; ++k) {
        // Separate statements fix the order of the draws; as arguments of one call their order
        // would be unspecified.
        const float speed = RandomInRange(minSpeed, maxSpeed);
        const float rate = RandomInRange(minRate, maxRate);
        const float turn = (minTurn == 0.0f || maxTurn == 0.0f) ? 0.0f : RandomInRange(minTurn, maxTurn);
        const float hold = RandomInRange(minHold, maxHold);
        AddKey(speed, turn, rate, hold, 1, 1);
    }
    return 1;
}

const zeIWindVelocityDesc::zeVelocity* zeWindVelocityDesc::GetKey(std::int32_t index) const {
    if (m_Keys.empty()) return nullptr;
    if (index < 0 || index >= GetKeyCount()) index = 0;
    return &m_Keys[static_cast<std::size_t>(index)];
}

}  // namespace Zelta::ProceduralGardens
