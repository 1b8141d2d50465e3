/*
 * Passes each flag call on to the instance's groups, and creates those groups as zeBonesGroup
 * objects so that the casts in the flag loops find them.
 */
#include "engine/mesh/skinned/BonesInstance.h"

#include <memory>

#include "engine/mesh/skinned/BonesGroup.h"

namespace Zelta::Mesh {

zeBonesInstance::~zeBonesInstance() = default;

int zeBonesInstance::RaiseFlagA() {
    // A group of another type fails the cast and is skipped; the result is 1 either way.
    for (int g = 0; g < GetGroupCount(); ++g)
        if (auto* group = dynamic_cast<zeBonesGroup*>(GetGroup(g))) group->RaiseFlagA();
    return 1;
}

int zeBonesInstance::ClearFlagB() {
    for (int g = 0; g < GetGroupCount(); ++g)
        if (auto* group = dynamic_cast<zeBonesGroup*>(GetGroup(g))) group->ClearFlagB();
    return 1;
}

zeIGroup* zeBonesInstance::CreateGroup(const std::wstring& name) {
    return AdoptGroup(std::make_unique<zeBonesGroup>(name, this));
}

}  // namespace Zelta::Mesh
