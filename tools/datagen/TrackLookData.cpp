#include "TrackLookData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "sys/os/BinaryWriter.h"

namespace fs = std::filesystem;

namespace datagen {

Bgra Rgb(int r, int g, int b, int a) {
    return {static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(r),
            static_cast<std::uint8_t>(a)};
}

Bgra Scaled(const Bgra& c, double f) {
    auto s = [f](std::uint8_t v) { return static_cast<std::uint8_t>(std::clamp(v * f, 0.0, 255.0)); };
    return {s(c[0]), s(c[1]), s(c[2]), c[3]};
}

std::vector<std::uint8_t> Texels(const TexelFunction& texel) {
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t y = 0; y < kTexelSize; ++y)
        for (std::uint32_t x = 0; x < kTexelSize; ++x) {
            const Bgra c = texel(x, y);
            bytes.insert(bytes.end(), c.begin(), c.end());
        }
    return bytes;
}

// Brushed steel: the colour with faint streaks along u.
TexelFunction Steel(Bgra c) {
    return [c](std::uint32_t, std::uint32_t y) { return Scaled(c, 0.92 + 0.08 * ((y * 7) % 5) / 4.0); };
}

// Wood: grain lines across v, darker every few rows.
TexelFunction Wood(Bgra c) {
    return [c](std::uint32_t x, std::uint32_t y) { return Scaled(c, (y + x / 5) % 4 == 0 ? 0.75 : 1.0); };
}

