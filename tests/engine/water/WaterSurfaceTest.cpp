// The water surface on the recording device: bump frames from their files, the camera-following
// grid, the per-frame update (bump clock, grid placement, bump matrices) and the draw's states,
// stages and constants.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/core/ShaderRegisters.h"
#include "sys/gfx/Image.h"
#include "sys/gfx/IndexBuffer.h"
#include "sys/gfx/TextureLoader.h"
#include "sys/gfx/Texture.h"
#include "sys/gfx/VertexBuffer.h"
#include "sys/os/Resources.h"
#include "tests/engine/water/WaterFixture.h"

namespace Zelta::testing {
namespace {

using namespace sys::gfx;
using Water::CWater;

// Takes a water surface through its life against a device whose states, constants and draw calls
// can be read back. Init loads the bump frames and fills the grid buffers; UpdateFrame turns
// settings, eye, view direction and frame time into a bump frame, a world matrix and three bump
// matrices; SetDrawStates passes those to the device, and Draw adds the draw call and resets part
// of the state. The draw tests therefore run Init, then UpdateFrame, before they look at the
// device. The bump clock is reached through free functions rather than through the surface, so
// tests that depend on its value set it themselves. One test stands apart and reads the real data
// folder instead.
constexpr float kPi = 3.14159265f;

// Texture stage states hold floats as raw 32-bit patterns. Copying the bytes gives the float back
// without breaking the aliasing rules, as a pointer cast would.
float FromBits(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// The bytes of a V8U8 texture's three levels, rows packed.
std::vector<std::uint8_t> ReadLevels(ITexture* texture) {
    // The checks below are EXPECT and not ASSERT because a fatal gtest assertion returns without a
    // value, which does not compile in a function that returns a vector.
    std::vector<std::uint8_t> out;
    for (std::uint32_t level = 0; level < 3; ++level) {
        SurfaceDesc desc;
        EXPECT_EQ(texture->GetLevelDesc(level, &desc), S_OK);
        EXPECT_EQ(desc.Format, D3DFMT_V8U8);
        LockedRect locked;
        EXPECT_EQ(texture->LockRect(level, &locked, nullptr, 0), S_OK);
        for (std::uint32_t row = 0; row < desc.Height; ++row) {
            // Rows lie Pitch bytes apart, which may be more than the two bytes per texel that V8U8
            // fills. Only Width * 2 bytes of a row are kept, so the result compares directly with
            // the packed bytes of a bump file.
            const auto* bytes = static_cast<const std::uint8_t*>(locked.pBits) + row * locked.Pitch;
            out.insert(out.end(), bytes, bytes + desc.Width * 2);
        }
        texture->UnlockRect(level);
    }
    return out;
}

Mat4 RotationY(float angle) {
    Mat4 m;
    sys::math::MatrixRotationY(&m, angle);
    return m;
}

class WaterSurfaceTest : public WaterRecordingTest {
protected:
    void SetUp() override {
        WaterRecordingTest::SetUp();
        StartManager();
        // Messages from the manager's start are dropped, so that a test's error count covers only
        // what the test itself caused.
        sink.Clear();
    }
    // The 1.25 is the same aspect ratio that the grid test passes to BuildWaterGrid, so the
    // buffers made here can be compared with that grid. A result of 0 means success.
    int Init() { return surface.Init(device, 1.25f); }

    CWater surface;
};

TEST_F(WaterSurfaceTest, SeventeenBumpFramesLoadTexelExactAsThreeLevels) {
    ASSERT_EQ(Init(), 0);
    EXPECT_EQ(surface.GetLoadedBumpFrames(), Water::kBumpFrameCount);
    // The first frame, one from the middle and the last.
    for (int n : {0, 5, 16}) {
        ITexture* texture = surface.GetBumpTexture(n);
        ASSERT_NE(texture, nullptr) << n;
        EXPECT_EQ(texture->GetLevelCount(), 3u);
        EXPECT_EQ(ReadLevels(texture), BumpBytes(n)) << "frame " << n;
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(WaterSurfaceTest, AMissingOrShortFrameStopsTheLoadingWithOneMessage) {
    struct Case {
        const char* what;
        // A size of 1 does not mean one byte: since 0 already means no file, 1 marks a file that
        // exists but is empty.
        std::size_t size;  // of 5.bum; 0: no file
        // Loading stops at the first bad frame and does not skip it. With 5.bum bad, frames 0 to 4
        // remain and the count is 5, not 16, although the later files are still there.
        int loaded;
        std::size_t messages;
    };
    const Case cases[] = {
        {"5.bum missing", 0, 5, 1},
        {"5.bum a byte short", Water::kBumpFileBytes - 1, 5, 1},
        {"5.bum empty", 1, 5, 1},
        {"5.bum longer: the rest is not read", Water::kBumpFileBytes + 100, 17, 0},
    };
    for (const Case& c : cases) {
        // The file written by the previous case has to go first, or the missing-file case could
        // find it. Removing a file that does not exist is not an error for std::filesystem.
        std::filesystem::remove(folder / "Textures/BumpData/5.bum");
        if (c.size > 0) WriteBump(5, BumpBytes(5, c.size == 1 ? 0 : c.size));
        sink.Clear();
        CWater fresh;
        // A bad frame does not make Init fail: it still returns 0, and the shortfall shows only in
        // the frame count and the message.
        EXPECT_EQ(fresh.Init(device, 1.25f), 0) << c.what;
        EXPECT_EQ(fresh.GetLoadedBumpFrames(), c.loaded) << c.what;
        for (int n = 0; n < c.loaded; ++n) EXPECT_NE(fresh.GetBumpTexture(n), nullptr) << c.what << " " << n;
        const auto errors = Errors();
        EXPECT_EQ(errors.size(), c.messages) << c.what;
        if (c.messages) {
            EXPECT_EQ(errors.front(), L"Bump File Not Found") << c.what;
        }
        if (c.loaded == 17) {
            // The expected bytes are generated at the full, longer size and then cut to the length
            // of a regular file, so the comparison shows that the 100 extra bytes changed nothing
            // in the texture.
            const std::vector<std::uint8_t> head = BumpBytes(5, c.size);
            EXPECT_EQ(ReadLevels(fresh.GetBumpTexture(5)),
                      std::vector<std::uint8_t>(head.begin(), head.begin() + Water::kBumpFileBytes));
        }
        // The grid is made whatever the frames did.
        EXPECT_EQ(fresh.GetVertexCount(), 1218) << c.what;
    }
}

// What the sample-data generator wrote: the 17 frames at their size, the Fresnel image as the
// built-in resource holds it, bright at grazing angles and dark looking straight down.
TEST(WaterData, TheDataFolderHoldsTheBumpFramesAndTheFresnelCurve) {
    const char* data = std::getenv("ZELTA_DATA_DIR");
    // This must be fatal, because building a path from a null pointer is undefined.
    ASSERT_NE(data, nullptr);
    const std::filesystem::path folder(data);
    std::vector<std::uint8_t> first;
    for (int n = 0; n < Water::kBumpFrameCount; ++n) {
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(sys::os::ReadWholeFile(folder / "Textures/BumpData" / (std::to_string(n) + ".bum"), bytes)) << n;
        // The size fits three levels of 128, 64 and 32 texels square at two bytes a texel: 32768 +
        // 8192 + 2048 = 43008.
        EXPECT_EQ(bytes.size(), 43008u) << n;
        if (n == 0) first = bytes;
        if (n == 8) {
            EXPECT_NE(bytes, first) << "the ripples move";
        }
    }
    std::vector<std::uint8_t> fresnel;
    ASSERT_TRUE(sys::os::ReadWholeFile(folder / "Textures/Fresnel.dds", fresnel));
    const sys::os::Resource* resource = sys::os::FindResource(L"Textures", 184);
    ASSERT_NE(resource, nullptr);
    // The form of std::equal with four iterators also compares the lengths, so a file that is only
    // the beginning of the resource does not pass.
    EXPECT_TRUE(std::equal(fresnel.begin(), fresnel.end(), resource->data.begin(), resource->data.end()));
    Image image;
    ASSERT_EQ(TextureLoader::LoadImageFile(folder / "Textures/Fresnel.dds", image), S_OK);
    EXPECT_EQ(image.info.format, D3DFMT_A8R8G8B8);
    ASSERT_EQ(image.levels[0].width, 256u);
    ASSERT_EQ(image.levels[0].height, 256u);
    // Reads the top row only. In A8R8G8B8 the bytes of a texel lie in memory as blue, green, red,
    // alpha, hence the offset of 3.
    const auto alpha = [&](std::uint32_t x) { return image.levels[0].data[x * 4 + 3]; };
    EXPECT_EQ(alpha(0), 255);
    EXPECT_EQ(alpha(255), 5);  // 0.02 of full reflection head-on
    // The curve may stay level but must not rise. Strict falling would be impossible: from 255
    // down to 5 there are 251 values for 256 columns, so some neighbours have to be equal.
    for (std::uint32_t x = 1; x < 256; ++x) ASSERT_LE(alpha(x), alpha(x - 1)) << x;
}

TEST_F(WaterSurfaceTest, GridHas42RowsAndFillsItsBuffers) {
    // The grid has 42 rows of 29 vertices, which makes 1218. Between them lie 41 x 28 cells of two
    // triangles, so 41 * 28 * 6 = 6888 indices. The first cell shows the pattern: vertices 0 and 1
    // of one row with 29 and 30 of the next.
    const Water::zeWaterGrid grid = Water::BuildWaterGrid(Water::kWaterFieldOfView, 1.25f);
    EXPECT_EQ(grid.rows, 42);
    ASSERT_EQ(grid.vertices.size(), 1218u);
    ASSERT_EQ(grid.indices.size(), 6888u);
    EXPECT_EQ(std::vector<std::uint16_t>(grid.indices.begin(), grid.indices.begin() + 6),
              (std::vector<std::uint16_t>{0, 29, 30, 0, 30, 1}));
    for (std::uint16_t index : grid.indices) ASSERT_LT(index, 1218u);
    // Rows run from just behind the camera's foot out to the far row; each is symmetric.
    const float step = Water::kWaterFieldOfView / 25.0f;
    // Row 0 looks three angle steps behind the point straight below the eye, so its z is negative.
    // The eye is taken to be one unit above the plane; UpdateFrame later scales the grid to the
    // real height.
    EXPECT_NEAR(grid.vertices[0].z, std::tan(-3.0f * step), 1e-6f);
    EXPECT_NEAR(grid.vertices[0].x, -grid.vertices[28].x, 1e-5f);
    EXPECT_NEAR(grid.vertices[14].x, 0.0f, 1e-5f);
    const float slope = std::tan(Water::kWaterFieldOfView / 2.0f) * 1.25f;
    // From an eye one unit up, the middle of a row at z is sqrt(1 + z * z) away. The view's half
    // width at that distance is the slope times the distance, so the row just spans the view from
    // edge to edge.
    EXPECT_NEAR(grid.vertices[0].x, -slope * std::sqrt(1.0f + grid.vertices[0].z * grid.vertices[0].z), 1e-5f);
    EXPECT_FLOAT_EQ(grid.vertices.back().z, 258.56f);
    // The grid is flat at y = 0; the water's height comes in through the translation of the world
    // matrix.
    for (const Vec3& v : grid.vertices) ASSERT_EQ(v.y, 0.0f);

    ASSERT_EQ(Init(), 0);
    VertexBufferDesc vertices;
    IndexBufferDesc indices;
    ASSERT_EQ(surface.GetVertexBuffer()->GetDesc(&vertices), S_OK);
    ASSERT_EQ(surface.GetIndexBuffer()->GetDesc(&indices), S_OK);
    // 1218 vertices of three floats take 1218 * 12 = 14616 bytes, and 6888 indices of 16 bits take
    // 6888 * 2 = 13776.
    EXPECT_EQ(vertices.Size, 14616u);
    EXPECT_EQ(indices.Size, 13776u);
    EXPECT_EQ(indices.Format, D3DFMT_INDEX16);
    EXPECT_EQ(surface.GetVertexCount(), 1218);
    EXPECT_EQ(surface.GetIndexCount(), 6888);
}

TEST_F(WaterSurfaceTest, BumpClockAdvancesAFrameEveryTenthOfASecondAndWraps) {
    zeWaterData settings = WaterSettings();
    // Half-step frames land between frame boundaries, clear of rounding.
    for (int step = 1; step <= 34; ++step) {
        // Seventeen frames share a cycle of 1.7 s, so a frame lasts 0.1 s and two of these steps.
        // Step 1 ends at 0.05 s in frame 0, and step 33 at 1.65 s in frame 16. Even steps land on
        // a boundary, where rounding could go either way, and are not checked.
        surface.UpdateFrame(settings, {0, 5, 0}, {0, 0, 1}, 0.05f);
        if (step % 2 == 1) {
            EXPECT_EQ(surface.GetBumpFrame(), step / 2) << "after " << step * 0.05f << " s";
        }
    }
    surface.UpdateFrame(settings, {0, 5, 0}, {0, 0, 1}, 0.05f);
    EXPECT_EQ(surface.GetBumpFrame(), 0) << "after 1.75 s";
    // The clock itself wraps, not just the frame number: 1.75 - 1.7 = 0.05.
    EXPECT_NEAR(Water::GetBumpClock(), 0.05f, 1e-4f);

    struct Case {
        const char* what;
        // The clock advances by frameTime * timeScale and is then reduced by whole cycles: 3.75 s
        // less 2 * 1.7 s leaves 0.35 s, which is frame 3. With a cycle of zero or less the clock
        // still advances but is not wrapped, and a negative clock is kept as it is; in both cases
        // the frame is 0.
        float clock, frameTime, timeScale, cycle;
        int frame;
        float clockAfter;
    };
    const Case cases[] = {
        {"time scale 2", 0.0f, 0.275f, 2.0f, 1.7f, 5, 0.55f},
        {"time scale 0 stands still", 0.55f, 1.0f, 0.0f, 1.7f, 5, 0.55f},
        {"several cycles at once", 0.0f, 3.75f, 1.0f, 1.7f, 3, 0.35f},
        {"cycle 0 keeps frame 0", 0.5f, 0.05f, 1.0f, 0.0f, 0, 0.55f},
        {"negative cycle keeps frame 0", 0.5f, 0.05f, 1.0f, -1.0f, 0, 0.55f},
        {"backwards clock stays at frame 0", 0.0f, 0.3f, -1.0f, 1.7f, 0, -0.3f},
    };
    for (const Case& c : cases) {
        // The clock carries over from one update to the next, so each case sets its own start.
        Water::SetBumpClock(c.clock);
        settings.m_BumpTimeScale = c.timeScale;
        settings.m_WaterSpeed = c.cycle;
        surface.UpdateFrame(settings, {0, 5, 0}, {0, 0, 1}, c.frameTime);
        EXPECT_EQ(surface.GetBumpFrame(), c.frame) << c.what;
        EXPECT_NEAR(Water::GetBumpClock(), c.clockAfter, 1e-4f) << c.what;
    }
}

TEST_F(WaterSurfaceTest, GridFollowsTheCameraAndCollapsesAtOrBelowTheWater) {
    zeWaterData settings = WaterSettings();
    settings.m_HeightLevel = 2.5f;
    struct Case {
        const char* what;
        Vec3 eye;
        // The scale equals the eye's y, here 10, while the height level of 2.5 goes into the
        // translation. At y = 0 or below, the tiny scale shrinks the grid almost to a point
        // without making the matrix singular.
        float scale;
    };
    const Case cases[] = {
        {"above", {3, 10, -4}, 10.0f}, {"at y 0", {3, 0, -4}, 1e-10f}, {"below", {-7, -5, 2}, 1e-10f}};
    for (const Case& c : cases) {
        surface.UpdateFrame(settings, c.eye, {0, 0, 1}, 0.0f);
        Mat4 world;
        // The surface stores its world matrix transposed, ready for the shader registers.
        // Transposing it back puts the translation in row 3, where it is checked below.
        sys::math::MatrixTranspose(&world, surface.GetWorld());
        // The tolerance is relative to the scale: a fixed one such as 1e-5 would accept zero in
        // place of 1e-10.
        EXPECT_NEAR(world.m[0][0], c.scale, c.scale * 1e-5f) << c.what;
        EXPECT_NEAR(world.m[1][1], c.scale, c.scale * 1e-5f) << c.what;
        EXPECT_FLOAT_EQ(world.m[3][0], c.eye.x) << c.what;
        EXPECT_FLOAT_EQ(world.m[3][1], 2.5f) << c.what;
        EXPECT_FLOAT_EQ(world.m[3][2], c.eye.z) << c.what;
    }
}

TEST_F(WaterSurfaceTest, TurningTheCameraTurnsTheGridAndTheBumpLayersTheOtherWay) {
    zeWaterData settings = WaterSettings();
    // Three different scales, so that a layer built with another layer's setting shows up.
    settings.m_ReflectScale = 1.0f;
    settings.m_RefractScale = 2.0f;
    settings.m_FresnelAmount = 0.5f;
    for (float angle : {0.0f, 0.3f, -1.2f, 2.5f}) {
        // This direction is the z axis turned by the angle about y, so the grid should turn by the
        // same angle. The eye's y of 4 gives the scaling by 4 expected below.
        surface.UpdateFrame(settings, {1, 4, 2}, {std::sin(angle), 0, std::cos(angle)}, 0.0f);
        Mat4 world, expected, place, scale;
        sys::math::MatrixTranspose(&world, surface.GetWorld());
        sys::math::MatrixScaling(&scale, 4, 4, 4);
        sys::math::MatrixTranslation(&place, 1, settings.m_HeightLevel, 2);
        const Mat4 turn = RotationY(angle);
        // With row vectors the leftmost matrix acts first: scale, then turn, then move. Moving
        // earlier would turn and scale the camera's position as well.
        sys::math::MatrixMultiply(&expected, scale, turn);
        sys::math::MatrixMultiply(&expected, expected, place);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) EXPECT_NEAR(world.m[r][c], expected.m[r][c], 1e-4f) << angle;
        // Layer 2 is the refraction's scaling by 2 turned by -angle; layer 1 also halves u.
        const Mat4& refraction = surface.GetBumpMatrix(1);
        EXPECT_NEAR(refraction.m[0][0], 2 * std::cos(-angle), 1e-5f) << angle;
        EXPECT_NEAR(refraction.m[0][1], 2 * std::sin(-angle), 1e-5f) << angle;
        EXPECT_NEAR(refraction.m[1][0], -2 * std::sin(-angle), 1e-5f) << angle;
        const Mat4& reflection = surface.GetBumpMatrix(0);
        // The halving affects the first column only: [0][0] is half the cosine while [0][1] keeps
        // the whole sine. It is therefore applied after the turn; halving first would have halved
        // the first row instead.
        EXPECT_NEAR(reflection.m[0][0], 0.5f * std::cos(-angle), 1e-5f) << angle;
        EXPECT_NEAR(reflection.m[0][1], std::sin(-angle), 1e-5f) << angle;
        EXPECT_NEAR(surface.GetBumpMatrix(2).m[1][1], 0.5f * std::cos(-angle), 1e-5f) << angle;
    }
    (void)kPi;
}

class WaterDrawTest : public WaterSurfaceTest {
protected:
    void SetUp() override {
        WaterSurfaceTest::SetUp();
        ASSERT_EQ(Init(), 0);
        ASSERT_EQ(static_cast<IDevice*>(device)->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                                               D3DPOOL_DEFAULT, &reflection),
                  S_OK);
        ASSERT_EQ(static_cast<IDevice*>(device)->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                                               D3DPOOL_DEFAULT, &refraction),
                  S_OK);
        sys::math::MatrixTranslation(&inputs.viewProjection, 1, 2, 3);
        // A translation leaves the upper 3 x 3 part symmetric. This element breaks the symmetry,
        // so a missing or partial transposition of the matrix is noticed there too.
        inputs.viewProjection.m[0][1] = 7.0f;
        inputs.cameraPosition = {4, 9, -2};
        inputs.reflection = reflection;
        inputs.refraction = refraction;
        // At 0.35 s in a cycle of 1.7 s the surface shows bump frame 3, the texture expected on
        // stage 0. The frame time of 0 in the update keeps the clock there.
        Water::SetBumpClock(0.35f);
        // A view direction off both axes gives a sine of 0.6 and a cosine of 0.8, so no element of
        // a turned bump matrix is zero by chance. The update has to come before any draw state is
        // set, because it computes the matrices that are sent.
        surface.UpdateFrame(settings, inputs.cameraPosition, {0.6f, 0, 0.8f}, 0.0f);
    }
    void TearDown() override {
        // The targets are given back before the base fixture is torn down.
        SafeRelease(reflection);
        SafeRelease(refraction);
        WaterSurfaceTest::TearDown();
    }
    std::uint32_t State(D3DRENDERSTATETYPE state) {
        std::uint32_t v = 0;
        device->GetRenderState(state, &v);
        return v;
    }
    std::uint32_t Sampler(std::uint32_t stage, D3DSAMPLERSTATETYPE type) {
        std::uint32_t v = 0;
        device->GetSamplerState(stage, type, &v);
        return v;
    }

    zeWaterData settings = WaterSettings();
    Water::zeWaterDrawInputs inputs;
    ITexture* reflection = nullptr;
    ITexture* refraction = nullptr;
};

// The list must hold four values, since the loop reads four from it. A fatal failure here ends
// only this helper, and the calling test goes on.
void ExpectRegister(const std::vector<float>& got, std::initializer_list<float> want, const std::string& what) {
    ASSERT_EQ(got.size(), 4u);
    auto w = want.begin();
    for (std::size_t i = 0; i < 4; ++i, ++w) EXPECT_NEAR(got[i], *w, 1e-5f) << what << " [" << i << "]";
}

TEST_F(WaterDrawTest, StatesStagesAndBumpMatrices) {
    // Sets the states without drawing, so they can still be read here; Draw switches several of
    // them off again afterwards.
    surface.SetDrawStates(device, settings, inputs);
    EXPECT_EQ(State(D3DRS_FILLMODE), static_cast<std::uint32_t>(D3DFILL_SOLID));
    EXPECT_EQ(State(D3DRS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(State(D3DRS_SRCBLEND), static_cast<std::uint32_t>(D3DBLEND_SRCALPHA));
    EXPECT_EQ(State(D3DRS_DESTBLEND), static_cast<std::uint32_t>(D3DBLEND_INVSRCALPHA));
    EXPECT_EQ(State(D3DRS_SPECULARENABLE), 1u);
    EXPECT_EQ(State(D3DRS_CULLMODE), static_cast<std::uint32_t>(D3DCULL_CCW));
    EXPECT_EQ(State(D3DRS_FOGENABLE), 1u);
    EXPECT_EQ(State(D3DRS_FOGCOLOR), 0xFF285A78u);

    EXPECT_EQ(Bound(0), surface.GetBumpTexture(3));
    EXPECT_EQ(Bound(1), reflection);
    EXPECT_EQ(Bound(2), refraction);
    EXPECT_EQ(Bound(3), surface.GetFresnel());
    ASSERT_NE(surface.GetFresnel(), nullptr);
    EXPECT_EQ(Sampler(0, D3DSAMP_ADDRESSU), static_cast<std::uint32_t>(D3DTADDRESS_WRAP));
    EXPECT_EQ(Sampler(0, D3DSAMP_MIPFILTER), static_cast<std::uint32_t>(D3DTEXF_LINEAR));
    EXPECT_EQ(Sampler(0, D3DSAMP_MAXANISOTROPY), 4u);
    const D3DTEXTURESTAGESTATETYPE matrix[] = {D3DTSS_BUMPENVMAT00, D3DTSS_BUMPENVMAT01, D3DTSS_BUMPENVMAT10,
                                               D3DTSS_BUMPENVMAT11};
    for (std::uint32_t stage = 1; stage <= 3; ++stage) {
        // Bumped coordinates can run past the edge of a target. Clamping repeats the edge there,
        // where wrapping would bring in the opposite side.
        EXPECT_EQ(Sampler(stage, D3DSAMP_ADDRESSU), static_cast<std::uint32_t>(D3DTADDRESS_CLAMP)) << stage;
        EXPECT_EQ(Sampler(stage, D3DSAMP_ADDRESSV), static_cast<std::uint32_t>(D3DTADDRESS_CLAMP)) << stage;
        EXPECT_EQ(Sampler(stage, D3DSAMP_MINFILTER), static_cast<std::uint32_t>(D3DTEXF_LINEAR)) << stage;
        EXPECT_EQ(Sampler(stage, D3DSAMP_MAGFILTER), static_cast<std::uint32_t>(D3DTEXF_LINEAR)) << stage;
        // The stage's matrix and the pixel register hold elements 11, 12, 21, 22, the refraction's negated.
        const Mat4& m = surface.GetBumpMatrix(static_cast<int>(stage) - 1);
        // Only the values sent to the device are negated for the refraction; the matrix that the
        // surface keeps has its own sign.
        const float sign = stage == 2 ? -1.0f : 1.0f;
        const float want[4] = {sign * m.m[0][0], sign * m.m[0][1], sign * m.m[1][0], sign * m.m[1][1]};
        const std::vector<float> reg = PixelConstant(stage);
        for (int i = 0; i < 4; ++i) {
            std::uint32_t bits = 0;
            device->GetTextureStageState(stage, matrix[i], &bits);
            EXPECT_FLOAT_EQ(FromBits(bits), want[i]) << "stage " << stage << " element " << i;
            EXPECT_FLOAT_EQ(reg[static_cast<std::size_t>(i)], want[i]) << "c" << stage << " [" << i << "]";
        }
        // Without this, a matrix of zeros would match stage states and registers that were never
        // set.
        EXPECT_NE(want[0], 0.0f) << stage;
    }
}

TEST_F(WaterDrawTest, VertexConstantsAndTheSun) {
    struct Case {
        int sunMode;
        Vec3 sun;
    };
    // Mode 1 is the only one of the three with a slanted sun; modes 0 and 2 both expect it
    // straight up.
    for (const Case& c : {Case{1, {-0.3f, 0.56f, 0.77f}}, Case{0, {0, 1, 0}}, Case{2, {0, 1, 0}}}) {
        settings.m_ReflectSun = c.sunMode;
        surface.SetDrawStates(device, settings, inputs);
        const std::string what = "sun mode " + std::to_string(c.sunMode);
        // c0..c3: the view-projection transposed; c4..c7: the world as stored.
        for (std::uint32_t r = 0; r < 4; ++r) {
            const std::vector<float> row = VertexConstant(kRegWaterViewProjection + r);
            // Register r holds column r of the view-projection. The world matrix below is compared
            // row by row, because the surface already stores it transposed.
            for (std::uint32_t k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(row[k], inputs.viewProjection.m[k][r]) << what;
            const std::vector<float> world = VertexConstant(kRegWaterWorld + r);
            for (std::uint32_t k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(world[k], surface.GetWorld().m[r][k]) << what;
        }
        ExpectRegister(VertexConstant(15), {1.0f, -1.0f, -1.0f, 0.5f}, what + " c15");
        ExpectRegister(VertexConstant(16), {8.0f, 6.0f, 0.25f, 1.0f}, what + " c16");
        ExpectRegister(VertexConstant(17), {4.0f, 9.0f, -2.0f, 0.5f}, what + " c17");
        ExpectRegister(VertexConstant(18), {-0.0011160715f, 1.1428572f, 0.0f, 0.0f}, what + " c18");
        // The sun direction is mapped from -1..1 to 0..1, with x mirrored and z placed before y.
        // The slanted sun (-0.3, 0.56, 0.77) gives 0.65, 0.885, 0.78; the sun straight up gives
        // 0.5, 0.5, 1.
        ExpectRegister(VertexConstant(94),
                       {0.5f - c.sun.x / 2, 0.5f + c.sun.z / 2, 0.5f + c.sun.y / 2, 0.6f / 0.3f * 0.497f},
                       what + " c94");
        ExpectRegister(VertexConstant(95), {c.sun.x, c.sun.y, c.sun.z, 32.0f}, what + " c95");
    }
}

TEST_F(WaterDrawTest, FogColourIsClampedAndRounded) {
    struct Case {
        std::array<float, 3> colour;
        std::uint32_t packed;
    };
    // The packing is opaque alpha, then red, green and blue: 40, 90, 120 become 28, 5A, 78 in hex.
    // Channels are rounded to the nearest value, so 127.5 becomes 128 (80) and 254.6 becomes 255.
    // Values outside 0..255 go to the nearer end, and NaN becomes 0.
    const Case cases[] = {{{40.0f, 90.0f, 120.0f}, 0xFF285A78u},
                          {{255.0f, 0.0f, 127.5f}, 0xFFFF0080u},
                          {{256.0f, -1.0f, 1000.0f}, 0xFFFF00FFu},
                          {{254.6f, 0.4f, std::nanf("")}, 0xFFFF0000u}};
    for (const Case& c : cases) {
        settings.m_SurfaceFogColour = c.colour;
        EXPECT_EQ(CWater::FogColour(settings), c.packed) << c.colour[0] << " " << c.colour[1] << " " << c.colour[2];
    }
}

TEST_F(WaterDrawTest, DrawsTheGridAndLeavesStagesWrappingAndEffectsOff) {
    device->BeginScene();
    ASSERT_EQ(surface.Draw(device, settings, inputs), 0);
    device->EndScene();
    ASSERT_EQ(device->draws.size(), 1u);
    const auto& draw = device->draws[0];
    EXPECT_EQ(draw.call.type, D3DPT_TRIANGLELIST);
    EXPECT_EQ(draw.call.numVertices, 1218u);
    // A triangle list uses three indices per triangle: 6888 / 3 = 2296.
    EXPECT_EQ(draw.call.primitiveCount, 2296u);
    // The blend state was recorded at the moment of the draw, while State() further down reads
    // what remains afterwards; the two together show that Draw switches blending on and then off.
    EXPECT_EQ(draw.alphaBlend, 1u);
    EXPECT_EQ(draw.cullMode, static_cast<std::uint32_t>(D3DCULL_CCW));
    EXPECT_NE(draw.vertexShader, nullptr);
    EXPECT_NE(draw.pixelShader, nullptr);
    for (std::uint32_t stage = 1; stage <= 3; ++stage) {
        // Draw returns these stages to wrapping, so later users of the device do not inherit the
        // clamping that the water needs.
        EXPECT_EQ(Sampler(stage, D3DSAMP_ADDRESSU), static_cast<std::uint32_t>(D3DTADDRESS_WRAP)) << stage;
        EXPECT_EQ(Sampler(stage, D3DSAMP_ADDRESSV), static_cast<std::uint32_t>(D3DTADDRESS_WRAP)) << stage;
    }
    EXPECT_EQ(State(D3DRS_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(State(D3DRS_FOGENABLE), 0u);
    EXPECT_EQ(State(D3DRS_SPECULARENABLE), 0u);
}

TEST_F(WaterDrawTest, NothingIsDrawnWhenDisabledOrWithoutFresnelOrPrograms) {
    settings.m_Enabled = 0;
    EXPECT_EQ(surface.Draw(device, settings, inputs), 0);
    EXPECT_TRUE(device->draws.empty());
    // Enabled again, so that the refusal below can come only from the missing resources.
    settings.m_Enabled = 1;
    // A surface whose resources are missing: no Fresnel texture, no programs.
    GetMaterialManager()->DeleteTexture(GetMaterialManager()->FindTexture(L"Fresnel"), 0);
    GetMaterialManager()->DeleteShader(GetMaterialManager()->FindShader(L"Water Pixel Shader"), 0);
    // The fixture's surface was initialised while the resources still existed, so a new one is
    // needed to look them up after their removal.
    CWater bare;
    ASSERT_EQ(bare.Init(device, 1.25f), 0);
    EXPECT_EQ(bare.GetFresnel(), nullptr);
    EXPECT_FALSE(bare.CanDraw(settings));
    // Having nothing to draw with is not an error: Draw returns 0, as it does for disabled water,
    // and leaves no draw call.
    EXPECT_EQ(bare.Draw(device, settings, inputs), 0);
    EXPECT_TRUE(device->draws.empty());
}

}  // namespace
}  // namespace Zelta::testing
