#include "MaterialData.h"

#include <array>
#include <cstdint>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kSize = 32;
using Bgra = std::array<std::uint8_t, 4>;

Bgra Rgb(int r, int g, int b) {
    return {static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(r), 255};
}

template <class Texel>
std::vector<std::uint8_t> Texels(Texel texel) {
    std::vector<std::uint8_t> bgra;
    bgra.reserve(kSize * kSize * 4);
    for (std::uint32_t y = 0; y < kSize; ++y)
        for (std::uint32_t x = 0; x < kSize; ++x) {
            const Bgra c = texel(x, y);
            bgra.insert(bgra.end(), c.begin(), c.end());
        }
    return bgra;
}

}  // namespace

bool WriteMaterialData(const fs::path& data, const DataWriters& w) {
    bool ok = true;
    // The loader tries the ".dds" name first, so one DDS serves a ".tga" name too.
    const auto texture = [&](fs::path relative, const std::vector<std::uint8_t>& bgra) {
        fs::path file = data / relative;
        file.replace_extension(".dds");
        ok &= w.write(file, w.dds(kSize, kSize, bgra));
    };
    const auto flat = [](Bgra c) { return Texels([c](std::uint32_t, std::uint32_t) { return c; }); };
    const auto bricks = [](Bgra brick, Bgra mortar) {
        return Texels([=](std::uint32_t x, std::uint32_t y) {
            const std::uint32_t row = y / 8, shifted = x + (row % 2) * 8;
            return y % 8 == 0 || shifted % 16 == 0 ? mortar : brick;
        });
    };
    const Bgra flatNormal = Rgb(128, 128, 255);
    // Four light coloured quadrants, so that a picture shows which way up and round the texture
    // lies while objects made with it stay bright: red top left, green top right, blue bottom
    // left, yellow bottom right.
    texture("Textures/DefaultDiffuse.tga", Texels([](std::uint32_t x, std::uint32_t y) {
                const bool right = x >= kSize / 2, bottom = y >= kSize / 2;
                if (!bottom) return right ? Rgb(170, 255, 170) : Rgb(255, 170, 170);
                return right ? Rgb(255, 255, 170) : Rgb(170, 170, 255);
            }));
    texture("Textures/DefaultNormal.tga", flat(flatNormal));
    const fs::path pieces = fs::path("Paths") / "PathPieces";
    texture(pieces / "Asphalt DarkGrey_3.dds", Texels([](std::uint32_t x, std::uint32_t y) {
                return (x * 7 + y * 13) % 5 == 0 ? Rgb(70, 70, 72) : Rgb(55, 55, 58);
            }));
    texture(pieces / "Asphalt DarkGrey_3N.dds", flat(flatNormal));
    texture(pieces / "WallC.dds", bricks(Rgb(150, 145, 135), Rgb(90, 90, 85)));
    texture(pieces / "WallCN.dds", flat(flatNormal));
    texture(pieces / "BrickPath1C.dds", bricks(Rgb(170, 80, 55), Rgb(190, 180, 165)));
    texture(pieces / "BrickPath1N.dds", flat(flatNormal));
    // Railings: bars over a clear background, for the alpha-tested fence material.
    texture(pieces / "Railings.dds", Texels([](std::uint32_t x, std::uint32_t y) {
                const bool bar = x % 8 < 2 || y < 3 || (y >= 14 && y < 17);
                Bgra c = Rgb(40, 40, 45);
                c[3] = bar ? 255 : 0;
                return c;
            }));
    texture(pieces / "RedBrick2.dds", bricks(Rgb(160, 50, 40), Rgb(200, 195, 185)));
    texture(pieces / "RedBrick2N.dds", flat(flatNormal));
    texture(pieces / "GrassEnt.dds", Texels([](std::uint32_t x, std::uint32_t y) {
                return (x + y) % 3 == 0 ? Rgb(70, 140, 50) : Rgb(60, 120, 40);
            }));
    return ok;
}
