/*
 * Builds an element together with the rig that animates it, and stores its two flags.
 */
#include "engine/mesh/skinned/BonesElement.h"

namespace Zelta::Mesh {

// A negative bone count becomes 0. The rig receives the library's address, so m_Library must stay
// declared before m_Rig to be constructed first.
zeBonesElement::zeBonesElement(const std::wstring& name, zeIGroup* owner, const Vec3& pivot, const Vec3& offset,
                               const BoundingBox& box, const Vec3& position, std::int32_t boneCount)
    : zeElement(name, owner, pivot, offset, Vec3{}, box, Vec3{1.0f, 1.0f, 1.0f}, position),
      m_Rig(name + L" BonesRig", boneCount < 0 ? 0 : boneCount, &m_Library) {}

zeBonesElement::~zeBonesElement() = default;

int zeBonesElement::SetFlagB(std::int32_t value) {
    m_FlagB = value;
    return 1;
}

int zeBonesElement::SetFlagA(std::int32_t value) {
    m_FlagA = value;
    return 1;
}

int zeBonesElement::ClearFlagB() {
    if (m_FlagB != 0) m_FlagB = 0;
    return 1;
}

}  // namespace Zelta::Mesh
