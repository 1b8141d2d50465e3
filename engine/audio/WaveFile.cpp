/*
 * Parses a whole wave file from memory into a format record and its sample bytes. ReadWave walks
 * the chunks in order with a bounds-checked cursor, first to the format chunk and then to the
 * samples, and returns the message of the first rule that is broken. The output is cleared at the
 * start and filled only after the last check, so a failure leaves it empty.
 */
#include "engine/audio/WaveFile.h"

#include <cstring>

namespace Zelta::Audio {
namespace {

class Cursor {
public:
    explicit Cursor(std::span<const std::uint8_t> bytes) : m_Bytes(bytes) {}
    std::size_t Left() const { return m_Bytes.size() - m_At; }
    bool Id(char (&id)[4]) {
        if (Left() < 4) return false;
        std::memcpy(id, m_Bytes.data() + m_At, 4);
        m_At += 4;
        return true;
    }
    bool U16(std::uint16_t& v) {
        if (Left() < 2) return false;
        v = static_cast<std::uint16_t>(m_Bytes[m_At] | (m_Bytes[m_At + 1] << 8));
        m_At += 2;
        return true;
    }
    // Little-endian whatever the host: the bytes 44 AC 00 00 give 44100.
    bool U32(std::uint32_t& v) {
        if (Left() < 4) return false;
        v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | m_Bytes[m_At + static_cast<std::size_t>(i)];
        m_At += 4;
        return true;
    }
    // Compared in 64 bits before narrowing, so a huge chunk size cannot wrap the position.
    bool Skip(std::uint64_t n) {
        if (n > Left()) return false;
        m_At += static_cast<std::size_t>(n);
        return true;
    }
    // Does not check the length; the caller must have compared n with Left() first.
    std::span<const std::uint8_t> Take(std::size_t n) {
        auto out = m_Bytes.subspan(m_At, n);
        m_At += n;
        return out;
    }

private:
    std::span<const std::uint8_t> m_Bytes;
    std::size_t m_At = 0;
};

bool Is(const char (&id)[4], const char* want) { return std::memcmp(id, want, 4) == 0; }

// Chunks are padded to an even length.
std::uint64_t Padded(std::uint32_t size) { return std::uint64_t{size} + (size & 1u); }

}  // namespace

const wchar_t* ReadWave(std::span<const std::uint8_t> bytes, zeWaveData& out) {
    out = {};
    Cursor in(bytes);
    char id[4];
    std::uint32_t size = 0;
    if (!in.Id(id) || !Is(id, "RIFF") || !in.U32(size) || !in.Id(id) || !Is(id, "WAVE")) return kWaveInvalidFormat;

    // Chunks before the format chunk (a list of tags) are passed over; samples before it are not
    // a wave the channels can take.
    for (;;) {
        if (!in.Id(id) || !in.U32(size)) return kWaveEndOfFile;
        if (Is(id, "fmt ")) break;
        if (Is(id, "data")) return kWaveInvalidFormat;
        if (!in.Skip(Padded(size))) return kWaveEndOfFile;
    }
    if (size < 16) return size > in.Left() ? kWaveEndOfFile : kWaveInvalidFormat;
    // From here at least 16 bytes are known to be left, which is why the results of the six reads
    // below are not tested.
    if (Padded(size) > in.Left()) return kWaveEndOfFile;
    std::uint16_t tag = 0, channels = 0, blockAlign = 0, bits = 0;
    std::uint32_t rate = 0, average = 0;
    in.U16(tag);
    in.U16(channels);
    in.U32(rate);
    in.U32(average);
    in.U16(blockAlign);
    in.U16(bits);
    if (tag != 1) return kWaveInvalidFormat;
    if (channels != 1) return kWaveNotMono;
    if (rate < 11025 || rate > 48000) return kWaveUnsupportedRate;
    if (bits != 16) return kWaveUnsupportedBits;
    // The format chunk's own length, whatever it holds beyond the 16 bytes read.
    in.Skip(Padded(size) - 16);

    for (;;) {
        if (!in.Id(id) || !in.U32(size)) return kWaveEndOfFile;
        if (Is(id, "data")) break;
        if (!in.Skip(Padded(size))) return kWaveEndOfFile;
    }
    // The padding byte is not asked for here: 5 sample bytes at the very end of the file are
    // accepted.
    if (size > in.Left()) return kWaveEndOfFile;
    const auto samples = in.Take(size);
    out.samples.assign(samples.begin(), samples.end());
    // The byte rate and block size are worked out, not copied from the file: 44100 Hz gives 88200
    // bytes per second.
    out.format = zeWaveFormat{1, channels, rate, rate * (bits / 8u), 2, 16, 0};
    return nullptr;
}

std::wstring FormatWaveMessage(const wchar_t* message, const std::wstring& fileName) {
    std::wstring text = message ? message : L"";
    // The search goes on after the inserted name, so a name that itself holds "%s" is not expanded
    // again and the loop ends.
    for (std::size_t at = text.find(L"%s"); at != std::wstring::npos; at = text.find(L"%s", at + fileName.size()))
        text.replace(at, 2, fileName);
    return text;
}

}  // namespace Zelta::Audio
