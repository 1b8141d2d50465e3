#pragma once
// A piece of music played from a whole file's bytes (WAV, FLAC, Ogg Vorbis), decoded a little at
// a time: Update refills what the device has played, so it is called every frame.
#include <cstdint>

namespace sys::sound {

class IMusicStream {
public:
    virtual ~IMusicStream() = default;
    // From the start, or on from a pause.
    virtual void Play() = 0;
    // Back to the start, silent.
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual bool IsPlaying() const = 0;
    virtual bool IsPaused() const = 0;
    // Hundredths of a decibel, clamped as channel volumes are.
    virtual void SetVolume(std::int32_t volume) = 0;
    // Decodes what the device needs next. False once the music has played to its end (or was
    // stopped).
    virtual bool Update() = 0;
};

}  // namespace sys::sound
