// Editing in the view of the real main frame, in this process on the virtual display, over the
// default scene's one path: the mouse presses a node of the path in the view and drags it, Delete
// drops a chosen path-object entry, and Delete on the first node asks before anything goes. The
// view is read back and saved. The cases run in order on the one editor.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/uiaction.h>

#include "editor/AppCommands.h"
#include "editor/EditorTools.h"
#include "editor/Entity.h"
#include "editor/MainFrame.h"
#include "editor/ZeltaDesignerView.h"
#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Instance.h"
#include "engine/core/MathHelpers.h"
#include "engine/core/Zelta.h"
#include "engine/framework/EditorOptions.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/project/PathSettings.h"
#include "engine/project/TrainFileItem.h"
#include "game/core/Game.h"
#include "game/track/Coaster.h"
#include "game/track/TrackPiece.h"
#include "sys/input/SystemInput.h"
#include "sys/os/ErrorSink.h"
#include "tests/editor/EditorAppHarness.h"
#include "tests/editor/RealInput.h"
#include "tests/game/GameFixture.h"

namespace {

using editor_test::InProcessEditor;
using editor_test::OutputFolder;
using Zelta::Vec3;

sys::os::RecordingErrorSink g_Sink;

class ViewEditingApp : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(InProcessEditor::StartSaying("test_view_editing_app", g_Sink));
    }
    static void TearDownTestSuite() { InProcessEditor::Stop(); }
    void SetUp() override {
        if (!InProcessEditor::Running()) GTEST_SKIP() << "the editor did not start";
        game = dynamic_cast<zeGame*>(Zelta::Zelta::GetInstance()->FindProcess(L"Game Instance"));
        if (!game) GTEST_SKIP() << "the game did not start";
        inspect = std::make_unique<zeGameInspector>(*game);
        g_Sink.Clear();
    }

    static CMainFrame* Frame() { return InProcessEditor::Frame(); }
    static CZeltaDesignerView* View() { return Frame()->GetView(); }
    static void Pump(int frames = 0) { InProcessEditor::Pump(frames); }
    static bool PumpUntil(const std::function<bool()>& condition) { return InProcessEditor::PumpUntil(condition); }
    static wxPoint ViewCentre() {
        const wxSize size = View()->GetClientSize();
        return View()->ClientToScreen(wxPoint(size.x / 2, size.y / 2));
    }

    zeGame* game = nullptr;
    std::unique_ptr<zeGameInspector> inspect;
};

