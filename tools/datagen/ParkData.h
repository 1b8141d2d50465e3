#pragma once
// The sample theme and park files: the sample scenes written by the park writer, under
// data/Tropical.
#include <cstdint>
#include <filesystem>
#include <vector>

// Writes "Tropical/BaseEmpty.ttl", "Tropical/Base.ttl", "Tropical/Default.ttl" and
// "Tropical/Default.cvnprk" with `write`; false when one could not be made or written.
bool WriteParkData(const std::filesystem::path& data,
                   bool (*write)(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes));
