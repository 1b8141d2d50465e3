// The terrain tools on the real main frame, in this process on the virtual display, with the
// pointer and keys of the X server.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <wx/image.h>
#include <wx/uiaction.h>

#include "editor/Actions.h"
#include "editor/EditorTools.h"
#include "editor/MainFrame.h"
#include "editor/PaletteDlg.h"
#include "editor/ZeltaDesignerView.h"
#include "engine/core/Zelta.h"
#include "engine/framework/EditorOptions.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainManager.h"
#include "engine/terrain/TerrainMeshData.h"
#include "game/core/Game.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Text.h"
#include "tests/editor/EditorAppHarness.h"
#include "tests/editor/RealInput.h"
#include "tests/editor/ViewProbe.h"
#include "tests/game/GameFixture.h"

namespace {

namespace fs = std::filesystem;
using editor_test::InProcessEditor;
using Zelta::Vec3;

sys::os::RecordingErrorSink g_Sink;

constexpr std::int32_t kTerraForming = 42899, kTerrainMaps = 42943;

void Pump(int frames = 0) { InProcessEditor::Pump(frames); }
bool PumpUntil(const std::function<bool()>& condition) { return InProcessEditor::PumpUntil(condition); }
CMainFrame* Frame() { return InProcessEditor::Frame(); }

float HeightAt(float x, float z) {
    Zelta::zeITerrain* terrain = Zelta::Terrain::FindSceneTerrain();
    float h = 0, slope = 0;
    if (terrain) terrain->GetHeightAt(&h, &slope, x, z);
    return h;
}

class TerrainFormingApp : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(InProcessEditor::StartSaying("test_editor_terrain_forming", g_Sink));
        Pump(2);
    }
    static void TearDownTestSuite() { InProcessEditor::Stop(); }
    void SetUp() override {
        if (!InProcessEditor::Running()) GTEST_SKIP() << "the editor did not start";
        game = dynamic_cast<zeGame*>(Zelta::Zelta::GetInstance()->FindProcess(L"Game Instance"));
        if (!game) GTEST_SKIP() << "the game did not start";
        Zelta::g_Options.antialias = 0;
        g_Sink.Clear();
    }
    zeGame* game = nullptr;
};

TEST_F(TerrainFormingApp, Explore) {
    ASSERT_TRUE(editor_test::ClickButton(kTerraForming, L"Advanced"));
    ASSERT_TRUE(editor_test::WaitFor([] { return Frame()->GetToolbar(L"Terrain")->IsShownOnScreen(); }));
    auto* maps = dynamic_cast<CPaletteDlg*>(Frame()->GetToolDialog(L"Maps"));
    ASSERT_NE(maps, nullptr);
    ASSERT_TRUE(editor_test::ClickButton(kTerrainMaps, L"Terrain"));
    ASSERT_TRUE(PumpUntil([&] { return maps->IsShownOnScreen(); }));
    editor_test::LookAt(game, Vec3(0, HeightAt(0, 0), 0), 200.0f);
    const wxImage before = editor_test::ViewPicture("TerrainBefore.png");
    Zelta::TerrainSettingsRecord& brush = Frame()->GetEditorTools()->TerrainBrush();
    ASSERT_GE(maps->Widgets().size(), 2u);
    editor_test::ClickPicture(maps, maps->Widgets()[1].picture);
    ASSERT_TRUE(PumpUntil([&] { return brush.m_Placement != 0; }));
    std::printf("placement %d construction %d step %g scale %g %g\n", brush.m_Placement, brush.m_Construction,
                brush.m_Step, brush.m_Scale.x, brush.m_Scale.z);
    editor_test::PointInView(0.5f, 0.5f);
    const wxImage hover = editor_test::ViewPicture("TerrainHover.png");
    std::printf("hover changed %d; brush at %g %g %g\n", editor_test::ChangedPixels(before, hover),
                brush.m_Position.x, brush.m_Position.y, brush.m_Position.z);
    const Vec3 at = brush.m_Position;
    const float h0 = HeightAt(at.x, at.z);
    wxUIActionSimulator input;
    input.MouseDown();
    Pump(20);
    input.MouseUp();
    Pump(3);
    const float h1 = HeightAt(at.x, at.z);
    std::printf("height %g -> %g\n", h0, h1);
    editor_test::ViewPicture("TerrainAfter.png");
}

}  // namespace
