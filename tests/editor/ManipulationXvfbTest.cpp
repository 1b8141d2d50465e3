// Manipulating what the default park holds in the real main frame's view, in this process on the
// virtual display, with the pointer and keys of the X server: a library bench dropped on the hill
// is dragged and then turned with Alt held, a selected path node is turned with Alt held, and a
// stroke of the "Maps" palette's raising stamp lifts the ground under the pointer. The view is read
// back from the screen after each and saved. The cases run in order on the one editor.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <thread>

#include <wx/bmpbuttn.h>
#include <wx/image.h>
#include <wx/uiaction.h>

#include "editor/EditorTools.h"
#include "editor/Entity.h"
#include "editor/EntityDlg.h"
#include "editor/MainFrame.h"
#include "editor/PaletteDlg.h"
#include "editor/ZeltaDesignerView.h"
#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Instance.h"
#include "engine/core/Zelta.h"
#include "engine/framework/EditorOptions.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/project/InstanceObjects.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "engine/project/TerrainSettingsRecord.h"
#include "engine/terrain/TerrainManager.h"
#include "game/track/Coaster.h"
#include "game/core/Game.h"
#include "game/track/TrackPiece.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineNode.h"
#include "sys/os/ErrorSink.h"
#include "tests/editor/EditorAppHarness.h"
#include "tests/editor/ViewProbe.h"
#include "tests/game/GameFixture.h"

namespace {

using editor_test::InProcessEditor;
using editor_test::OutputFolder;
using Zelta::Vec3;

sys::os::RecordingErrorSink g_Sink;

void Pump(int frames = 0) { InProcessEditor::Pump(frames); }
bool PumpUntil(const std::function<bool()>& condition) { return InProcessEditor::PumpUntil(condition); }
CMainFrame* Frame() { return InProcessEditor::Frame(); }
CZeltaDesignerView* View() { return Frame()->GetView(); }
wxPoint ViewCentre() {
    const wxSize size = View()->GetClientSize();
    return View()->ClientToScreen(wxPoint(size.x / 2, size.y / 2));
}

using editor_test::ClickPicture;
using editor_test::LookAt;
wxImage Picture(const std::string& name = {}) { return editor_test::ViewPicture(name); }
int Changed(const wxImage& a, const wxImage& b) { return editor_test::ChangedPixels(a, b); }

// A press at the view's centre, six steps of `step` pixels, a release; `key` held throughout
// unless it is WXK_NONE.
void DragFromCentre(const wxPoint& step, int key = WXK_NONE) {
    wxUIActionSimulator input;
    input.MouseMove(ViewCentre());
    ASSERT_TRUE(PumpUntil([] { return Zelta::g_MouseOverView == 1; }));
    Pump(2);
    View()->SetFocus();
    if (key != WXK_NONE) {
        input.KeyDown(key);
        Pump(2);
    }
    input.MouseDown();
    Pump(3);
    for (int k = 1; k <= 6; ++k) {
        input.MouseMove(ViewCentre() + step * k);
        Pump(2);
    }
    input.MouseUp();
    Pump(3);
    if (key != WXK_NONE) input.KeyUp(key);
    Pump(3);
}

class ManipulationApp : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(InProcessEditor::StartSaying("test_editor_manipulation", g_Sink));
        // The cases follow the pointer exactly: "Snap", on at start, is clicked off.
        InProcessEditor::Pump(2);
        ASSERT_TRUE(InProcessEditor::SetSnap(false));
    }
    static void TearDownTestSuite() { InProcessEditor::Stop(); }
    void SetUp() override {
        if (!InProcessEditor::Running()) GTEST_SKIP() << "the editor did not start";
        game = dynamic_cast<zeGame*>(Zelta::Zelta::GetInstance()->FindProcess(L"Game Instance"));
        if (!game) GTEST_SKIP() << "the game did not start";
        inspect = std::make_unique<zeGameInspector>(*game);
        Zelta::g_Options.antialias = 0;
        g_Sink.Clear();
    }
    void TearDown() override {
        EXPECT_TRUE(g_Sink.messages.empty()) << wxString(g_Sink.messages.empty() ? L"" : g_Sink.messages[0].text);
    }

    zeGame* game = nullptr;
    std::unique_ptr<zeGameInspector> inspect;
    static inline Zelta::SceneItem* s_Bench = nullptr;
};

