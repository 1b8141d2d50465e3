#pragma once
// One placed copy of a sound: its groups hold one sound element per wave file of the sound.
#include <cstdint>

namespace Zelta::Audio {

class zeISoundInstance {
public:
    virtual ~zeISoundInstance() = default;
    // Asks every element to play, or stops them. Returns 1.
    virtual int Play() = 0;
    virtual int Stop() = 0;
    // Tells the instance's sound that the instance was updated this frame, so that the sound
    // mixes it at its next update (an update handler; the value is not used). Returns 1.
    virtual int ReportInstance(std::uint32_t) = 0;
};

}  // namespace Zelta::Audio
