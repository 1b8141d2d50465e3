// Normal maps from height fields: central differences with wrap addressing, the channel chosen,
// and the device form's checks of its textures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

#include "sys/gfx/NormalMap.h"
#include "sys/gfx/RecordingDevice.h"
#include "sys/gfx/Texture.h"

namespace sys::gfx {
namespace {

// A B, G, R, A image whose texel (x, y) is `texel(x, y)`.
Image MakeImage(std::uint32_t w, std::uint32_t h,
                const std::function<std::uint32_t(std::uint32_t, std::uint32_t)>& texel) {
    Image image;
    EXPECT_TRUE(image.Allocate(ImageKind::Texture2D, D3DFMT_A8R8G8B8, w, h, 1, 1));
    ImageLevel& level = image.Level(0, 0);
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            const std::uint32_t v = texel(x, y);
            // The value reads 0xAARRGGBB; copied on a little-endian machine it lies in memory as
            // B, G, R, A. Rows are found by rowPitch, not by width times four.
            std::memcpy(level.data.data() + y * level.rowPitch + x * 4, &v, 4);
        }
    return image;
}

// (red, green, blue) of a texel of the result.
struct Rgb {
    int r, g, b;
};
// Turns the stored B, G, R order round to red, green, blue. It also checks alpha, so each texel a
// test reads this way must be opaque.
Rgb At(const Image& image, std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* p = image.Level(0, 0).data.data() + y * image.Level(0, 0).rowPitch + x * 4;
    EXPECT_EQ(p[3], 255);
    return {p[2], p[1], p[0]};
}

// The packing of a normal's components.
int Packed(float n) { return static_cast<int>(std::floor((n + 1.0f) * 127.5f + 0.5f)); }

// Builds the normal (dx, dy, 1), scales it to length one and packs it. The caller puts sign and
// amplitude into dx and dy. Flat ground gives (0, 0, 1), packed as 128, 128, 255: floor(127.5 +
// 0.5) and floor(255 + 0.5).
Rgb Expected(float dx, float dy) {
    const float length = std::sqrt(dx * dx + dy * dy + 1.0f);
    return {Packed(dx / length), Packed(dy / length), Packed(1.0f / length)};
}

void ExpectRgb(const Rgb& got, const Rgb& want, const char* what) {
    EXPECT_EQ(got.r, want.r) << what;
    EXPECT_EQ(got.g, want.g) << what;
    EXPECT_EQ(got.b, want.b) << what;
}

TEST(NormalMap, CentralDifferencesWrapAroundTheEdges) {
    // Red rises 10 per column, blue (ignored) is noise; 6 x 4 texels.
    const Image source = MakeImage(
        6, 4, [](std::uint32_t x, std::uint32_t y) { return 0xFF000000u | (10u * x) << 16 | (37u * (x + y) & 0xFF); });
    Image out;
    ASSERT_TRUE(ComputeNormalMap(source, D3DX_CHANNEL_RED, 30.0f, out));
    EXPECT_EQ(out.format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(out.info.width, 6u);
    EXPECT_EQ(out.info.height, 4u);
    // An inner texel has the slope -30 x 10 / 255 = -1.176. The length is then 1.544, so it comes
    // out as 30, 128, 210.
    const float step = 10.0f / 255.0f;
    // Inside: (h[x+1] - h[x-1]) / 2 is one step; the rows do not change.
    ExpectRgb(At(out, 2, 1), Expected(-30.0f * step, 0.0f), "inside");
    // Column 0 reads column 5 on its left: (10 - 50) / 2 steps; column 5 reads column 0 on its right.
    ExpectRgb(At(out, 0, 3), Expected(-30.0f * (10.0f - 50.0f) / 255.0f * 0.5f, 0.0f), "left edge");
    // Column 4 holds 40 and the wrapped neighbour 0, so the height falls by 20 per texel and red
    // swings above 128, opposite to the inside.
    ExpectRgb(At(out, 5, 0), Expected(-30.0f * (0.0f - 40.0f) / 255.0f * 0.5f, 0.0f), "right edge");
}

TEST(NormalMap, TheChannelIsTheHeightAndRowsGiveGreen) {
    // Green rises 20 per row, red rises 20 per column, alpha per column too.
    const Image source = MakeImage(4, 5, [](std::uint32_t x, std::uint32_t y) {
        // The 40 added to alpha drops out of the differences, so alpha and red should give the
        // same normals.
        return (40u + 20u * x) << 24 | (20u * x) << 16 | (20u * y) << 8;
    });
    struct Case {
        std::uint32_t channel;
        float dx, dy;  // expected differences before the amplitude, in 0..1 units
    };
    // Blue is zero throughout, so it yields a flat map, and luminance needs just its red and green
    // weights.
    const float s = 20.0f / 255.0f;
    const Case cases[] = {{D3DX_CHANNEL_RED, s, 0.0f},
                          {D3DX_CHANNEL_GREEN, 0.0f, s},
                          {D3DX_CHANNEL_BLUE, 0.0f, 0.0f},
                          {D3DX_CHANNEL_ALPHA, s, 0.0f},
                          {D3DX_CHANNEL_LUMINANCE, 0.2125f * s, 0.7154f * s}};
    for (const Case& c : cases) {
        Image out;
        ASSERT_TRUE(ComputeNormalMap(source, c.channel, 2.0f, out)) << c.channel;
        // Texel (1, 2) has neighbours on all four sides, so wrapping plays no part.
        const Rgb got = At(out, 1, 2);
        const Rgb want = Expected(-2.0f * c.dx, -2.0f * c.dy);
        // Luminance rounds through three channels.
        EXPECT_NEAR(got.r, want.r, 1) << c.channel;
        EXPECT_NEAR(got.g, want.g, 1) << c.channel;
        EXPECT_NEAR(got.b, want.b, 1) << c.channel;
    }
    Image out;
    // 3 matches no single channel flag, and an image without levels is no source; both are
    // refused.
    EXPECT_FALSE(ComputeNormalMap(source, 3, 2.0f, out));
    EXPECT_FALSE(ComputeNormalMap(Image{}, D3DX_CHANNEL_RED, 2.0f, out));
}

// Gives each test a fresh recording device and checks at the end that releasing it drops the last
// reference. The tests release their textures themselves before that.
class NormalMapDevice : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(device->Release(), 0u); }

