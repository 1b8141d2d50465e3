#pragma once
// The sample files of the engine track: the five spline-point files its shapes come from.
#include <cstdint>
#include <filesystem>
#include <vector>

// Writes the files under data/Tracks with `write`; false when one could not be written.
bool WriteEngineTrackData(const std::filesystem::path& data,
                          bool (*write)(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes));
