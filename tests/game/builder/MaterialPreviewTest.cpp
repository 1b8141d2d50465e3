// The material editor's preview on the started game (EGL): one picture of the sphere, lit in the
// middle and black at the corners, fitted by its 32 turns; the turn counter's wrap; the F8
// capture; everything the picture borrows given back; and no picture without a material.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/Instance.h"
#include "engine/core/CameraManager.h"
#include "engine/core/MaterialDescription.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/Zelta.h"
#include "engine/material/MaterialManager.h"
#include "game/builder/MaterialPreview.h"
#include "engine/core/ZeltaPlatform.h"
#include "sys/gfx/DdsCodec.h"
#include "sys/gfx/Image.h"
#include "sys/gfx/RecordingDevice.h"
#include "sys/gfx/Device.h"
#include "sys/gfx/Surface.h"
#include "tests/game/EditorWorldFixture.h"

namespace {

// Fixture for the preview tests: the base class starts the game, SetUp then makes a bumped
// material through the material manager, and the tests hand it to the preview's Build. Build comes
// before the first UpdatePreview, since an unbuilt preview draws nothing.
class MaterialPreviewWorld : public gametest::EditorWorldTest {
protected:
    void SetUp() override {
        EditorWorldTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so without
        // this check the lines below would run against managers that may not have started.
        if (IsSkipped() || HasFatalFailure()) return;
        const Zelta::zeMaterialDescription description(L"Textures\\DefaultDiffuse.tga", L"Textures\\DefaultNormal.tga",
                                                       L"Bumped Vertex Shader", L"Bumped Pixel Shader");
        material = Zelta::GetMaterialManager()->CreateMaterial(L"Preview Test Material", description, 1, 1, 0, nullptr);
        ASSERT_NE(material, nullptr);
    }
    void TearDown() override {
        // Destroyed here while the game still runs. Left to the member's own destructor, the
        // preview would go after the base TearDown, when the device and managers it drew with may
        // be gone.
        preview.reset();
        EditorWorldTest::TearDown();
    }

    // Comes from the material manager and is not released by the fixture; null until SetUp has run
    // to its end.
    Zelta::zeIMaterial* material = nullptr;
    // Built together with the fixture, so its constructor runs before the base SetUp has started
    // the game.
    std::unique_ptr<zeMaterialPreview> preview = std::make_unique<zeMaterialPreview>();
};

TEST_F(MaterialPreviewWorld, OnePictureShowsTheLitSphereAndGivesBackWhatItBorrowed) {
    ASSERT_EQ(preview->Build(material), 1);
    sys::gfx::IDevice* device = Zelta::GetZeltaPlatform()->GetDevice();
    sys::gfx::ISurface* target = nullptr;
    sys::gfx::ISurface* depth = nullptr;
    // Both getters add a reference to the surface they return. Holding it over the update also
    // means that a new surface cannot turn up at the old address and pass the pointer comparison.
    device->GetRenderTarget(0, &target);
    device->GetDepthStencilSurface(&depth);
    sys::gfx::Viewport viewport;
    device->GetViewport(&viewport);
    // Fog is switched on beforehand so that giving it back can be seen: a picture that turned fog
    // off and left it off would read back 0 below.
    device->SetRenderState(sys::gfx::D3DRS_FOGENABLE, 1);
    auto* cameras = Zelta::Camera::zeCameraManager::GetInstance();
    Zelta::zeICamera* camera = cameras->GetCurrentCamera();
    auto* states = Zelta::RenderState::zeRenderStateManager::GetInstance();
    // Copied by value, because GetLightDirection returns a pointer and the value behind it may
    // change while the picture is lit.
    const Zelta::Vec4 light = *states->GetLightDirection();

    EXPECT_EQ(preview->UpdatePreview(false), 1);

    sys::gfx::ISurface* targetAfter = nullptr;
    sys::gfx::ISurface* depthAfter = nullptr;
    device->GetRenderTarget(0, &targetAfter);
    device->GetDepthStencilSurface(&depthAfter);
    EXPECT_EQ(targetAfter, target);
    EXPECT_EQ(depthAfter, depth);
    // Gives back the four references taken above. The same surface may be in the list twice, which
    // is right, since it was also fetched twice.
    for (sys::gfx::ISurface* s : {target, depth, targetAfter, depthAfter}) sys::gfx::SafeRelease(s);
    sys::gfx::Viewport viewportAfter;
    device->GetViewport(&viewportAfter);
    EXPECT_EQ(viewportAfter.Width, viewport.Width);
    EXPECT_EQ(viewportAfter.Height, viewport.Height);
    std::uint32_t fog = 0;
    device->GetRenderState(sys::gfx::D3DRS_FOGENABLE, &fog);
    EXPECT_EQ(fog, 1u);
    EXPECT_EQ(cameras->GetCurrentCamera(), camera);
    EXPECT_EQ(*states->GetLightDirection(), light);
    EXPECT_EQ(Zelta::GetZelta()->IsPreviewPass(), 0);
    EXPECT_EQ(preview->GetCamera()->GetPosition().z, -200.0f);

    const std::vector<std::uint32_t>& pixels = preview->GetPixels();
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(194 * 194));
    // The four corners of a 194 by 194 picture stored row by row: index 193 ends the first row,
    // 193 * 194 = 37442 starts the last and 37635 ends it. The mask drops alpha, so black is
    // judged by colour alone.
    for (const std::size_t corner : {std::size_t{0}, std::size_t{193}, std::size_t{193 * 194}, std::size_t{194 * 194 - 1}})
        EXPECT_EQ(pixels[corner] & 0xFFFFFFu, 0u) << corner;
    EXPECT_NE(pixels[97 * 194 + 97] & 0xFFFFFFu, 0u) << "the sphere in the middle";
    // Shown bottom-up: the dialog's top row is the target's bottom row.
    const std::vector<std::uint32_t> shown = preview->ShownRows();
    // Row y of the shown picture is row 193 - y of the target, so shown row 10 has to match row
    // 183.
    EXPECT_EQ(shown[10 * 194 + 97], pixels[183 * 194 + 97]);
}

