/*
 * Keeps direction keys in the order they were added and serves them by index to instances that
 * cycle through them.
 */
#include "engine/proceduralgardens/WindDirectionDesc.h"

namespace Zelta::ProceduralGardens {

zeWindDirectionDesc::zeWindDirectionDesc(const zeIParameters* descriptor)
    : zeWindProcess(descriptor, L"WindDirection constructor error") {}

int zeWindDirectionDesc::AddKey(float angle, float tilt, float spare, float tiltFactor, float hold,
                                std::int32_t flag1, std::int32_t flag2) {
    m_Keys.push_back({angle, tilt, spare, tiltFactor, hold, flag1, flag2});
    return 1;
}

const zeIWindDirectionDesc::zeDirection* zeWindDirectionDesc::GetKey(std::int32_t index) const {
    if (m_Keys.empty()) return nullptr;
    if (index < 0 || index >= GetKeyCount()) index = 0;
    // This points into the vector, so a later AddKey may invalidate it; fetch the key again
    // instead of storing it.
    return &m_Keys[static_cast<std::size_t>(index)];
}

}  // namespace Zelta::ProceduralGardens
