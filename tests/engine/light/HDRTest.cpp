// The HDR object on the GL device: targets, the chain's pixels, adaptation, the dump key, lost
// and reset devices, and frames without the effect.
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/EngineError.h"
#include "engine/light/HDRSamples.h"
#include "sys/gfx/Effect.h"
#include "sys/input/ScriptedInput.h"
#include "sys/input/SystemInput.h"
#include "sys/input/VirtualKeys.h"
#include "sys/os/StartFolder.h"
#include "tests/engine/light/HDRFixture.h"

namespace Zelta::testing {
namespace {

// The function keys have consecutive codes, so F1 plus 3 is F4.
constexpr int kF4 = sys::input::VK_F1 + 3;

// The width must be that of the texture that was read, not of the back buffer: texel (10, 10) of a
// 64-wide image is index 650. An index past the end throws, but an x beyond the row would silently
// land in the next one.
Rgba At(const std::vector<Rgba>& texels, std::uint32_t width, std::uint32_t x, std::uint32_t y) {
    return texels.at(y * width + x);
}

TEST_F(HDRTest, TargetsFollowTheBackBufferAndStartBlack) {
    // R16F can be blended and no multisample type is offered, so the plain path with half-float
    // luminance is expected.
    UseCapabilities(true, 0);
    MakeHDR();
    EXPECT_EQ(hdr->GetName(), L"HDR");
    // These are the values of a newly built object, before a setter has run. Other tests rely on
    // them, such as the dump test, which needs the bloom and star of preset 4.
    EXPECT_EQ(hdr->GetMiddleGray(), 3.0f);
    EXPECT_EQ(hdr->GetGlareType(), 4);
    EXPECT_EQ(hdr->GetGlare().name, L"Cross Screen Filter");
    EXPECT_EQ(hdr->GetLuminanceFormat(), D3DFMT_R16F);
    EXPECT_FALSE(hdr->IsMultisampled());
    struct Case {
        ITexture* texture;
        std::uint32_t w, h;
        D3DFORMAT format;
    };
    // The scaled scene is a quarter of 64, so 16. The bright pass and star source add a border
    // texel on each side, giving 18. The bloom source is half of 16 plus the border, giving 10,
    // while bloom texture 0 is 8 without one. Tone map 3 is the large end of the measuring chain
    // and tone map 0 its single-texel result.
    const Case cases[] = {
        {hdr->GetSceneTexture(), 64, 64, D3DFMT_A16B16G16R16F},
        {hdr->GetScaledScene(), 16, 16, D3DFMT_A16B16G16R16F},
        {hdr->GetBrightPass(), 18, 18, D3DFMT_A8R8G8B8},
        {hdr->GetStarSource(), 18, 18, D3DFMT_A8R8G8B8},
        {hdr->GetBloomSource(), 10, 10, D3DFMT_A8R8G8B8},
        {hdr->GetBloomTexture(0), 8, 8, D3DFMT_A8R8G8B8},
        {hdr->GetBloomTexture(2), 10, 10, D3DFMT_A8R8G8B8},
        {hdr->GetStarTexture(11), 16, 16, D3DFMT_A16B16G16R16F},
        {hdr->GetToneMap(3), 64, 64, D3DFMT_R16F},
        {hdr->GetToneMap(0), 1, 1, D3DFMT_R16F},
        {hdr->GetAdaptedLuminance(), 1, 1, D3DFMT_R16F},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.texture, nullptr);
        SurfaceDesc desc;
        c.texture->GetLevelDesc(0, &desc);
        EXPECT_EQ(desc.Width, c.w);
        EXPECT_EQ(desc.Height, c.h);
        EXPECT_EQ(desc.Format, c.format);
        // Starting black matters most for the adapted luminance, since adaptation begins from
        // whatever that texel holds.
        EXPECT_TRUE(AllBlack(ReadTexels(c.texture))) << c.w << "x" << c.h;
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(HDRTest, FormatChecksPickR32FAndMultisampling) {
    // Without R16F the luminance has to fall back to R32F, and the four-sample type on the float
    // format switches multisampling on.
    UseCapabilities(false, 4);
    MakeHDR();
    EXPECT_EQ(hdr->GetLuminanceFormat(), D3DFMT_R32F);
    EXPECT_TRUE(hdr->IsMultisampled());
    SurfaceDesc desc;
    hdr->GetToneMap(2)->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Format, D3DFMT_R32F);

    // The scene goes through the multisampled target and still arrives tone-mapped.
    hdr->SetMiddleGray(0.005f);
    // Preset 0 adds no bloom or star. No time passes either, so the adapted luminance stays 0 and
    // the exposure 1, and the scene colour should come out unchanged. The tolerance of 0.01 leaves
    // room for 8-bit rounding, where one step is about 0.004.
    ASSERT_EQ(hdr->SetGlareType(0), 1);
    Frame({0.5f, 0.25f, 0.0f, 1.0f});
    const auto pixels = ReadBackBuffer();
    EXPECT_NEAR(At(pixels, 64, 10, 10).r, 0.5f, 0.01f);
    EXPECT_NEAR(At(pixels, 64, 10, 10).g, 0.25f, 0.01f);

    // F4 writes the multisampled target under its own name.
    const auto own = UseOwnFolder();
    sys::input::ScriptedInput input;
    // The source is a pointer to a local object, so it has to be set back to null before the test
    // returns.
    sys::input::SetInputSource(&input);
    input.SetKeys({kF4});
    Frame({0.5f, 0.25f, 0.0f, 1.0f});
    sys::input::SetInputSource(nullptr);
    EXPECT_TRUE(std::filesystem::exists(own / "Step 1 m_pFloatMSRT.dds"));
    // The scene dump has one name per kind of target, so finding the multisampled name and not the
    // plain one shows which target the frame drew into.
    EXPECT_FALSE(std::filesystem::exists(own / "Step 1 m_pSurfHDR.dds"));
    EXPECT_TRUE(std::filesystem::exists(own / "Step 10 m_pSurfLDR.dds"));

    // The back buffers the framework offers are never multisampled themselves.
    auto* enumeration = D3DAppGetEnumeration();
    // The capability table lists multisample types for the float format only, so the back-buffer
    // formats are left with the single entry for none.
    ASSERT_EQ(enumeration->GetPossibleMultisampleTypeList().GetSize(), 1);
    EXPECT_EQ(enumeration->GetPossibleMultisampleTypeList()[0], D3DMULTISAMPLE_NONE);
}

TEST_F(HDRTest, SceneInTheFloatTargetComesOutInTheBackBuffer) {
    MakeHDR();  // no Direct3D object in the framework: no multisampling, R16F
    hdr->SetMiddleGray(0.005f);
    ASSERT_EQ(hdr->SetGlareType(0), 1);  // "Disable": no bloom, no star
    // The spot of size 8 covers pixels 28 to 35, so (32, 32) lies inside it and (5, 5) in the
    // background.
    EXPECT_EQ(Frame({0.5f, 0.25f, 0.0f, 1.0f}, {3.0f, 3.0f, 3.0f, 1.0f}, 8), 1);
    const auto pixels = ReadBackBuffer();
    // Never measured, never adapted: the exposure is 1 and HDR values saturate.
    EXPECT_NEAR(At(pixels, 64, 5, 5).r, 0.5f, 0.01f);
    EXPECT_NEAR(At(pixels, 64, 5, 5).g, 0.25f, 0.01f);
    EXPECT_NEAR(At(pixels, 64, 5, 5).b, 0.0f, 0.01f);
    // Exact equality holds because 3.0 clamps to 1 in the 8-bit target, which is read back as 255
    // / 255.
    EXPECT_EQ(At(pixels, 64, 32, 32).r, 1.0f);
    // The scene itself sits in the scene texture with its HDR values.
    const auto scene = ReadTexels(hdr->GetSceneTexture());
    EXPECT_NEAR(At(scene, 64, 32, 32).r, 3.0f, 0.01f);
    // Render target restored, states back with the engine.
    ISurface* target = nullptr;
    ISurface* back = nullptr;
    device->GetRenderTarget(0, &target);
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    // Both calls hand out a reference to the same surface. Each must be released, or the count in
    // TearDown will not reach 0.
    EXPECT_EQ(target, back);
    target->Release();
    back->Release();
    EXPECT_TRUE(Errors().empty());
}

TEST_F(HDRTest, MiddleGrayExposesAgainstTheAdaptedLuminance) {
    MakeHDR();
    ASSERT_EQ(hdr->SetGlareType(0), 1);
    // Adaptation closes 1 - exp(-2t) of the gap in t seconds, so after 100 seconds nothing
    // measurable is left of it.
    D3DAppGetState().ElapsedTime = 100.0f;  // adapt fully in one frame
    struct Case {
        float middleGray, expected;
    };
    // A uniform 0.5 grey scene measures 0.5: exposure min(1, gray / 0.5); 0 turns exposure off.
    const Case cases[] = {{0.25f, 0.25f}, {0.1f, 0.1f}, {1.5f, 0.5f}, {0.0f, 0.5f}};
    for (const Case& c : cases) {
        hdr->SetMiddleGray(c.middleGray);
        EXPECT_EQ(hdr->GetMiddleGray(), c.middleGray);
        Frame({0.5f, 0.5f, 0.5f, 1.0f});
        // The second frame starts from a luminance that has already settled at 0.5, so the pixel
        // checked does not depend on what the previous case left behind.
        Frame({0.5f, 0.5f, 0.5f, 1.0f});
        EXPECT_NEAR(AdaptedLuminance(), 0.5f, 0.005f);
        EXPECT_NEAR(At(ReadBackBuffer(), 64, 20, 20).g, c.expected, 0.01f) << c.middleGray;
    }
}

TEST_F(HDRTest, LuminanceAdaptsAtItsRateAndOnlyWhenUpdated) {
    MakeHDR();
    hdr->SetMiddleGray(0.005f);
    const Rgba grey{0.5f, 0.5f, 0.5f, 1.0f};
    // Under the editor the elapsed time is 0: the eye never moves off black.
    Frame(grey);
    Frame(grey);
    // With no elapsed time the step is 1 - exp(0) = 0. The tone map below still reads 0.5, which
    // shows that measuring ran and only the adaptation stood still.
    EXPECT_EQ(AdaptedLuminance(), 0.0f);
    EXPECT_NEAR(ReadTexels(hdr->GetToneMap(0)).at(0).r, 0.5f, 0.005f);

    // 0.1 s a frame: the gap closes by 1 - exp(-0.2) each time.
    D3DAppGetState().ElapsedTime = 0.1f;
    // The model starts at 0 like the texture. Each step covers about 18.1 % of the remaining gap,
    // so the three frames should read about 0.091, 0.165 and 0.226.
    float expected = 0.0f;
    for (int frame = 0; frame < 3; ++frame) {
        Frame(grey);
        expected += (0.5f - expected) * (1.0f - std::exp(-0.2f));
        EXPECT_NEAR(AdaptedLuminance(), expected, 0.002f) << frame;
    }
    // Without an Update in between no adaptation runs.
    hdr->BeginScene();
    device->BeginScene();
    Fill(0, 0, 64, 64, grey);
    device->EndScene();
    // The same frame as Frame draws, with Update left out. The luminance must therefore stay at
    // the third value, about 0.226.
    hdr->EndScene();
    EXPECT_NEAR(AdaptedLuminance(), expected, 0.002f);

    // With measuring off the 1x1 tone map keeps its last value and adaptation still runs.
    hdr->SetMeasureLuminance(0);
    // A black scene tells the two cases apart: had it been measured, the tone map would drop to 0
    // and the luminance would fall. Instead the target remains 0.5 and the luminance climbs to
    // about 0.275.
    Frame({0.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_NEAR(ReadTexels(hdr->GetToneMap(0)).at(0).r, 0.5f, 0.005f);
    expected += (0.5f - expected) * (1.0f - std::exp(-0.2f));
    EXPECT_NEAR(AdaptedLuminance(), expected, 0.002f);
}

TEST_F(HDRTest, BrightSpotBloomsAndStreaksByPreset) {
    MakeHDR();
    hdr->SetMiddleGray(0.005f);
    const Rgba black{0, 0, 0, 1}, bright{6.0f, 6.0f, 6.0f, 1.0f};
    struct Case {
        int preset;
        bool bloom, star;
    };
    // The presets go from neither effect to bloom alone to both. Each effect is therefore checked
    // as off before the loop first turns it on, while its textures still hold their initial black.
    const Case cases[] = {{0, false, false}, {2, true, false}, {4, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        ASSERT_EQ(hdr->SetGlareType(c.preset), 1);
        // A spot of size 4 covers pixels 30 to 33, so (32, 32) is inside it. Its value of 6 is far
        // above 1 and survives the bright pass.
        Frame(black, bright, 4);
        const auto pixels = ReadBackBuffer();
        EXPECT_EQ(At(pixels, 64, 32, 32).r, 1.0f);
        // Six pixels beside the spot: glow only with bloom.
        const Rgba beside = At(pixels, 64, 40, 32);
        if (c.bloom)
            EXPECT_GT(beside.r, 0.02f);
        else
            EXPECT_EQ(beside.r, 0.0f);
        // Checks the effects at their source as well as in the final picture: bloom texture 0 and
        // star texture 0 must hold light exactly when the preset uses them.
        EXPECT_EQ(AllBlack(ReadTexels(hdr->GetBloomTexture(0))), !c.bloom);
        EXPECT_EQ(AllBlack(ReadTexels(hdr->GetStarTexture(0))), !c.star);
        // The bright pass depends on the scene and not on the preset, so it holds the spot even
        // when neither effect uses it.
        EXPECT_FALSE(AllBlack(ReadTexels(hdr->GetBrightPass())));
        // The border texel of the bright pass stays black.
        EXPECT_EQ(ReadTexels(hdr->GetBrightPass()).at(0).r, 0.0f);
        // The far corner stays dark.
        EXPECT_LT(At(pixels, 64, 1, 1).r, 0.01f);
    }
    // Middle gray 0 (the editor's bloom option off): no bloom, no star, the scene as it is.
    ASSERT_EQ(hdr->SetGlareType(4), 1);
    hdr->SetMiddleGray(0.0f);
    // Preset 4 would spread light to pixel 40, as the loop has just shown, so a black pixel there
    // means that middle gray 0 overrides the preset.
    Frame(black, bright, 4);
    EXPECT_EQ(At(ReadBackBuffer(), 64, 40, 32).r, 0.0f);
}

TEST_F(HDRTest, SlitPresetsStreakAcrossTheirSlits) {
    MakeHDR();
    hdr->SetMiddleGray(0.005f);
    // Star texture 0 is 16 x 16 here; the spot sits at its centre (8, 8).
    struct Case {
        int preset;
        bool vertical;
    };
    // Preset 11 is expected to streak up and down, preset 10 left and right. Running both guards
    // against streaks that spread the same way whatever the preset.
    for (const Case c : {Case{11, true}, Case{10, false}}) {
        SCOPED_TRACE(c.preset);
        ASSERT_EQ(hdr->SetGlareType(c.preset), 1);
        // The spot covers 30 to 34 in screen pixels; divided by 4 that is 7.5 to 8.5 in the star
        // texture.
        Frame({0, 0, 0, 1}, {8.0f, 8.0f, 8.0f, 1.0f}, 4);
        const auto star = ReadTexels(hdr->GetStarTexture(0));
        // All four samples lie five texels from the centre, at 3 and 13, so only the direction can
        // explain a difference between them.
        const float up = At(star, 16, 8, 3).r, down = At(star, 16, 8, 13).r;
        const float left = At(star, 16, 3, 8).r, right = At(star, 16, 13, 8).r;
        if (c.vertical) {
            EXPECT_GT(up, 0.01f);
            EXPECT_GT(down, 0.01f);
            // Compared with the streak itself instead of with zero: a faint spill to the side is
            // allowed up to a tenth of the streak's brightness.
            EXPECT_LT(left, up * 0.1f);
            EXPECT_LT(right, down * 0.1f);
        } else {
            EXPECT_GT(left, 0.01f);
            EXPECT_GT(right, 0.01f);
            EXPECT_LT(up, left * 0.1f);
            EXPECT_LT(down, right * 0.1f);
        }
    }
}

TEST_F(HDRTest, CropIsCentredForSizesNotMultipleOfEight) {
    MakeHDR();
    PresentParameters pp = Parameters(61, 45);
    // The order is fixed: release the targets or the reset fails, reset, refresh the framework's
    // description, then LoadEffect, which rebuilds the targets from that description.
    ASSERT_EQ(hdr->ReleaseSurfaces(), 1);
    ASSERT_EQ(device->Reset(&pp), S_OK);
    UpdateBackBuffer();
    ASSERT_EQ(hdr->LoadEffect(), 1);
    // The crop rounds down to a multiple of 8: 61 becomes 56 and 45 becomes 40. The scaled scene
    // is a quarter of the crop, 14 x 10, while the scene texture keeps the full size.
    EXPECT_EQ(hdr->GetCropWidth(), 56);
    EXPECT_EQ(hdr->GetCropHeight(), 40);
    SurfaceDesc desc;
    hdr->GetSceneTexture()->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 61u);
    EXPECT_EQ(desc.Height, 45u);
    hdr->GetScaledScene()->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 14u);
    EXPECT_EQ(desc.Height, 10u);

    // The coordinates of the centred crop: 2 texels in from the left, 2 from the top.
    Light::CoordRect coords;
    // The spare 5 texels split unevenly, (61 - 56) / 2 = 2 on the left and 3 on the right, and
    // likewise from top to bottom. This is why the far edges below subtract 3 texels and not 2.
    const Rect crop = {2, 2, 58, 42};
    ASSERT_EQ(Light::SourceToDestCoords(&coords, hdr->GetScaledScene(), hdr->GetSceneTexture(), &crop, nullptr), S_OK);
    EXPECT_FLOAT_EQ(coords.left, 2.0f / 61);
    EXPECT_FLOAT_EQ(coords.top, 2.0f / 45);
    EXPECT_FLOAT_EQ(coords.right, 1.0f - 3.0f / 61);
    EXPECT_FLOAT_EQ(coords.bottom, 1.0f - 3.0f / 45);
    // The bright pass is 14 + 2 = 16 wide, and shrinking its rectangle by 1 leaves the part inside
    // the border. The coordinates run past 0 and 1 by 1/16 so that this inner part, not the whole
    // target, maps onto the full source.
    const Rect dest = Light::InflateRect(Light::TextureRect(hdr->GetBrightPass()), -1);
    ASSERT_EQ(Light::SourceToDestCoords(&coords, hdr->GetBrightPass(), hdr->GetScaledScene(), nullptr, &dest), S_OK);
    EXPECT_FLOAT_EQ(coords.left, -1.0f / 16);
    EXPECT_FLOAT_EQ(coords.right, 1.0f + 1.0f / 16);
    // A missing output and a missing destination texture are both refused.
    EXPECT_EQ(Light::SourceToDestCoords(nullptr, hdr->GetBrightPass(), nullptr, nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(Light::SourceToDestCoords(&coords, nullptr, nullptr, nullptr, nullptr), E_INVALIDARG);

    // A frame at the new size: tone-mapped into the whole back buffer.
    width = 61;
    // Frame fills width by height pixels, so these must follow the reset for the scene to cover
    // the new target.
    height = 45;
    hdr->SetMiddleGray(0.005f);
    hdr->SetGlareType(0);
    Frame({0.25f, 0.5f, 0.75f, 1.0f});
    const auto pixels = ReadBackBuffer();
    // (60, 44) is the last pixel of the 61 x 45 buffer, index 2744 of 2745. Together with (0, 0)
    // it shows that the crop limits only the measuring and glow, not the final picture.
    EXPECT_NEAR(At(pixels, 61, 60, 44).b, 0.75f, 0.01f);
    EXPECT_NEAR(At(pixels, 61, 0, 0).r, 0.25f, 0.01f);
}

TEST_F(HDRTest, LostAndResetDeviceKeepsTheEffect) {
    MakeHDR();
    const Effect* effect = hdr->GetEffect();
    // Holding its targets, the object would make the device's reset fail.
    PresentParameters pp = Parameters(kSize, kSize);
    // Direct3D refuses a reset while default-pool resources such as these render targets exist.
    // The device stays usable, and the same parameters succeed later once the targets are gone.
    EXPECT_EQ(device->Reset(&pp), D3DERR_INVALIDCALL);
    ASSERT_EQ(hdr->ReleaseSurfaces(), 1);
    EXPECT_EQ(hdr->GetSceneTexture(), nullptr);
    // Frames while released go to the back buffer untouched.
    hdr->SetMiddleGray(0.005f);
    // Still returns 1: having no targets is a normal state between a lost and a restored device,
    // not an error.
    EXPECT_EQ(Frame({0.0f, 1.0f, 0.0f, 1.0f}), 1);
    EXPECT_EQ(At(ReadBackBuffer(), 64, 3, 3).g, 1.0f);

    ASSERT_EQ(device->Reset(&pp), S_OK);
    UpdateBackBuffer();
    ASSERT_EQ(hdr->LoadEffect(), 1);
    // Compares pointers, so an effect that was destroyed and loaded afresh would normally show up
    // here.
    EXPECT_EQ(hdr->GetEffect(), effect);  // kept, told the device is back
    ASSERT_NE(hdr->GetSceneTexture(), nullptr);
    hdr->SetGlareType(0);
    Frame({0.0f, 0.0f, 0.5f, 1.0f});
    EXPECT_NEAR(At(ReadBackBuffer(), 64, 3, 3).b, 0.5f, 0.01f);
    // A second CreateSurfaces replaces the targets rather than leaking them (TearDown counts).
    EXPECT_EQ(hdr->CreateSurfaces(), 1);
}

TEST_F(HDRTest, MissingOrBrokenEffectLeavesFramesWithoutHDR) {
    const auto own = UseOwnFolder();
    // The working folder and the executable's folder are now both the same empty one, so the
    // effect is not found in either.
    UseExecutableIn(own);
    // Built directly because MakeHDR requires an effect, and here its absence is what is tested.
    // The constructor does not throw; LoadEffect reports the reason.
    hdr = std::make_unique<zeHDRPlatform>();
    EXPECT_EQ(hdr->GetEffect(), nullptr);
    EXPECT_EQ(hdr->LoadEffect(), D3DAPPERR_MEDIANOTFOUND);
    EXPECT_EQ(hdr->GetSceneTexture(), nullptr);
    hdr->SetMiddleGray(0.005f);
    // Middle gray is above 0, so HDR is asked for, yet without an effect the scene has to be drawn
    // straight into the back buffer.
    EXPECT_EQ(Frame({0.0f, 0.0f, 1.0f, 1.0f}), 1);
    EXPECT_EQ(At(ReadBackBuffer(), 64, 7, 7).b, 1.0f);
    EXPECT_EQ(hdr->BlurTexture(nullptr, nullptr), E_INVALIDARG);
    EXPECT_TRUE(Errors().empty());  // creation failures are results, not boxes

    // An effect whose program does not compile: the failing result and why.
    std::filesystem::create_directories(own / "Effects" / "HDR");
    {
        // Placed where the media search will look beside the executable. Both files are closed
        // before LoadEffect reads them, so their contents are complete on disk.
        std::FILE* f = std::fopen((own / "Effects" / "HDR" / "HDRLighting.fx").c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("technique T { pass P { PixelShader = \"Broken.frag\"; } }\n", f);
        std::fclose(f);
        f = std::fopen((own / "Effects" / "HDR" / "Broken.frag").c_str(), "w");
        std::fputs("void main() { this is not glsl }\n", f);
        std::fclose(f);
    }
    // The result changes from not found to invalid call, which separates a missing effect from one
    // that was found but cannot be built. The error text must name the program that failed.
    EXPECT_EQ(hdr->LoadEffect(), D3DERR_INVALIDCALL);
    EXPECT_NE(hdr->GetEffectError().find(L"Broken.frag"), std::wstring::npos);
    EXPECT_EQ(Frame({0.0f, 1.0f, 0.0f, 1.0f}), 1);
    EXPECT_EQ(At(ReadBackBuffer(), 64, 7, 7).g, 1.0f);
}

// The program finds its data under its start folder; its executable and working folder are
// elsewhere (the build folder, a user's home).
TEST_F(HDRTest, TheEffectLoadsFromTheStartFolderAndBlooms) {
    // The start folder is shared by the whole process. It is restored right after MakeHDR, before
    // the checks that could end the test early, and a fatal failure inside MakeHDR returns only
    // from that helper, so the restoring call is still reached.
    const std::filesystem::path previousStart = sys::os::StartFolder();
    const auto own = UseOwnFolder();
    // With an empty executable folder and working folder, the start folder is the one place set up
    // here that holds the effect.
    UseExecutableIn(own);
    sys::os::SetStartFolder(dataDir);
    MakeHDR();
    sys::os::SetStartFolder(previousStart);
    hdr->SetMiddleGray(0.005f);
    ASSERT_EQ(hdr->SetGlareType(2), 1);
    // The frame and limits are those of the bloom preset in the spot test, so this shows that the
    // effect really works and not merely that a file was found.
    Frame({0, 0, 0, 1}, {6.0f, 6.0f, 6.0f, 1.0f}, 4);
    const auto pixels = ReadBackBuffer();
    EXPECT_EQ(At(pixels, 64, 32, 32).r, 1.0f);
    EXPECT_GT(At(pixels, 64, 40, 32).r, 0.02f);  // the glow beside the bright spot
    EXPECT_LT(At(pixels, 64, 1, 1).r, 0.01f);
}

TEST_F(HDRTest, NoDeviceShowsTheEngineErrorOnce) {
    // Cleared before the HDR object is built, so its constructor already runs without a device.
    // The fixture's own pointer stays valid for TearDown.
    GetZeltaPlatform()->SetDevice(nullptr);
    hdr = std::make_unique<zeHDRPlatform>();
    for (int i = 0; i < 3; ++i) {
        hdr->Update();
        // Without a device both calls return 0, unlike frames that lack only the effect, which
        // return 1.
        EXPECT_EQ(hdr->BeginScene(), 0);
        EXPECT_EQ(hdr->EndScene(), 0);
    }
    EXPECT_EQ(hdr->LoadEffect(), E_FAIL);
    // The constructor, three rounds of frame calls and LoadEffect all meet the missing device, yet
    // the message may appear only once, or an editor would raise it on every frame.
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], L"d3dDevice not initialized - Please call ZeltaInitDirectX");
    hdr.reset();
}

TEST_F(HDRTest, F4DumpsTheChainInOrderAndAFailedWriteStopsIt) {
    MakeHDR();
    const auto own = UseOwnFolder();
    sys::input::ScriptedInput input;
    sys::input::SetInputSource(&input);
    hdr->SetMiddleGray(0.005f);

    // The input source is installed but no key is down, so this frame must write nothing.
    // Otherwise the files checked later could come from it.
    Frame({0.2f, 0.2f, 0.2f, 1.0f});
    EXPECT_FALSE(std::filesystem::exists(own / "Step 2 pSurfScaledScene.dds"));

    input.SetKeys({kF4});
    Frame({0.2f, 0.2f, 0.2f, 1.0f}, {5.0f, 5.0f, 5.0f, 1.0f}, 4);
    // Preset 4 is still active from construction, so the bloom and star steps run and have
    // something to write. Of the star textures only the first and the last, 0 and 11, are checked.
    const char* files[] = {"Step 1 m_pSurfHDR.dds",       "Step 2 pSurfScaledScene.dds",   "Step 3 apSurfToneMap.dds",
                           "Step 4 pSurfAdaptedLum.dds",  "Step 5 pSurfBrightPass.dds",    "Step 6 pSurfStarSource.dds",
                           "Step 7 pSurfBloomSource.dds", "Step 8a pSurfBloomSource2.dds", "Step 8b pSurfTempBloom.dds",
                           "Step 8c pSurfBloom.dds",      "Step 9 apSurfStar0.dds",        "Step 9 apSurfStar11.dds",
                           "Step 10 m_pSurfLDR.dds"};
    for (const char* f : files) EXPECT_TRUE(std::filesystem::exists(own / f)) << f;
    // The saved back buffer holds the composed frame; the tone map file ends with the 64 x 64 one.
    Image image;
    ASSERT_EQ(TextureLoader::LoadImageFile(own / "Step 10 m_pSurfLDR.dds", image), S_OK);
    EXPECT_EQ(image.levels[0].width, 64u);
    ASSERT_EQ(TextureLoader::LoadImageFile(own / "Step 3 apSurfToneMap.dds", image), S_OK);
    EXPECT_EQ(image.levels[0].width, 64u);

    // A write that fails ends the dump; the frame still cleans up.
    for (const auto& entry : std::filesystem::directory_iterator(own)) std::filesystem::remove(entry.path());
    // A non-empty directory takes the name of the fifth file, so that file cannot be opened for
    // writing. Steps 1 to 4 should still appear, and nothing after them.
    std::filesystem::create_directories(own / "Step 5 pSurfBrightPass.dds" / "blocked");
    EXPECT_EQ(Frame({0.2f, 0.2f, 0.2f, 1.0f}), 1);
    EXPECT_TRUE(std::filesystem::exists(own / "Step 4 pSurfAdaptedLum.dds"));
    EXPECT_FALSE(std::filesystem::exists(own / "Step 6 pSurfStarSource.dds"));
    EXPECT_FALSE(std::filesystem::exists(own / "Step 10 m_pSurfLDR.dds"));
    // The frame must restore the render target although the dump broke off. A target left on the
    // scene texture would report the float format A16B16G16R16F.
    ISurface* target = nullptr;
    device->GetRenderTarget(0, &target);
    SurfaceDesc desc;
    target->GetDesc(&desc);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    target->Release();
    // Taken back before the scripted input goes out of scope, since the engine would otherwise
    // keep a pointer to it.
    sys::input::SetInputSource(nullptr);
}

TEST_F(HDRTest, F4DumpsOnlyWhileTheKeyIsDown) {
    MakeHDR();
    const auto own = UseOwnFolder();
    sys::input::ScriptedInput input;
    sys::input::SetInputSource(&input);
    struct Case {
        const char* what;
        bool press, letGo, dumps;
    };
    // The middle case is the telling one: a key that went down and up between two frames is up
    // when the frame looks, so it must not dump. A check that also counted presses since the last
    // look would fail it.
    const Case cases[] = {
        {"up", false, false, false},
        {"pressed and let go since the last frame", true, true, false},
        {"held", true, false, true},
    };
    for (const Case& c : cases) {
        for (const auto& entry : std::filesystem::directory_iterator(own)) std::filesystem::remove(entry.path());
        // Forgets the key state of the previous case, as the files of that case were removed
        // above.
        input.keyboard.Clear();
        if (c.press) input.keyboard.KeyDown(kF4);
        if (c.letGo) input.keyboard.KeyUp(kF4);
        EXPECT_EQ(Frame({0.2f, 0.2f, 0.2f, 1.0f}), 1) << c.what;
        // The first and last steps stand for the whole dump: both files are there or neither is.
        EXPECT_EQ(std::filesystem::exists(own / "Step 1 m_pSurfHDR.dds"), c.dumps) << c.what;
        EXPECT_EQ(std::filesystem::exists(own / "Step 10 m_pSurfLDR.dds"), c.dumps) << c.what;
    }
    sys::input::SetInputSource(nullptr);
}

TEST_F(HDRTest, BlurTextureSoftensAndKeepsTheBorder) {
    MakeHDR();
    ITexture* a = nullptr;
    ITexture* b = nullptr;
    // The sizes mirror bloom textures 2 and 0: a 10 x 10 destination is the 8 x 8 source plus a
    // one-texel border on each side.
    ASSERT_EQ(device->CreateTexture(10, 10, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &a), S_OK);
    ASSERT_EQ(device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &b), S_OK);
    ISurface* s = nullptr;
    a->GetSurfaceLevel(0, &s);
    // A new render target has no defined contents, so both textures are cleared before their
    // texels are relied on.
    device->ColorFill(s, nullptr, 0);
    s->Release();
    b->GetSurfaceLevel(0, &s);
    device->ColorFill(s, nullptr, 0);
    // One white texel at (4, 4). The border shifts it by one, so its centre should appear at (5,
    // 5) in the destination.
    const Rect dot = {4, 4, 5, 5};
    device->ColorFill(s, &dot, 0xFFFFFFFFu);
    s->Release();
    // The destination comes first and the source second.
    ASSERT_EQ(hdr->BlurTexture(a, b), S_OK);
    const auto texels = ReadTexels(a);
    EXPECT_GT(At(texels, 10, 5, 5).r, 0.0f);
    // Less than full white at the centre and more than black beside it together show that the
    // light was spread and not just copied.
    EXPECT_LT(At(texels, 10, 5, 5).r, 1.0f);
    EXPECT_GT(At(texels, 10, 6, 5).r, 0.0f);
    // Walks the top row and the left column of the border.
    for (std::uint32_t i = 0; i < 10; ++i) {
        EXPECT_EQ(At(texels, 10, i, 0).r, 0.0f);
        EXPECT_EQ(At(texels, 10, 0, i).r, 0.0f);
    }
    a->Release();
    b->Release();
}

TEST_F(HDRTest, UpdateSendsTheCameraAndTheLightsInViewSpace) {
    MakeHDR();
    Root::GetInstance()->Initialise();
    // The camera sits 10 units behind the origin and looks along positive z, so view space leaves
    // x and y alone and adds 10 to z.
    zeICamera* camera = Camera::zeCameraManager::GetInstance()->CreateCamera(L"eye", {0, 0, -10}, {0, 0, 0}, 1.0f,
                                                                             100.0f, 1.0f, 1.0f, 0, nullptr);
    ASSERT_NE(camera, nullptr);
    hdr->Update();
    Effect* effect = hdr->GetEffect();
    float lights[8] = {};
    ASSERT_EQ(effect->GetFloatArray("g_avLightPositionView", lights, 8), S_OK);
    // Two lights with four components each. A view depth of 28 is a world depth of 18 plus the
    // camera's 10, and the final 1 marks a position.
    const float expected[8] = {4, 2, 28, 1, 11, 2, 28, 1};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(lights[i], expected[i], 1e-4f) << i;
    float projection[16] = {};
    ASSERT_EQ(effect->GetFloatArray("g_mProjection", projection, 16), S_OK);
    // Element 0 and element 11, which is row 2, column 3, are enough to catch a transposed matrix:
    // in a perspective projection [2][3] and [3][2] differ.
    EXPECT_EQ(projection[0], (*camera->GetProjectionMatrix())[0][0]);
    EXPECT_EQ(projection[11], (*camera->GetProjectionMatrix())[2][3]);
    // The start values are the opposite of what is expected, 0 for the intensity and 1 for the
    // flag, so a read that wrote nothing would fail the checks.
    float intensity[8] = {}, toneMap = 1.0f;
    effect->GetFloatArray("g_avLightIntensity", intensity, 8);
    effect->GetFloatArray("g_bEnableToneMap", &toneMap, 1);
    EXPECT_EQ(intensity[7], 1.0f);
    EXPECT_EQ(toneMap, 0.0f);
}

TEST_F(HDRTest, RegisteredEventsDriveTheObject) {
    MakeHDR();
    zeEventManager manager;
    // From here on the manager calls the object for the events it registered, and the test makes
    // no direct Update, BeginScene or EndScene call on it.
    ASSERT_EQ(hdr->RegisterEvents(&manager), 1);
    manager.Dispatch(ZE_EVENT_HOUSEKEEPING);
    hdr->SetMiddleGray(1.0f);
    hdr->SetGlareType(0);
    D3DAppGetState().ElapsedTime = 100.0f;
    // Update by event sets the adapt flag; BeginScene and EndScene by event run the frame.
    manager.Dispatch(ZE_EVENT_UPDATE);
    manager.Dispatch(ZE_EVENT_HDR_BEGIN);
    // The scene is drawn between the two events, just as Frame draws it between the direct calls.
    device->BeginScene();
    Fill(0, 0, 64, 64, {0.5f, 0.5f, 0.5f, 1.0f});
    device->EndScene();
    manager.Dispatch(ZE_EVENT_RENDER);
    // A single frame moves the luminance from black to 0.5, so measuring comes before adaptation
    // within the frame. The exposure is min(1, 1.0 / 0.5) = 1, which leaves the pixel at 0.5.
    EXPECT_NEAR(AdaptedLuminance(), 0.5f, 0.005f);
    EXPECT_NEAR(At(ReadBackBuffer(), 64, 9, 9).r, 0.5f, 0.01f);
    // Drops the registrations while the object they call still exists; the manager is local and is
    // gone before TearDown destroys the object.
    manager.Clear();
}

}  // namespace
}  // namespace Zelta::testing
