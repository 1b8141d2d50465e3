#pragma once
// Display-widget tests: the material and mesh managers and the GUI manager over a device handed
// to the root, either recording (calls and constants) or GL on an off-screen context of 640 x 512
// (pixels, saved as PNG among the test outputs). Textures are written into a start folder of the
// test's own.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EventBits.h"
#include "engine/core/FrameDevice.h"
#include "engine/core/Instance.h"
#include "engine/gui/GUIManager.h"
#include "engine/material/MaterialManager.h"
#include "engine/mesh/MeshManager.h"
#include "sys/gfx/DdsCodec.h"
#include "sys/gfx/Image.h"
#include "sys/gfx/RecordingDevice.h"
#include "sys/gfx/TextureLoader.h"
#include "tests/engine/material/MaterialFixture.h"
#include "tests/sys/gfx/OffscreenTarget.h"

namespace Zelta::testing {

// A DDS image whose texel (x, y), y from the top, is `texel(x, y)` as 0xAARRGGBB.
inline std::vector<std::uint8_t> MakePatternDds(std::uint32_t width, std::uint32_t height,
                                                const std::function<std::uint32_t(std::uint32_t, std::uint32_t)>& texel) {
    sys::gfx::Image image;
    EXPECT_TRUE(image.Allocate(sys::gfx::ImageKind::Texture2D, sys::gfx::D3DFMT_A8R8G8B8, width, height, 1, 1));
    auto& data = image.levels[0].data;
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t argb = texel(x, y);
            std::uint8_t* p = &data[(y * width + x) * 4];
            p[0] = argb & 0xFF;
            p[1] = (argb >> 8) & 0xFF;
            p[2] = (argb >> 16) & 0xFF;
            p[3] = (argb >> 24) & 0xFF;
        }
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(sys::gfx::DdsCodec::Write(image, bytes));
    return bytes;
}

class WidgetTestBase : public MaterialTestBase {
protected:
    // The root over the device at that size, the mesh and GUI managers started, an own folder.
    void StartWidgets(sys::gfx::IDevice* device, std::int32_t width, std::int32_t height) {
        Start(device);
        GetZelta()->SetWidth(width);
        GetZelta()->SetHeight(height);
        ::Zelta::Zelta::GetInstance()->Initialise();
        UseOwnFolder();
        GetMeshManager()->Init();
        gui = GUI::zeGUIManager::GetInstance();
        gui->Init();
    }
    void StopWidgets() {
        if (auto* m = GUI::zeGUIManager::PeekInstance()) m->Shutdown();
        gui = nullptr;
    }
    // A screen-space material of one texture file under Textures/.
    zeIMaterial* ScreenMaterial(const std::wstring& name, const std::wstring& texture) {
        return GetMaterialManager()->CreateMaterialTextures(name, {L"Textures\\" + texture},
                                                            L"Billboard Vertex Shader Screen Space",
                                                            L"Billboard Pixel Shader Screen Space", 0, 0, 0, nullptr);
    }
    // One frame of the GUI in a device scene: the instances' render events queue them, then the
    // GUI pass for the current eye.
    void DrawGUI(const std::vector<zeIInstance*>& instances) {
        for (zeIInstance* instance : instances) dynamic_cast<zeInstance*>(instance)->Dispatch(ZE_EVENT_RENDER);
        Pass();
    }
    void Pass() {
        sys::gfx::IDevice* device = FrameDevice(NoDeviceReport::Silent);
        device->BeginScene();
        gui->RenderGUI(0);
        device->EndScene();
    }

    GUI::zeGUIManager* gui = nullptr;
};

