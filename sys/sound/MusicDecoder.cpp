/*
 * Decodes music with libsndfile from a private copy of the file's bytes, which the library reaches
 * through the callbacks of MemoryFile. The constructor copies the bytes, opens them and decides
 * whether the format is one to play. Rewind and Read do nothing unless that succeeded. Read moves
 * libsndfile's frame position on and Rewind sets it back, while MemoryFile keeps the byte position
 * below it.
 */
#include "sys/sound/MusicDecoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace sys::sound {
namespace {

// libsndfile reads the file from memory.
struct MemoryFile {
    std::vector<std::uint8_t> bytes;
    sf_count_t at = 0;

    static sf_count_t Length(void* self) {
        return static_cast<sf_count_t>(static_cast<MemoryFile*>(self)->bytes.size());
    }
    // The end itself is a valid target, anything beyond is refused and leaves the position alone:
    // with 100 bytes and `at` 40, SEEK_CUR by 70 gives -1, SEEK_END by -10 gives 90.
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
        // Cut to what is left: 64 bytes asked at 90 of 100 give 10, and the next call gives 0.
        const sf_count_t n = std::min(count, Length(self) - f->at);
        if (n <= 0) return 0;
        std::memcpy(out, f->bytes.data() + f->at, static_cast<std::size_t>(n));
        f->at += n;
        return n;
    }
    static sf_count_t Write(const void*, sf_count_t, void*) { return 0; }
    static sf_count_t Tell(void* self) { return static_cast<MemoryFile*>(self)->at; }
};

}  // namespace

struct MusicDecoder::Impl {
    // libsndfile holds a pointer to this member, so it must not move while `sound` is open.
    MemoryFile file;
    SF_INFO info{};
    SNDFILE* sound = nullptr;
    bool ready = false;
};

MusicDecoder::MusicDecoder(std::span<const std::uint8_t> file) : m_Impl(std::make_unique<Impl>()) {
    Impl& d = *m_Impl;
    d.file.bytes.assign(file.begin(), file.end());
    SF_VIRTUAL_IO io{&MemoryFile::Length, &MemoryFile::Seek, &MemoryFile::Read, &MemoryFile::Write, &MemoryFile::Tell};
    d.sound = sf_open_virtual(&io, SFM_READ, &d.info, &d.file);
    // A file with six channels opens but is not ready, which is why the destructor tests the
    // handle instead.
    d.ready = d.sound && d.info.channels >= 1 && d.info.channels <= 2 && d.info.samplerate > 0;
}

MusicDecoder::~MusicDecoder() {
    if (m_Impl->sound) sf_close(m_Impl->sound);
}

bool MusicDecoder::Ready() const { return m_Impl->ready; }
int MusicDecoder::Channels() const { return m_Impl->info.channels; }
int MusicDecoder::SampleRate() const { return m_Impl->info.samplerate; }

void MusicDecoder::Rewind() {
    if (m_Impl->ready) sf_seek(m_Impl->sound, 0, SEEK_SET);
}

std::int64_t MusicDecoder::Read(std::vector<std::int16_t>& samples, std::int64_t frames) {
    if (!m_Impl->ready || frames <= 0) return 0;
    // Sized for the full request, two channels and 4096 frames being 8192 samples. It is not
    // shrunk after a short read, so only the returned frame count tells how much is new.
    samples.resize(static_cast<std::size_t>(frames) * static_cast<std::size_t>(m_Impl->info.channels));
    const sf_count_t read = sf_readf_short(m_Impl->sound, samples.data(), frames);
    return read > 0 ? read : 0;
}

}  // namespace sys::sound
