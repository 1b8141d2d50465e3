#pragma once
// The group of a sound instance: one sound element per wave file.
#include <string>

#include "engine/core/Group.h"

namespace Zelta::Audio {

class zeISoundInstanceGroup {
public:
    virtual ~zeISoundInstanceGroup() = default;
    // Asks every element to play.
    virtual int PlayAll() = 0;
    // Stops every element.
    virtual int StopAll() = 0;
    // A sound element in this group; returns it.
    virtual zeIElement* CreateSoundElement(const std::wstring& name, const BoundingBox& box) = 0;
};

class zeSoundGroup final : public zeISoundInstanceGroup, public zeGroup {
public:
    zeSoundGroup(const std::wstring& name, zeIInstance* owner) : zeGroup(name, owner) {}
    int PlayAll() override;
    int StopAll() override;
    zeIElement* CreateSoundElement(const std::wstring& name, const BoundingBox& box) override;
};

}  // namespace Zelta::Audio
