/*
 * Creates the skinned elements of a group and applies flag changes across them. Elements of
 * another type are skipped, because the lookup casts dynamically and gives null for them.
 */
#include "engine/mesh/skinned/BonesGroup.h"

#include <memory>

#include "engine/mesh/skinned/BonesElement.h"

namespace Zelta::Mesh {

zeBonesGroup::~zeBonesGroup() = default;

zeBonesElement* zeBonesGroup::GetBonesElement(int index) { return dynamic_cast<zeBonesElement*>(GetElement(index)); }

int zeBonesGroup::RaiseFlagA() {
    for (int i = 0; i < GetElementCount(); ++i)
        if (zeBonesElement* element = GetBonesElement(i)) element->SetFlagA(1);
    return 1;
}

int zeBonesGroup::ClearFlagB() {
    for (int i = 0; i < GetElementCount(); ++i)
        if (zeBonesElement* element = GetBonesElement(i)) element->ClearFlagB();
    return 1;
}

// The group takes ownership, so callers must not delete the result. The raw pointer is taken
// before the move, which empties the unique_ptr.
zeBonesElement* zeBonesGroup::CreateElement(const std::wstring& name, const Vec3& pivot, const Vec3& offset,
                                            const BoundingBox& box, const Vec3& position, std::int32_t boneCount) {
    auto element = std::make_unique<zeBonesElement>(name, this, pivot, offset, box, position, boneCount);
    zeBonesElement* made = element.get();
    AdoptElement(std::move(element));
    return made;
}

}  // namespace Zelta::Mesh
