// The light pane on the real main frame in this process (Xvfb): the game reaches the pane's
// light-placing state, a heading set through the grid is stored in radians and shown in degrees,
// and "Place Lights" ticked with the pointer lets a click into the view add a light to the scene,
// listed after the refresh. The pane is read back from the screen and saved. The cases run in
// order on the one editor.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <numbers>
#include <thread>

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/image.h>
#include <wx/propgrid/propgrid.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include "editor/EditorTools.h"
#include "editor/MainFrame.h"
#include "editor/ZeltaDesignerView.h"
#include "editor/tools/LightDlg.h"
#include "editor/tools/PropertyGridAdapter.h"
#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Zelta.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/project/SceneLight.h"
#include "engine/project/SceneLightObjects.h"
#include "engine/project/SceneRecord.h"
#include "game/core/CurrentScene.h"
#include "game/core/Game.h"
#include "sys/os/ErrorSink.h"
#include "tests/editor/EditorAppHarness.h"
#include "tests/editor/RealInput.h"

namespace {

using editor_test::InProcessEditor;
using editor_test::OutputFolder;
using Zelta::Vec3;

sys::os::RecordingErrorSink g_Sink;

CMainFrame* Frame() { return InProcessEditor::Frame(); }
void Pump(int frames = 0) { InProcessEditor::Pump(frames); }
bool PumpUntil(const std::function<bool()>& condition) { return InProcessEditor::PumpUntil(condition); }
void Settle(int frames = 6) {
    for (int i = 0; i < frames; ++i) {
        Pump(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
class LightToolApp : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(InProcessEditor::StartSaying("test_editor_light_tool", g_Sink)); }
    static void TearDownTestSuite() { InProcessEditor::Stop(); }
    void SetUp() override {
        if (!InProcessEditor::Running()) GTEST_SKIP() << "the editor did not start";
        game = dynamic_cast<zeGame*>(Zelta::Zelta::GetInstance()->FindProcess(L"Game Instance"));
        if (!game) GTEST_SKIP() << "the game did not start";
        dialog = dynamic_cast<CLightDlg*>(Frame()->GetToolDialog(L"Light"));
        ASSERT_NE(dialog, nullptr);
        g_Sink.Clear();
    }
    LightToolState& State() { return dialog->Presenter().m_State; }
    void ShowPane() {
        wxWindow* pane = Frame()->FindPaneByCaption(L"Light");
        ASSERT_NE(pane, nullptr);
        Frame()->ShowPane(pane, true);
        ASSERT_TRUE(PumpUntil([&] { return dialog->IsShownOnScreen() && dialog->GetClientSize().y > 200; }));
        RaisePane();
    }
    // With no window manager on the virtual display a click into the view raises the frame above
    // the floating pane.
    void RaisePane() {
        wxGetTopLevelParent(dialog)->Raise();
        Settle(3);
    }
    void Click(wxWindow* window) {
        RaisePane();
        wxUIActionSimulator input;
        input.MouseMove(window->ClientToScreen(wxPoint(8, window->GetClientSize().y / 2)));
        Settle(3);
        input.MouseClick();
        Settle(3);
    }

    zeGame* game = nullptr;
    CLightDlg* dialog = nullptr;
};

// The first refresh with the default scene made the marker on "Omni Sphere"; the game reads the
// pane's state.
TEST_F(LightToolApp, TheGameReadsThePanesLightTool) {
    EXPECT_EQ(Frame()->GetEditorTools()->GetLightTool(), &State());
    ASSERT_EQ(State().m_MarkerGroups.size(), 1u);
    ASSERT_EQ(State().m_MarkerGroups[0].size(), 1u);
    EXPECT_NE(State().m_MarkerGroups[0][0].m_pInstance2, nullptr);
    EXPECT_NE(State().m_MarkerGroups[0][0].m_pMesh, nullptr);
    EXPECT_EQ(dialog->Presenter().m_ObjectsMade, 1);
}

TEST_F(LightToolApp, AHeadingSetInTheGridIsStoredInRadians) {
    ShowPane();
    wxPropertyGrid* grid = dialog->GetGrid();
    ASSERT_NE(grid, nullptr);
    wxPGProperty* heading = dialog->GetGridAdapter()->Find(light_grid::kHeading);
    ASSERT_NE(heading, nullptr);
    ASSERT_TRUE(editor_test::TypeIntoGrid(grid, heading, "90"));
    ASSERT_TRUE(PumpUntil([&] { return State().m_Rotation.x != 0.0f; }));
    EXPECT_EQ(State().m_Rotation.x, 1.5707964f);
    EXPECT_EQ(dialog->GetGridAdapter()->GetNumber(light_grid::kHeading), 90);
    ASSERT_TRUE(editor_test::TypeIntoGrid(grid, heading, "0"));
    ASSERT_TRUE(PumpUntil([&] { return State().m_Rotation.x == 0.0f; }));
    EXPECT_EQ(dialog->GetGridAdapter()->GetNumber(light_grid::kHeading), 0);
    EXPECT_TRUE(g_Sink.messages.empty());
}

TEST_F(LightToolApp, PlaceLightsAndAClickInTheViewAddsALight) {
    Zelta::SceneRecord* scene = CurrentScene();
    ASSERT_NE(scene, nullptr);
    ShowPane();
    wxCheckBox* place = dialog->GetPlaceLights();
    ASSERT_NE(place, nullptr);
    Click(place);
    ASSERT_TRUE(place->IsChecked());
    ASSERT_EQ(State().m_ToolMode, 1) << "\"Place Lights\" starts placing";
    EXPECT_EQ(Frame()->GetEditorTools()->GetLightToolMode(), 1);

    // The camera above the ground at the origin, looking down at it.
    const Vec3 ground(0.0f, game->TerrainHeightAt(Vec3(0, 0, 0)), 0.0f);
    Zelta::zeICamera* camera = game->GetEditorCamera();
    ASSERT_NE(camera, nullptr);
    Zelta::Camera::zeCameraManager::GetInstance()->SetCurrentCamera(camera);
    camera->SetPosition(ground.x, ground.y + 60.0f, ground.z - 60.0f);
    const Vec3 down(0, std::numbers::pi_v<float> / 4, 0);
    camera->SetRotation(&down);
    Settle(3);

    const std::size_t lights = scene->lights.size();
    const int lightObjects = Zelta::SceneLightObjectCount(scene);
    wxWindow* view = Frame()->GetView();
    wxUIActionSimulator input;
    input.MouseMove(editor_test::ClientCentre(view));
    ASSERT_TRUE(PumpUntil([] { return Zelta::g_MouseOverView == 1; }));
    Settle(8);
    EXPECT_NEAR(State().m_Position.x, ground.x, 3.0f) << "the marker waits under the pointer";
    EXPECT_NEAR(State().m_Position.z, ground.z, 3.0f);
    input.MouseDown();
    Settle(3);
    input.MouseUp();
    ASSERT_TRUE(PumpUntil([&] { return scene->lights.size() == lights + 1; })) << "the click adds a light";
    EXPECT_NEAR(scene->lights.back()->description.offset.x, ground.x, 3.0f);
    EXPECT_EQ(Zelta::SceneLightObjectCount(scene), lightObjects + 1) << "the placed light has its engine light";

    Frame()->GetEditorTools()->RefreshLightDialog();
    Settle(2);
    wxComboBox* list = dialog->GetLightList();
    ASSERT_EQ(list->GetCount(), lights + 1);
    EXPECT_EQ(list->GetString(static_cast<unsigned>(lights)), scene->lights.back()->name);

    RaisePane();
    Settle(4);
    const wxImage picture = editor_test::ReadWindow(dialog);
    std::filesystem::create_directories(OutputFolder());
    EXPECT_TRUE(picture.SaveFile((OutputFolder() / "LightTool.png").string(), wxBITMAP_TYPE_PNG));
    ASSERT_TRUE(picture.IsOk());
    // The grid stands where it was put: its rows differ from the dialog's face above the list.
    const wxColour face = dialog->GetBackgroundColour();
    const wxPoint gridAt = dialog->GetGrid()->GetPosition() + wxPoint(20, 10);
    const wxPoint faceAt(2, 2);
    EXPECT_EQ(wxColour(picture.GetRed(faceAt.x, faceAt.y), picture.GetGreen(faceAt.x, faceAt.y),
                       picture.GetBlue(faceAt.x, faceAt.y)),
              face);
    EXPECT_NE(wxColour(picture.GetRed(gridAt.x, gridAt.y), picture.GetGreen(gridAt.x, gridAt.y),
                       picture.GetBlue(gridAt.x, gridAt.y)),
              face);

    Click(place);
    EXPECT_FALSE(place->IsChecked());
    EXPECT_EQ(State().m_ToolMode, 0) << "unticked, placing ends";
    EXPECT_TRUE(g_Sink.messages.empty());
}

}  // namespace
