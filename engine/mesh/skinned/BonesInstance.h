#pragma once
// A placed copy of a skinned mesh: its groups are zeBonesGroup objects.
#include <string>

#include "engine/core/Instance.h"

namespace Zelta::Mesh {

class zeIBonesInstance {
public:
    virtual ~zeIBonesInstance() = default;
    virtual int RaiseFlagA() = 0;
    virtual int ClearFlagB() = 0;
};

class zeBonesInstance : public zeIBonesInstance, public zeInstance {
public:
    using zeInstance::zeInstance;
    ~zeBonesInstance() override;

    int RaiseFlagA() override;
    int ClearFlagB() override;
    zeIGroup* CreateGroup(const std::wstring& name) override;
};

}  // namespace Zelta::Mesh
