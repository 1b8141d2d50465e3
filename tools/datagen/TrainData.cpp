/*
 * Turns the sample trains' descriptions into bytes in memory and passes them to the caller's
 * writers: first a box for each part model, then each train's car textures and its picture.
 * Pictures are painted texel by texel into a small canvas, later strokes covering earlier ones,
 * and encoded as TGA. One success flag runs through the whole sequence, so the first failure stops
 * all later work.
 */
#include "TrainData.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/samplescene/SampleScene.h"

namespace fs = std::filesystem;
using namespace datagen;

// Backslashes become forward slashes because some platforms treat a backslash as an ordinary file
// name character, not a separator.
fs::path DataRelative(const std::wstring& path) {
    std::wstring slashed = path;
    std::replace(slashed.begin(), slashed.end(), L'\\', L'/');
    return fs::path(slashed);
}

namespace {

struct Picture {
    static constexpr int kSize = 64;
    std::vector<std::uint8_t> bgra = std::vector<std::uint8_t>(kSize * kSize * 4, 0);
    void Set(int x, int y, const Bgra& c) {
        // Clipping here lets Fill take rectangles that run past the edge.
        if (x < 0 || y < 0 || x >= kSize || y >= kSize) return;
        std::copy(c.begin(), c.end(), bgra.begin() + (y * kSize + x) * 4);
    }
    void Fill(int x0, int y0, int x1, int y1, const Bgra& c) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) Set(x, y, c);
    }
};

Bgra FromColour(const std::array<std::uint8_t, 4>& rgb) { return Rgb(rgb[0], rgb[1], rgb[2]); }
// Fractions are cut, not rounded: 0.5 gives 127.
Bgra FromColour(const Zelta::Vec4& c) {
    return Rgb(static_cast<int>(c.x * 255.0f), static_cast<int>(c.y * 255.0f), static_cast<int>(c.z * 255.0f));
}

// The item's picture: sky over grass, the track climbing a hill in its rail colour on ties and
// supports, and the train's cars on its flat stretch in their body colour.
std::vector<std::uint8_t> Thumbnail(const Zelta::SampleScene::SampleTrain& train, const DataWriters& w) {
    Picture p;
    for (int y = 0; y < Picture::kSize; ++y)
        p.Fill(0, y, Picture::kSize, y + 1, y < 44 ? Rgb(110 + y, 160 + y, 235) : Rgb(60, 150, 60));
    const Bgra rail = FromColour(train.rail), tie = FromColour(train.tie), support = FromColour(train.support);
    // Flat at row 38 up to x = 30, then half a sine wave: the peak at x = 47 is row 12.
    const auto trackY = [](int x) {
        return x < 30 ? 38 : static_cast<int>(38.0 - 26.0 * std::sin((x - 30) / 34.0 * 3.14159265));
    };
    // Supports, ties, then rail: a tie overwrites the top texel of its support.
    for (int x = 2; x < 62; ++x) {
        const int y = trackY(x);
        if (x % 6 == 0) p.Fill(x, y + 2, x + 1, 44, support);
        if (x % 3 == 0) p.Fill(x, y + 1, x + 1, y + 3, tie);
        p.Fill(x, y - 1, x + 1, y + 1, rail);
    }
    // Needs at least one car with at least one part.
    const Bgra body = FromColour(train.cars.front().parts.front().colour);
    for (int car = 0; car < 3; ++car) {
        // The last car ends at x = 26, still on the flat stretch, and its bottom row 36 rests on
        // the rail's top row 37.
        const int x0 = 4 + car * 8;
        p.Fill(x0, 31, x0 + 7, 37, body);
        p.Fill(x0 + 1, 29, x0 + 3, 31, Rgb(40, 40, 45));
        p.Fill(x0 + 4, 29, x0 + 6, 31, Rgb(40, 40, 45));
    }
    return w.tga(Picture::kSize, Picture::kSize, p.bgra);
}

}  // namespace

bool WriteTrainModels(const fs::path& data, const DataWriters& w) {
    namespace Sample = Zelta::SampleScene;
    // Without a TGA writer nothing is written, and Thumbnail never calls a null pointer.
    bool ok = w.tga != nullptr;
    for (const Sample::TrainPartModel& model : Sample::TrainPartModels()) {
        const Zelta::Vec3 h = model.half;
        ok = ok && w.write(data / DataRelative(model.file), Boxes({{{-h.x, -h.y, -h.z}, {h.x, h.y, h.z}}}));
    }
    for (const Sample::SampleTrain& train : Sample::SampleTrains()) {
        // Light textures, so that each part's colour shows: painted steel, or timber on the
        // wooden coaster's cars.
        const TexelFunction texels = train.trackStyle == 6 ? Wood(Rgb(250, 235, 210)) : Steel(Rgb(240, 240, 245));
        for (const Sample::CarModel& car : train.cars)
            ok = ok && w.write(data / DataRelative(car.texture), w.dds(kTexelSize, kTexelSize, Texels(texels)));
        ok = ok && w.write(data / DataRelative(train.thumbnail), Thumbnail(train, w));
    }
    return ok;
}
