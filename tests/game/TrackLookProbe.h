#pragma once
// Drawing the track's look on the off-screen device: a probe camera, full ambient light without
// a sun (so a pixel shows its texture's colour), a frame of given instances and the pixel a
// world point falls on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/EventBits.h"
#include "engine/core/Instance.h"
#include "engine/core/RenderStateManager.h"
#include "engine/mesh/MeshManager.h"
#include "sys/gfx/TextureLoader.h"
#include "tests/game/ProbeFrame.h"
#include "tests/game/TrackLookFixture.h"
#include "tests/sys/gfx/OffscreenTarget.h"

namespace tracklook {

struct Rgb {
    int r, g, b;
};
inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

class TrackLookProbeTest : public TrackLookTest<Zelta::testing::MaterialGLTest> {
protected:
    static constexpr std::uint32_t kSize = Zelta::testing::MaterialGLTest::kSize;

    // The probe camera at `eye` looking at `target`, made current, with the light as said above.
    void Look(const Zelta::Vec3& eye, const Zelta::Vec3& target, const Zelta::Vec3& up = {0, 1, 0}, float fov = 1.0f) {
        probe::LookAt(eye, target, up, fov, view, projection);
    }

    // One frame of the instances on a black ground, read back.
    std::vector<std::uint32_t> Frame(const std::vector<Zelta::zeIInstance*>& instances) {
        return probe::DrawInstances(device, instances);
    }

    // Keeps the last frame as a PNG among the test outputs (beside where the test began, since it
    // works in a folder of its own that goes with it).
    void Save(const std::string& name) {
        std::filesystem::path outputs =
            (previousCurrent.empty() ? std::filesystem::current_path() : previousCurrent) / "test_outputs";
        if (const char* folder = std::getenv("ZELTA_TEST_OUTPUT_DIR")) outputs = folder;
        std::filesystem::create_directories(outputs);
        sys::gfx::ISurface* back = nullptr;
        ASSERT_EQ(device->GetBackBuffer(0, 0, sys::gfx::D3DBACKBUFFER_TYPE_MONO, &back), S_OK);
        EXPECT_EQ(sys::gfx::TextureLoader::SaveSurfaceToFile(outputs / name, sys::gfx::ImageFileFormat::Png, back), S_OK);
        back->Release();
    }

    static Rgb At(const std::vector<std::uint32_t>& pixels, std::uint32_t x, std::uint32_t y) {
        const std::uint32_t argb = pixels[y * kSize + x];
        return {static_cast<int>(argb >> 16 & 0xFF), static_cast<int>(argb >> 8 & 0xFF), static_cast<int>(argb & 0xFF)};
    }
    Rgb AtWorld(const std::vector<std::uint32_t>& pixels, const Zelta::Vec3& point) const {
        Zelta::Mat4 viewProjection;
        sys::math::MatrixMultiply(&viewProjection, view, projection);
        Zelta::Vec3 clip;
        sys::math::Vec3TransformCoord(&clip, point, viewProjection);
        const auto x = static_cast<std::int32_t>((clip.x + 1.0f) * 0.5f * kSize);
        const auto y = static_cast<std::int32_t>((1.0f - clip.y) * 0.5f * kSize);
        EXPECT_TRUE(x >= 0 && x < static_cast<std::int32_t>(kSize) && y >= 0 && y < static_cast<std::int32_t>(kSize))
            << x << ", " << y;
        return At(pixels, static_cast<std::uint32_t>(std::clamp<std::int32_t>(x, 0, kSize - 1)),
                  static_cast<std::uint32_t>(std::clamp<std::int32_t>(y, 0, kSize - 1)));
    }

    Zelta::Mat4 view, projection;
};

// The colour a pixel is closest to, by name: what a probe of a solid-coloured part should show.
inline std::string Hue(const Rgb& c) {
    const struct {
        const char* name;
        Rgb rgb;
    } hues[] = {{"black", {0, 0, 0}},  {"white", {255, 255, 255}}, {"cyan", {0, 255, 255}},   {"orange", {255, 128, 0}},
                {"red", {255, 0, 0}},  {"purple", {128, 0, 255}},  {"yellow", {255, 255, 0}}, {"green", {0, 200, 0}},
                {"blue", {0, 0, 255}}, {"grey", {128, 128, 128}}};
    std::string best;
    int bestDistance = 1 << 30;
    for (const auto& h : hues) {
        const int d =
            (c.r - h.rgb.r) * (c.r - h.rgb.r) + (c.g - h.rgb.g) * (c.g - h.rgb.g) + (c.b - h.rgb.b) * (c.b - h.rgb.b);
        if (d < bestDistance) bestDistance = d, best = h.name;
    }
    return best;
}

}  // namespace tracklook
