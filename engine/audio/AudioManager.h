#pragma once
// The audio manager. The game only makes sure it exists at its start; the game's sounds are
// loaded through the game's own sound list. A park's sounds are made and found here by name.
#include <cstdint>
#include <string>

#include "engine/core/ServiceSlot.h"

namespace Zelta {
class zeIEventManager;
}

namespace Zelta::Audio {

class zeISound;

class zeIAudioManager {
public:
    virtual ~zeIAudioManager() = default;
    // The sound of exactly that name, or null.
    virtual zeISound* FindSound(const std::wstring&) { return nullptr; }
    // A sound of one wave file: name, file name, user value (handed to its sound data), deferred,
    // event manager. Null when none is made.
    virtual zeISound* CreateSound(const std::wstring&, const std::wstring&, const void*, int, zeIEventManager*) {
        return nullptr;
    }
    // Deferred or at once. Returns 1.
    virtual int DestroySound(zeISound*, int) { return 1; }
};

// Null until an audio manager is registered.
inline zeIAudioManager* GetAudioManager() { return zeServiceSlot<zeIAudioManager>::Get(); }

}  // namespace Zelta::Audio