    // The caller owns the returned texture and has to Release it. A level count of 0 asks for the
    // full chain down to 1 x 1.
    ITexture* Texture(std::uint32_t w, std::uint32_t h, std::uint32_t levels, D3DFORMAT format) {
        ITexture* texture = nullptr;
        EXPECT_EQ(device->CreateTexture(w, h, levels, 0, format, D3DPOOL_MANAGED, &texture), S_OK);
        return texture;
    }

    IDevice* device = new RecordingDevice();
};

TEST_F(NormalMapDevice, GreyHeightsFillTheTopLevelOfTheTarget) {
    // An 8 x 8 grey ramp along x (L8) into a full chain.
    ITexture* heights = Texture(8, 8, 1, D3DFMT_L8);
    LockedRect locked;
    ASSERT_EQ(heights->LockRect(0, &locked, nullptr, 0), S_OK);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            static_cast<std::uint8_t*>(locked.pBits)[y * locked.Pitch + x] = std::uint8_t(8 * x);
    heights->UnlockRect(0);
    ITexture* normals = Texture(8, 8, 0, D3DFMT_A8R8G8B8);
    ASSERT_EQ(ComputeNormalMap(normals, heights, nullptr, 0, D3DX_CHANNEL_RED, 30.0f), S_OK);

    ASSERT_EQ(normals->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), S_OK);
    // Texel (3, 3) lies away from the edges, where the ramp jumps between 56 and 0. The height
    // rises by 8 / 255 per texel there.
    const std::uint8_t* p = static_cast<const std::uint8_t*>(locked.pBits) + 3 * locked.Pitch + 3 * 4;
    const Rgb want = Expected(-30.0f * 8.0f / 255.0f, 0.0f);
    EXPECT_EQ(p[2], want.r);
    EXPECT_EQ(p[1], want.g);
    EXPECT_EQ(p[0], want.b);
    EXPECT_EQ(p[3], 255);
    normals->UnlockRect(0);
    // The further levels are left as they were.
    const std::uint32_t last = normals->GetLevelCount() - 1;
    ASSERT_GT(last, 0u);
    ASSERT_EQ(normals->LockRect(last, &locked, nullptr, D3DLOCK_READONLY), S_OK);
    // Alpha tells the two apart: a written normal has 255, an untouched texel 0.
    EXPECT_EQ(static_cast<const std::uint8_t*>(locked.pBits)[3], 0);
    normals->UnlockRect(last);

    normals->Release();
    heights->Release();
}

