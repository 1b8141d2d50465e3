#pragma once
// The channel bank on OpenAL Soft: 32 sources made at opening, one buffer per sample block,
// the inverse clamped distance model with the minimum distance as reference, no HRTF. Engine
// space is left-handed, OpenAL's right-handed: z is negated on every position and vector.
#include <memory>

#include "sys/sound/SoundDevice.h"

namespace sys::sound {

class OpenAlDevice final : public ISoundDevice {
public:
    ~OpenAlDevice() override;
    // The system's default output; null when there is none.
    static std::unique_ptr<OpenAlDevice> OpenDefault();
    // A device that renders on request into memory (16-bit stereo at `rate`), for tests and tools;
    // null when OpenAL Soft lacks loopback devices.
    static std::unique_ptr<OpenAlDevice> OpenLoopback(int rate = 44100);

    bool IsPresent() const override { return true; }
    BufferId CreateBuffer(const SampleFormat& format, std::span<const std::uint8_t> samples) override;
    void DeleteBuffer(BufferId buffer) override;
    int AttachBuffer(int channel, BufferId buffer) override;
    int StopChannel(int channel) override;
    int PlayChannel(int channel, bool loop) override;
    int RewindChannel(int channel) override;
    int IsChannelPlaying(int channel) override;
    int SetChannelVolume(int channel, std::int32_t volume) override;
    int SetChannelFrequency(int channel, std::int32_t frequency) override;
    int SetChannelPosition(int channel, float x, float y, float z) override;
    int SetChannelMinDistance(int channel, float distance) override;
    int SetChannelMaxDistance(int channel, float distance) override;
    int SetListenerOrientation(float fx, float fy, float fz, float tx, float ty, float tz) override;
    int SetListenerPosition(float x, float y, float z) override;
    int CommitDeferred() override;
    // E_FAIL when the context cannot make the source music plays on.
    std::int32_t StartMusic() override;
    // Decoded through libsndfile into a queue of buffers on a source of its own, heard as is
    // (not placed in 3-D).
    std::unique_ptr<IMusicStream> OpenMusic(std::span<const std::uint8_t> file) override;

    // Loopback devices only: renders `frames` stereo frames (left, right) into `out`.
    // False on other devices.
    bool RenderSamples(std::int16_t* out, int frames);
    int GetRate() const;

    // Makes this device's context the current one (music streams call it before their work).
    void MakeCurrent();
    struct State;

private:
    explicit OpenAlDevice(std::unique_ptr<State> state);
    std::unique_ptr<State> m_State;
};

}  // namespace sys::sound
