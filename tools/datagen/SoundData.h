#pragma once
// The sample sounds: a chime for scenery sounds, a blip for menu buttons and the music banks
// "Music.xwb"/"Music.xsb" whose cue "MenuMusic" plays a short generated tune.
#include <cstdint>
#include <filesystem>
#include <vector>

// A 16-bit mono PCM wave file of the samples.
std::vector<std::uint8_t> MakeWave(const std::vector<std::int16_t>& samples, std::uint32_t rate);

// Writes "Media/Sounds/Chime.wav", "Common/Audio/Menu/Select.wav", "Music.xwb" and "Music.xsb"
// under `data` with `write`; false when one could not be written.
bool WriteSoundData(const std::filesystem::path& data,
                    bool (*write)(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes));