// A library bench dropped on the hill's side, then pressed and dragged to the right: it follows
// the ground to the camera's right, and the view shows it at the new place.
TEST_F(ManipulationApp, DraggingAPlacedBenchMovesIt) {
    Zelta::SceneRecord& scene = *Zelta::g_SceneTable->scenes[Zelta::g_SceneTable->current];
    const std::size_t items = scene.items.size();
    const Vec3 side(-60.0f, game->TerrainHeightAt({-60.0f, 0, 0}), 0.0f);
    ASSERT_GT(side.y, 1.0f) << "the hill's side";
    ASSERT_NO_FATAL_FAILURE(LookAt(game, side, 120.0f));

    CEntity* library = nullptr;
    for (const auto& entry : Frame()->GetLibraryPanes())
        if (entry.name == L"Architectural Library 1") library = entry.pane;
    ASSERT_NE(library, nullptr);
    Frame()->ShowPane(library, true);
    CEntityDlg& dialog = library->GetMainDialog();
    ASSERT_TRUE(PumpUntil([&] { return dialog.IsShownOnScreen() && dialog.GetClientSize().y > 40; }));
    ASSERT_FALSE(dialog.Widgets().empty());
    ASSERT_NO_FATAL_FAILURE(ClickPicture(library, dialog.Widgets()[0].picture));
    ASSERT_TRUE(PumpUntil([&] { return scene.items.size() == items + 1; })) << "the bench's item";
    Zelta::SceneItem* bench = scene.items.back();
    ASSERT_EQ(bench->m_Name.rfind(L"Bench #", 0), 0u) << wxString(bench->m_Name);
    wxUIActionSimulator input;
    input.MouseMove(ViewCentre());
    ASSERT_TRUE(PumpUntil([] { return Zelta::g_MouseOverView == 1; }));
    Pump(4);
    input.MouseDown();
    Pump(3);
    input.MouseUp();
    ASSERT_TRUE(PumpUntil([&] { return inspect->PendingItems().empty(); })) << "dropped";
    Pump(2);
    ASSERT_NE(bench->m_Objects, nullptr);
    ASSERT_NE(bench->m_Objects->m_Instance, nullptr);
    s_Bench = bench;
    const Vec3 dropped = bench->m_Position;
    const wxImage before = Picture("ManipulationBenchDropped.png");

    // The press picks the bench under the pointer; the drag moves the selection.
    ASSERT_NO_FATAL_FAILURE(DragFromCentre(wxPoint(10, 0)));
    EXPECT_EQ(bench->Selected(), 1);
    const Vec3 moved = bench->m_Position;
    EXPECT_GT(moved.x, dropped.x + 2.0f) << "to the camera's right";
    // It moves as the ground under the pointer does.
    const wxSize size = View()->GetClientSize();
    Vec3 from, to;
    ASSERT_TRUE(game->ScreenToGround(from, 0.5f, 0.5f));
    ASSERT_TRUE(game->ScreenToGround(to, (size.x / 2 + 60.0f) / size.x, 0.5f));
    EXPECT_NEAR(moved.x - dropped.x, to.x - from.x, 1.0f);
    EXPECT_NEAR(moved.z - dropped.z, to.z - from.z, 1.0f);
    EXPECT_NEAR(moved.y, game->TerrainHeightAt(moved), 0.5f) << "on the ground";
    EXPECT_EQ(bench->m_Objects->m_Instance->GetPosition(), moved);
    // The view looks at the old place again: the bench has left the centre and stands right of it.
    ASSERT_NO_FATAL_FAILURE(LookAt(game, side, 120.0f));
    const wxImage after = Picture("ManipulationBenchMoved.png");
    EXPECT_GT(Changed(before, after), 20);
    bench->m_Objects->m_Instance->SetVisible(0);
    const wxImage hidden = Picture();
    bench->m_Objects->m_Instance->SetVisible(1);
    EXPECT_GT(Changed(after, hidden), 20) << "the bench is seen at its new place";
}

