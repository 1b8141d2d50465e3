#pragma once
// An instance's group of skinned elements (one per drawn copy of a part).
#include <cstdint>
#include <string>

#include "engine/core/Group.h"

namespace Zelta::Mesh {

class zeBonesElement;

class zeIBonesInstanceGroup {
public:
    virtual ~zeIBonesInstanceGroup() = default;
    // Flag A = 1 on every element.
    virtual int RaiseFlagA() = 0;
    virtual int ClearFlagB() = 0;
    virtual zeBonesElement* CreateElement(const std::wstring& name, const Vec3& pivot, const Vec3& offset,
                                          const BoundingBox& box, const Vec3& position, std::int32_t boneCount) = 0;
};

class zeBonesGroup : public zeIBonesInstanceGroup, public zeGroup {
public:
    zeBonesGroup(const std::wstring& name, zeIInstance* owner) : zeGroup(name, owner) {}
    ~zeBonesGroup() override;

    int RaiseFlagA() override;
    int ClearFlagB() override;
    zeBonesElement* CreateElement(const std::wstring& name, const Vec3& pivot, const Vec3& offset,
                                  const BoundingBox& box, const Vec3& position, std::int32_t boneCount) override;
    using zeGroup::CreateElement;

    // Null when the index is out of range.
    zeBonesElement* GetBonesElement(int index);
};

}  // namespace Zelta::Mesh
