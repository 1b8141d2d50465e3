#include <AL/al.h>
#include <AL/alc.h>
#include <sndfile.h>

#include <array>
#include <cstring>
#include <vector>

#include "sys/sound/OpenAlDevice.h"

namespace sys::sound {
namespace {

constexpr int kQueued = 4;
constexpr sf_count_t kFramesPerBuffer = 4096;

// libsndfile reads the file from memory.
struct MemoryFile {
    std::vector<std::uint8_t> bytes;
    sf_count_t at = 0;

    static sf_count_t Length(void* self) {
        return static_cast<sf_count_t>(static_cast<MemoryFile*>(self)->bytes.size());
    }
    static sf_count_t Seek(sf_count_t offset, int whence, void* self) {
        auto* f = static_cast<MemoryFile*>(self);
        const sf_count_t size = Length(self);
        sf_count_t to = offset;
        if (whence == SEEK_CUR) to = f->at + offset;
        if (whence == SEEK_END) to = size + offset;
        if (to < 0 || to > size) return -1;
        f->at = to;
        return to;
    }
    static sf_count_t Read(void* out, sf_count_t count, void* self) {
        auto* f = static_cast<MemoryFile*>(self);
        const sf_count_t n = std::min(count, Length(self) - f->at);
        if (n <= 0) return 0;
        std::memcpy(out, f->bytes.data() + f->at, static_cast<std::size_t>(n));
        f->at += n;
        return n;
    }
    static sf_count_t Write(const void*, sf_count_t, void*) { return 0; }
    static sf_count_t Tell(void* self) { return static_cast<MemoryFile*>(self)->at; }
};

class OpenAlMusicStream final : public IMusicStream {
public:
    OpenAlMusicStream(OpenAlDevice& device, std::span<const std::uint8_t> file) : m_Device(device) {
        m_File.bytes.assign(file.begin(), file.end());
        SF_VIRTUAL_IO io{&MemoryFile::Length, &MemoryFile::Seek, &MemoryFile::Read, &MemoryFile::Write,
                         &MemoryFile::Tell};
        m_Sound = sf_open_virtual(&io, SFM_READ, &m_Info, &m_File);
        if (!m_Sound || m_Info.channels < 1 || m_Info.channels > 2 || m_Info.samplerate <= 0) return;
        m_Device.MakeCurrent();
        alGetError();
        alGenSources(1, &m_Source);
        alGenBuffers(kQueued, m_Buffers.data());
        if (alGetError() != AL_NO_ERROR) return;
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
        if (m_Buffers[0]) alDeleteBuffers(kQueued, m_Buffers.data());
        if (m_Sound) sf_close(m_Sound);
    }
    bool Ready() const { return m_Ready; }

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
    void Rewind() {
        alSourceStop(m_Source);
        alSourcei(m_Source, AL_BUFFER, 0);
        sf_seek(m_Sound, 0, SEEK_SET);
        m_Playing = m_Paused = false;
    }
    // The next block of the music into the buffer; false at the end.
    bool Fill(ALuint buffer) {
        m_Samples.resize(static_cast<std::size_t>(kFramesPerBuffer * m_Info.channels));
        const sf_count_t frames = sf_readf_short(m_Sound, m_Samples.data(), kFramesPerBuffer);
        if (frames <= 0) return false;
        alBufferData(buffer, m_Info.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, m_Samples.data(),
                     static_cast<ALsizei>(frames * m_Info.channels * 2), m_Info.samplerate);
        return true;
    }

    OpenAlDevice& m_Device;
    MemoryFile m_File;
    SF_INFO m_Info{};
    SNDFILE* m_Sound = nullptr;
    ALuint m_Source = 0;
    std::array<ALuint, kQueued> m_Buffers{};
    std::vector<std::int16_t> m_Samples;
    bool m_Ready = false, m_Playing = false, m_Paused = false;
};

}  // namespace

std::unique_ptr<IMusicStream> OpenAlDevice::OpenMusic(std::span<const std::uint8_t> file) {
    auto stream = std::make_unique<OpenAlMusicStream>(*this, file);
    if (!stream->Ready()) return nullptr;
    return stream;
}

}  // namespace sys::sound