// With Alt held a vertical drag on the selected bench turns it where it stands.
TEST_F(ManipulationApp, AnAltDragTurnsTheBench) {
    Zelta::SceneItem* bench = s_Bench;
    if (!bench) GTEST_SKIP() << "no bench placed";
    Zelta::zeIInstance* instance = bench->m_Objects->m_Instance;
    ASSERT_NO_FATAL_FAILURE(LookAt(game, bench->m_Position, 60.0f));
    const Vec3 position = bench->m_Position, rotation = bench->m_Rotation;
    const Vec3 direction = *instance->GetDirection();
    const wxImage before = Picture();

    ASSERT_NO_FATAL_FAILURE(DragFromCentre(wxPoint(0, 10), WXK_ALT));
    EXPECT_EQ(bench->Selected(), 1);
    EXPECT_NE(bench->m_Rotation, rotation);
    EXPECT_LT(Zelta::Vec3Dot(*instance->GetDirection(), direction), 0.999f) << "turned";
    EXPECT_NEAR(sys::math::Vec3Length(bench->m_Position - position), 0.0f, 1e-3f) << "not moved";
    ASSERT_NO_FATAL_FAILURE(LookAt(game, position, 60.0f));
    EXPECT_GT(Changed(before, Picture("ManipulationBenchTurned.png")), 20);
}

// The middle of a path section's centre line.
Vec3 SectionMiddle(zeGame::zeTrackPiece* piece) {
    Zelta::Spline::zeISplineNode* node = piece->m_SegmentSpline ? piece->m_SegmentSpline->GetNode(0) : nullptr;
    if (!node || node->GetStepCount() < 3) return Vec3(0, 0, 0);
    return node->GetStep(node->GetStepCount() / 2)->position;
}

// "Build" lays a plain section after the default path's only node (whose arch spans it and the
// start node, so that turning it turns both rigidly). The new node, selected, pressed and dragged
// down with Alt held, turns where it stands; the node before stays, and the section between them
// bends, which the view shows.
TEST_F(ManipulationApp, AnAltDragOnASelectedPathNodeBendsThePath) {
    ASSERT_EQ(inspect->Coasters().size(), 1u) << "the default scene holds one path";
    zeGame::zeCoaster* path = inspect->Coasters()[0];
    ASSERT_EQ(path->m_Settings.m_TrackStyle, -1);
    ASSERT_FALSE(path->m_TrackPieceList.empty());
    inspect->CurrentCoaster() = 0;
    game->SelectTrackPiece(path->m_TrackPieceList.back(), 1, 1);
    Pump(2);
    const std::size_t pieces = path->m_TrackPieceList.size();
    auto* palette = dynamic_cast<CPaletteDlg*>(Frame()->GetToolDialog(L"Path Library"));
    ASSERT_NE(palette, nullptr);
    Frame()->ShowPane(Frame()->FindPaneByCaption(L"Path Library"), true);
    ASSERT_TRUE(PumpUntil([&] { return palette->IsShownOnScreen() && palette->GetClientSize().y > 40; }));
    ASSERT_GE(palette->Widgets().size(), 15u);
    wxWindow* build = palette->Widgets()[14].picture;
    ASSERT_NE(build, nullptr);
    for (int k = 0; k < 200 && build->GetRect().GetBottom() >= palette->GetClientSize().y; ++k) {
        palette->ScrollThumbnails(ScrollCode::LineDown, 0);
        Pump();
    }
    ASSERT_NO_FATAL_FAILURE(ClickPicture(palette, build));
    ASSERT_TRUE(PumpUntil([&] { return path->m_TrackPieceList.size() == pieces + 1; })) << "Build's section";
    inspect->PendingCoaster() = -1;  // the new end stays where it is
    Pump(2);
    zeGame::zeTrackPiece* node = path->m_TrackPieceList.back();
    zeGame::zeTrackPiece* before = path->m_TrackPieceList[pieces - 1];
    Zelta::zeIInstance* marker = node->m_Markers[zeGame::kMarkerNormal];
    ASSERT_NE(marker, nullptr);
    game->SelectTrackPiece(node, 1, 1);
    Frame()->ShowPathTools();  // the press shows them; shown already, both pictures have them
    Pump(2);
    const Vec3 position = marker->GetPosition(), direction = *marker->GetDirection();
    const Vec3 previous = MarkerPosition(before->m_Markers[zeGame::kMarkerNormal]);
    const Vec3 middle = SectionMiddle(node);
    ASSERT_NO_FATAL_FAILURE(LookAt(game, position, 300.0f));
    const wxImage pictureBefore = Picture("ManipulationPathBefore.png");

    ASSERT_NO_FATAL_FAILURE(DragFromCentre(wxPoint(0, 10), WXK_ALT));
    EXPECT_EQ(node->m_MarkerState, 1) << "still selected";
    EXPECT_LT(Zelta::Vec3Dot(*marker->GetDirection(), direction), 0.999f) << "the node turned";
    EXPECT_NEAR(sys::math::Vec3Length(marker->GetPosition() - position), 0.0f, 1e-2f) << "where it stood";
    EXPECT_NEAR(sys::math::Vec3Length(MarkerPosition(before->m_Markers[zeGame::kMarkerNormal]) - previous), 0.0f, 1e-2f)
        << "the node before stays";
    EXPECT_GT(sys::math::Vec3Length(SectionMiddle(node) - middle), 0.5f) << "the section bends";
    ASSERT_NO_FATAL_FAILURE(LookAt(game, position, 300.0f));
    EXPECT_GT(Changed(pictureBefore, Picture("ManipulationPathBent.png")), 20);
    game->SelectTrackPiece(nullptr, 1, 0);
    Pump(2);
}

