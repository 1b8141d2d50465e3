/*
 * Answers each call with a constant and keeps no state, so code written for a real device runs
 * unchanged.
 */
#pragma once
// The device of a machine without sound output: every call succeeds and nothing plays.
#include "sys/sound/SoundDevice.h"

namespace sys::sound {

class NullSoundDevice final : public ISoundDevice {
public:
    bool IsPresent() const override { return false; }
    // The same 0 that OpenAlDevice returns for a block it cannot take.
    BufferId CreateBuffer(const SampleFormat&, std::span<const std::uint8_t>) override { return 0; }
    void DeleteBuffer(BufferId) override {}
    // OpenAlDevice also returns 1 here, even for a channel out of range, so the result says
    // nothing about sound.
    int AttachBuffer(int, BufferId) override { return 1; }
    int StopChannel(int) override { return 1; }
    int PlayChannel(int, bool) override { return 1; }
    int RewindChannel(int) override { return 1; }
    // Code that waits for a sound to end sees it over at once.
    int IsChannelPlaying(int) override { return 0; }
    int SetChannelVolume(int, std::int32_t) override { return 1; }
    int SetChannelFrequency(int, std::int32_t) override { return 1; }
    int SetChannelPosition(int, float, float, float) override { return 1; }
    int SetChannelMinDistance(int, float) override { return 1; }
    int SetChannelMaxDistance(int, float) override { return 1; }
    int SetListenerOrientation(float, float, float, float, float, float) override { return 1; }
    int SetListenerPosition(float, float, float) override { return 1; }
    int CommitDeferred() override { return 1; }
};

}  // namespace sys::sound
