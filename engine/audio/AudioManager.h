#pragma once
// The audio manager. The game only makes sure it exists at its start; the game's sounds are
// loaded through the game's own sound list.
#include "engine/core/ServiceSlot.h"

namespace Zelta::Audio {

class zeIAudioManager {
public:
    virtual ~zeIAudioManager() = default;
};

// Null until an audio manager is registered.
inline zeIAudioManager* GetAudioManager() { return zeServiceSlot<zeIAudioManager>::Get(); }

}  // namespace Zelta::Audio
