/*
 * Turns the play-mode tables into files: texts go out byte for byte, sounds are synthesised from
 * their frequencies, all through the caller's `write`.
 */
#include "PlayData.h"

#include <algorithm>
#include <cmath>

#include "SoundData.h"

namespace {

constexpr std::uint32_t kRate = 22050;

// A quarter-second tone that fades out.
std::vector<std::int16_t> Tone(double frequency) {
    std::vector<std::int16_t> out(kRate / 4);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double v = std::exp(-8.0 * t) * std::sin(2.0 * 3.14159265358979323846 * frequency * t);
        // The gain rises over the first 3 ms (about 66 samples) to soften the onset; the 0.7
        // factor holds peaks to about 22937, inside the 16-bit range.
        out[i] = static_cast<std::int16_t>(std::lround(v * std::min(1.0, t / 0.003) * 32767.0 * 0.7));
    }
    return out;
}

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

}  // namespace

bool WritePlayData(const std::filesystem::path& data,
                   bool (*write)(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)) {
    bool ok = true;
    // `&=` does not short-circuit, so after a failed write the remaining files are still
    // attempted.
    for (const playdata::TextFile& file : playdata::kLevelFiles) ok &= write(data / file.path, Bytes(file.text));
    ok &= write(data / playdata::kPlacementFile.path, Bytes(playdata::kPlacementFile.text));
    for (const auto& sound : playdata::kGameSounds)
        ok &= write(data / sound.path, MakeWave(Tone(sound.frequency), kRate));
    return ok;
}
