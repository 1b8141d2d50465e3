/*
 * Converts volumes and picks the output device: a replacement opener if one is set, otherwise
 * OpenAL, with the null device as fallback on both paths.
 */
#include "sys/sound/SoundDevice.h"

#include <algorithm>
#include <cmath>

#include "sys/sound/NullSoundDevice.h"
#include "sys/sound/OpenAlDevice.h"

namespace sys::sound {
namespace {

// A function-local static is built on first use, so other files' static initializers can set an
// opener.
DeviceOpener& Opener() {
    static DeviceOpener opener;
    return opener;
}

}  // namespace

std::int32_t ClampVolume(std::int32_t volume) { return std::clamp(volume, kMinVolume, kMaxVolume); }

std::int32_t ClampFrequency(std::int32_t frequency) { return std::clamp(frequency, kMinFrequency, kMaxFrequency); }

float VolumeToGain(std::int32_t volume) {
    const std::int32_t clamped = ClampVolume(volume);
    // Full attenuation must be exactly 0, while the formula would give 0.00001. Elsewhere -2000
    // gives 10^-1 = 0.1.
    if (clamped == kMinVolume) return 0.0f;
    return static_cast<float>(std::pow(10.0, clamped / 2000.0));
}

std::unique_ptr<ISoundDevice> MakeNullSoundDevice() { return std::make_unique<NullSoundDevice>(); }

std::unique_ptr<ISoundDevice> OpenDefaultSoundDevice() {
    if (Opener()) {
        // A replacement opener that returns null leads to the null device, never on to OpenAL.
        if (auto device = Opener()()) return device;
        return MakeNullSoundDevice();
    }
    if (auto device = OpenAlDevice::OpenDefault()) return device;
    return MakeNullSoundDevice();
}

DeviceOpener SetDeviceOpener(DeviceOpener opener) {
    DeviceOpener previous = std::move(Opener());
    Opener() = std::move(opener);
    return previous;
}

}  // namespace sys::sound
