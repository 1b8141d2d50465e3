// The water and terrain panes on the started editor game over the off-screen device: a height
// scale of 510 doubles the terrain mesh's vertical scale and changes the next frame where the
// terrain stands; "Enabled" off takes the water surface out of the frame; a solid-colour file
// loaded into the slot that flat ground samples recolours that ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "editor/tools/EngineTerrainTools.h"
#include "editor/tools/TerrainPropertiesPresenter.h"
#include "editor/tools/TerrainTexturesPresenter.h"
#include "editor/tools/WaterPresenter.h"
#include "engine/material/MaterialManager.h"
#include "engine/mesh/MeshManager.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "engine/project/TerrainSettingsRecord.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainManager.h"
#include "engine/terrain/TerrainMeshData.h"
#include "engine/water/WaterManager.h"
#include "sys/gfx/ImageIO.h"
#include "tests/game/EditorWorldFixture.h"
#include "tests/game/ProbeFrame.h"

namespace {

// The slot whose texture covers flat ground.
constexpr std::int32_t kFlatGroundSlot = 4;

class TerrainPanesWorld : public gametest::EditorWorldTest {
protected:
    void SetUp() override {
        EditorWorldTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        scene = Zelta::g_SceneTable->scenes[Zelta::g_SceneTable->current];
        ASSERT_NE(scene, nullptr);
        terrain = Zelta::Terrain::GetTerrainManager()->FindTerrain(L"Terrain");
        ASSERT_NE(terrain, nullptr);
        data = terrain->GetTerrainMeshData();
        ASSERT_NE(data, nullptr);
        // The editor's brush holds the scene's settings.
        if (scene->terrainSettings) engine.Brush() = *scene->terrainSettings;
    }

    std::vector<Zelta::zeIInstance*> Patches() const {
        std::vector<Zelta::zeIInstance*> patches;
        for (std::int32_t i = 0; i < terrain->GetInstanceCount(); ++i) patches.push_back(terrain->GetInstance(i));
        return patches;
    }
    // The terrain's box over all its patches.
    Zelta::BoundingBox Bounds() const {
        Zelta::BoundingBox box = *data->GetPatchBounds(0);
        for (std::int32_t i = 1; i < terrain->GetInstanceCount(); ++i) {
            const Zelta::BoundingBox& b = *data->GetPatchBounds(i);
            box.min = {std::min(box.min.x, b.min.x), std::min(box.min.y, b.min.y), std::min(box.min.z, b.min.z)};
            box.max = {std::max(box.max.x, b.max.x), std::max(box.max.y, b.max.y), std::max(box.max.z, b.max.z)};
        }
        return box;
    }
    // One frame of the running game as the editor's view draws it, read back.
    std::vector<std::uint32_t> Frame() {
        Zelta::Zelta* root = Zelta::Zelta::PeekInstance();
        device->Clear(0, nullptr, sys::gfx::D3DCLEAR_TARGET | sys::gfx::D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        root->Update();
        device->BeginScene();
        root->Render();
        device->EndScene();
        return sys::gfx::testing::ReadBackBufferPixels(device);
    }
    static std::size_t Differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
        std::size_t n = 0;
        for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) n += (a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF);
        return n;
    }

    Zelta::SceneRecord* scene = nullptr;
    Zelta::zeITerrain* terrain = nullptr;
    Zelta::zeITerrainMeshData* data = nullptr;
    EngineTerrainTools engine;
};

TEST_F(TerrainPanesWorld, HeightScale510DoublesTheVerticalScaleAndTheFrameChangesWhereTheTerrainStands) {
    ASSERT_EQ(engine.Brush().m_HeightScale, 255.0f) << "the default world's scale";
    const float before = data->GetScale().y;
    Frame();
    const std::vector<std::uint32_t> first = Frame();
    const std::vector<std::uint32_t> second = Frame();
    const std::size_t still = Differing(first, second);

    TerrainPropertiesPresenter tool{engine};
    tool.OnChanged(TerrainPropertiesPresenter::kHeightScale, 510);
    EXPECT_FLOAT_EQ(data->GetScale().y, 2 * before);
    EXPECT_EQ(engine.Brush().m_HeightScale, 510.0f);
    const std::vector<std::uint32_t> taller = Frame();
    // The default camera sees the terrain's hill small in the middle of the view.
    EXPECT_EQ(still, 0u) << "nothing else moves";
    EXPECT_GT(Differing(second, taller), 16u) << "the taller terrain shows";
}

