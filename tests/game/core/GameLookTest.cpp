// What the game's start gives the light, material and mesh managers when they run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/framework/InputManager.h"
#include "engine/light/Directional.h"
#include "engine/mesh/MeshManager.h"
#include "game/core/DescGame.h"
#include "game/core/Game.h"
#include "engine/light/HDRPlatform.h"
#include "game/core/Options.h"
#include "game/play/PlayMode.h"
#include "sys/os/Text.h"
#include "tests/game/GameFixture.h"
#include "tests/engine/audio/AudioFixture.h"
#include "tests/engine/light/LightFixture.h"

namespace {

using Zelta::testing::Root;

class GameLook : public Zelta::testing::LightTest<Zelta::testing::MaterialRecordingTest> {
protected:
    void SetUp() override {
        LightTest::SetUp();
        documents = std::make_unique<gametest::TemporaryDocuments>("game-look");
        Root::GetInstance()->Initialise();
        lights = StartLights(device);
        ASSERT_NE(lights, nullptr);
        // The light manager's debug keys bring the input manager up; without the application's
        // window it cannot capture the mouse, which the game's start does.
        if (auto* input = Zelta::Input::zeInputManager::PeekInstance()) input->Shutdown();
        ASSERT_EQ(Zelta::Mesh::zeMeshManager::GetInstance()->Init(), 1);
        zeGame::RegisterCreator();
        sink.Clear();
    }
    void TearDown() override {
        if (auto* m = Zelta::Mesh::zeMeshManager::PeekInstance()) m->Shutdown();
        // While the fixture's input source still exists.
        if (auto* input = Zelta::Input::zeInputManager::PeekInstance()) input->Shutdown();
        LightTest::TearDown();
        documents.reset();
    }
    // The models and textures of the sample data (the unit box, the track's look); false without
    // a data folder.
    bool CopySampleData() {
        const char* data = std::getenv("ZELTA_DATA_DIR");
        if (!data) return false;
        for (const char* generated : {"Models", "Textures", "Common", "Paths", "Tropical", "Kids"}) {
            std::error_code ec;
            std::filesystem::copy(
                std::filesystem::path(data) / generated, folder / generated,
                std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing, ec);
        }
        return true;
    }
    zeGame* Start(const std::wstring& theme) {
        auto record = std::make_unique<zeDescGame>(L"Game Instance", std::vector<std::wstring>{theme, L"Editor"});
        Root* root = Root::GetInstance();
        root->CreateProcess(L"Game", std::move(record), 1, root->GetEventManager());
        root->Update();
        return dynamic_cast<zeGame*>(root->FindProcess(L"Game Instance"));
    }
    Zelta::testing::LightManager* lights = nullptr;
    std::unique_ptr<gametest::TemporaryDocuments> documents;
};

TEST_F(GameLook, LightMatrixFollowsTheSun) {
    Zelta::Light::zeIDirectional* sun = lights->CreateDirectional(L"Sun", 1, 1, 1, 1, 0, nullptr);
    ASSERT_NE(sun, nullptr);
    ASSERT_NE(Start(L"Tropical"), nullptr);
    const Zelta::Mat4 expected = zeGame::ComputeLightMatrix(sun->GetDirection());
    const Zelta::Mat4* given = lights->GetLightMatrix();
    ASSERT_NE(given, nullptr);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(given->m[r][c], expected.m[r][c], 1e-5f) << r << "," << c;
}

// Without a sun the light manager keeps its matrix, and the start goes on.
TEST_F(GameLook, NoSunLeavesTheLightMatrix) {
    const Zelta::Mat4 before = *lights->GetLightMatrix();
    zeGame* game = Start(L"Tropical");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsStarted());
    const Zelta::Mat4* after = lights->GetLightMatrix();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(after->m[r][c], before.m[r][c]);
}

TEST_F(GameLook, SupportBlockerAndBaseMarks) {
    if (!CopySampleData()) GTEST_SKIP() << "no data folder";
    ASSERT_NE(Start(L"Tropical"), nullptr);
    auto* materials = Zelta::Material::zeMaterialManager::GetInstance();
    EXPECT_NE(materials->FindMaterial(L"Support Blocker Material"), nullptr);
    EXPECT_NE(Zelta::Mesh::zeMeshManager::GetInstance()->FindStaticMesh(L"SupportBlocker"), nullptr);
    EXPECT_EQ(Errors(), std::vector<std::wstring>{});
    // Everything made so far survives a cleared scene.
    EXPECT_EQ(materials->GetBaseMaterialCount(), materials->GetMaterialCount());
    EXPECT_GT(materials->GetBaseMaterialCount(), 0);
    // Only the Kids theme has a static shadow map.
    EXPECT_EQ(lights->GetStaticShadowMap(), nullptr);
}

// The Kids theme brings its own static shadow map; the others none.
TEST_F(GameLook, KidsThemeHasAStaticShadowMap) {
    if (!CopySampleData()) GTEST_SKIP() << "no data folder";
    Write("shadow_1_LispSM_Kids.dds", Zelta::testing::MakeDds(4, 4));
    ASSERT_NE(Start(L"Kids"), nullptr);
    Zelta::zeITexture* shadow = lights->GetStaticShadowMap();
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(Zelta::Material::zeMaterialManager::GetInstance()->FindTexture(L"Static Shadow Depth Map"), shadow);
    EXPECT_EQ(Errors(), std::vector<std::wstring>{});
    // The game takes it away when it goes.
    Root::GetInstance()->DeleteProcess(Root::GetInstance()->FindProcess(L"Game Instance"), 0);
    EXPECT_EQ(lights->GetStaticShadowMap(), nullptr);
}

// Resuming after the visual options changed gives the HDR the options' style: measured at middle
// gray 1.5, or unmeasured at 0.007.
TEST_F(GameLook, ResumingAppliesTheHdrStyle) {
    zeGame* game = Start(L"Tropical");
    ASSERT_NE(game, nullptr);
    auto* hdr = dynamic_cast<Zelta::Light::zeHDRPlatform*>(lights->GetHDR());
    ASSERT_NE(hdr, nullptr);
    zeGameInspector inspect(*game);
    const struct {
        std::int32_t style;
        std::uint8_t measure;
        float middleGray;
    } cases[] = {{1, 1, 1.5f}, {0, 0, 0.007f}, {2, 1, 1.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        inspect.Options().m_HdrStyle = c.style;
        inspect.VisualOptionChanged2() = 1;
        game->OnResuming(0);
        EXPECT_EQ(hdr->GetMeasureLuminance(), c.measure);
        EXPECT_EQ(hdr->GetMiddleGray(), c.middleGray);
    }
}

// The six game sounds keep their indices: a missing file leaves its slot empty and says nothing;
// the one that exists is found whatever the case of its folders.
TEST_F(GameLook, MissingSoundsKeepTheirSlots) {
    g_GameSounds = {nullptr, nullptr};
    const std::string wave = Zelta::testing::MakeWave({});
    Write("common/audio/levelup.wav", std::vector<std::uint8_t>(wave.begin(), wave.end()));
    ASSERT_NE(Start(L"Tropical"), nullptr);
    ASSERT_EQ(g_GameSounds.size(), 6u);
    for (std::size_t i = 0; i < g_GameSounds.size(); ++i) EXPECT_EQ(g_GameSounds[i] != nullptr, i == 1) << i;
    // (Without the sample models the start reports those; nothing about the sounds.)
    for (const std::wstring& error : Errors())
        EXPECT_EQ(error.find(L".wav"), std::wstring::npos) << sys::os::WideToUtf8(error);
}

}  // namespace
