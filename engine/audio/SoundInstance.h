#pragma once
// One placed copy of a sound: its groups hold one sound element per wave file of the sound.
#include <cstdint>
#include <string>

#include "engine/core/Instance.h"

namespace Zelta::Audio {

class zeSound;
class zeSoundGroup;

class zeISoundInstance {
public:
    virtual ~zeISoundInstance() = default;
    // Asks every element to play, or stops them. Returns 1.
    virtual int Play() = 0;
    virtual int Stop() = 0;
    // Tells the instance's sound that the instance was updated this frame, so that the sound
    // mixes it at its next update (an update handler; the value is not used). Returns 1.
    virtual int ReportInstance(std::uint32_t) = 0;
    // Looped playback and the mixer's levels by index, for the elements' next play; kept as
    // requests until the mixer reads them. Each returns 1.
    virtual int SetLooped(int /*on*/) { return 1; }
    virtual int SetLevel(std::int32_t /*index*/, float /*value*/) { return 1; }
};

class zeSoundInstance final : public zeISoundInstance, public zeInstance {
public:
    zeSoundInstance(zeSound* sound, const std::wstring& name, const Vec3& position, const Vec3& rotation,
                    const Vec3& scale);
    int Play() override;
    int Stop() override;
    int ReportInstance(std::uint32_t) override;
    // Plays; an event handler (the value is not used).
    int PlayOnEvent(std::uint32_t) { return Play(); }

    // A sound group named `name`, owned here.
    zeSoundGroup* CreateSoundGroup(const std::wstring& name);
    zeSound* GetSound() { return m_Sound; }

private:
    zeSound* m_Sound;
};

}  // namespace Zelta::Audio
