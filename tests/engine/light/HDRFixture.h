/*
 * Builds a fresh GL device for each test on one context that the whole suite shares, then drives a
 * zeHDRPlatform object through frames and turns its targets into floats. SetUp creates the device,
 * hands it to the platform and describes its back buffer to the framework. A test then calls
 * UseCapabilities, if it needs it, before MakeHDR, because the HDR object picks its formats while
 * it is being built. Frame draws through Fill, and the Read helpers all end in Decode, so tests
 * compare plain Rgba values whatever the target's format. TearDown undoes this in reverse and uses
 * the device's final reference count as a leak check.
 */
#pragma once
// HDR tests: the engine fixture with a GL device on an off-screen context handed to the root,
// the framework's back-buffer description and media search pointed at the data folder, and a
// capability table for the format checks. Helpers draw a scene of constant colours into
// whatever target is current and read targets back as floats.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Zelta.h"
#include "engine/core/ZeltaPlatform.h"
#include "engine/framework/D3DApp.h"
#include "engine/framework/D3DAppEnumeration.h"
#include "engine/framework/D3DAppState.h"
#include "engine/light/HDRPlatform.h"
#include "sys/gfx/EglContextProvider.h"
#include "sys/gfx/GLDevice.h"
#include "sys/gfx/Image.h"
#include "sys/gfx/SwapChain.h"
#include "sys/gfx/TableGraphics.h"
#include "sys/gfx/TextureLoader.h"
#include "tests/engine/core/EngineFixture.h"

namespace Zelta::testing {

using namespace sys::gfx;
using Light::zeHDRPlatform;

// Channels are not limited to 0..1. A format with a single channel fills only r and leaves the
// others at 0.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

class HDRTest : public EngineTest {
protected:
    // The expected target sizes in the tests follow from this: a quarter is 16, and 16 plus a
    // one-texel border on both sides is 18.
    static constexpr std::uint32_t kSize = 64;

    // The context is made once per suite and must outlive every device, which it does because
    // TearDown releases the device before TearDownTestSuite runs.
    static void SetUpTestSuite() { provider = std::make_unique<EglContextProvider>(kSize, kSize); }
    static void TearDownTestSuite() { provider.reset(); }

    // A fatal failure here skips the test body but TearDown still runs, so TearDown has to cope
    // with a device that was never created.
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(provider->IsValid()) << "no off-screen GL context";
        const char* data = std::getenv("ZELTA_DATA_DIR");
        ASSERT_NE(data, nullptr);
        dataDir = data;
        // Remembered before a test can move to its own folder, so that TearDown can go back.
        previousCurrent = std::filesystem::current_path();
        UseExecutableIn(dataDir);
        PresentParameters pp = Parameters(kSize, kSize);
        ASSERT_EQ(GLDevice::Create(provider.get(), &pp, &device), S_OK);
        GetZeltaPlatform()->SetDevice(device);
        UpdateBackBuffer();
        // The shader returns constant register 0 as it is. Fill loads its colour into that
        // register, so values above 1 reach a float target unclamped.
        ASSERT_EQ(device->CreatePixelShader("layout(location = 0) out vec4 oColor;\nvoid main() { oColor = pc[0]; }\n",
                                            &constantShader),
                  S_OK);
    }

    void TearDown() override {
        // The HDR object holds render targets of the device, so it goes first; the device is
        // released last, when nothing should still refer to it.
        hdr.reset();
        SafeRelease(constantShader);
        D3DAppDestroyState();
        D3DAppSetPlatform({});
        EngineTest::TearDown();
        std::error_code ec;
        // The process leaves the test's folder before deleting it. The error_code overloads keep a
        // failed clean-up from throwing out of TearDown.
        std::filesystem::current_path(previousCurrent, ec);
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
        if (device) {
            // Release returns the references that remain. Anything but 0 means that the test or
            // the engine kept a surface, shader or device reference.
            EXPECT_EQ(device->Release(), 0u);
        }
    }

    // Also used for resets, where a test passes another size and keeps the same formats.
    static PresentParameters Parameters(std::uint32_t w, std::uint32_t h) {
        PresentParameters pp;
        pp.BackBufferWidth = w;
        pp.BackBufferHeight = h;
        pp.BackBufferFormat = D3DFMT_A8R8G8B8;
        pp.EnableAutoDepthStencil = true;
        pp.AutoDepthStencilFormat = D3DFMT_D24S8;
        pp.Windowed = true;
        return pp;
    }

