#pragma once
// The one wave layout the channels take: RIFF/WAVE, PCM, mono, 16 bits, 11025..48000 Hz. Read
// from a whole file's bytes; a file outside the layout gives its message and no samples.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Zelta::Audio {

// The wave format record as loaded and handed to a channel buffer.
struct zeWaveFormat {
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSecond = 0;
    std::uint32_t averageBytesPerSecond = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t extraSize = 0;
    bool operator==(const zeWaveFormat&) const = default;
};

struct zeWaveData {
    zeWaveFormat format;
    std::vector<std::uint8_t> samples;
};

// Messages, each formatted with the file name in place of "%s".
inline constexpr const wchar_t* kWaveNotLoaded = L"Sound did not load: %s\n";
inline constexpr const wchar_t* kWaveInvalidFormat = L"Invalid wave file format: %s\n";
inline constexpr const wchar_t* kWaveNotMono = L"Wave file must be mono for 3D control: %s\n";
inline constexpr const wchar_t* kWaveUnsupportedRate = L"Unsupported rate: %s\n";
inline constexpr const wchar_t* kWaveUnsupportedBits = L"Unsupported bits: %s\n";
inline constexpr const wchar_t* kWaveEndOfFile = L"End of file reached: %s\n";

// Null on success, else the message (one of the above). The samples are never longer than the
// input; on failure `out` is left empty.
const wchar_t* ReadWave(std::span<const std::uint8_t> bytes, zeWaveData& out);

// The message with every "%s" replaced by the name.
std::wstring FormatWaveMessage(const wchar_t* message, const std::wstring& fileName);

}  // namespace Zelta::Audio
