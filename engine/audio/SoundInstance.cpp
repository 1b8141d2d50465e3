/*
 * Carries play and stop from a placed sound to its sound groups, and on an update event hands the
 * instance to its sound for mixing.
 */
#include "engine/audio/SoundInstance.h"

#include <memory>

#include "engine/audio/Sound.h"
#include "engine/audio/SoundGroup.h"

namespace Zelta::Audio {

zeSoundInstance::zeSoundInstance(zeSound* sound, const std::wstring& name, const Vec3& position, const Vec3& rotation,
                                 const Vec3& scale)
    : zeInstance(name, scale, rotation, 1, position), m_Sound(sound) {}

zeSoundGroup* zeSoundInstance::CreateSoundGroup(const std::wstring& name) {
    // The static cast relies on AdoptGroup handing back the very group it was given.
    return static_cast<zeSoundGroup*>(AdoptGroup(std::make_unique<zeSoundGroup>(name, this)));
}

int zeSoundInstance::Play() {
    for (int g = 0; g < GetGroupCount(); ++g)
        if (auto* group = dynamic_cast<zeISoundInstanceGroup*>(GetGroup(g))) group->PlayAll();
    return 1;
}

int zeSoundInstance::Stop() {
    for (int g = 0; g < GetGroupCount(); ++g)
        if (auto* group = dynamic_cast<zeISoundInstanceGroup*>(GetGroup(g))) group->StopAll();
    return 1;
}

int zeSoundInstance::ReportInstance(std::uint32_t) {
    // An instance without a sound is not reported, yet still answers 1.
    if (m_Sound) m_Sound->ReportInstance(this);
    return 1;
}

}  // namespace Zelta::Audio