std::vector<std::uint8_t> Boxes(const std::vector<Box>& boxes) {
    struct Face {
        float n[3], t[3], b[3];
    };
    // The tangent crossed with the binormal gives the normal.
    const Face faces[6] = {
        {{0, 0, -1}, {1, 0, 0}, {0, -1, 0}},  {{0, 0, 1}, {-1, 0, 0}, {0, -1, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {{-1, 0, 0}, {0, 0, -1}, {0, -1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    };
    sys::os::BinaryWriter w;
    w.WriteU32(static_cast<std::uint32_t>(boxes.size() * 24));
    w.WriteU32(static_cast<std::uint32_t>(boxes.size() * 12));
    for (const Box& box : boxes) {
        float centre[3], half[3];
        for (int i = 0; i < 3; ++i) {
            centre[i] = (box.min[i] + box.max[i]) * 0.5f;
            half[i] = (box.max[i] - box.min[i]) * 0.5f;
        }
        for (const Face& f : faces) {
            const float uv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
            for (const auto& c : uv) {
                for (int i = 0; i < 3; ++i)
                    w.WriteF32(centre[i] + f.n[i] * half[i] + (c[0] * 2 - 1) * f.t[i] * half[i] +
                               (c[1] * 2 - 1) * f.b[i] * half[i]);
                w.WriteF32(0);
                for (float v : f.n) w.WriteF32(v);
                w.WriteF32(c[0]);
                w.WriteF32(c[1]);
                for (float v : f.t) w.WriteF32(v);
                for (float v : f.b) w.WriteF32(v);
            }
        }
    }
    for (std::uint32_t face = 0; face < boxes.size() * 6; ++face)
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) w.WriteU16(static_cast<std::uint16_t>(face * 4 + i));
    return w.Take();
}

}  // namespace datagen

namespace {

using namespace datagen;

// Bricks or tiles: mortar lines every `rows` rows and `columns` columns, staggered.
std::function<Bgra(std::uint32_t, std::uint32_t)> Courses(Bgra brick, Bgra mortar, std::uint32_t rows,
                                                          std::uint32_t columns) {
    return [=](std::uint32_t x, std::uint32_t y) {
        const std::uint32_t shift = (y / rows) % 2 ? columns / 2 : 0;
        return y % rows == 0 || (x + shift) % columns == 0 ? mortar : brick;
    };
}

// Chain links: dark ovals on a see-through ground.
std::function<Bgra(std::uint32_t, std::uint32_t)> Links(Bgra metal) {
    return [metal](std::uint32_t x, std::uint32_t y) {
        const double dx = (static_cast<double>(x % 8) - 3.5) / 2.5, dy = (static_cast<double>(y) - 7.5) / 6.5;
        const double r = dx * dx + dy * dy;
        return r > 0.45 && r < 1.0 ? metal : Rgb(0, 0, 0, 0);
    };
}

// A soft round glow, bright in the middle.
Bgra Glow(std::uint32_t x, std::uint32_t y) {
    const double dx = (x + 0.5) / kTexelSize * 2 - 1, dy = (y + 0.5) / kTexelSize * 2 - 1;
    const double f = std::max(0.0, 1.0 - (dx * dx + dy * dy));
    const auto v = static_cast<std::uint8_t>(f * 255);
    return {static_cast<std::uint8_t>(v * 0.6), static_cast<std::uint8_t>(v * 0.9), v, v};
}

// A normal map of the normal (0, 0, 1), or a mask of one value.
std::function<Bgra(std::uint32_t, std::uint32_t)> Flat(Bgra c) {
    return [c](std::uint32_t, std::uint32_t) { return c; };
}
const Bgra kFlatNormal = Rgb(128, 128, 255);
const Bgra kFullMask = Rgb(255, 255, 255);

// The cube map the reflective materials read, six faces of sky and ground: the DDS of one face
// with the cube flags and the other five faces appended.
std::vector<std::uint8_t> CubeMap(const DataWriters& w) {
    const Bgra faces[6] = {Rgb(150, 170, 190), Rgb(150, 170, 190), Rgb(200, 215, 235),
                           Rgb(90, 90, 85),    Rgb(150, 170, 190), Rgb(150, 170, 190)};
    std::vector<std::uint8_t> bytes = w.dds(4, 4, std::vector<std::uint8_t>());
    sys::os::BinaryWriter header;
    header.WriteBytes(bytes.data(), bytes.size());
    header.PatchU32(108, 0x1000 | 0x8);    // texture, complex
    header.PatchU32(112, 0x200 | 0xFC00);  // cube map with all six faces
    bytes = header.Take();
    for (const Bgra& face : faces)
        for (int i = 0; i < 16; ++i) bytes.insert(bytes.end(), face.begin(), face.end());
    return bytes;
}

}  // namespace

bool WriteTrackLookData(const fs::path& data, const DataWriters& w) {
    bool ok = true;
    auto texture = [&](const fs::path& relative, const std::function<Bgra(std::uint32_t, std::uint32_t)>& texel) {
        // The loader tries the ".dds" name first, so one DDS serves a ".tga" name too.
        fs::path file = data / relative;
        file.replace_extension(".dds");
        ok &= w.write(file, w.dds(kTexelSize, kTexelSize, Texels(texel)));
    };
    auto colourAndNormal = [&](const fs::path& folder, const std::string& stem,
                               const std::function<Bgra(std::uint32_t, std::uint32_t)>& colour, bool mask) {
        texture(folder / (stem + ".dds"), colour);
        texture(folder / (stem + "N.dds"), Flat(kFlatNormal));
        if (mask) texture(folder / (stem + "M.dds"), Flat(kFullMask));
    };

    const fs::path textures = "Textures";
    // Track, tie and support colour maps: light, so that the colours they are given show.
    texture(textures / "rail.dds", Steel(Rgb(200, 200, 205)));
    texture(textures / "tie.dds", Steel(Rgb(210, 210, 210)));
    texture(textures / "railbridge.dds", Steel(Rgb(230, 230, 230)));
    texture(textures / "tiebridge.dds", Steel(Rgb(230, 230, 230)));
    texture(textures / "support.dds", Steel(Rgb(225, 225, 225)));
    for (const char* style : {"Maverick_Tracks_", "Wing_Tracks_"}) {
        colourAndNormal(textures, std::string(style) + "Rails", Steel(Rgb(190, 190, 195)), true);
        colourAndNormal(textures, std::string(style) + "Beam", Steel(Rgb(170, 180, 200)), true);
        colourAndNormal(textures, std::string(style) + "Ties", Steel(Rgb(200, 200, 200)), true);
    }
    texture(textures / "WoodSupport.tga", Wood(Rgb(150, 110, 70)));
    colourAndNormal(textures, "Wood1", Wood(Rgb(170, 125, 80)), false);
    colourAndNormal(textures, "Wood2", Wood(Rgb(140, 100, 60)), false);
    colourAndNormal(textures, "Guide", Steel(Rgb(120, 120, 125)), false);
    texture(textures / "RoadSupport.tga", Steel(Rgb(160, 160, 155)));
    // The reflective materials read the reflection map of the game's theme.
    for (const char* theme : {"Tropical", "Kids", "Boardwalk"})
        ok &= w.write(data / theme / "Textures" / "Steel" / "Cref_track.dds", CubeMap(w));

    // Node marker colours; white is the generator's own.
    const struct {
        const char* name;
        Bgra colour;
    } markers[] = {{"cyan.tga", Rgb(0, 255, 255)},   {"orange.tga", Rgb(255, 128, 0)},
                   {"red.tga", Rgb(255, 0, 0)},      {"purple.tga", Rgb(128, 0, 255)},
                   {"yellow.tga", Rgb(255, 255, 0)}, {"nodearrow.tga", Rgb(0, 200, 0)}};
    for (const auto& m : markers) texture(textures / m.name, Flat(m.colour));

    // Common model textures, the tunnel's walkway and lattice, and the brick path.
    const fs::path common = fs::path("Common") / "Textures";
    colourAndNormal(common, "WalkwayC", Courses(Rgb(150, 150, 145), Rgb(100, 100, 95), 4, 16), false);
    colourAndNormal(common, "TSFlrlattice", Courses(Rgb(120, 110, 100), Rgb(40, 40, 40), 4, 4), false);
    texture(common / "stair.tga", Courses(Rgb(170, 165, 155), Rgb(110, 105, 100), 4, 16));
    texture(common / "stairA.tga", Courses(Rgb(170, 165, 155), Rgb(110, 105, 100), 4, 16));
    texture(common / "stairB.tga", Courses(Rgb(160, 155, 145), Rgb(110, 105, 100), 4, 16));
    texture(common / "nd_arrow.tga", Flat(Rgb(0, 200, 0)));
    texture(common / "lf3_rgb.tga", Glow);
    texture(common / "chain.tga", Links(Rgb(60, 60, 65)));
    texture(common / "chain_2.tga", Links(Rgb(80, 80, 85)));
    texture(common / "pan_wh64.tga", Flat(Rgb(240, 240, 240)));
    texture(common / "i_bridge.tga", Wood(Rgb(150, 115, 75)));
    texture(common / "i2_1_br3.tga", Wood(Rgb(130, 95, 60)));
    const fs::path pathPieces = fs::path("Paths") / "PathPieces";
    texture(pathPieces / "BrickPathC.dds", Courses(Rgb(170, 80, 55), Rgb(190, 180, 165), 4, 8));
    texture(pathPieces / "BrickPathN.dds", Flat(kFlatNormal));

    // The markers: a cube four units across, and an arrow along +z from its base.
    ok &= w.write(data / "Models" / "Node.stm", Boxes({{{-2, -2, -2}, {2, 2, 2}}}));
    ok &= w.write(data / "Models" / "NodeArrow.stm", Boxes({{{-0.5f, -0.5f, 0}, {0.5f, 0.5f, 6}},
                                                            {{-1.5f, -0.75f, 6}, {1.5f, 0.75f, 7.5f}},
                                                            {{-0.75f, -0.5f, 7.5f}, {0.75f, 0.5f, 9}}}));
    // A tie under the two rails, and a chain link between them, both centred on the track. Spread
    // along a spline, a model's +z faces across the track, so the tie lies along z and the link
    // along x.
    ok &= w.write(data / "Models" / "TrackTie.stm", Boxes({{{-0.5f, -1.1f, -3.2f}, {0.5f, -0.6f, 3.2f}}}));
    ok &= w.write(data / "Models" / "TrackChain.stm", Boxes({{{-1.9f, -0.6f, -0.4f}, {1.9f, -0.2f, 0.4f}}}));
    return ok;
}
