#pragma once
// Music decoded a little at a time from a whole file's bytes (WAV, FLAC, Ogg Vorbis) into 16-bit
// samples. The bytes are kept by the decoder; libsndfile stays out of this header.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace sys::sound {

class MusicDecoder {
public:
    explicit MusicDecoder(std::span<const std::uint8_t> file);
    ~MusicDecoder();
    MusicDecoder(const MusicDecoder&) = delete;
    MusicDecoder& operator=(const MusicDecoder&) = delete;

    // Opened, with one or two channels at a positive rate; nothing else is played.
    bool Ready() const;
    int Channels() const;
    int SampleRate() const;
    // Back to the first frame.
    void Rewind();
    // Decodes up to `frames` frames into `samples`, interleaved; the frames decoded, 0 at the end
    // or when not ready.
    std::int64_t Read(std::vector<std::int16_t>& samples, std::int64_t frames);

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

}  // namespace sys::sound
