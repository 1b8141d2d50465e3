/*
 * Tests the sound devices by rendering into memory and measuring loudness, so no audio hardware is
 * needed. LoopbackTest opens an OpenAL loopback device and loads a sine tone; Start places that
 * tone on a channel, and Measure renders a stretch and returns the level of each side. Most
 * expectations are ratios between two measurements, which keeps them independent of the absolute
 * output level. Positions and listener changes need CommitDeferred before they can be heard.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "sys/sound/NullSoundDevice.h"
#include "sys/sound/OpenAlDevice.h"
#include "sys/sound/SoundDevice.h"

using namespace sys::sound;

namespace {

constexpr int kRate = 44100;

// One second of a 441 Hz sine, 16-bit mono.
std::vector<std::uint8_t> Tone(int rate = kRate) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < rate; ++i) {
        // At 44100 Hz one period is exactly 100 samples, so the second holds 441 whole periods and
        // loops without a click. The peak of 16000 stays well inside the 16-bit range.
        const auto v = static_cast<std::int16_t>(std::lround(16000.0 * std::sin(2.0 * M_PI * 441.0 * i / rate)));
        // Samples are stored low byte first.
        bytes.push_back(static_cast<std::uint8_t>(v & 0xff));
        bytes.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
    }
    return bytes;
}

struct Levels {
    double left = 0, right = 0;
};

// RMS of each side over `frames`, after letting OpenAL's gain ramps settle.
Levels Measure(OpenAlDevice& device, int frames = 4410) {
    // These 4096 frames, about 93 ms at 44100 Hz, are rendered and thrown away. Without them a
    // gain still ramping from the previous setting would blur the measurement.
    std::vector<std::int16_t> settle(2 * 4096);
    device.RenderSamples(settle.data(), 4096);
    // Two values per frame, left then right. The default of 4410 frames is a tenth of a second,
    // about 44 periods of the tone.
    std::vector<std::int16_t> out(2 * static_cast<std::size_t>(frames));
    device.RenderSamples(out.data(), frames);
    Levels l;
    for (int i = 0; i < frames; ++i) {
        l.left += double(out[2 * i]) * out[2 * i];
        l.right += double(out[2 * i + 1]) * out[2 * i + 1];
    }
    l.left = std::sqrt(l.left / frames);
    l.right = std::sqrt(l.right / frames);
    return l;
}

class LoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The device produces sound only when RenderSamples is called, so playback time advances
        // by the frames rendered and not by the clock.
        device = OpenAlDevice::OpenLoopback(kRate);
        ASSERT_TRUE(device) << "OpenAL Soft without loopback devices";
        const auto tone = Tone();
        buffer = device->CreateBuffer({1, kRate, 16}, tone);
        ASSERT_NE(buffer, 0u);
        // Listener at the origin looking down engine +z.
        device->SetListenerPosition(0, 0, 0);
        // The first three numbers are the looking direction, the last three the up direction.
        device->SetListenerOrientation(0, 0, 1, 0, 1, 0);
        device->CommitDeferred();
    }
    // Commits the position before playing, so the tone is in place from its first sample. It
    // loops, so repeated measurements do not run off the end of the one-second buffer.
    void Start(int channel, float x, float y, float z) {
        device->AttachBuffer(channel, buffer);
        device->SetChannelPosition(channel, x, y, z);
        device->CommitDeferred();
        device->PlayChannel(channel, true);
    }
    std::unique_ptr<OpenAlDevice> device;
    // Zero stands for no buffer.
    BufferId buffer = 0;
};

}  // namespace

TEST(NullSoundDeviceTest, EveryCallSucceedsAndNothingPlays) {
    NullSoundDevice device;
    EXPECT_FALSE(device.IsPresent());
    const std::vector<std::uint8_t> samples(64, 1);
    // The null device hands out buffer 0 even for valid samples, yet the calls below still report
    // success with 1, so callers need no special path when sound is absent.
    EXPECT_EQ(device.CreateBuffer({1, 22050, 16}, samples), 0u);
    EXPECT_EQ(device.AttachBuffer(0, 0), 1);
    EXPECT_EQ(device.PlayChannel(0, true), 1);
    EXPECT_EQ(device.IsChannelPlaying(0), 0);
    EXPECT_EQ(device.SetChannelVolume(0, -2000), 1);
    EXPECT_EQ(device.SetChannelFrequency(0, 22050), 1);
    EXPECT_EQ(device.SetChannelPosition(0, 1, 2, 3), 1);
    EXPECT_EQ(device.SetListenerPosition(1, 2, 3), 1);
    EXPECT_EQ(device.CommitDeferred(), 1);
}

TEST(SoundDeviceTest, OpenerReplacesTheDefaultDeviceAndFallsBackToNull) {
    // An opener that returns nothing stands in for a machine without sound; the caller must still
    // get a usable device.
    auto previous = SetDeviceOpener([] { return std::unique_ptr<ISoundDevice>(); });
    auto device = OpenDefaultSoundDevice();
    ASSERT_TRUE(device);
    EXPECT_FALSE(device->IsPresent());
    // The opener is shared by later calls, so the previous one is put back.
    SetDeviceOpener(std::move(previous));
}

TEST(SoundDeviceTest, VolumeAndFrequencyClamp) {
    struct Case {
        std::int32_t in, volume, frequency;
    } cases[] = {{50, 0, 100},          {500, 0, 500},     {-2000, -2000, 100},
                 {-12000, -10000, 100}, {60500, 0, 60500}, {250000, 0, 200000}};
    // Each input goes through both clamps. 50 is above the volume ceiling of 0 but below the
    // frequency floor of 100; 250000 is cut to 200000.
    for (const Case& c : cases) {
        EXPECT_EQ(ClampVolume(c.in), c.volume) << c.in;
        EXPECT_EQ(ClampFrequency(c.in), c.frequency) << c.in;
    }
    // Volume is in hundredths of a decibel: -2000 is -20 dB, and 10^(-20/20) = 0.1.
    EXPECT_NEAR(VolumeToGain(-2000), 0.1f, 1e-6f);
    EXPECT_NEAR(VolumeToGain(-4000), 0.01f, 1e-7f);
    EXPECT_EQ(VolumeToGain(300), 1.0f);
    // The lowest volume means silence, where the formula alone would give 0.00001.
    EXPECT_EQ(VolumeToGain(-10000), 0.0f);
}

TEST_F(LoopbackTest, VolumeInHundredthsOfADecibel) {
    // Straight ahead of the listener, so both sides carry the tone and can be compared.
    Start(0, 0, 0, 5);
    const Levels full = Measure(*device);
    ASSERT_GT(full.left, 100.0);
    // Volume takes effect without a commit, unlike the positions.
    device->SetChannelVolume(0, -2000);
    const Levels tenth = Measure(*device);
    EXPECT_NEAR(tenth.left / full.left, 0.1, 0.001);
    EXPECT_NEAR(tenth.right / full.right, 0.1, 0.001);
    device->SetChannelVolume(0, 1000);  // clamped to full
    EXPECT_NEAR(Measure(*device).left / full.left, 1.0, 0.01);
}

TEST_F(LoopbackTest, EnginePlusXIsOnTheRight) {
    Start(0, 10, 0, 0);
    const Levels right = Measure(*device);
    EXPECT_GT(right.right, 100.0);
    // The far side may keep at most half a percent of the near side's level.
    EXPECT_LT(right.left, right.right * 0.005);
    // The listener turned round (looking down -z): +x is now on the left.
    device->SetListenerOrientation(0, 0, -1, 0, 1, 0);
    device->CommitDeferred();
    const Levels left = Measure(*device);
    EXPECT_GT(left.left, 100.0);
    EXPECT_LT(left.right, left.left * 0.005);
}

TEST_F(LoopbackTest, InverseClampedDistances) {
    device->AttachBuffer(0, buffer);
    device->SetChannelMinDistance(0, 10);
    device->SetChannelMaxDistance(0, 100);
    // Placed exactly at the minimum distance, so the reference is the level at full gain.
    Start(0, 0, 0, 10);
    const double reference = Measure(*device).left;
    ASSERT_GT(reference, 100.0);
    struct Case {
        float distance;
        double gain;
    } cases[] = {{2, 1.0}, {20, 0.5}, {40, 0.25}, {100, 0.1}, {400, 0.1}};
    // The gain is 10 / distance, with the distance held between 10 and 100. At 2 it stays 1.0, at
    // 40 it is 10 / 40 = 0.25, and at 400 it remains at the 0.1 reached at 100.
    for (const Case& c : cases) {
        device->SetChannelPosition(0, 0, 0, c.distance);
        device->CommitDeferred();
        EXPECT_NEAR(Measure(*device).left / reference, c.gain, c.gain * 0.01) << c.distance;
    }
}

TEST_F(LoopbackTest, DeferredSettingsWaitForTheCommit) {
    Start(0, 0, 0, 1);
    const Levels before = Measure(*device);
    // The source goes to +x and the listener turns round: on the left once committed.
    device->SetChannelPosition(0, 10, 0, 0);
    device->SetListenerOrientation(0, 0, -1, 0, 1, 0);
    // Rendering does not commit anything, so both sides must still match the earlier levels.
    const Levels pending = Measure(*device);
    EXPECT_NEAR(pending.left, before.left, before.left * 0.01);
    EXPECT_NEAR(pending.right, before.right, before.right * 0.01);
    device->CommitDeferred();
    const Levels after = Measure(*device);
    EXPECT_GT(after.left, 100.0);
    EXPECT_LT(after.right, after.left * 0.005);
}

TEST_F(LoopbackTest, ChannelsOutsideTheBankAreIgnoredAndStoppingKeepsThePosition) {
    // -1 and 32 lie just outside either end of the bank. Such calls report success but have no
    // effect.
    for (int channel : {-1, 32, 1000}) {
        EXPECT_EQ(device->AttachBuffer(channel, buffer), 1);
        EXPECT_EQ(device->PlayChannel(channel, false), 1);
        EXPECT_EQ(device->IsChannelPlaying(channel), 0);
    }
    Start(3, 0, 0, 1);
    EXPECT_EQ(device->IsChannelPlaying(3), 1);
    device->StopChannel(3);
    EXPECT_EQ(device->IsChannelPlaying(3), 0);
    EXPECT_LT(Measure(*device).left, 1.0);
    device->PlayChannel(3, false);
    EXPECT_EQ(device->IsChannelPlaying(3), 1);
    // A channel without samples plays silence.
    device->AttachBuffer(4, 0);
    // Channel 3 is stopped first, so that anything heard below could only come from channel 4.
    device->StopChannel(3);
    device->PlayChannel(4, false);
    EXPECT_LT(Measure(*device).left, 1.0);
}

TEST_F(LoopbackTest, FrequencyIsPlayedRelativeToTheBufferRate) {
    // A one-second buffer played at twice its rate ends within a second.
    const auto tone = Tone(22050);
    const BufferId slow = device->CreateBuffer({1, 22050, 16}, tone);
    device->AttachBuffer(1, slow);
    device->SetChannelFrequency(1, 44100);
    device->PlayChannel(1, false);
    std::vector<std::int16_t> out(2 * 30000);
    // At double speed the 22050 frames last half a second. 30000 output frames are about 0.68 s,
    // enough for that but too short for the full second at normal speed, so a channel that ignored
    // the frequency would still be playing.
    device->RenderSamples(out.data(), 30000);
    EXPECT_EQ(device->IsChannelPlaying(1), 0);
    device->DeleteBuffer(slow);
}