TEST_F(NormalMapDevice, TargetsThatCannotHoldTheNormalsAreRefused) {
    ITexture* heights = Texture(8, 8, 1, D3DFMT_A8R8G8B8);
    ITexture* smaller = Texture(4, 8, 1, D3DFMT_A8R8G8B8);
    ITexture* grey = Texture(8, 8, 1, D3DFMT_L8);
    ITexture* target = Texture(8, 8, 1, D3DFMT_X8R8G8B8);
    const std::uint8_t palette[4] = {};
    // Each refused call differs from the accepted one at the end in a single argument: the
    // target's size, its format, a palette, a non-zero fourth argument or a missing source.
    EXPECT_EQ(ComputeNormalMap(smaller, heights, nullptr, 0, D3DX_CHANNEL_RED, 1.0f), D3DERR_INVALIDCALL);
    EXPECT_EQ(ComputeNormalMap(grey, heights, nullptr, 0, D3DX_CHANNEL_RED, 1.0f), D3DERR_INVALIDCALL);
    EXPECT_EQ(ComputeNormalMap(target, heights, palette, 0, D3DX_CHANNEL_RED, 1.0f), D3DERR_INVALIDCALL);
    EXPECT_EQ(ComputeNormalMap(target, heights, nullptr, 1, D3DX_CHANNEL_RED, 1.0f), D3DERR_INVALIDCALL);
    EXPECT_EQ(ComputeNormalMap(target, nullptr, nullptr, 0, D3DX_CHANNEL_RED, 1.0f), D3DERR_INVALIDCALL);
    EXPECT_EQ(ComputeNormalMap(target, heights, nullptr, 0, D3DX_CHANNEL_RED, 1.0f), S_OK);
    for (ITexture* t : {heights, smaller, grey, target}) t->Release();
}

TEST_F(NormalMapDevice, ARegionWritesItsTexelsAsTheWholeMapWouldAndNoOthers) {
    // Bumpy heights, so that every texel's normal differs from the untouched target's zero bytes.
    constexpr std::uint32_t kSide = 9;
    ITexture* heights = Texture(kSide, kSide, 1, D3DFMT_L8);
    LockedRect locked;
    ASSERT_EQ(heights->LockRect(0, &locked, nullptr, 0), S_OK);
    for (std::uint32_t y = 0; y < kSide; ++y)
        for (std::uint32_t x = 0; x < kSide; ++x)
            static_cast<std::uint8_t*>(locked.pBits)[y * locked.Pitch + x] = std::uint8_t((x * 37 + y * y * 11) % 251);
    heights->UnlockRect(0);
    ITexture* whole = Texture(kSide, kSide, 1, D3DFMT_A8R8G8B8);
    ASSERT_EQ(ComputeNormalMap(whole, heights, nullptr, 0, D3DX_CHANNEL_RED, 20.0f), S_OK);
    // Locks the level for each single read, so no lock is held while ComputeNormalMap runs.
    const auto texel = [](ITexture* texture, std::uint32_t x, std::uint32_t y) {
        LockedRect in;
        EXPECT_EQ(texture->LockRect(0, &in, nullptr, D3DLOCK_READONLY), S_OK);
        std::uint32_t value = 0;
        std::memcpy(&value, static_cast<const std::uint8_t*>(in.pBits) + y * in.Pitch + x * 4, 4);
        texture->UnlockRect(0);
        return value;
    };

    struct Case {
        const char* what;
        Rect region;
    };
    // Right and bottom are exclusive: {2, 3, 6, 5} covers columns 2 to 5 and rows 3 to 4, eight
    // texels.
    const Case cases[] = {{"inside", {2, 3, 6, 5}},
                          {"the first row and column, reading across the wrapped edges", {0, 0, 2, 2}},
                          {"the last row and column", {7, 8, 9, 9}},
                          {"the whole map", {0, 0, 9, 9}}};
    for (const Case& c : cases) {
        // A new target per case, so that texels written for an earlier region cannot pass as this
        // one's.
        ITexture* part = Texture(kSide, kSide, 1, D3DFMT_A8R8G8B8);
        ASSERT_EQ(ComputeNormalMap(part, heights, nullptr, 0, D3DX_CHANNEL_RED, 20.0f, &c.region), S_OK) << c.what;
        for (std::uint32_t y = 0; y < kSide; ++y)
            for (std::uint32_t x = 0; x < kSide; ++x) {
                const bool inside = std::int32_t(x) >= c.region.left && std::int32_t(x) < c.region.right &&
                                    std::int32_t(y) >= c.region.top && std::int32_t(y) < c.region.bottom;
                EXPECT_EQ(texel(part, x, y), inside ? texel(whole, x, y) : 0u) << c.what << " at " << x << "," << y;
            }
        part->Release();
    }

    // In turn, these start left of the map, end one column past it, have no width, and have their
    // edges the wrong way round.
    const Rect outside[] = {{-1, 0, 2, 2}, {0, 0, 10, 9}, {3, 3, 3, 5}, {4, 4, 2, 2}};
    for (const Rect& region : outside)
        EXPECT_EQ(ComputeNormalMap(whole, heights, nullptr, 0, D3DX_CHANNEL_RED, 20.0f, &region), D3DERR_INVALIDCALL)
            << region.left << "," << region.top << " .. " << region.right << "," << region.bottom;
    whole->Release();
    heights->Release();
}

}  // namespace
}  // namespace sys::gfx
