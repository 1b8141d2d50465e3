/*
 * Parses the two music bank formats from memory and looks up their entries by name. The wave bank
 * reader moves one cursor through the bytes with ReadInt and ReadBlock, which check what is left
 * before they read; the sound bank reader takes its text apart by lines and words. Both clear the
 * output, fill a local bank and move it out only at the end, so a failure halfway never shows a
 * partial bank.
 */
#include "engine/audio/MusicBanks.h"

#include <clocale>
#include <cmath>
#include <cstring>
#include <sstream>

namespace Zelta::Audio {
namespace {

// Builds the value from the highest byte down, so the input is little-endian whatever the host: 02
// 01 00 00 gives 258. `at` must not lie beyond the end, or the unsigned subtraction wraps; it
// moves only on success.
bool ReadInt(std::span<const std::uint8_t> bytes, std::size_t& at, std::uint32_t& value) {
    if (bytes.size() - at < 4) return false;
    value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    at += 4;
    return true;
}

// A length-prefixed block that lies wholly inside the input.
bool ReadBlock(std::span<const std::uint8_t> bytes, std::size_t& at, std::span<const std::uint8_t>& block) {
    std::uint32_t length = 0;
    // The length is compared with the bytes left, not added to `at`, so a huge length cannot
    // overflow the test.
    if (!ReadInt(bytes, at, length) || length > bytes.size() - at) return false;
    block = bytes.subspan(at, length);
    at += length;
    return true;
}

// Volumes are parsed in the C locale whatever the process's locale.
bool ParseVolume(const std::string& text, float& volume) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double v = 0;
    // The whole word must be the number: "0.5" ends at end of input and passes, "0.5x" stops
    // before the x and is refused.
    if (!(in >> v) || !in.eof() || !std::isfinite(v)) return false;
    volume = static_cast<float>(v);
    return true;
}

}  // namespace

// The first of several waves with one name wins. The pointer goes into `waves`, so it holds only
// while that vector is unchanged.
const std::vector<std::uint8_t>* zeWaveBank::Find(const std::string& name) const {
    for (const Wave& wave : waves)
        if (wave.name == name) return &wave.file;
    return nullptr;
}

std::int32_t zeSoundBank::FindCue(const std::string& name) const {
    for (std::size_t i = 0; i < cues.size(); ++i)
        if (cues[i].name == name) return static_cast<std::int32_t>(i);
    return -1;
}

zeSoundBank::Category* zeSoundBank::FindCategory(const std::string& name) {
    for (Category& category : categories)
        if (category.name == name) return &category;
    return nullptr;
}

bool ReadWaveBank(std::span<const std::uint8_t> bytes, zeWaveBank& out) {
    out = {};
    std::size_t at = 4;
    if (bytes.size() < 4 || std::memcmp(bytes.data(), "ZWB1", 4) != 0) return false;
    std::uint32_t count = 0;
    if (!ReadInt(bytes, at, count)) return false;
    // Each wave takes at least its two lengths: a count beyond that is a lie.
    if (count > (bytes.size() - at) / 8) return false;
    zeWaveBank bank;
    // The count is already bounded by the input: with 80 bytes left it is at most 10, so a corrupt
    // count cannot ask for a huge allocation.
    bank.waves.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::span<const std::uint8_t> name, file;
        if (!ReadBlock(bytes, at, name) || !ReadBlock(bytes, at, file)) return false;
        // The spans only view the input; copying them lets the bank outlive `bytes`.
        bank.waves.push_back(
            {std::string(name.begin(), name.end()), std::vector<std::uint8_t>(file.begin(), file.end())});
    }
    // Bytes left over after the last wave make the whole bank invalid.
    if (at != bytes.size()) return false;
    out = std::move(bank);
    return true;
}

bool ReadSoundBank(std::span<const std::uint8_t> bytes, zeSoundBank& out) {
    out = {};
    zeSoundBank bank;
    std::istringstream lines(std::string(bytes.begin(), bytes.end()));
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string kind;
        if (!(words >> kind)) continue;  // a blank line
        if (kind == "category") {
            zeSoundBank::Category category;
            std::string volume, rest;
            // Exactly two words may follow: reading a third must fail, so "category Music 0.8 x"
            // is refused.
            if (!(words >> category.name >> volume) || (words >> rest) || !ParseVolume(volume, category.volume))
                return false;
            bank.categories.push_back(category);
        } else if (kind == "cue") {
            zeSoundBank::Cue cue;
            if (!(words >> cue.name >> cue.category)) return false;
            for (std::string wave; words >> wave;) cue.waves.push_back(wave);
            // The category must stand on an earlier line than its cues. Wave names are not checked
            // here, as the wave bank is not at hand.
            if (cue.waves.empty() || !bank.FindCategory(cue.category)) return false;
            bank.cues.push_back(std::move(cue));
        } else {
            return false;
        }
    }
    out = std::move(bank);
    return true;
}

}  // namespace Zelta::Audio
