/*
 * Synthesises three short sounds sample by sample and writes them out, two as wave files and one
 * packed into a music bank. Each generator returns 16-bit mono samples at the shared rate,
 * MakeWave puts a RIFF header in front of them, and WriteSoundData hands the finished bytes to the
 * caller's `write`. The bank holds a complete wave behind its name and size, and a separate text
 * file ties a cue to that name.
 */
#include "SoundData.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "sys/os/BinaryWriter.h"

namespace {

constexpr std::uint32_t kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// A struck bell: a few inharmonic partials, each dying away.
std::vector<std::int16_t> Chime(double seconds) {
    // The levels add up to 0.93, so with the 0.9 below the peak stays under full scale and the
    // cast to 16 bits cannot overflow. The highest partial, 8.93 * 880 = about 7858 Hz, stays
    // below half the sample rate.
    const struct {
        double ratio, level, decay;
    } partials[] = {{1.0, 0.5, 2.5}, {2.76, 0.25, 4.0}, {5.40, 0.12, 6.0}, {8.93, 0.06, 9.0}};
    const double base = 880.0;
    std::vector<std::int16_t> out(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v = 0;
        for (const auto& p : partials) v += p.level * std::exp(-p.decay * t) * std::sin(2 * kPi * base * p.ratio * t);
        const double attack = std::min(1.0, t / 0.005);
        out[i] = static_cast<std::int16_t>(std::lround(v * attack * 32767.0 * 0.9));
    }
    return out;
}

// A little tune of plucked notes, eight to the bar.
std::vector<std::int16_t> Tune() {
    // Semitones from 440 Hz: 12 gives 880 Hz, -5 about 330 Hz.
    const int notes[] = {0, 4, 7, 12, 7, 4, 0, -5, 2, 5, 9, 14, 9, 5, 2, -3};
    const double step = 0.18;
    std::vector<std::int16_t> out(static_cast<std::size_t>(step * std::size(notes) * kRate));
    for (std::size_t n = 0; n < std::size(notes); ++n) {
        const double frequency = 440.0 * std::pow(2.0, notes[n] / 12.0);
        const auto first = static_cast<std::size_t>(n * step * kRate);
        for (std::size_t i = 0; i < static_cast<std::size_t>(step * kRate); ++i) {
            // Time restarts with each note, so every one gets its own attack and decay.
            const double t = static_cast<double>(i) / kRate;
            const double v = std::exp(-6.0 * t) *
                             (0.6 * std::sin(2 * kPi * frequency * t) + 0.2 * std::sin(4 * kPi * frequency * t));
            const double attack = std::min(1.0, t / 0.004);
            out[first + i] = static_cast<std::int16_t>(std::lround(v * attack * 32767.0 * 0.8));
        }
    }
    return out;
}

// A short bright blip for menu buttons: two quick rising notes.
std::vector<std::int16_t> Blip() {
    const double notes[] = {1320.0, 1760.0};
    const double step = 0.06;
    std::vector<std::int16_t> out(static_cast<std::size_t>(step * std::size(notes) * kRate));
    for (std::size_t n = 0; n < std::size(notes); ++n) {
        const auto first = static_cast<std::size_t>(n * step * kRate);
        // Both lengths are truncated from floating-point products, so the bound on `first + i`
        // keeps a rounding difference from writing past the end.
        for (std::size_t i = 0; i < static_cast<std::size_t>(step * kRate) && first + i < out.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double v = std::exp(-40.0 * t) * std::sin(2 * kPi * notes[n] * t);
            const double attack = std::min(1.0, t / 0.002);
            out[first + i] = static_cast<std::int16_t>(std::lround(v * attack * 32767.0 * 0.6));
        }
    }
    return out;
}

// Length first and no terminator, so a reader must take the count from the prefix.
void WriteText(sys::os::BinaryWriter& w, const std::string& text) {
    w.WriteU32(static_cast<std::uint32_t>(text.size()));
    w.WriteBytes(text.data(), text.size());
}

}  // namespace

std::vector<std::uint8_t> MakeWave(const std::vector<std::int16_t>& samples, std::uint32_t rate) {
    sys::os::BinaryWriter w;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    w.WriteBytes("RIFF", 4);
    // Counts everything after this field: 36 header bytes plus the data, so 66150 data bytes give
    // 66186.
    w.WriteU32(4 + 8 + 16 + 8 + dataBytes);
    w.WriteBytes("WAVE", 4);
    w.WriteBytes("fmt ", 4);
    w.WriteU32(16);
    w.WriteU16(1);  // PCM
    w.WriteU16(1);  // mono
    w.WriteU32(rate);
    // Bytes per second, then bytes per sample frame; both assume mono 16-bit and must change with
    // those fields.
    w.WriteU32(rate * 2);
    w.WriteU16(2);
    w.WriteU16(16);
    w.WriteBytes("data", 4);
    w.WriteU32(dataBytes);
    for (std::int16_t s : samples) w.WriteU16(static_cast<std::uint16_t>(s));
    return w.Take();
}

bool WriteSoundData(const std::filesystem::path& data,
                    bool (*write)(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)) {
    bool ok = write(data / "Media" / "Sounds" / "Chime.wav", MakeWave(Chime(1.5), kRate));
    // `&=` does not short-circuit, so the remaining files are still attempted after a failure.
    ok &= write(data / "Common" / "Audio" / "Menu" / "Select.wav", MakeWave(Blip(), kRate));

    sys::os::BinaryWriter bank;
    bank.WriteBytes("ZWB1", 4);
    bank.WriteU32(1);
    WriteText(bank, "Tune");
    // Built before it is written because its size goes ahead of its bytes.
    const std::vector<std::uint8_t> tune = MakeWave(Tune(), kRate);
    bank.WriteU32(static_cast<std::uint32_t>(tune.size()));
    bank.WriteBytes(tune.data(), tune.size());
    ok &= write(data / "Music.xwb", bank.Take());

    // The cue's last word must match the name stored in the bank above.
    const std::string cues = "category Default 1\ncue MenuMusic Default Tune\n";
    ok &= write(data / "Music.xsb", std::vector<std::uint8_t>(cues.begin(), cues.end()));
    return ok;
}
