#pragma once
// The data of the track's look: the textures of the track, tie, support and common materials,
// the node marker colours, and the marker, tie and chain models.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

// The image and file writers of the data generator, handed in so that the files come out in the
// one form the generator writes.
struct DataWriters {
    // An A8R8G8B8 DDS image from B, G, R, A texels, row 0 on top.
    std::vector<std::uint8_t> (*dds)(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& bgra);
    bool (*write)(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
    // A 32-bit TGA image from B, G, R, A texels, row 0 on top; only the writers that make
    // pictures for the library panes are given it.
    std::vector<std::uint8_t> (*tga)(std::uint16_t width, std::uint16_t height,
                                     const std::vector<std::uint8_t>& bgra) = nullptr;
};

// Writes every file into `data`; false when one could not be written.
bool WriteTrackLookData(const std::filesystem::path& data, const DataWriters& writers);

// The texture and model makers the track's look shares with the trains.
namespace datagen {

using Bgra = std::array<std::uint8_t, 4>;
using TexelFunction = std::function<Bgra(std::uint32_t x, std::uint32_t y)>;
// The side of the generated textures, in texels.
inline constexpr std::uint32_t kTexelSize = 16;

Bgra Rgb(int r, int g, int b, int a = 255);
Bgra Scaled(const Bgra& c, double f);
// kTexelSize x kTexelSize texels, B, G, R, A each, row 0 on top.
std::vector<std::uint8_t> Texels(const TexelFunction& texel);
// Brushed steel of that colour; wood of that colour with its grain.
TexelFunction Steel(Bgra c);
TexelFunction Wood(Bgra c);

// A ".stm" part of boxes: four vertices a face (position, w, normal, u v, tangent, binormal),
// two triangles clockwise as seen from outside.
struct Box {
    float min[3], max[3];
};
std::vector<std::uint8_t> Boxes(const std::vector<Box>& boxes);

}  // namespace datagen
