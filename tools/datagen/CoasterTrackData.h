#pragma once
// The pre-built track files (Tracks/Track0.qmx to Track3.qmx), laid out for the editor's reading.
#include <cstdint>
#include <filesystem>
#include <vector>

// The track file `number` (0 to 3): a lift hill, a loop run, a helix and a closed circuit.
std::vector<std::uint8_t> MakeTrackFile(int number);

// Writes the four track files into `data`/Tracks with `write`; false when one could not be written.
bool WriteCoasterTrackFiles(const std::filesystem::path& data,
                            bool (*write)(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes));