class WidgetRecordingTest : public WidgetTestBase {
protected:
    void SetUp() override {
        MaterialTestBase::SetUp();
        device = new sys::gfx::RecordingDevice();
        device->snapshotConstants = true;
        StartWidgets(device, 1280, 1024);
    }
    void TearDown() override {
        StopWidgets();
        MaterialTestBase::TearDown();
        device->Release();
    }
    // Vertex register `reg` as it was at draw `draw`.
    Vec4 DrawConstant(std::size_t draw, std::uint32_t reg) const {
        const std::vector<float>& c = device->draws.at(draw).vertexConstants;
        return {c.at(reg * 4), c.at(reg * 4 + 1), c.at(reg * 4 + 2), c.at(reg * 4 + 3)};
    }

    sys::gfx::RecordingDevice* device = nullptr;
};

class WidgetGLTest : public WidgetTestBase {
protected:
    static constexpr std::uint32_t kWidth = 640, kHeight = 512;
    static constexpr std::uint32_t kBackground = 0xFF202020;

    static void SetUpTestSuite() { provider = std::make_unique<sys::gfx::EglContextProvider>(kWidth, kHeight); }
    static void TearDownTestSuite() { provider.reset(); }

    void SetUp() override {
        MaterialTestBase::SetUp();
        ASSERT_TRUE(provider->IsValid()) << "no off-screen GL context";
        device = sys::gfx::testing::CreateOffscreenDevice(*provider, kWidth, kHeight);
        ASSERT_NE(device, nullptr);
        StartWidgets(device, kWidth, kHeight);
    }
    void TearDown() override {
        StopWidgets();
        MaterialTestBase::TearDown();
        if (device) device->Release();
    }
    // Clears, draws the GUI frame, reads the back buffer and saves it as `png`.
    std::vector<std::uint32_t> Render(const std::vector<zeIInstance*>& instances, const std::string& png,
                                      const std::function<void()>& extra = {}) {
        device->Clear(0, nullptr, sys::gfx::D3DCLEAR_TARGET | sys::gfx::D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
        if (extra) {
            device->BeginScene();
            extra();
            device->EndScene();
        }
        DrawGUI(instances);
        Save(png);
        return sys::gfx::testing::ReadBackBufferPixels(device);
    }
    void Save(const std::string& name) {
        std::filesystem::path out = previousCurrent / "test_outputs";
        if (const char* set = std::getenv("ZELTA_TEST_OUTPUT_DIR")) out = set;
        std::filesystem::create_directories(out);
        sys::gfx::ISurface* back = nullptr;
        ASSERT_EQ(device->GetBackBuffer(0, 0, sys::gfx::D3DBACKBUFFER_TYPE_MONO, &back), S_OK);
        EXPECT_EQ(sys::gfx::TextureLoader::SaveSurfaceToFile(out / name, sys::gfx::ImageFileFormat::Png, back), S_OK);
        back->Release();
    }
    static std::uint32_t At(const std::vector<std::uint32_t>& pixels, std::uint32_t x, std::uint32_t y) {
        return pixels.at(y * kWidth + x);
    }
    static int Red(std::uint32_t argb) { return (argb >> 16) & 0xFF; }
    static int Green(std::uint32_t argb) { return (argb >> 8) & 0xFF; }
    static int Blue(std::uint32_t argb) { return argb & 0xFF; }

    inline static std::unique_ptr<sys::gfx::EglContextProvider> provider;
    sys::gfx::IDevice* device = nullptr;
};

}  // namespace Zelta::testing

namespace Zelta::testing {

// A unit quad facing -z, as the number and text models are.
inline constexpr const char* kQuadModel = R"(xof 0303txt 0032
Mesh Quad {
 4; -0.5;-0.5;0.0;, -0.5;0.5;0.0;, 0.5;0.5;0.0;, 0.5;-0.5;0.0;;
 2; 3;0,1,2;, 3;0,2,3;;
 MeshNormals { 1; 0.0;0.0;-1.0;; 2; 3;0,0,0;, 3;0,0,0;; }
 MeshTextureCoords { 4; 0.0;1.0;, 0.0;0.0;, 1.0;0.0;, 1.0;1.0;; }
})";

}  // namespace Zelta::testing
