// zedatagen DATA_DIR
// Writes the binary sample files of our data folder. Text sources live in data/ and are copied
// by the build; everything binary is made here, so the repository holds no opaque files.
// A file is rewritten only when its content changes.
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "sys/os/BinaryWriter.h"
#include "sys/os/FileIO.h"

namespace fs = std::filesystem;
using sys::os::BinaryWriter;

namespace {

// An uncompressed 32-bit A8R8G8B8 DDS image (texels given as B, G, R, A bytes, row 0 on top).
std::vector<std::uint8_t> MakeDdsArgb(std::uint32_t width, std::uint32_t height,
                                      const std::vector<std::uint8_t>& bgra) {
    BinaryWriter w;
    w.WriteBytes("DDS ", 4);
    w.WriteU32(124);                         // header size
    w.WriteU32(0x1 | 0x2 | 0x4 | 0x8 | 0x1000);  // caps, height, width, pitch, pixel format
    w.WriteU32(height);
    w.WriteU32(width);
    w.WriteU32(width * 4);  // row pitch
    w.WriteU32(0);          // depth
    w.WriteU32(0);          // mip count
    w.WriteZeros(11 * 4);
    w.WriteU32(32);    // pixel format size
    w.WriteU32(0x41);  // RGB with alpha
    w.WriteU32(0);     // no FourCC
    w.WriteU32(32);
    w.WriteU32(0x00FF0000);
    w.WriteU32(0x0000FF00);
    w.WriteU32(0x000000FF);
    w.WriteU32(0xFF000000);
    w.WriteU32(0x1000);  // texture
    w.WriteZeros(4 * 4);
    w.WriteBytes(bgra.data(), bgra.size());
    return w.Take();
}

// An uncompressed 32-bit TGA image (texels as B, G, R, A bytes, row 0 on top).
std::vector<std::uint8_t> MakeTga(std::uint16_t width, std::uint16_t height, const std::vector<std::uint8_t>& bgra) {
    BinaryWriter w;
    w.WriteU8(0);  // no image id
    w.WriteU8(0);  // no colour map
    w.WriteU8(2);  // uncompressed true colour
    w.WriteZeros(5);
    w.WriteU16(0);  // x origin
    w.WriteU16(0);  // y origin
    w.WriteU16(width);
    w.WriteU16(height);
    w.WriteU8(32);
    w.WriteU8(0x20 | 8);  // top-left origin, 8 alpha bits
    w.WriteBytes(bgra.data(), bgra.size());
    return w.Take();
}

// The light map's falloff: white, fading as (1 - r^2)^2 from the centre to 0 at the inscribed
// circle, alpha alike; 64 x 64.
std::vector<std::uint8_t> MakeAttenuation() {
    const int size = 64;
    std::vector<std::uint8_t> texels;
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            const double x = (column + 0.5) / size * 2.0 - 1.0;
            const double y = (row + 0.5) / size * 2.0 - 1.0;
            const double r2 = x * x + y * y;
            const double f = r2 < 1.0 ? (1.0 - r2) * (1.0 - r2) : 0.0;
            const auto v = static_cast<std::uint8_t>(f * 255.0 + 0.5);
            texels.insert(texels.end(), {v, v, v, v});
        }
    }
    return MakeTga(size, size, texels);
}

bool WriteIfChanged(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> old;
    if (sys::os::ReadWholeFile(path, old) && old == bytes) return true;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::string error;
    if (!sys::os::SaveFileAtomic(path, bytes, &error)) {
        std::cerr << "zedatagen: " << error << "\n";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: zedatagen DATA_DIR\n";
        return 2;
    }
    const fs::path data = argv[1];
    bool ok = true;

    // The flat normal map: every texel the normal (0, 0, 1) packed as (128, 128, 255).
    {
        const std::uint32_t size = 4;
        std::vector<std::uint8_t> texels;
        for (std::uint32_t i = 0; i < size * size; ++i) texels.insert(texels.end(), {255, 128, 128, 255});
        ok &= WriteIfChanged(data / "Textures" / "blank_normal.dds", MakeDdsArgb(size, size, texels));
    }
    ok &= WriteIfChanged(data / "Textures" / "attenuation.tga", MakeAttenuation());
    return ok ? 0 : 1;
}
