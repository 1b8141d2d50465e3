#pragma once
// A present device that plays nothing and records every call, for tests that check what the
// engine asks of the channels. A played channel plays until Finish or a stop.
#include <array>
#include <string>
#include <vector>

#include "sys/sound/SoundDevice.h"

namespace sys::sound {

class RecordingSoundDevice final : public ISoundDevice {
public:
    struct Call {
        std::string op;
        int channel = -1;  // -1 for the listener and the commit
        std::vector<double> values;
        bool operator==(const Call&) const = default;
    };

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
    // What the music start answers; tests set a failure.
    std::int32_t StartMusic() override { return musicResult; }

    // A one-shot reaching its end.
    void Finish(int channel) {
        if (IsChannel(channel)) playing[channel] = false;
    }
    // The calls with that name, in order.
    std::vector<Call> Calls(const std::string& op) const;
    void Clear() { calls.clear(); }

    std::vector<Call> calls;
    std::array<bool, kChannelCount> playing{};
    std::array<BufferId, kChannelCount> attached{};
    std::vector<BufferId> buffers;  // live buffers
    BufferId nextBuffer = 1;
    std::int32_t musicResult = 0;

private:
    int Record(std::string op, int channel, std::vector<double> values = {});
};

}  // namespace sys::sound
