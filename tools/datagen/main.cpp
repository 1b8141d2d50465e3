// zedatagen DATA_DIR
// Writes the binary sample files of our data folder. Text sources live in data/ and are copied
// by the build; everything binary is made here, so the repository holds no opaque files.
// A file is rewritten only when its content changes.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/project/CoasterSettings.h"
#include "sys/gfx/FontRasterizer.h"
#include "sys/os/BinaryWriter.h"
#include "sys/os/FileIO.h"
#include "tools/samplescene/SampleScene.h"
#include "CoasterTrackData.h"
#include "EngineTrackData.h"
#include "LibraryContent.h"
#include "MaterialData.h"
#include "ParkData.h"
#include "SoundData.h"
#include "PlayData.h"
#include "SampleParks.h"
#include "TrackLookData.h"
#include "TrainData.h"
#include "TreeData.h"
#include "waterdata/WaterData.h"

namespace fs = std::filesystem;
using sys::os::BinaryWriter;

namespace {

// An uncompressed 32-bit A8R8G8B8 DDS image (texels given as B, G, R, A bytes, row 0 on top).
std::vector<std::uint8_t> MakeDdsArgb(std::uint32_t width, std::uint32_t height,
                                      const std::vector<std::uint8_t>& bgra) {
    BinaryWriter w;
    w.WriteBytes("DDS ", 4);
    w.WriteU32(124);                             // header size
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

// A small skinned column for the samples: two quads, the lower rows on "Hips", the top row on
// "Spine"; frames Root ( Hips ( Spine ) ). Bone mesh file layout: counts, 56-byte vertices,
// 16-bit triangle list, 320-byte bones, palette, 328-byte depth-first frame records.
void WriteMatrix(BinaryWriter& w, float tx, float ty, float tz) {
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, tx, ty, tz, 1};
    for (float f : m) w.WriteF32(f);
}

std::vector<std::uint8_t> MakeBonesMesh() {
    BinaryWriter w;
    w.WriteI32(2);  // bones
    w.WriteI32(6);  // vertices
    for (int row = 0; row < 3; ++row) {
        for (int side = 0; side < 2; ++side) {
            const float x = side ? 0.25f : -0.25f;
            const float y = 0.8f * static_cast<float>(row);
            for (float f :
                 {x, y, 0.0f, 0.0f, 0.0f, -1.0f, static_cast<float>(side), 1.0f - 0.5f * static_cast<float>(row)})
                w.WriteF32(f);
            for (float f : {row == 2 ? 1.0f : 0.0f, 0.0f, 0.0f}) w.WriteF32(f);  // bone indices
            for (float f : {1.0f, 0.0f, 0.0f}) w.WriteF32(f);                    // weights
        }
    }
    const std::uint16_t indices[] = {0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5};
    w.WriteI32(12);
    for (std::uint16_t i : indices) w.WriteU16(i);
    w.WriteCharField("Hips", 256);
    WriteMatrix(w, 0, -0.8f, 0);  // offsets undo the bind positions
    w.WriteCharField("Spine", 256);
    WriteMatrix(w, 0, -1.6f, 0);
    w.WriteI32(0);  // palette: position p takes bone p
    w.WriteI32(1);
    const struct {
        const char* name;
        int hasChild;
        float y;
    } frames[] = {{"Root", 1, 0.0f}, {"Hips", 1, 0.8f}, {"Spine", 0, 0.8f}};
    for (const auto& f : frames) {
        w.WriteCharField(f.name, 256);
        w.WriteI32(f.hasChild);
        w.WriteI32(0);  // no siblings
        WriteMatrix(w, 0, f.y, 0);
    }
    return w.Take();
}

// A 1200-tick sway for the column: the spine turns +-0.3 rad about z, the hips bob.
std::vector<std::uint8_t> MakeBonesAnimation() {
    BinaryWriter w;
    w.WriteI32(0);        // header value
    w.WriteF32(1200.0f);  // duration in ticks
    w.WriteCharField("Hips", 256);
    w.WriteI32(1);  // another track follows
    w.WriteI32(0);  // no scale keys
    w.WriteI32(0);  // no rotation keys
    w.WriteI32(3);
    for (auto [t, y] : {std::pair{0u, 0.8f}, std::pair{600u, 0.9f}, std::pair{1200u, 0.8f}}) {
        w.WriteU32(t);
        for (float f : {0.0f, y, 0.0f}) w.WriteF32(f);
    }
    w.WriteCharField("Spine", 256);
    w.WriteI32(0);  // the last track
    w.WriteI32(0);
    w.WriteI32(3);
    const float s = 0.14943813f, c = 0.98877108f;  // sin and cos of 0.15
    for (auto [t, z] : {std::pair{0u, s}, std::pair{600u, -s}, std::pair{1200u, s}}) {
        w.WriteU32(t);
        for (float f : {0.0f, 0.0f, z, c}) w.WriteF32(f);
    }
    w.WriteI32(0);
    return w.Take();
}

// A ".stm" static mesh part made of rectangles, four vertices each (position, w, normal, u v,
// tangent, binormal: 60 bytes), two clockwise triangles each as seen from the side the normal
// points to.
struct Rectangle {
    float centre[3];
    float n[3], t[3], b[3];  // normal, tangent (u grows), binormal (v grows downwards)
    float halfT, halfB;      // half sizes along the tangent and the binormal
};

std::vector<std::uint8_t> MakeStaticMesh(const std::vector<Rectangle>& rectangles) {
    BinaryWriter w;
    w.WriteU32(static_cast<std::uint32_t>(rectangles.size() * 4));
    w.WriteU32(static_cast<std::uint32_t>(rectangles.size() * 2));
    for (const Rectangle& r : rectangles) {
        const float uv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
        for (const auto& c : uv) {
            for (int i = 0; i < 3; ++i)
                w.WriteF32(r.centre[i] + (c[0] * 2 - 1) * r.t[i] * r.halfT + (c[1] * 2 - 1) * r.b[i] * r.halfB);
            w.WriteF32(0);
            for (float v : r.n) w.WriteF32(v);
            w.WriteF32(c[0]);
            w.WriteF32(c[1]);
            for (float v : r.t) w.WriteF32(v);
            for (float v : r.b) w.WriteF32(v);
        }
    }
    for (std::size_t face = 0; face < rectangles.size(); ++face)
        for (std::uint16_t i : {0, 1, 2, 0, 2, 3}) w.WriteU16(static_cast<std::uint16_t>(face * 4 + i));
    return w.Take();
}

// The six faces of a box of the given half sizes standing on y = 0, seen from outside (or, with
// `inside`, from within: the sky).
std::vector<Rectangle> BoxFaces(float hx, float hy, float hz, bool inside) {
    struct Face {
        float n[3], t[3], b[3];
    };
    const Face faces[6] = {
        {{0, 0, -1}, {1, 0, 0}, {0, -1, 0}},  {{0, 0, 1}, {-1, 0, 0}, {0, -1, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {{-1, 0, 0}, {0, 0, -1}, {0, -1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    };
    const float half[3] = {hx, hy, hz};
    std::vector<Rectangle> out;
    for (const Face& f : faces) {
        Rectangle r{};
        for (int i = 0; i < 3; ++i) {
            r.centre[i] = f.n[i] * half[i] + (i == 1 ? hy : 0.0f);
            // Seen from within, the normal turns round and the tangent with it, so that the
            // triangles stay clockwise for the viewer and the picture unmirrored.
            r.n[i] = inside ? -f.n[i] : f.n[i];
            r.t[i] = inside ? -f.t[i] : f.t[i];
            r.b[i] = f.b[i];
        }
        const float* extent = half;
        r.halfT = std::abs(f.t[0]) * extent[0] + std::abs(f.t[1]) * extent[1] + std::abs(f.t[2]) * extent[2];
        r.halfB = std::abs(f.b[0]) * extent[0] + std::abs(f.b[1]) * extent[1] + std::abs(f.b[2]) * extent[2];
        out.push_back(r);
    }
    return out;
}

// "Terrain1"'s model: a grid of the land's heights, 129 vertices a side over 6,400 units (the
// editor draws it at 0.92 of its size: each vertex takes the height of where it stands then), its
// texture repeating every 160 units, lit by the land's normals.
std::vector<std::uint8_t> MakeLandMesh() {
    constexpr int kSide = 129;
    constexpr float kExtent = 3200.0f, kStep = 2 * kExtent / (kSide - 1), kDrawnScale = 0.92f, kTile = 160.0f;
    const auto height = [](float x, float z) {
        return Zelta::SampleScene::LandHeightAt(x * kDrawnScale, z * kDrawnScale);
    };
    BinaryWriter w;
    w.WriteU32(kSide * kSide);
    w.WriteU32((kSide - 1) * (kSide - 1) * 2);
    for (int row = 0; row < kSide; ++row)
        for (int column = 0; column < kSide; ++column) {
            const float x = -kExtent + kStep * static_cast<float>(column),
                        z = -kExtent + kStep * static_cast<float>(row);
            const float dx = height(x + 1.0f, z) - height(x - 1.0f, z), dz = height(x, z + 1.0f) - height(x, z - 1.0f);
            const float length = std::sqrt(dx * dx + 4.0f + dz * dz);
            for (float f : {x, height(x, z), z, 0.0f, -dx / length, 2.0f / length, -dz / length, x / kTile, -z / kTile,
                            1.0f, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f})
                w.WriteF32(f);
        }
    // Each cell two triangles, wound as MakeStaticMesh winds a rectangle facing up.
    for (int row = 0; row + 1 < kSide; ++row)
        for (int column = 0; column + 1 < kSide; ++column) {
            const auto at = [&](int c, int r) { return static_cast<std::uint16_t>(r * kSide + c); };
            const std::uint16_t a = at(column, row), b = at(column, row + 1), c = at(column + 1, row + 1),
                                d = at(column + 1, row);
            for (std::uint16_t i : {a, b, c, a, c, d}) w.WriteU16(i);
        }
    return w.Take();
}

std::vector<std::uint8_t> MakeStaticMeshBox(float hx, float hy, float hz) {
    return MakeStaticMesh(BoxFaces(hx, hy, hz, false));
}

// The radar's one model, disc and blips alike: a flat disc of radius 0.18 in the x-y plane, facing
// -z (towards a camera looking along +z), its texture spread over the square round it. At the
// game's radar scale of 15 it is 2.7 units across the radar camera's view, out of the corner.
std::vector<std::uint8_t> MakeRadarDisc() {
    constexpr int kSides = 32;
    constexpr float kRadius = 0.18f;
    BinaryWriter w;
    w.WriteU32(kSides + 1);
    w.WriteU32(kSides);
    const auto vertex = [&](float x, float y) {
        for (float v : {x, y, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f}) w.WriteF32(v);
        w.WriteF32(0.5f + 0.5f * x / kRadius);
        w.WriteF32(0.5f - 0.5f * y / kRadius);
        for (float v : {1.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f}) w.WriteF32(v);
    };
    vertex(0.0f, 0.0f);
    for (int i = 0; i < kSides; ++i) {
        const double a = 2.0 * 3.14159265358979323846 * i / kSides;
        vertex(static_cast<float>(kRadius * std::cos(a)), static_cast<float>(kRadius * std::sin(a)));
    }
    // Clockwise as the camera sees it: each triangle goes from the centre to the later corner.
    for (int i = 0; i < kSides; ++i)
        for (int index : {0, 1 + (i + 1) % kSides, 1 + i}) w.WriteU16(static_cast<std::uint16_t>(index));
    return w.Take();
}

// A round picture of `size` texels: `inside(r)` (B, G, R, A) at r from the centre (0 to 1 at the
// edge), transparent outside.
std::vector<std::uint8_t> MakeRoundTga(std::uint16_t size, std::array<std::uint8_t, 4> (*inside)(double)) {
    std::vector<std::uint8_t> texels;
    for (int row = 0; row < size; ++row)
        for (int column = 0; column < size; ++column) {
            const double dx = (column + 0.5) / size * 2.0 - 1.0, dy = (row + 0.5) / size * 2.0 - 1.0;
            const double r = std::sqrt(dx * dx + dy * dy);
            const std::array<std::uint8_t, 4> bgra = r <= 1.0 ? inside(r) : std::array<std::uint8_t, 4>{0, 0, 0, 0};
            texels.insert(texels.end(), bgra.begin(), bgra.end());
        }
    return MakeTga(size, size, texels);
}

// A mottled 32-bit TGA of `size` (a power of two) round `bgra`: value noise of three octaves that
// tiles, each channel varied by up to `spread` either way.
std::vector<std::uint8_t> MakeMottledTga(std::uint16_t size, std::array<std::uint8_t, 4> bgra, int spread,
                                         std::uint32_t seed) {
    const auto lattice = [seed](int x, int y, int period) {
        std::uint32_t h = seed ^ static_cast<std::uint32_t>((x % period) * 73856093) ^
                          static_cast<std::uint32_t>((y % period) * 19349663);
        h ^= h >> 13;
        h *= 0x5bd1e995u;
        h ^= h >> 15;
        return static_cast<double>(h & 0xFFFF) / 65535.0 * 2.0 - 1.0;
    };
    const auto noise = [&](double u, double v, int period) {
        const int x = static_cast<int>(u), y = static_cast<int>(v);
        const double fx = u - x, fy = v - y;
        const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
        const double top = lattice(x, y, period) + (lattice(x + 1, y, period) - lattice(x, y, period)) * sx;
        const double bottom =
            lattice(x, y + 1, period) + (lattice(x + 1, y + 1, period) - lattice(x, y + 1, period)) * sx;
        return top + (bottom - top) * sy;
    };
    std::vector<std::uint8_t> texels;
    for (int row = 0; row < size; ++row)
        for (int column = 0; column < size; ++column) {
            double n = 0.0;
            for (int octave = 0, period = 4; octave < 3; ++octave, period *= 2)
                n += noise(static_cast<double>(column) * period / size, static_cast<double>(row) * period / size,
                           period) /
                     (1 << octave);
            n /= 1.75;
            for (int c = 0; c < 3; ++c)
                texels.push_back(static_cast<std::uint8_t>(std::clamp(bgra[c] + n * spread, 0.0, 255.0)));
            texels.push_back(bgra[3]);
        }
    return MakeTga(size, size, texels);
}

// A solid-colour 32-bit TGA (colour as B, G, R, A).
std::vector<std::uint8_t> MakeSolidTga(std::uint16_t size, std::array<std::uint8_t, 4> bgra) {
    std::vector<std::uint8_t> texels;
    for (int i = 0; i < size * size; ++i) texels.insert(texels.end(), bgra.begin(), bgra.end());
    return MakeTga(size, size, texels);
}

// The menus' text: a 256 x 256 atlas of 16 x 16 cells in code order, white glyphs of "Arial"
// (its metric twin) whose coverage is their alpha, tinted by `bgr`; and the advance of each code
// in 26ths of a cell. Glyphs are 14 texels high inside a clear border, so filtering never picks
// up a neighbour's ink. Codes the face cannot draw stay empty with no advance.
struct FontAtlas {
    std::vector<std::uint8_t> atlas, advances;
};

FontAtlas MakeFontAtlas(std::array<std::uint8_t, 3> bgr) {
    constexpr int kCell = 16, kSize = 256;
    FontAtlas out;
    std::vector<std::uint8_t> texels(kSize * kSize * 4, 0);
    out.advances.assign(256, 0);
    sys::gfx::FontRasterizer font;
    if (font.Open({L"Arial", kCell - 2})) {
        for (char32_t code = 32; code < 127; ++code) {
            const sys::gfx::GlyphInfo* glyph = font.Glyph(code);
            if (!glyph) continue;
            out.advances[code] = static_cast<std::uint8_t>(std::min(255, glyph->advance * 26 / kCell));
            // A blank glyph (the space) has no ink and may come before any page exists.
            if (glyph->width == 0 || glyph->height == 0 || glyph->page >= font.Pages().size()) continue;
            const sys::gfx::AtlasPage& page = font.Pages()[glyph->page];
            const int cellX = static_cast<int>(code % 16) * kCell, cellY = static_cast<int>(code / 16) * kCell;
            for (int y = 0; y < glyph->height; ++y)
                for (int x = 0; x < glyph->width; ++x) {
                    const int tx = cellX + 1 + glyph->left + x, ty = cellY + 1 + font.Ascent() - glyph->top + y;
                    if (tx <= cellX || tx >= cellX + kCell - 1 || ty <= cellY || ty >= cellY + kCell - 1) continue;
                    const std::uint8_t a = page.coverage[(glyph->y + y) * page.size + glyph->x + x];
                    std::uint8_t* t = &texels[(ty * kSize + tx) * 4];
                    t[0] = bgr[0];
                    t[1] = bgr[1];
                    t[2] = bgr[2];
                    t[3] = a;
                }
        }
    }
    out.atlas = MakeTga(kSize, kSize, texels);
    return out;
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
    // The same flat normal as a TGA: the texture of the game's support blocker material.
    {
        std::vector<std::uint8_t> texels;
        for (int i = 0; i < 4 * 4; ++i) texels.insert(texels.end(), {255, 128, 128, 255});
        ok &= WriteIfChanged(data / "Textures" / "blank_normal.tga", MakeTga(4, 4, texels));
        // The model import's normal map for materials without one.
        ok &= WriteIfChanged(data / "Textures" / "BlankNormal.tga", MakeTga(4, 4, texels));
    }
    // Where the mesh pane's file dialogs open: mesh lists and instance files the user brings.
    for (const char* folder : {"Mesh Lists", "Instances"}) {
        std::error_code ec;
        fs::create_directories(data / folder, ec);
        ok &= !ec;
    }
    // The model import's diffuse map for materials without one.
    ok &= WriteIfChanged(data / "Textures" / "White.dds", MakeDdsArgb(4, 4, std::vector<std::uint8_t>(4 * 4 * 4, 255)));
    // The plain white texture of the light markers' material.
    ok &= WriteIfChanged(data / "Textures" / "white.tga", MakeTga(4, 4, std::vector<std::uint8_t>(4 * 4 * 4, 255)));
    // Only its size matters: the resolution of each imposter picture.
    ok &= WriteIfChanged(data / "Textures" / "ImposterSize.tga",
                         MakeTga(128, 128, std::vector<std::uint8_t>(128 * 128 * 4, 0)));
    ok &= WriteIfChanged(data / "Models" / "Bones" / "Guest.bnm", MakeBonesMesh());
    ok &= WriteIfChanged(data / "Models" / "Bones" / "GuestSway.ban", MakeBonesAnimation());
    ok &= WriteIfChanged(data / "Models" / "Static" / "Crate.stm", MakeStaticMeshBox(0.5f, 0.5f, 0.5f));
    // The play mode's arrows: a tall marker post and a block to knock over.
    ok &= WriteIfChanged(data / "Models" / "Static" / "ArrowObjective.stm", MakeStaticMeshBox(0.5f, 2.0f, 0.5f));
    ok &= WriteIfChanged(data / "Models" / "Static" / "DestructibleObjective.stm", MakeStaticMeshBox(1.0f, 1.0f, 1.0f));
    // The Kids theme's collectables: a coin-flat token, a ticket, a balloon, gems and the large
    // stunt gem, and the glow box round each, all large enough to be seen from the glider.
    ok &= WriteIfChanged(data / "Models" / "Static" / "TokenGem.stm", MakeStaticMeshBox(2.0f, 3.0f, 2.0f));
    ok &= WriteIfChanged(data / "Models" / "Static" / "TokenTicket.stm", MakeStaticMeshBox(3.0f, 2.0f, 0.4f));
    ok &= WriteIfChanged(data / "Models" / "Static" / "TokenBalloon.stm", MakeStaticMeshBox(2.5f, 3.0f, 2.5f));
    ok &= WriteIfChanged(data / "Models" / "Static" / "TokenStuntGem.stm", MakeStaticMeshBox(4.0f, 6.0f, 4.0f));
    ok &= WriteIfChanged(data / "Models" / "Static" / "TokenGlow.stm", MakeStaticMeshBox(4.5f, 4.5f, 4.5f));
    // The tokens' and the Kids rides' plain colours, and the rides' part models.
    {
        namespace Sample = Zelta::SampleScene;
        const auto solid = [](Sample::Bgr colour) {
            std::vector<std::uint8_t> texels;
            for (int i = 0; i < 4 * 4; ++i) texels.insert(texels.end(), {colour.b, colour.g, colour.r, 255});
            return MakeTga(4, 4, texels);
        };
        for (const Sample::TokenModel& token : Sample::kKidsLevelTokens)
            ok &= WriteIfChanged(data / DataRelative(token.texture), solid(token.colour));
        for (const Sample::RidePart& part : Sample::KidsLevelRideParts()) {
            ok &= WriteIfChanged(data / DataRelative(part.texture), solid(part.colour));
            for (const Sample::RideElement& element : part.elements) {
                std::vector<datagen::Box> boxes;
                for (const Sample::RideBox& box : element.boxes)
                    boxes.push_back({{box.min.x, box.min.y, box.min.z}, {box.max.x, box.max.y, box.max.z}});
                ok &= WriteIfChanged(data / DataRelative(element.model), datagen::Boxes(boxes));
            }
        }
    }
    // The openings train's car: a box as wide as the track and four units long.
    ok &= WriteIfChanged(data / "Models" / "Static" / "OpeningsCar.stm", MakeStaticMeshBox(1.0f, 0.75f, 2.0f));
    // The game's support blocker: a box one unit on each side, scaled to what it blocks.
    ok &= WriteIfChanged(data / "Models" / "BoxUnit.stm", MakeStaticMeshBox(0.5f, 0.5f, 0.5f));

    // The sample scenes' ground: a 33 x 33 height map (a hill in the middle, grey levels as
    // heights), its two further images and the twelve layer textures, in the terrain's sampler
    // order: grass, dirt (each a diffuse map, a bump map and two mix-ins) and cliff (diffuse and
    // bump), then the colour mask and the detail mask. Mottled, so that the layers can be told
    // apart and the light on the slopes seen.
    {
        const int size = Zelta::SampleScene::kHillGrid;
        std::vector<std::uint8_t> texels;
        for (int row = 0; row < size; ++row)
            for (int column = 0; column < size; ++column) {
                const std::uint8_t v = Zelta::SampleScene::HillGrey(column, row);
                texels.insert(texels.end(), {v, v, v, 255});
            }
        ok &= WriteIfChanged(data / "Textures" / "Terrain" / "Heightmap.tga", MakeTga(size, size, texels));
        ok &= WriteIfChanged(data / "Textures" / "Terrain" / "Mask.tga", MakeSolidTga(size, {0, 0, 255, 255}));
        ok &= WriteIfChanged(data / "Textures" / "Terrain" / "Colour.tga", MakeSolidTga(size, {128, 128, 128, 255}));
        constexpr std::array<std::uint8_t, 4> kBump{255, 128, 128, 255}, kGrey{128, 128, 128, 255};
        const struct {
            std::array<std::uint8_t, 4> bgra;
            int spread;
        } layers[12] = {{{45, 125, 70, 255}, 30}, {kBump, 24}, {kGrey, 24}, {kGrey, 16},   // grass
                        {{55, 90, 125, 255}, 30}, {kBump, 24}, {kGrey, 24}, {kGrey, 16},   // dirt
                        {{110, 115, 120, 255}, 40}, {kBump, 40},                          // cliff
                        {kGrey, 12}, {kGrey, 20}};                                        // masks
        for (int i = 0; i < 12; ++i) {
            const std::string name = "Ground" + std::string(i < 9 ? "0" : "") + std::to_string(i + 1) + ".tga";
            ok &= WriteIfChanged(data / "Textures" / "Terrain" / name,
                                 MakeMottledTga(64, layers[i].bgra, layers[i].spread, 0x9E3779B9u * (i + 1)));
        }
    }
    // The substitute of a terrain texture that is not drawn.
    {
        std::vector<std::uint8_t> texels;
        for (int i = 0; i < 4 * 4; ++i) texels.insert(texels.end(), {128, 128, 128, 255});
        ok &= WriteIfChanged(data / "Textures" / "dummy.dds", MakeDdsArgb(4, 4, texels));
    }
    // The sky: six sides of a unit box seen from within (the scene scales it up), a dome model
    // (a large box round the origin) and their textures, one colour each.
    {
        const std::vector<Rectangle> sides = BoxFaces(0.5f, 0.5f, 0.5f, true);
        // Faces in BoxFaces order: -z, +z, +x, -x, top, bottom.
        const struct {
            const char* file;
            int face;
        } skybox[] = {{"Skybox_Side01.stm", 0}, {"Skybox_Side02.stm", 2}, {"Skybox_Side03.stm", 1},
                      {"Skybox_Side04.stm", 3}, {"Skybox_Top.stm", 4},    {"Skybox_Bottom.stm", 5}};
        for (const auto& s : skybox)
            ok &= WriteIfChanged(data / "Common" / "Models" / s.file, MakeStaticMesh({sides[s.face]}));
        ok &= WriteIfChanged(data / "Models" / "s1_sky.stm",
                             MakeStaticMesh(BoxFaces(20000.0f, 10000.0f, 20000.0f, true)));
        const struct {
            const char* file;
            std::array<std::uint8_t, 4> bgra;
        } skies[] = {{"side1.tga", {230, 180, 120, 255}}, {"side2.tga", {230, 180, 120, 255}},
                     {"side3.tga", {230, 180, 120, 255}}, {"side4.tga", {230, 180, 120, 255}},
                     {"top.tga", {240, 200, 150, 255}},   {"bottom.tga", {120, 120, 120, 255}}};
        for (const auto& sky : skies)
            ok &= WriteIfChanged(data / "Textures" / "Skies" / sky.file, MakeSolidTga(4, sky.bgra));
        std::vector<std::uint8_t> dome;
        for (int i = 0; i < 4 * 4; ++i) dome.insert(dome.end(), {200, 120, 60, 255});
        ok &= WriteIfChanged(data / "Textures" / "Skies" / "sky02.dds", MakeDdsArgb(4, 4, dome));
    }
    // The editor's default terrain "Terrain1": the land round the park's height-map terrain (the
    // sample scene's LandHeightAt: a lake, the rise to the default path and hills), a step
    // below the height map's lowest ground near it so that it never covers the park's edges, and
    // stand-ins for those of its twelve textures not made above (green ground, grey rock, neutral
    // bumps).
    {
        ok &= WriteIfChanged(data / "Models" / "TerrainExpansion2.stm", MakeLandMesh());
        const std::array<std::uint8_t, 4> grass{40, 140, 60, 255}, rock{110, 115, 120, 255}, bump{255, 128, 128, 255};
        const struct {
            const char* path;
            std::array<std::uint8_t, 4> bgra;
        } tgas[] = {{"Ground/ggfol.tga", grass},           {"Ground/grass_90.tga", grass},
                    {"Ground/RM/CSM/rockbump.tga", bump},  {"Ground/RM/CSM/rockbump_b.tga", bump},
                    {"Ground/Cliff2/Cliff2_64.tga", rock}, {"Ground/Cliff2/Cliff2_64_bump.tga", bump}};
        for (const auto& t : tgas) ok &= WriteIfChanged(data / "Textures" / t.path, MakeSolidTga(4, t.bgra));
        // The land's own ground, mottled so that its slopes and distance can be seen.
        ok &= WriteIfChanged(data / "Textures" / "Ground" / "grass.tga",
                             MakeMottledTga(64, {12, 128, 78, 255}, 14, 0x2545F491u));
        const struct {
            const char* path;
            std::array<std::uint8_t, 4> bgra;
        } ddss[] = {{"Ground/dirt_grayrocky.dds", rock},
                    {"Ground/dirt_grayrocky-mossy.dds", rock},
                    {"Ground/terrain_33.dds", grass},
                    {"Ground/grime_scrrng.dds", rock}};
        for (const auto& t : ddss) {
            std::vector<std::uint8_t> texels;
            for (int i = 0; i < 4 * 4; ++i) texels.insert(texels.end(), t.bgra.begin(), t.bgra.end());
            ok &= WriteIfChanged(data / "Textures" / t.path, MakeDdsArgb(4, 4, texels));
        }
    }
    // Stand-ins for the station's light-mapped colour and normal maps in each theme's folder (the
    // materials share some, each file is written once).
    for (const char* theme : {"Tropical", "Kids", "Boardwalk"}) {
        const std::array<std::uint8_t, 4> colour{150, 150, 150, 255}, normal{255, 128, 128, 255};
        const char* colours[] = {"walkwayb",    "walkwayc",   "tsarch",      "tsbrick",   "tscontrol",
                                 "tsexrails",   "tsflrlattice", "tsasphalt", "tsconc",    "tsrailing",
                                 "tstrains",    "tsstripes",  "tssideconc",  "tsturnstile", "tswd",
                                 "tsshedwd",    "tsybstripe", "tsbenchwd",   "tslightbtm", "tsmisc"};
        const fs::path textures = data / theme / "Textures";
        for (const char* name : colours) {
            ok &= WriteIfChanged(textures / (std::string(name) + ".tga"), MakeSolidTga(4, colour));
            // The control panel and the floor lattice use the shared flat normal map.
            if (std::string_view(name) != "tscontrol" && std::string_view(name) != "tsflrlattice")
                ok &= WriteIfChanged(textures / (std::string(name) + "n.tga"), MakeSolidTga(4, normal));
        }
        ok &= WriteIfChanged(textures / "TSStucco.tga", MakeSolidTga(4, colour));
        ok &= WriteIfChanged(textures / "TSStuccoN.tga", MakeSolidTga(4, normal));
    }
    // The eight path models, templates of the path, fence and wall coasters: object files with a
    // train block and nothing else (no picture, no entries, every list empty).
    {
        const struct {
            const char* file;
            const wchar_t* name;
            std::int32_t partFlags;
            std::int32_t wallStyle;
        } models[] = {{"Path.cvntrn", L"Path", 0x1, 0},           {"PathFence.cvntrn", L"Path Fence", 0x7, 0},
                      {"PathSW.cvntrn", L"Path Sidewalk", 0x19, 0}, {"PathFenceSW.cvntrn", L"Path Fence Sidewalk", 0x1F, 0},
                      {"Fence.cvntrn", L"Fence", 0x6, 0},          {"Fence2.cvntrn", L"Fence 2", 0x6, 0},
                      {"Wall.cvntrn", L"Wall", 0x6, 1},            {"Wall2.cvntrn", L"Wall 2", 0x6, 1}};
        for (const auto& m : models) {
            Zelta::zeCoasterSettings settings;
            settings.m_TrackStyle = -1;
            settings.m_PathSettings.m_PartFlags = m.partFlags;
            settings.m_PathSettings.m_WallStyle = m.wallStyle;
            ok &= WriteIfChanged(data / "Models" / m.file, Zelta::SampleScene::TrainFileWithoutModels(m.name, settings));
        }
    }
    // The sample scene's model: a tower of one unit by three.
    ok &= WriteIfChanged(data / "Models" / "Static" / "Tower.stm", MakeStaticMeshBox(0.5f, 1.5f, 0.5f));
    // The water's bump frames and its Fresnel curve (also compiled in as a resource).
    for (int n = 0; n < zelta::tools::kWaterBumpFrames; ++n)
        ok &= WriteIfChanged(data / "Textures" / "BumpData" / (std::to_string(n) + ".bum"),
                             zelta::tools::MakeWaterBumpFrame(n));
    ok &= WriteIfChanged(data / "Textures" / "Fresnel.dds", zelta::tools::MakeFresnelDds());
    // The menus' text and page panels (data/GameMenu names them): white and gold glyphs, one
    // advance table, and a dark blue translucent panel behind each page.
    {
        const FontAtlas white = MakeFontAtlas({255, 255, 255}), gold = MakeFontAtlas({40, 200, 255}),
                        grey = MakeFontAtlas({140, 140, 140});
        ok &= WriteIfChanged(data / "GameMenu" / "Fonts" / "Arial.tga", white.atlas);
        ok &= WriteIfChanged(data / "GameMenu" / "Fonts" / "ArialGrey.tga", grey.atlas);
        ok &= WriteIfChanged(data / "GameMenu" / "Fonts" / "Arial.dat", white.advances);
        ok &= WriteIfChanged(data / "GameMenu" / "Fonts" / "Points.tga", gold.atlas);
        ok &= WriteIfChanged(data / "Common" / "Textures" / "Font.tga", white.atlas);
        ok &= WriteIfChanged(data / "Common" / "Textures" / "TrebuchetData.dat", white.advances);
        for (const char* panel :
             {"InstructionsReplay/InstructionsReplayBG.tga", "MaxSupport/MaxSupportBG.tga", "MaxTrack/MaxTrackBG.tga",
              "RacingGoal/RacingGoal6BG.tga", "RacingMaxG/RacingMaxGBG.tga", "Replay/ReplayBG.tga",
              "Report/ReportBG.tga", "Pause/PauseBG.tga", "Stages/StagesBG.tga"})
            ok &= WriteIfChanged(data / "GameMenu" / panel, MakeSolidTga(16, {110, 50, 20, 220}));
        // The main menu's panels, a deep green so that a picture tells them from the game's pages.
        for (const char* panel : {"Main/MainBG.tga", "Help/HelpBG.tga", "Quit/QuitBG.tga", "Credits/CreditsBG.tga"})
            ok &= WriteIfChanged(data / "MainMenu" / panel, MakeSolidTga(16, {40, 90, 20, 220}));
        // The pause page's two buttons, a face per state with a light rim: slate by default, then
        // each its own colour when highlighted and when selected, so a picture shows which is which.
        // A locked stage's row is dark with a dim rim.
        const struct {
            const char* file;
            std::array<std::uint8_t, 4> bgra, rim;
        } faces[] = {{"Pause/ResumeDefault.tga", {90, 60, 40, 255}, {230, 230, 230, 255}},
                     {"Pause/ResumeHighlighted.tga", {40, 190, 40, 255}, {230, 230, 230, 255}},
                     {"Pause/ResumeSelected.tga", {40, 220, 230, 255}, {230, 230, 230, 255}},
                     {"Pause/QuitDefault.tga", {90, 60, 40, 255}, {230, 230, 230, 255}},
                     {"Pause/QuitHighlighted.tga", {30, 80, 220, 255}, {230, 230, 230, 255}},
                     {"Pause/QuitSelected.tga", {200, 40, 200, 255}, {230, 230, 230, 255}},
                     {"Stages/StageLocked.tga", {45, 40, 40, 255}, {100, 100, 100, 255}}};
        for (const auto& face : faces) {
            constexpr int kW = 64, kH = 16;
            std::vector<std::uint8_t> texels;
            for (int row = 0; row < kH; ++row)
                for (int column = 0; column < kW; ++column) {
                    const bool rim = row == 0 || row == kH - 1 || column == 0 || column == kW - 1;
                    const std::array<std::uint8_t, 4>& bgra = rim ? face.rim : face.bgra;
                    texels.insert(texels.end(), bgra.begin(), bgra.end());
                }
            ok &= WriteIfChanged(data / "GameMenu" / face.file, MakeTga(kW, kH, texels));
        }
    }
    // The heads-up radar: its disc model, the disc picture (dark green, a light rim) and the two
    // blip pictures, white dots the radar tints red and green.
    ok &= WriteIfChanged(data / "Common" / "Models" / "hud_radar_enemy.stm", MakeRadarDisc());
    ok &= WriteIfChanged(data / "HUD" / "Textures" / "radar.tga", MakeRoundTga(64, [](double r) {
                             return r > 0.92 ? std::array<std::uint8_t, 4>{120, 230, 120, 255}
                                             : std::array<std::uint8_t, 4>{30, 90, 20, 200};
                         }));
    for (const char* blip : {"hud_radar_enemy_1.tga", "hud_radar_friendly_1.tga"})
        ok &= WriteIfChanged(data / "Common" / "Textures" / blip, MakeRoundTga(16, [](double) {
                                 return std::array<std::uint8_t, 4>{255, 255, 255, 255};
                             }));
    // The score picture some rides make when their stage loads: a gold coin with a darker rim.
    ok &= WriteIfChanged(data / "Common" / "Textures" / "500Points.tga", MakeRoundTga(32, [](double r) {
                             return r > 0.8 ? std::array<std::uint8_t, 4>{20, 140, 200, 255}
                                            : std::array<std::uint8_t, 4>{40, 200, 250, 255};
                         }));
    ok &= WriteTrackLookData(data, {MakeDdsArgb, WriteIfChanged});
    ok &= WriteMaterialData(data, {MakeDdsArgb, WriteIfChanged});
    ok &= WriteEngineTrackData(data, WriteIfChanged);
    ok &= WriteSoundData(data, WriteIfChanged);
    ok &= WritePlayData(data, WriteIfChanged);
    ok &= WriteParkData(data, WriteIfChanged);
    // The trains' models and pictures, before the library items that embed the pictures.
    ok &= WriteTrainModels(data, {MakeDdsArgb, WriteIfChanged, MakeTga});
    ok &= WriteLibraryPieceFiles(data, {MakeDdsArgb, WriteIfChanged, MakeTga});
    ok &= WriteLibraryData(data, WriteIfChanged);
    ok &= WriteTreeData(data, {MakeDdsArgb, WriteIfChanged, MakeTga});
    ok &= WriteCoasterTrackFiles(data, WriteIfChanged);
    ok &= WriteCoasterTrackThumbnails(data, {MakeDdsArgb, WriteIfChanged});
    // The catalogues' models, textures, terrain images and thumbnails (data/Stations, Paths,
    // Trees, Hedges, Terrains name them; the trees' pictures are WriteTreeData's). Each thumbnail
    // is a colour of its own, so that a palette read back shows which item stands where.
    {
        const auto box = [](float hx, float hy, float hz, float x, float z) {
            std::vector<Rectangle> faces = BoxFaces(hx, hy, hz, false);
            for (Rectangle& r : faces) {
                r.centre[0] += x;
                r.centre[2] += z;
            }
            return MakeStaticMesh(faces);
        };
        const fs::path stations = data / "Models" / "Stations", paths = data / "Models" / "Paths";
        ok &= WriteIfChanged(stations / "Platform.stm", box(12.0f, 1.0f, 40.0f, 0, 0));
        ok &= WriteIfChanged(stations / "Roof.stm", box(12.0f, 0.5f, 40.0f, 0, 0));
        ok &= WriteIfChanged(stations / "Booth.stm", box(4.0f, 4.0f, 4.0f, 0, 0));
        ok &= WriteIfChanged(paths / "BenchLeft.stm", box(2.0f, 1.0f, 5.0f, -14.0f, 0));
        ok &= WriteIfChanged(paths / "BenchRight.stm", box(2.0f, 1.0f, 5.0f, 14.0f, 0));
        ok &= WriteIfChanged(paths / "Slab.stm", box(16.0f, 0.25f, 16.0f, 0, 0));
        ok &= WriteIfChanged(paths / "Lamp.stm", box(0.5f, 8.0f, 0.5f, 0, 0));
        const struct {
            const char* folder;
            const char* file;
            std::array<std::uint8_t, 4> bgra;
        } textures[] = {
            {"Stations", "Platform.tga", {60, 90, 140, 255}}, {"Stations", "Roof.tga", {40, 40, 170, 255}},
            {"Stations", "Booth.tga", {200, 200, 60, 255}},   {"Paths", "Bench.tga", {30, 80, 120, 255}},
            {"Paths", "Slab.tga", {170, 170, 170, 255}},      {"Paths", "Lamp.tga", {50, 50, 50, 255}},
        };
        for (const auto& t : textures)
            ok &= WriteIfChanged(data / "Textures" / t.folder / t.file, MakeSolidTga(4, t.bgra));
        // Terrain stamps: a round hill and a flat-topped mound, grey levels as heights.
        for (const auto& [file, plateau] : {std::pair{"Hill.tga", 0.0}, std::pair{"Mound.tga", 0.6}}) {
            const int size = 32;
            std::vector<std::uint8_t> texels;
            for (int row = 0; row < size; ++row)
                for (int column = 0; column < size; ++column) {
                    const double dx = (column - 15.5) / 16.0, dz = (row - 15.5) / 16.0;
                    const double h = std::min(1.0 - plateau, std::max(0.0, 1.0 - (dx * dx + dz * dz)));
                    const auto v = static_cast<std::uint8_t>(255.0 * h / (1.0 - plateau) + 0.5);
                    texels.insert(texels.end(), {v, v, v, 255});
                }
            ok &= WriteIfChanged(data / "Textures" / "TerrainItems" / file, MakeTga(size, size, texels));
        }
        const struct {
            const char* path;
            std::array<std::uint8_t, 4> bgra;
        } thumbnails[] = {
            {"Stations/Station1.tga", {0, 0, 255, 255}},   {"Stations/Station2.tga", {0, 255, 0, 255}},
            {"Paths/00.tga", {255, 0, 0, 255}},            {"Paths/01.tga", {0, 255, 255, 255}},
            {"Paths/02.tga", {255, 0, 255, 255}},          {"Paths/03.tga", {255, 255, 0, 255}},
            {"Paths/04.tga", {0, 0, 128, 255}},            {"Paths/05.tga", {0, 128, 0, 255}},
            {"Paths/06.tga", {128, 0, 0, 255}},            {"Paths/07.tga", {0, 128, 128, 255}},
            {"Paths/08.tga", {128, 0, 128, 255}},          {"Paths/09.tga", {128, 128, 0, 255}},
            {"Paths/10.tga", {0, 64, 255, 255}},           {"Paths/11.tga", {255, 64, 0, 255}},
            {"Paths/12.tga", {64, 255, 0, 255}},           {"Paths/13.tga", {0, 255, 64, 255}},
            {"Paths/14.tga", {64, 0, 255, 255}},
            {"Terrains/Hill.tga", {0, 64, 192, 255}},      {"Terrains/Mound.tga", {192, 0, 64, 255}},
            {"Terrains/Smooth.tga", {64, 160, 64, 255}},
        };
        for (const auto& t : thumbnails) ok &= WriteIfChanged(data / "Thumbnails" / t.path, MakeSolidTga(64, t.bgra));
    }
    // The "Track" and "Support" palettes' pictures: 64 x 64, each a colour of its own (B, G, R, A).
    {
        const auto solid = [](std::uint8_t b, std::uint8_t g, std::uint8_t r) {
            std::vector<std::uint8_t> texels;
            texels.reserve(64 * 64 * 4);
            for (int i = 0; i < 64 * 64; ++i) texels.insert(texels.end(), {b, g, r, 255});
            return MakeDdsArgb(64, 64, texels);
        };
        for (int k : {0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}) {
            const std::string name = "s1_i_" + std::to_string(k) + ".dds";
            ok &= WriteIfChanged(data / "Common" / "Track" / name,
                                 solid(static_cast<std::uint8_t>(40 + 10 * k), static_cast<std::uint8_t>(200 - 8 * k), 30));
        }
        for (int k : {1, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}) {
            const std::string name = "sup_i_" + std::to_string(k) + ".dds";
            ok &= WriteIfChanged(data / "Common" / "Support" / name,
                                 solid(30, static_cast<std::uint8_t>(60 + 8 * k), static_cast<std::uint8_t>(230 - 9 * k)));
        }
    }
    // The Park Library's sample parks come last: the editor's game builds them from what is above.
    ok = ok && WriteSampleParks(data, WriteIfChanged);
    return ok ? 0 : 1;
}