    // The media search looks beside the executable first.
    void UseExecutableIn(const std::filesystem::path& dir) {
        D3DAppPlatform platform;
        // Only the folder part matters to the search, and the tests that point this at an empty
        // folder create no such file there.
        platform.executablePath = (dir / "zeltadesigner").wstring();
        D3DAppSetPlatform(platform);
    }

    // The framework's Direct3D object: one adapter whose formats and multisample types the test picks.
    void UseCapabilities(bool r16f, std::uint32_t samples) {
        // Call this before MakeHDR. With r16f false, R32F is the one single-channel float format
        // left to choose. A samples value of 0 leaves only type 0, no multisampling; a value of 4
        // gives the float format the types 0 and 4, each with one quality level.
        CapabilityTable table;
        CapabilityTable::Adapter a;
        a.desktop = {1920, 1080, 60, D3DFMT_X8R8G8B8};
        a.modes.push_back(a.desktop);
        CapabilityTable::Device hal;
        hal.type = D3DDEVTYPE_HAL;
        a.devices.push_back(hal);
        a.backBufferFormats = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8};
        a.blendableFormats = {D3DFMT_A8R8G8B8, D3DFMT_A16B16G16R16F, D3DFMT_R32F};
        if (r16f) a.blendableFormats.push_back(D3DFMT_R16F);
        a.depthFormats = {D3DFMT_D16, D3DFMT_D24X8, D3DFMT_D24S8, D3DFMT_D32};
        a.multiSample[D3DFMT_A16B16G16R16F] = {{0, 1}};
        if (samples) a.multiSample[D3DFMT_A16B16G16R16F][samples] = 1;
        table.adapters.push_back(a);
        // The table object passes to the framework and the fixture keeps no pointer to it.
        D3DAppSetD3D(new TableGraphics(table));
    }

    // Needed again after each successful Reset and before LoadEffect, since the HDR targets take
    // their size from this description. The swap chain arrives with a reference, which is given
    // back here.
    void UpdateBackBuffer() {
        ISwapChain* chain = nullptr;
        ASSERT_EQ(device->GetSwapChain(0, &chain), S_OK);
        D3DAppUpdateBackBufferDesc(chain);
        chain->Release();
    }

    // A fresh working folder of this test's own.
    std::filesystem::path UseOwnFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Test name and process id keep parallel runs apart. The folder also becomes the working
        // folder, because the dump writes its files with relative names.
        folder = std::filesystem::temp_directory_path() / ("zelta_hdr_" + std::string(info->test_suite_name()) + "_" +
                                                           info->name() + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
        return folder;
    }

    void MakeHDR() {
        hdr = std::make_unique<zeHDRPlatform>();
        // A failed ASSERT leaves only this helper, not the calling test. The wide error text is
        // narrowed character by character for the message.
        ASSERT_NE(hdr->GetEffect(), nullptr) << std::string(hdr->GetEffectError().begin(), hdr->GetEffectError().end());
    }

    // Fills pixels [x0, x1) x [y0, y1) of the current target with a colour that may exceed 1.
    void Fill(float x0, float y0, float x1, float y1, Rgba c) {
        struct V {
            float x, y, z, rhw;
        };
        // Direct3D 9 puts pixel centres at whole coordinates, so the half-pixel shift makes the
        // edges fall between pixels. A fill from 0 to 64 spans -0.5 to 63.5 and covers exactly the
        // centres 0 to 63.
        const V quad[4] = {{x0 - 0.5f, y0 - 0.5f, 0.5f, 1},
                           {x1 - 0.5f, y0 - 0.5f, 0.5f, 1},
                           {x0 - 0.5f, y1 - 0.5f, 0.5f, 1},
                           {x1 - 0.5f, y1 - 0.5f, 0.5f, 1}};
        const float constant[4] = {c.r, c.g, c.b, c.a};
        device->SetPixelShaderConstantF(0, constant, 1);
        device->SetPixelShader(constantShader);
        // The vertices are already in screen space, so no vertex shader takes part. Depth testing
        // and culling are turned off so that neither can drop the quad.
        device->SetVertexShader(nullptr);
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetFVF(D3DFVF_XYZRHW);
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(V));
        // Only the pixel shader is unbound again; the depth and cull states stay as set here.
        device->SetPixelShader(nullptr);
    }

    // One editor-style frame: Update, BeginScene, the scene (a background and an optional spot),
    // the device's EndScene, then the HDR EndScene.
    int Frame(Rgba background, Rgba spot = {}, int spotSize = 0) {
        // The HDR object's BeginScene comes before the first draw so that the scene lands in its
        // target, and its EndScene comes after the device's, when the scene is complete. Skipping
        // Update would also skip adaptation.
        hdr->Update();
        hdr->BeginScene();
        device->BeginScene();
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        Fill(0, 0, w, h, background);
        if (spotSize > 0) {
            // Centres the spot: at width 64 a size of 8 covers pixels 28 to 35, and a size of 4
            // covers 30 to 33.
            const float x = (w - spotSize) / 2, y = (h - spotSize) / 2;
            Fill(x, y, x + spotSize, y + spotSize, spot);
        }
        device->EndScene();
        return hdr->EndScene();
    }

    // Every texel of level 0 as floats (A8R8G8B8 in 0..1), row 0 at the top.
    std::vector<Rgba> ReadTexels(IBaseTexture* texture) {
        Image image;
        EXPECT_EQ(TextureLoader::ReadTexture(texture, image), S_OK);
        return Decode(image);
    }
    std::vector<Rgba> ReadSurface(ISurface* surface) {
        Image image;
        EXPECT_EQ(TextureLoader::ReadSurface(surface, image), S_OK);
        return Decode(image);
    }
    std::vector<Rgba> ReadBackBuffer() {
        ISurface* back = nullptr;
        device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
        auto pixels = ReadSurface(back);
        back->Release();
        return pixels;
    }
    static std::vector<Rgba> Decode(const Image& image) {
        std::vector<Rgba> out;
        // After a failed read this yields an empty vector, and the callers' at() then throws
        // instead of reading past the end.
        if (image.levels.empty()) return out;
        const ImageLevel& level = image.levels[0];
        for (std::uint32_t y = 0; y < level.height; ++y) {
            // Rows are stepped by the pitch, which may be larger than width times texel size.
            const std::uint8_t* row = level.data.data() + y * level.rowPitch;
            for (std::uint32_t x = 0; x < level.width; ++x) {
                Rgba c;
                if (image.format == D3DFMT_A16B16G16R16F) {
                    std::uint16_t h[4];
                    std::memcpy(h, row + x * 8, 8);
                    c = {HalfToFloat(h[0]), HalfToFloat(h[1]), HalfToFloat(h[2]), HalfToFloat(h[3])};
                } else if (image.format == D3DFMT_R16F) {
                    std::uint16_t h;
                    std::memcpy(&h, row + x * 2, 2);
                    c.r = HalfToFloat(h);
                } else if (image.format == D3DFMT_R32F) {
                    std::memcpy(&c.r, row + x * 4, 4);
                } else {
                    // Every format not handled above is taken as four bytes per texel. A byte of
                    // 255 gives exactly 1.0, which lets tests compare saturated pixels for
                    // equality.
                    const std::uint8_t* p = row + x * 4;  // B, G, R, A
                    c = {p[2] / 255.0f, p[1] / 255.0f, p[0] / 255.0f, p[3] / 255.0f};
                }
                out.push_back(c);
            }
        }
        return out;
    }
    // Alpha is ignored, and an empty vector counts as black.
    static bool AllBlack(const std::vector<Rgba>& texels) {
        for (const Rgba& c : texels)
            if (c.r != 0.0f || c.g != 0.0f || c.b != 0.0f) return false;
        return true;
    }
    float AdaptedLuminance() { return ReadTexels(hdr->GetAdaptedLuminance()).at(0).r; }

    inline static std::unique_ptr<EglContextProvider> provider;
    IDevice* device = nullptr;
    IPixelShader* constantShader = nullptr;
    std::unique_ptr<zeHDRPlatform> hdr;
    // The size that Frame fills. A test that resets the device to another size must change these
    // as well.
    std::uint32_t width = kSize, height = kSize;
    std::filesystem::path dataDir, folder, previousCurrent;
};

}  // namespace Zelta::testing
