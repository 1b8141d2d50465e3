#pragma once
// The pre-built track files (Tracks/Track0.qmx to Track3.qmx), laid out for the editor's reading.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "TrackLookData.h"

// The track file `number` (0 to 3): a lift hill, a loop run, a helix and a closed circuit, each
// continuing the editor's default coaster from the end of its first piece.
std::vector<std::uint8_t> MakeTrackFile(int number);

// Writes the four track files into `data`/Tracks with `write`; false when one could not be written.
bool WriteCoasterTrackFiles(const std::filesystem::path& data,
                            bool (*write)(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes));

// The pictures the Train Library shows beside the track files (Tracks/Track0.dds to Track3.dds):
// each track drawn as it runs; false when one could not be written.
bool WriteCoasterTrackThumbnails(const std::filesystem::path& data, const DataWriters& writers);
