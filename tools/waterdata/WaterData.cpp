/*
 * Computes two water textures in memory from formulas, with no input files and no state kept
 * between calls. Both builders append bytes in storage order to a vector they return, so the order
 * of the pushes is the file layout.
 */
#include "WaterData.h"

#include <algorithm>
#include <cmath>

namespace zelta::tools {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// Low byte first whatever the host's byte order: 124 becomes 7C 00 00 00.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Scaling by 127 keeps the range symmetric: -1.0 gives -127, stored as 0x81, and -128 never
// occurs.
std::uint8_t SignedByte(double v) {
    const long q = std::lround(std::clamp(v, -1.0, 1.0) * 127.0);
    return static_cast<std::uint8_t>(static_cast<std::int8_t>(q));
}

}  // namespace

std::vector<std::uint8_t> MakeWaterBumpFrame(int n) {
    // Three travelling waves that tile the map; each repeats after the 17 frames.
    struct Wave {
        int kx, ky, speed;
        double amplitude;
    };
    // Whole kx and ky make the edges tile, and whole speeds close the loop, since n = 17 adds full
    // turns. With these values |du| stays within 0.27 + 0.07 + 0.2 = 0.54, so the clamp never cuts
    // in.
    const Wave waves[] = {{3, 1, 1, 0.45}, {-1, 4, 2, 0.35}, {5, -3, 3, 0.2}};
    const double phase = kTwoPi * n / kWaterBumpFrames;
    std::vector<std::uint8_t> out;
    out.reserve((128 * 128 + 64 * 64 + 32 * 32) * 2);
    for (int level = 0; level < 3; ++level) {
        const int side = 128 >> level;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                // Each level samples the waves afresh at its own spacing instead of averaging the
                // larger one.
                const double u = static_cast<double>(x) / side, v = static_cast<double>(y) / side;
                double du = 0.0, dv = 0.0;
                for (const Wave& w : waves) {
                    // The slope of amplitude * sin(2 pi (kx u + ky v) - speed * phase).
                    const double c = std::cos(kTwoPi * (w.kx * u + w.ky * v) - w.speed * phase);
                    du += w.amplitude * c * w.kx / 5.0;
                    dv += w.amplitude * c * w.ky / 5.0;
                }
                out.push_back(SignedByte(du));
                out.push_back(SignedByte(dv));
            }
    }
    return out;
}

std::vector<std::uint8_t> MakeFresnelDds() {
    const std::uint32_t size = 256;
    std::vector<std::uint8_t> out;
    out.insert(out.end(), {'D', 'D', 'S', ' '});
    // The header after the magic must total 124 bytes, here 31 Put32 values.
    Put32(out, 124);
    Put32(out, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000);
    Put32(out, size);
    Put32(out, size);
    Put32(out, size * 4);
    Put32(out, 0);
    Put32(out, 0);
    for (int i = 0; i < 11; ++i) Put32(out, 0);
    Put32(out, 32);
    // RGB plus alpha flags, matching the four masks below.
    Put32(out, 0x41);
    Put32(out, 0);
    Put32(out, 32);
    Put32(out, 0x00FF0000);
    Put32(out, 0x0000FF00);
    Put32(out, 0x000000FF);
    Put32(out, 0xFF000000);
    Put32(out, 0x1000);
    for (int i = 0; i < 4; ++i) Put32(out, 0);
    // Schlick's curve for water (reflectance 0.02 head-on), by the cosine along x.
    for (std::uint32_t y = 0; y < size; ++y)
        for (std::uint32_t x = 0; x < size; ++x) {
            // Dividing by size - 1 lets the last column reach exactly 1: x = 0 stores 255, x = 255
            // stores 5.
            const double cosine = static_cast<double>(x) / (size - 1);
            const double f = 0.02 + 0.98 * std::pow(1.0 - cosine, 5.0);
            const auto b = static_cast<std::uint8_t>(std::lround(f * 255.0));
            out.insert(out.end(), {b, b, b, b});
        }
    return out;
}

}  // namespace zelta::tools
