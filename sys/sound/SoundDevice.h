#pragma once
// The sound output the engine plays through: a bank of 32 channels that play sample buffers at
// 3-D positions in the engine's left-handed space, and a listener. Volumes are in hundredths of a
// decibel (0 full, -10000 silent), frequencies in Hz. Channel indices outside 0..31 are ignored.
// Without an audio device a null device answers every call with 1 and plays nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "sys/sound/MusicStream.h"

namespace sys::sound {

inline constexpr int kChannelCount = 32;
inline constexpr std::int32_t kMinVolume = -10000;
inline constexpr std::int32_t kMaxVolume = 0;
inline constexpr std::int32_t kMinFrequency = 100;
inline constexpr std::int32_t kMaxFrequency = 200000;

// Interleaved signed PCM samples.
struct SampleFormat {
    std::uint16_t channels = 1;
    std::uint32_t rate = 22050;
    std::uint16_t bits = 16;
};

// A sample buffer made by a device; 0 is none.
using BufferId = std::uint32_t;

inline bool IsChannel(int channel) { return channel >= 0 && channel < kChannelCount; }

class ISoundDevice {
public:
    virtual ~ISoundDevice() = default;
    // False for the null device.
    virtual bool IsPresent() const = 0;

    // 0 when the format is not 8- or 16-bit mono or stereo, or the samples are empty.
    virtual BufferId CreateBuffer(const SampleFormat& format, std::span<const std::uint8_t> samples) = 0;
    virtual void DeleteBuffer(BufferId buffer) = 0;
    // Stops the channel and gives it the buffer; 0 leaves it silent.
    virtual int AttachBuffer(int channel, BufferId buffer) = 0;

    // Stopping keeps the play position; playing goes on from it.
    virtual int StopChannel(int channel) = 0;
    virtual int PlayChannel(int channel, bool loop) = 0;
    virtual int RewindChannel(int channel) = 0;
    virtual int IsChannelPlaying(int channel) = 0;
    // Hundredths of a decibel, clamped to kMinVolume..kMaxVolume.
    virtual int SetChannelVolume(int channel, std::int32_t volume) = 0;
    // Hz, clamped to kMinFrequency..kMaxFrequency; played relative to the buffer's own rate.
    virtual int SetChannelFrequency(int channel, std::int32_t frequency) = 0;

    // 3-D settings wait for CommitDeferred.
    virtual int SetChannelPosition(int channel, float x, float y, float z) = 0;
    virtual int SetChannelMinDistance(int channel, float distance) = 0;
    virtual int SetChannelMaxDistance(int channel, float distance) = 0;
    virtual int SetListenerOrientation(float fx, float fy, float fz, float tx, float ty, float tz) = 0;
    virtual int SetListenerPosition(float x, float y, float z) = 0;
    virtual int CommitDeferred() = 0;

    // Gets the device ready to stream music: 0, or a failure code (HRESULT) after which the
    // device opens no music.
    virtual std::int32_t StartMusic() { return 0; }
    // Music from a whole sound file; null when the device plays none or the file is not one.
    virtual std::unique_ptr<IMusicStream> OpenMusic(std::span<const std::uint8_t>) { return nullptr; }
};

// Hundredths of a decibel to a linear gain, after clamping.
float VolumeToGain(std::int32_t volume);
std::int32_t ClampVolume(std::int32_t volume);
std::int32_t ClampFrequency(std::int32_t frequency);

// Opens the default audio device, or returns the null device (without a message: the caller
// reports it). Tests replace the opener so that the default device is never opened.
std::unique_ptr<ISoundDevice> OpenDefaultSoundDevice();
using DeviceOpener = std::function<std::unique_ptr<ISoundDevice>()>;
// Null restores the default device. Returns the previous opener.
DeviceOpener SetDeviceOpener(DeviceOpener opener);

std::unique_ptr<ISoundDevice> MakeNullSoundDevice();

}  // namespace sys::sound