// "Mound" clicked in the "Maps" palette makes a raising stamp that follows the pointer; a press
// held in the view over the hill lifts the ground there, and the view shows the new ground.
TEST_F(ManipulationApp, ARaisingBrushStrokeLiftsTheGroundUnderThePointer) {
    auto* maps = dynamic_cast<CPaletteDlg*>(Frame()->GetToolDialog(L"Maps"));
    ASSERT_NE(maps, nullptr);
    ASSERT_GE(maps->Thumbnails().size(), 2u);
    ASSERT_EQ(maps->Thumbnails()[1].caption, L"Mound");
    Frame()->ShowPane(Frame()->FindPaneByCaption(L"Maps"), true);
    ASSERT_TRUE(PumpUntil([&] { return maps->IsShownOnScreen() && maps->GetClientSize().y > 40; }));
    ASSERT_GE(maps->Widgets().size(), 2u);
    wxWindow* picture = maps->Widgets()[1].picture;
    ASSERT_NE(picture, nullptr);
    ASSERT_GE(picture->GetRect().y, 0);
    ASSERT_LT(picture->GetRect().GetBottom(), maps->GetClientSize().y) << "the picture in sight";
    ASSERT_NO_FATAL_FAILURE(ClickPicture(maps, picture));
    Zelta::TerrainSettingsRecord& brush = Frame()->GetEditorTools()->TerrainBrush();
    ASSERT_TRUE(PumpUntil([&] { return brush.m_Placement == 2; })) << "a stamp at the cursor";
    EXPECT_EQ(brush.m_Construction, 1) << "raising";

    const Vec3 spot(-20.0f, game->TerrainHeightAt({-20.0f, 0, -40.0f}), -40.0f);
    ASSERT_GT(spot.y, 1.0f) << "on the hill";
    ASSERT_NO_FATAL_FAILURE(LookAt(game, spot, 120.0f));
    wxUIActionSimulator input;
    input.MouseMove(ViewCentre());
    ASSERT_TRUE(PumpUntil([] { return Zelta::g_MouseOverView == 1; }));
    ASSERT_TRUE(PumpUntil([&] { return std::hypot(brush.m_Position.x - spot.x, brush.m_Position.z - spot.z) < 8.0f; }))
        << "the stamp follows the pointer: " << brush.m_Position.x << ", " << brush.m_Position.z;
    Vec3 under;
    ASSERT_TRUE(game->ScreenToGround(under, 0.5f, 0.5f));
    const float ground = game->TerrainHeightAt(under);
    const wxImage before = Picture("ManipulationGroundBefore.png");

    View()->SetFocus();
    input.MouseDown();
    const bool lifted = PumpUntil([&] { return game->TerrainHeightAt(under) > ground + 1.0f; });
    input.MouseUp();
    Pump(3);
    EXPECT_TRUE(lifted) << game->TerrainHeightAt(under) << " after " << ground;
    brush.m_Placement = 0;
    const float raised = game->TerrainHeightAt(under);
    Pump(3);
    EXPECT_EQ(game->TerrainHeightAt(under), raised) << "the stroke ends with the button";
    ASSERT_NO_FATAL_FAILURE(LookAt(game, spot, 120.0f));
    EXPECT_GT(Changed(before, Picture("ManipulationGroundRaised.png")), 20);
}

