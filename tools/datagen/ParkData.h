#pragma once
// The sample theme and park files: the sample scenes written by the park writer, under
// data/Tropical and data/Kids.
#include <cstdint>
#include <filesystem>
#include <vector>

// Writes "Tropical/BaseEmpty.ttl", "Tropical/Base.ttl", "Tropical/Default.ttl",
// "Tropical/Default.cvnprk" and "Kids/BaseEmpty.ttl" with `write`; false when one could not be
// made or written.
bool WriteParkData(const std::filesystem::path& data,
                   bool (*write)(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes));

// The sample System library items, written by the object-file writer from scenes of the sample
// builder: "Path Structures" Arch (item 0, station offset 0, 0, 85) and Gate (item 1); "Lights"
// Lamp (usage Light, with a point light); "Architectural\Architectural1" Bench, Round Pad and
// Square Pad (usages 0, 2, 3); "Architectural\Architectural2" Picnic (Parasol, the child of
// Picnic Table, then Bench Pair); "Path Objects" Bollard; "Build Sets\BuildSet1" Block; and
// the "Trains" items of the sample trains (SampleScene.h), whose pictures must be written first.
bool WriteLibraryData(const std::filesystem::path& data,
                      bool (*write)(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes));