TEST_F(TerrainPanesWorld, EnabledOffLeavesNoWaterSurfaceAtAProbeThatShowedIt) {
    Zelta::Water::zeWaterData* water = WaterPresenter::CurrentWater();
    ASSERT_NE(water, nullptr);
    // Over the sample ground's foot and under its hill's top, so that the surface takes much of
    // the view.
    water->m_HeightLevel = 50.0f;
    WaterPresenter tool{engine};
    tool.InitDialog();
    tool.OnEnabled(false);
    Frame();
    const std::vector<std::uint32_t> dry = Frame();
    tool.OnEnabled(true);
    EXPECT_EQ(water->m_Enabled, 1);
    Frame();
    const std::vector<std::uint32_t> wet = Frame();
    // The probes: the pixels the surface covers.
    std::vector<std::size_t> probes;
    for (std::size_t i = 0; i < dry.size(); ++i)
        if ((dry[i] & 0xFFFFFF) != (wet[i] & 0xFFFFFF)) probes.push_back(i);
    ASSERT_GT(probes.size(), dry.size() / 50) << "the surface shows";

    tool.OnEnabled(false);
    EXPECT_EQ(water->m_Enabled, 0);
    Frame();
    const std::vector<std::uint32_t> again = Frame();
    std::size_t surface = 0;
    for (std::size_t i : probes) surface += (again[i] & 0xFFFFFF) == (wet[i] & 0xFFFFFF);
    EXPECT_LT(surface, probes.size() / 20) << "no water surface where it was";
}

TEST_F(TerrainPanesWorld, ALoadedSolidColourTextureRecoloursTheFlatGround) {
    // The default scene's slots name the default ground's textures.
    const std::vector<std::wstring>& textures = zeGame::DefaultTerrainTextures();
    for (std::size_t i = 0; i < textures.size(); ++i) {
        EXPECT_EQ(scene->GetMainBlockEntry(4 + static_cast<std::int32_t>(i)), textures[i]) << i;
        ASSERT_NE(Zelta::GetMaterialManager()->FindTexture(textures[i]), nullptr) << i;
    }

    TerrainTexturesPresenter tool{engine};
    tool.InitDialog();
    Frame();
    const std::vector<std::uint32_t> before = Frame();

    sys::gfx::Image magenta;
    ASSERT_TRUE(magenta.Allocate(sys::gfx::ImageKind::Texture2D, sys::gfx::D3DFMT_A8R8G8B8, 64, 64, 1, 1));
    for (std::size_t i = 0; i + 3 < magenta.levels[0].data.size(); i += 4) {
        magenta.levels[0].data[i] = 255;      // blue
        magenta.levels[0].data[i + 1] = 0;    // green
        magenta.levels[0].data[i + 2] = 255;  // red
        magenta.levels[0].data[i + 3] = 255;
    }
    const std::filesystem::path file = std::filesystem::current_path() / "Textures" / "TerrainPaneMagenta.tga";
    ASSERT_TRUE(sys::gfx::ImageIO::SaveFile(file, magenta, sys::gfx::ImageFileFormat::Tga));
    tool.OnSlot(kFlatGroundSlot);
    sink.fileAnswers = {file.wstring()};
    tool.OnLoadNewTexture();
    EXPECT_EQ(scene->GetMainBlockEntry(kFlatGroundSlot), L"Textures/TerrainPaneMagenta.tga");
    ASSERT_NE(tool.SelectedPreview(), nullptr);
    Frame();
    const std::vector<std::uint32_t> after = Frame();
    std::filesystem::remove(file);
    ASSERT_EQ(before.size(), after.size());
    // The probes: ground pixels that turned from green-dominant to magenta-dominant.
    const auto magentaish = [](std::uint32_t c) {
        const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        return r > g + 20 && b > g + 20;
    };
    std::size_t turned = 0;
    for (std::size_t i = 0; i < before.size(); ++i) turned += !magentaish(before[i]) && magentaish(after[i]);
    EXPECT_GT(turned, before.size() / 50) << "the flat ground shows the new colour";
}

}  // namespace
