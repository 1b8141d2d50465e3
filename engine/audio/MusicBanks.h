#pragma once
// The music banks, read from whole files' bytes.
//   "<name>.xwb", the wave bank: "ZWB1", an int32 count, then per wave an int32 byte length and
//   that many bytes of UTF-8 name, an int32 byte length and that many bytes of a whole sound file.
//   "<name>.xsb", the sound bank: UTF-8 text, one statement a line:
//     category <name> <volume 0..1>
//     cue <name> <category> <wave name>...
//   A cue's index is its place among the cues, from 0.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Zelta::Audio {

struct zeWaveBank {
    struct Wave {
        std::string name;
        std::vector<std::uint8_t> file;
    };
    std::vector<Wave> waves;
    // The file of the wave of that name; null when there is none.
    const std::vector<std::uint8_t>* Find(const std::string& name) const;
};

struct zeSoundBank {
    struct Category {
        std::string name;
        float volume = 1.0f;
    };
    struct Cue {
        std::string name;
        std::string category;
        std::vector<std::string> waves;
    };
    std::vector<Category> categories;
    std::vector<Cue> cues;
    // -1 when there is no such cue.
    std::int32_t FindCue(const std::string& name) const;
    // Null when there is no such category.
    Category* FindCategory(const std::string& name);
};

// False (and `out` empty) for anything that is not a whole, well-formed bank.
bool ReadWaveBank(std::span<const std::uint8_t> bytes, zeWaveBank& out);
bool ReadSoundBank(std::span<const std::uint8_t> bytes, zeSoundBank& out);

}  // namespace Zelta::Audio
