/*
 * Passes play and stop down to a group's sound elements: playing only raises the element's play
 * request, which the mixing pass acts on later, while stopping calls the element's own Stop at
 * once.
 */
#include "engine/audio/SoundGroup.h"

#include <memory>

#include "engine/audio/SoundElement.h"

namespace Zelta::Audio {

int zeSoundGroup::PlayAll() {
    for (int e = 0; e < GetElementCount(); ++e)
        if (auto* element = dynamic_cast<zeISoundElement*>(GetElement(e))) element->SetPlayRequest(1);
    return 1;
}

int zeSoundGroup::StopAll() {
    for (int e = 0; e < GetElementCount(); ++e)
        if (auto* element = dynamic_cast<zeISoundElement*>(GetElement(e))) element->Stop();
    return 1;
}

zeIElement* zeSoundGroup::CreateSoundElement(const std::wstring& name, const BoundingBox& box) {
    return AdoptElement(std::make_unique<zeSoundElement>(name, this, box));
}

}  // namespace Zelta::Audio