// A stamp chosen under "Terra-Forming" stops when another tool group opens ("Paths", both clicked
// on the "Advanced" palette): the brush and the terrain's copy of it are off, and a press in the
// view no longer lifts the ground.
TEST_F(ManipulationApp, OpeningAnotherToolGroupSwitchesTheTerrainBrushOff) {
    wxWindow* terrainPalette = Frame()->GetToolbar(L"Terrain");
    Frame()->ShowPane(terrainPalette, false);
    Pump(2);
    ASSERT_TRUE(InProcessEditor::ClickPaletteButton(L"Advanced", 42899));  // "Terra-Forming"
    ASSERT_TRUE(PumpUntil([&] { return Frame()->IsPaneShown(terrainPalette); }));
    auto* maps = dynamic_cast<CPaletteDlg*>(Frame()->GetToolDialog(L"Maps"));
    ASSERT_NE(maps, nullptr);
    Frame()->ShowPane(Frame()->FindPaneByCaption(L"Maps"), true);
    ASSERT_TRUE(PumpUntil([&] { return maps->IsShownOnScreen() && maps->GetClientSize().y > 40; }));
    ASSERT_GE(maps->Widgets().size(), 2u);
    ASSERT_NO_FATAL_FAILURE(ClickPicture(maps, maps->Widgets()[1].picture));  // "Mound"
    Zelta::TerrainSettingsRecord& brush = Frame()->GetEditorTools()->TerrainBrush();
    ASSERT_TRUE(PumpUntil([&] { return brush.m_Placement == 2; }));
    Zelta::Terrain::zeITerrainManager* terrains = Zelta::Terrain::GetTerrainManager();
    ASSERT_NE(terrains, nullptr);
    EXPECT_EQ(terrains->GetBrush()->m_Placement, 2);

    ASSERT_TRUE(InProcessEditor::ClickPaletteButton(L"Advanced", 42901));  // "Paths"
    ASSERT_TRUE(PumpUntil([&] { return !Frame()->IsPaneShown(terrainPalette); }));
    EXPECT_TRUE(Frame()->IsPaneShown(Frame()->GetToolbar(L"Paths")));
    EXPECT_EQ(brush.m_Placement, 0);
    EXPECT_EQ(terrains->GetBrush()->m_Placement, 0);

    const Vec3 spot(-20.0f, game->TerrainHeightAt({-20.0f, 0, -40.0f}), -40.0f);
    ASSERT_NO_FATAL_FAILURE(LookAt(game, spot, 120.0f));
    wxUIActionSimulator input;
    input.MouseMove(ViewCentre());
    ASSERT_TRUE(PumpUntil([] { return Zelta::g_MouseOverView == 1; }));
    Vec3 under;
    ASSERT_TRUE(game->ScreenToGround(under, 0.5f, 0.5f));
    const float ground = game->TerrainHeightAt(under);
    View()->SetFocus();
    input.MouseDown();
    Pump(10);
    input.MouseUp();
    Pump(3);
    EXPECT_EQ(game->TerrainHeightAt(under), ground) << "nothing painted";
    game->SelectTrackPiece(nullptr, 1, 1);
    Frame()->ShowPane(Frame()->GetToolbar(L"Paths"), false);
    Pump(2);
}

}  // namespace