// The default scene's one path. The camera looks down at 45 degrees on the path's last node, which
// then sits at the view's centre. The mouse presses it and drags to the right: the node moves to
// the camera's right (+x), and its height follows its terrain binding (over the flat ground here,
// it keeps its height above the ground). With "Snap" clicked off the node goes where the pointer
// leaves it; clicked on again, the node is shown on the grid while its own point follows the
// pointer, so that a slow drag still crosses grid lines.
TEST_F(ViewEditingApp, DraggingAPathNodeInTheViewMovesIt) {
    Zelta::g_Options.antialias = 0;
    ASSERT_EQ(inspect->Coasters().size(), 1u) << "the default scene holds one path";
    zeGame::zeCoaster* path = inspect->Coasters()[0];
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->m_Settings.m_TrackStyle, -1);
    ASSERT_FALSE(path->m_TrackPieceList.empty());
    zeGame::zeTrackPiece* node = path->m_TrackPieceList.back();
    Zelta::zeIInstance* marker = node->m_Markers[zeGame::kMarkerNormal];
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(inspect->SnapToGrid(), 1) << "Snap is on at start";
    const float grid = inspect->GridSize();
    ASSERT_GT(grid, 1.0f);
    const auto onGrid = [grid](float v) { return std::fabs(v - grid * std::round(v / grid)) < 1e-3f; };

    for (const bool snap : {false, true}) {
        SCOPED_TRACE(snap ? "Snap on" : "Snap off");
        ASSERT_TRUE(InProcessEditor::SetSnap(snap));
        Pump(2);
        EXPECT_EQ(inspect->SnapToGrid(), snap ? 1 : 0) << "the game reads the button";
        const Vec3 before = marker->GetPosition();
        const float aboveGround = before.y - game->TerrainHeightAt(before);

        Zelta::zeICamera* camera = game->GetEditorCamera();
        Zelta::Camera::zeCameraManager::GetInstance()->SetCurrentCamera(camera);
        camera->SetPosition(before.x, before.y + 300.0f, before.z - 300.0f);
        const Vec3 down(0, std::numbers::pi_v<float> / 4, 0);
        camera->SetRotation(&down);
        Pump(2);

        wxUIActionSimulator input;
        input.MouseMove(ViewCentre());
        ASSERT_TRUE(PumpUntil([] { return Zelta::g_MouseOverView == 1; }));
        Pump(2);
        input.MouseDown();
        Pump(3);
        EXPECT_EQ(node->m_MarkerState, 1) << "the click selects the node";
        const Vec3 pressed = marker->GetPosition();
        for (int step = 1; step <= 6; ++step) {
            input.MouseMove(ViewCentre() + wxPoint(10 * step, 0));
            Pump(2);
        }
        input.MouseUp();
        Pump(3);
        const Vec3 after = marker->GetPosition();
        EXPECT_EQ(node->m_MarkerState, 1);
        EXPECT_GT(after.x, before.x + 5.0f);
        const Vec3 point = node->m_StartPoint;
        if (snap) {
            EXPECT_TRUE(onGrid(after.x)) << after.x;
            EXPECT_TRUE(onGrid(after.z)) << after.z;
            EXPECT_FALSE(onGrid(point.x)) << "the node's own point is where the pointer left it: " << point.x;
            EXPECT_EQ(after.x, Zelta::SnapToGrid(point.x, grid));
            EXPECT_EQ(after.z, Zelta::SnapToGrid(point.z, grid));
        } else {
            EXPECT_EQ(pressed, before) << "the press frame moves nothing";
            EXPECT_NEAR(after.z, before.z, 0.5f);
            EXPECT_FALSE(onGrid(after.x)) << after.x;
            EXPECT_EQ(point, after);
        }
        EXPECT_EQ(point.y, after.y);
        if (node->m_TerrainBinding == 0)
            EXPECT_NEAR(after.y, game->TerrainHeightAt(after) + 1.0f, 1e-2f) << "binding 0 sticks at the ground + 1";
        else
            EXPECT_NEAR(after.y - game->TerrainHeightAt(after), aboveGround, 0.5f) << "the node follows the ground";
    }

    const wxImage image = editor_test::ReadWindow(View());
    ASSERT_TRUE(image.IsOk());
    std::filesystem::create_directories(OutputFolder());
    EXPECT_TRUE(image.SaveFile((OutputFolder() / "ViewEditingDrag.png").string(), wxBITMAP_TYPE_PNG));
}

// A click on a path node in the view opens the path tools as the "Paths" button would: the tool
// panes and palettes of another tool set close (the material libraries stay), the "Paths" palette
// and the "Path Properties" pane open, and the "Advanced" palette marks "Paths".
TEST_F(ViewEditingApp, ClickingAPathNodeOpensThePathTools) {
    ASSERT_FALSE(inspect->Coasters().empty());
    zeGame::zeCoaster* path = inspect->Coasters()[0];
    zeGame::zeTrackPiece* node = path->m_TrackPieceList.back();
    game->SelectTrackPiece(nullptr, 1, 1);
    const auto pane = [](const wchar_t* caption) { return Frame()->FindPaneByCaption(caption); };
    wxWindow* library = nullptr;
    wxWindow* materials = nullptr;
    for (const auto& entry : Frame()->GetLibraryPanes()) {
        if (entry.name == L"Flat Rides") library = entry.pane;
        if (entry.name == L"Material Library 1") materials = entry.pane;
    }
    ASSERT_TRUE(library && materials);
    for (wxWindow* shown : {Frame()->GetToolbar(L"Terrain"), pane(L"Water"), pane(L"Path Objects"), library, materials})
        Frame()->ShowPane(shown, true);
    for (wxWindow* hidden : {Frame()->GetToolbar(L"Paths"), pane(L"Path Properties")}) Frame()->ShowPane(hidden, false);
    Pump(2);

    Zelta::zeICamera* camera = game->GetEditorCamera();
    Zelta::Camera::zeCameraManager::GetInstance()->SetCurrentCamera(camera);
    const Vec3 at = node->m_Markers[zeGame::kMarkerNormal]->GetPosition();
    camera->SetPosition(at.x, at.y + 300.0f, at.z - 300.0f);
    const Vec3 down(0, std::numbers::pi_v<float> / 4, 0);
    camera->SetRotation(&down);
    Pump(2);
    wxUIActionSimulator input;
    input.MouseMove(ViewCentre());
    ASSERT_TRUE(PumpUntil([] { return Zelta::g_MouseOverView == 1; }));
    Pump(2);
    input.MouseDown();
    Pump(2);
    input.MouseUp();
    ASSERT_TRUE(PumpUntil([&] { return node->m_MarkerState == 1; })) << "the click selects the node";
    Pump(2);

    EXPECT_TRUE(Frame()->IsPaneShown(Frame()->GetToolbar(L"Paths")));
    EXPECT_TRUE(Frame()->IsPaneShown(pane(L"Path Properties")));
    for (wxWindow* closed : {Frame()->GetToolbar(L"Terrain"), pane(L"Water"), pane(L"Path Objects"), library})
        EXPECT_FALSE(Frame()->IsPaneShown(closed)) << closed->GetName();
    EXPECT_TRUE(Frame()->IsPaneShown(materials));
    EXPECT_EQ(InProcessEditor::App()->GetAppCommands()->m_ToolGroup, 3);
    EXPECT_EQ(Frame()->commandChecked(42901, 3), std::optional<bool>(true));
    Frame()->ShowPane(Frame()->GetToolbar(L"Paths"), false);
    Frame()->ShowPane(materials, false);
    game->SelectTrackPiece(nullptr, 1, 1);
    Pump(2);
}

