// The material editor's preview on the started game (EGL): one picture of the sphere, lit in the
// middle and black at the corners, fitted by its 32 turns; the turn counter's wrap; the F8
// capture; everything the picture borrows given back; and no picture without a material.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/MaterialDescription.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/Zelta.h"
#include "engine/material/MaterialManager.h"
#include "game/MaterialPreview.h"
#include "sys/gfx/DdsCodec.h"
#include "sys/gfx/Device.h"
#include "sys/gfx/Surface.h"
#include "tests/game/EditorWorldFixture.h"

namespace {

class MaterialPreviewWorld : public gametest::EditorWorldTest {
protected:
    void SetUp() override {
        EditorWorldTest::SetUp();
        // A skip or a fatal failure in the base only returns from the base's SetUp, so it has to
        // be checked here before the engine is used.
        if (IsSkipped() || HasFatalFailure()) return;
        const Zelta::zeMaterialDescription description(L"Textures\\DefaultDiffuse.tga", L"Textures\\DefaultNormal.tga",
                                                       L"Bumped Vertex Shader", L"Bumped Pixel Shader");
        material = Zelta::GetMaterialManager()->CreateMaterial(L"Preview Test Material", description, 1, 1, 0, nullptr);
        ASSERT_NE(material, nullptr);
    }
    void TearDown() override {
        // Released first, while the device and the managers that it works with still exist.
        preview.reset();
        EditorWorldTest::TearDown();
    }

    Zelta::zeIMaterial* material = nullptr;
    // Created with the fixture, before SetUp, so it exists even in a skipped test; nothing is
    // built until a test calls Build.
    std::unique_ptr<zeMaterialPreview> preview = std::make_unique<zeMaterialPreview>();
};

TEST_F(MaterialPreviewWorld, OnePictureShowsTheLitSphereAndGivesBackWhatItBorrowed) {
    ASSERT_EQ(preview->Build(material), 1);
    sys::gfx::IDevice* device = Zelta::GetZeltaPlatform()->GetDevice();
    sys::gfx::ISurface* target = nullptr;
    sys::gfx::ISurface* depth = nullptr;
    device->GetRenderTarget(0, &target);
    device->GetDepthStencilSurface(&depth);
    sys::gfx::Viewport viewport;
    device->GetViewport(&viewport);
    // Fog is switched on, against its usual default, so the check below fails if the picture turns
    // it off and does not restore it.
    device->SetRenderState(sys::gfx::D3DRS_FOGENABLE, 1);
    auto* cameras = Zelta::Camera::zeCameraManager::GetInstance();
    Zelta::zeICamera* camera = cameras->GetCurrentCamera();
    auto* states = Zelta::RenderState::zeRenderStateManager::GetInstance();
    // A copy of the vector, not the pointer: comparing the pointer's target with itself later
    // would hide a change.
    const Zelta::Vec4 light = *states->GetLightDirection();

    EXPECT_EQ(preview->UpdatePreview(false), 1);

    sys::gfx::ISurface* targetAfter = nullptr;
    sys::gfx::ISurface* depthAfter = nullptr;
    device->GetRenderTarget(0, &targetAfter);
    device->GetDepthStencilSurface(&depthAfter);
    EXPECT_EQ(targetAfter, target);
    EXPECT_EQ(depthAfter, depth);
    // Each of the four Get calls took a reference of its own, so all four are released even though
    // the surfaces are the same pairs.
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
    // The pass flag must be cleared again, or later drawing would still count as a preview.
    EXPECT_EQ(Zelta::GetZelta()->IsPreviewPass(), 0);
    EXPECT_EQ(preview->GetCamera()->GetPosition().z, -200.0f);

    const std::vector<std::uint32_t>& pixels = preview->GetPixels();
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(194 * 194));
    // The four corners in row order, the last two being 193 * 194 = 37442 and 194 * 194 - 1 =
    // 37635. The mask leaves out alpha, so only the colour has to be black.
    for (const std::size_t corner : {std::size_t{0}, std::size_t{193}, std::size_t{193 * 194}, std::size_t{194 * 194 - 1}})
        EXPECT_EQ(pixels[corner] & 0xFFFFFFu, 0u) << corner;
    EXPECT_NE(pixels[97 * 194 + 97] & 0xFFFFFFu, 0u) << "the sphere in the middle";
    // Shown bottom-up: the dialog's top row is the target's bottom row.
    const std::vector<std::uint32_t> shown = preview->ShownRows();
    // Row 10 from the top of the dialog is row 193 - 10 = 183 of the target.
    EXPECT_EQ(shown[10 * 194 + 97], pixels[183 * 194 + 97]);
}

TEST_F(MaterialPreviewWorld, TheTurnWrapsAndF8WritesTheCaptureEachTick) {
    ASSERT_EQ(preview->Build(material), 1);
    // One update adds 0.1, so 31.9 reaches 32 and must come back as exactly 0; the next update
    // gives 0.1.
    preview->SetTurn(31.9f);
    EXPECT_EQ(preview->UpdatePreview(false), 1);
    EXPECT_EQ(preview->GetTurn(), 0.0f);
    EXPECT_EQ(preview->UpdatePreview(true), 1);
    EXPECT_FLOAT_EQ(preview->GetTurn(), 0.1f);

    // Removes a capture left by an earlier run, which could otherwise pass the first check. The
    // relative name lies in the data folder that the base made current.
    std::filesystem::remove("ImposterTest_0.dds");
    preview->SetSaveKeyDown(true);
    // The key stays down for both ticks and the name does not change, so the second tick shows
    // that a capture replaces the file and does not append to it.
    for (int tick = 0; tick < 2; ++tick) {
        ASSERT_EQ(preview->UpdatePreview(false), 1);
        std::ifstream file("ImposterTest_0.dds", std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // A DDS header of 128 bytes and 194 * 194 * 4 = 150544 bytes of pixels, 150672 in all,
        // which leaves no room for smaller mip levels.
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
    // The failed build comes first on purpose: the same object must then refuse to draw, and still
    // accept a real material afterwards.
    EXPECT_EQ(preview->Build(nullptr), 0);
    EXPECT_FALSE(preview->IsBuilt());
    EXPECT_EQ(preview->UpdatePreview(false), 0);
    // A later material builds it.
    EXPECT_EQ(preview->Build(material), 1);
    EXPECT_TRUE(preview->IsBuilt());
}

}  // namespace