TEST_F(MaterialPreviewWorld, TheTurnWrapsAndF8WritesTheCaptureEachTick) {
    ASSERT_EQ(preview->Build(material), 1);
    // One step of 0.1 before the end: the next update reaches 32 and has to land on exactly 0, not
    // on a small rounding remainder, and the update after it gives 0.1.
    preview->SetTurn(31.9f);
    EXPECT_EQ(preview->UpdatePreview(false), 1);
    EXPECT_EQ(preview->GetTurn(), 0.0f);
    EXPECT_EQ(preview->UpdatePreview(true), 1);
    EXPECT_FLOAT_EQ(preview->GetTurn(), 0.1f);

    // Clears away a capture from an earlier run, which would otherwise satisfy the checks below.
    // The name is relative, so it is looked up in the working folder.
    std::filesystem::remove("ImposterTest_0.dds");
    // Set once and not taken back, so the key counts as held during both ticks of the loop.
    preview->SetSaveKeyDown(true);
    for (int tick = 0; tick < 2; ++tick) {
        ASSERT_EQ(preview->UpdatePreview(false), 1);
        std::ifstream file("ImposterTest_0.dds", std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // A DDS file starts with 128 bytes, the 4-byte magic and the 124-byte header. One level of
        // 194 * 194 pixels at 4 bytes adds 150544, which makes 150672 in all.
        EXPECT_EQ(bytes.size(), 128u + 194u * 194u * 4u) << tick;
        sys::gfx::ImageInfo info;
        ASSERT_TRUE(sys::gfx::DdsCodec::ReadInfo(bytes, info));
        EXPECT_EQ(info.width, 194u);
        EXPECT_EQ(info.height, 194u);
        EXPECT_EQ(info.format, sys::gfx::D3DFMT_A8R8G8B8);
    }
    std::filesystem::remove("ImposterTest_0.dds");
}

TEST_F(MaterialPreviewWorld, WithoutAMaterialNothingIsBuiltOrDrawn) {
    // A null material is turned down with 0 and leaves the preview unbuilt but usable, so the same
    // object can be built further down.
    EXPECT_EQ(preview->Build(nullptr), 0);
    EXPECT_FALSE(preview->IsBuilt());
    EXPECT_EQ(preview->UpdatePreview(false), 0);
    // A later material builds it.
    EXPECT_EQ(preview->Build(material), 1);
    EXPECT_TRUE(preview->IsBuilt());
}

// Build runs on the real device, and the recording device is put into the platform afterwards, so
// that the refusal strikes in the middle of UpdatePreview, when the picture has already begun to
// borrow.
TEST_F(MaterialPreviewWorld, RefusedFogOffGivesBackEverythingItBorrowed) {
    ASSERT_EQ(preview->Build(material), 1);
    // The picture borrows from a device that will not switch fog off.
    sys::gfx::PresentParameters pp;
    pp.BackBufferWidth = pp.BackBufferHeight = 64;
    pp.BackBufferFormat = sys::gfx::D3DFMT_A8R8G8B8;
    pp.EnableAutoDepthStencil = true;
    pp.AutoDepthStencilFormat = sys::gfx::D3DFMT_D24S8;
    auto* refusing = new sys::gfx::RecordingDevice(pp);
    refusing->refuseFogOff = true;
    refusing->SetRenderState(sys::gfx::D3DRS_FOGENABLE, 1);
    sys::gfx::Viewport small;
    // An offset of 3 and a size of 40 differ from the full 64 by 64 target, so a viewport merely
    // reset to the whole target would not pass for the one given back.
    small.X = 3;
    small.Width = small.Height = 40;
    refusing->SetViewport(&small);
    Zelta::GetZeltaPlatform()->SetDevice(refusing);
    sys::gfx::ISurface* target = nullptr;
    sys::gfx::ISurface* depth = nullptr;
    refusing->GetRenderTarget(0, &target);
    refusing->GetDepthStencilSurface(&depth);
    auto* cameras = Zelta::Camera::zeCameraManager::GetInstance();
    Zelta::zeICamera* camera = cameras->GetCurrentCamera();
    auto* states = Zelta::RenderState::zeRenderStateManager::GetInstance();
    const Zelta::Vec4 light = *states->GetLightDirection();
    const std::vector<std::uint32_t> before = preview->GetPixels();

    // A device failure comes back as E_FAIL, apart from the 0 that means there is no material to
    // draw.
    EXPECT_EQ(preview->UpdatePreview(false), E_FAIL);

    sys::gfx::ISurface* targetAfter = nullptr;
    sys::gfx::ISurface* depthAfter = nullptr;
    refusing->GetRenderTarget(0, &targetAfter);
    refusing->GetDepthStencilSurface(&depthAfter);
    EXPECT_EQ(targetAfter, target);
    EXPECT_EQ(depthAfter, depth);
    // These references have to go before the device's own Release below, which expects a count of
    // zero.
    for (sys::gfx::ISurface* s : {target, depth, targetAfter, depthAfter}) sys::gfx::SafeRelease(s);
    sys::gfx::Viewport viewport;
    refusing->GetViewport(&viewport);
    EXPECT_EQ(viewport.X, 3u);
    EXPECT_EQ(viewport.Width, 40u);
    std::uint32_t fog = 0;
    refusing->GetRenderState(sys::gfx::D3DRS_FOGENABLE, &fog);
    EXPECT_EQ(fog, 1u);
    EXPECT_EQ(cameras->GetCurrentCamera(), camera);
    EXPECT_EQ(*states->GetLightDirection(), light);
    EXPECT_EQ(Zelta::GetZelta()->IsPreviewPass(), 0);
    EXPECT_EQ(preview->GetPixels(), before) << "nothing drawn";
    // The real device goes back first; otherwise the platform would keep a pointer to a deleted
    // device, and TearDown would run into it.
    Zelta::GetZeltaPlatform()->SetDevice(device);
    // Zero references left shows that the failed update kept hold of neither the device nor a
    // surface that counts on it.
    EXPECT_EQ(refusing->Release(), 0u);
}

TEST_F(MaterialPreviewWorld, ATextureMarkedOnOneHalfShowsUpright) {
    // Red over blue: the shown picture's upper half red, its lower half blue, though the sphere is
    // drawn upside down (up (0, -1, 0)) and the rows are shown bottom-up.
    sys::gfx::Image image;
    ASSERT_TRUE(image.Allocate(sys::gfx::ImageKind::Texture2D, sys::gfx::D3DFMT_A8R8G8B8, 16, 16, 1, 1));
    auto& texels = image.levels[0].data;
    for (std::size_t i = 0; i < texels.size(); i += 4) {
        // i / 4 is the texel and dividing by 16 gives its row: byte 508 is texel 127 in row 7,
        // still red, and byte 512 is texel 128 in row 8, the first blue one.
        const bool top = i / 4 / 16 < 8;
        // A8R8G8B8 lies in memory as blue, green, red, alpha, so offset 0 is blue and offset 2 is
        // red.
        texels[i + 0] = top ? 0 : 255;
        texels[i + 1] = 0;
        texels[i + 2] = top ? 255 : 0;
        texels[i + 3] = 255;
    }
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(sys::gfx::DdsCodec::Write(image, bytes));
    std::filesystem::create_directories(documents->folder);
    const std::filesystem::path file = documents->folder / "Halves.dds";
    {
        // The inner block closes the stream, so the whole file is on disk before the material
        // loads it.
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    const Zelta::zeMaterialDescription description(file.wstring(), L"Textures\\DefaultNormal.tga",
                                                   L"Bumped Vertex Shader", L"Bumped Pixel Shader");
    Zelta::zeIMaterial* halves =
        Zelta::GetMaterialManager()->CreateMaterial(L"Halves", description, 1, 1, 0, nullptr);
    ASSERT_NE(halves, nullptr);
    ASSERT_EQ(preview->Build(halves), 1);
    ASSERT_EQ(preview->UpdatePreview(false), 1);
    Zelta::zeIInstance* shown = preview->State().m_ObjectLists[0][0].m_pInstance;
    EXPECT_EQ(shown->GetUp()->y, -1.0f);

    const std::vector<std::uint32_t> rows = preview->ShownRows();
    // The shift binds tighter than the mask, so this is (pixel >> 16) & 0xFF.
    const auto red = [&](int x, int y) { return static_cast<int>(rows[static_cast<std::size_t>(y * 194 + x)] >> 16 & 0xFF); };
    const auto blue = [&](int x, int y) { return static_cast<int>(rows[static_cast<std::size_t>(y * 194 + x)] & 0xFF); };
    // Rows 60 and 134 lie 37 above and below the middle row 97. Red is compared with blue, not
    // with a fixed value, because the lighting changes how bright either one is.
    EXPECT_GT(red(97, 60), blue(97, 60)) << "upper half";
    EXPECT_GT(blue(97, 134), red(97, 134)) << "lower half";
}

}  // namespace