// With the path-object pane shown and one of its entries chosen, Delete drops that entry and
// nothing of the path: no question, every node kept.
TEST_F(ViewEditingApp, DeleteDropsTheChosenPathObjectEntry) {
    ASSERT_FALSE(inspect->Coasters().empty());
    zeGame::zeCoaster* path = inspect->Coasters()[0];
    const std::size_t pieces = path->m_TrackPieceList.size();
    game->SelectTrackPiece(path->m_TrackPieceList.back(), 1, 1);
    Frame()->ShowPathTools();
    ASSERT_TRUE(editor_test::ClickButton(42953, L"Paths"));  // the path palette's "Auto Generated Objects"
    Pump(2);
    ASSERT_TRUE(Frame()->IsPathObjectPaneVisible());
    Zelta::zePathSettings& settings = *Frame()->GetPathSettings();
    const std::vector<Zelta::zeTrainFileItem> saved = settings.m_PathObjects;
    settings.m_PathObjects.assign(2, Zelta::zeTrainFileItem{});
    settings.m_PathObjects[0].name = L"Bench";
    settings.m_PathObjects[1].name = L"Lamp";
    Frame()->GetEditorTools()->PathObjectSelection() = 0;

    wxUIActionSimulator input;
    input.MouseMove(ViewCentre());
    ASSERT_TRUE(PumpUntil([] { return Zelta::g_MouseOverView == 1; }));
    View()->SetFocus();
    input.KeyDown(WXK_DELETE);
    EXPECT_TRUE(PumpUntil([&] { return settings.m_PathObjects.size() == 1; }));
    input.KeyUp(WXK_DELETE);
    Pump(3);
    ASSERT_EQ(settings.m_PathObjects.size(), 1u);
    EXPECT_EQ(settings.m_PathObjects[0].name, L"Lamp");
    EXPECT_EQ(Frame()->GetEditorTools()->PathObjectSelection(), -1);
    EXPECT_TRUE(g_Sink.messages.empty());
    EXPECT_EQ(path->m_TrackPieceList.size(), pieces);
    settings.m_PathObjects = saved;
}

// Delete with the path's first node selected asks the first-node question; No keeps every node.
TEST_F(ViewEditingApp, DeleteOnTheFirstNodeAsks) {
    ASSERT_FALSE(inspect->Coasters().empty());
    zeGame::zeCoaster* path = inspect->Coasters()[0];
    const std::size_t pieces = path->m_TrackPieceList.size();
    ASSERT_GE(pieces, 1u);
    game->SelectTrackPiece(path->m_TrackPieceList[0], 1, 1);
    g_Sink.answers = {sys::os::MessageResult::No};
    wxUIActionSimulator input;
    input.MouseMove(ViewCentre());
    ASSERT_TRUE(PumpUntil([] { return Zelta::g_MouseOverView == 1; }));
    View()->SetFocus();
    input.KeyDown(WXK_DELETE);
    EXPECT_TRUE(PumpUntil([] { return !g_Sink.messages.empty(); }));
    input.KeyUp(WXK_DELETE);
    Pump(3);
    ASSERT_EQ(g_Sink.messages.size(), 1u);
    EXPECT_EQ(g_Sink.messages[0].text, L"The first node cannot be deleted.  Would you like to delete the entire path?");
    EXPECT_EQ(g_Sink.messages[0].caption, L"Delete Path");
    EXPECT_EQ(path->m_TrackPieceList.size(), pieces);
    EXPECT_EQ(path->m_TrackPieceList[0]->m_MarkerState, 1);
}

}  // namespace
