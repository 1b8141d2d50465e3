#pragma once
// The data of the track's look: the textures of the track, tie, support and common materials,
// the node marker colours, and the marker, tie and chain models.
#include <cstdint>
#include <filesystem>
#include <vector>

// The image and file writers of the data generator, handed in so that the files come out in the
// one form the generator writes.
struct DataWriters {
    // An A8R8G8B8 DDS image from B, G, R, A texels, row 0 on top.
    std::vector<std::uint8_t> (*dds)(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& bgra);
    bool (*write)(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
};

// Writes every file into `data`; false when one could not be written.
bool WriteTrackLookData(const std::filesystem::path& data, const DataWriters& writers);
