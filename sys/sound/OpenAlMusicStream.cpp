/*
 * Streams music through a few buffers that circulate on one OpenAL source. Play rewinds the
 * decoder, fills the buffers and queues them; Update takes back those already heard, refills them
 * and queues them again. When the decoder has no more, buffers stay out of the queue, and an empty
 * queue marks the end. A paused stream still counts as started, so `m_Playing` and `m_Paused` are
 * then both true.
 */
#include <AL/al.h>
#include <AL/alc.h>

#include <array>
#include <vector>

#include "sys/sound/MusicDecoder.h"
#include "sys/sound/OpenAlDevice.h"

namespace sys::sound {
namespace {

constexpr int kQueued = 4;
// Four buffers hold 16384 frames, about 0.37 s at 44100; a longer gap between updates is heard as
// a break.
constexpr std::int64_t kFramesPerBuffer = 4096;

// Keeps a reference to the device and uses it even in the destructor, so the device must outlive
// the stream.
class OpenAlMusicStream final : public IMusicStream {
public:
    OpenAlMusicStream(OpenAlDevice& device, std::span<const std::uint8_t> file) : m_Device(device), m_Music(file) {
        if (!m_Music.Ready()) return;
        m_Device.MakeCurrent();
        alGetError();
        alGenSources(1, &m_Source);
        alGenBuffers(kQueued, m_Buffers.data());
        // What was made before the error is released by the destructor, which tests the ids and
        // not `m_Ready`.
        if (alGetError() != AL_NO_ERROR) return;
        // Fixed at the listener, with no rolloff; otherwise mono music would be placed in the
        // world like any other sound.
        alSourcei(m_Source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(m_Source, AL_POSITION, 0, 0, 0);
        alSourcef(m_Source, AL_ROLLOFF_FACTOR, 0.0f);
        m_Ready = true;
    }
    ~OpenAlMusicStream() override {
        m_Device.MakeCurrent();
        if (m_Source) {
            alSourceStop(m_Source);
            alSourcei(m_Source, AL_BUFFER, 0);
            alDeleteSources(1, &m_Source);
        }
        // One id is enough to test, as alGenBuffers makes all of them or none.
        if (m_Buffers[0]) alDeleteBuffers(kQueued, m_Buffers.data());
    }
    bool Ready() const { return m_Ready; }

    // Resumes if paused; otherwise starts from the beginning, even in the middle of playing.
    void Play() override {
        if (!m_Ready) return;
        m_Device.MakeCurrent();
        if (m_Paused) {
            m_Paused = false;
            alSourcePlay(m_Source);
            return;
        }
        Rewind();
        int queued = 0;
        // A piece of 10000 frames fills three buffers with 4096, 4096 and 1808; the fourth stays
        // unqueued. With no frames at all the stream does not start.
        for (ALuint buffer : m_Buffers)
            if (Fill(buffer)) {
                alSourceQueueBuffers(m_Source, 1, &buffer);
                ++queued;
            }
        m_Playing = queued > 0;
        if (m_Playing) alSourcePlay(m_Source);
    }
    void Stop() override {
        if (!m_Ready) return;
        m_Device.MakeCurrent();
        Rewind();
    }
    void Pause() override {
        if (!m_Ready || !m_Playing) return;
        m_Device.MakeCurrent();
        alSourcePause(m_Source);
        m_Paused = true;
    }
    bool IsPlaying() const override { return m_Playing && !m_Paused; }
    bool IsPaused() const override { return m_Paused; }
    void SetVolume(std::int32_t volume) override {
        if (!m_Ready) return;
        m_Device.MakeCurrent();
        alSourcef(m_Source, AL_GAIN, VolumeToGain(volume));
    }
    bool Update() override {
        if (!m_Ready || !m_Playing) return false;
        if (m_Paused) return true;
        m_Device.MakeCurrent();
        ALint processed = 0;
        alGetSourcei(m_Source, AL_BUFFERS_PROCESSED, &processed);
        while (processed-- > 0) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(m_Source, 1, &buffer);
            if (Fill(buffer)) alSourceQueueBuffers(m_Source, 1, &buffer);
        }
        // Read after refilling. A source that ran dry has stopped by itself with all its buffers
        // processed, so playing it again begins with the new blocks.
        ALint queued = 0, state = 0;
        alGetSourcei(m_Source, AL_BUFFERS_QUEUED, &queued);
        alGetSourcei(m_Source, AL_SOURCE_STATE, &state);
        if (queued == 0) {
            m_Playing = false;
            return false;
        }
        // Starved between two updates: carry on.
        if (state != AL_PLAYING) alSourcePlay(m_Source);
        return true;
    }

private:
    // Setting the buffer to 0 drops the whole queue, which OpenAL allows only once the source is
    // stopped. Callers make the context current first.
    void Rewind() {
        alSourceStop(m_Source);
        alSourcei(m_Source, AL_BUFFER, 0);
        m_Music.Rewind();
        m_Playing = m_Paused = false;
    }
    // The next block of the music into the buffer; false at the end.
    bool Fill(ALuint buffer) {
        const std::int64_t frames = m_Music.Read(m_Samples, kFramesPerBuffer);
        if (frames <= 0) return false;
        const int channels = m_Music.Channels();
        // The size comes from the frames decoded, not from `m_Samples`, which may be longer: 1808
        // stereo frames are 1808 * 2 * 2 = 7232 bytes.
        alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, m_Samples.data(),
                     static_cast<ALsizei>(frames * channels * 2), m_Music.SampleRate());
        return true;
    }

    OpenAlDevice& m_Device;
    MusicDecoder m_Music;
    ALuint m_Source = 0;
    std::array<ALuint, kQueued> m_Buffers{};
    std::vector<std::int16_t> m_Samples;
    bool m_Ready = false, m_Playing = false, m_Paused = false;
};

}  // namespace

std::unique_ptr<IMusicStream> OpenAlDevice::OpenMusic(std::span<const std::uint8_t> file) {
    auto stream = std::make_unique<OpenAlMusicStream>(*this, file);
    // Null for music the decoder cannot play as well as for a failure to make the source or
    // buffers.
    if (!stream->Ready()) return nullptr;
    return stream;
}

}  // namespace sys::sound
