// The path and terrain panes used by hand on the real main frame in this process (Xvfb), with the
// pointer and keys of the X server only: a click on the start-up footpath in the view selects a
// piece and brings up the path tools; the "Path Properties" pane's fence button rebuilds it with a
// fence, the "Path Objects" pane's vegetation button and a click on "Oak" line trees along it,
// the "Node" pane opened from the View menu hides it with its fourth type button and turns the
// node of a steel coaster laid from the Train Library, and a height scale typed into the "Terrain
// Properties" grid reshapes the ground. Each effect is read back from the view on the screen. The
// cases run in order on the one editor.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/propgrid/propgrid.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include "editor/Actions.h"
#include "editor/EditorTools.h"
#include "editor/Entity.h"
#include "editor/EntityDlg.h"
#include "editor/MainFrame.h"
#include "editor/ZeltaDesignerView.h"
#include "editor/tools/NodeDlg.h"
#include "editor/tools/PathObjDlg.h"
#include "editor/tools/PathPropDlg.h"
#include "editor/tools/PropertyGridAdapter.h"
#include "editor/tools/TerrainPropDlg.h"
#include "editor/tools/ToolWidgets.h"
#include "engine/core/Camera.h"
#include "engine/core/Instance.h"
#include "engine/core/Zelta.h"
#include "engine/framework/EditorOptions.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineStep.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainManager.h"
#include "engine/terrain/TerrainMeshData.h"
#include "game/core/CurrentScene.h"
#include "game/core/Game.h"
#include "game/track/Coaster.h"
#include "game/track/TrackPiece.h"
#include "sys/math/Math.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Text.h"
#include "tests/editor/ClippedControls.h"
#include "tests/editor/EditorAppHarness.h"
#include "tests/editor/RealInput.h"
#include "tests/editor/ViewProbe.h"

// Last: the X headers define names the others use.
#include <X11/keysym.h>

namespace {

using editor_test::InProcessEditor;
using editor_test::OutputFolder;
using Zelta::Vec3;

sys::os::RecordingErrorSink g_Sink;

constexpr std::int32_t kTerraForming = 42899, kTerrainProperties = 42946;
constexpr std::int32_t kPathProperties = 42952, kPathObjects = 42953;
constexpr std::int32_t kCoasterTools = 42904;
// The Node pane's fourth type button: the selected pieces' track hidden.
constexpr int kHideTrack = 1004;
constexpr int kFenceButton = 1101;

void Pump(int frames = 0) { InProcessEditor::Pump(frames); }
bool PumpUntil(const std::function<bool()>& condition) { return InProcessEditor::PumpUntil(condition); }
CMainFrame* Frame() { return InProcessEditor::Frame(); }

std::string Texts() {
    std::string all;
    for (const std::wstring& text : g_Sink.Texts()) all += sys::os::WideToUtf8(text) + "; ";
    return all;
}

// The pane lies wholly on the screen, and every control of it shows whole across the pane at the
// size it opened with (the panes scroll down, not across).
void ExpectWhole(wxWindow* pane) {
    EXPECT_EQ(editor_test::OffScreen(pane), L"") << "the pane lies wholly on the screen";
    for (const std::wstring& text : editor_test::Clipped(pane, false)) ADD_FAILURE() << sys::os::WideToUtf8(text);
}

void SavePicture(wxWindow* window, const char* name) {
    wxGetTopLevelParent(window)->Raise();
    editor_test::Settle();
    const wxImage picture = editor_test::ReadWindow(window);
    std::filesystem::create_directories(OutputFolder());
    EXPECT_TRUE(picture.SaveFile((OutputFolder() / name).string(), wxBITMAP_TYPE_PNG));
}

// The pane shown by its toggle in the View menu, chosen with the pointer.
::testing::AssertionResult OpenFromViewMenu(const std::wstring& caption, wxWindow* inner) {
    if (inner->IsShownOnScreen()) return ::testing::AssertionSuccess();
    for (const Action& action : Actions())
        if (action.toggles == L"pane:" + caption) {
            ::testing::AssertionResult chosen = editor_test::ChooseMenuItem(action);
            if (!chosen) return chosen;
            if (!PumpUntil([&] { return inner->IsShownOnScreen() && inner->GetClientSize().y > 40; }))
                return ::testing::AssertionFailure() << "the pane " << wxString(caption) << " did not show";
            wxGetTopLevelParent(inner)->Raise();
            editor_test::Settle();
            return ::testing::AssertionSuccess();
        }
    return ::testing::AssertionFailure() << "no menu item shows " << wxString(caption);
}

// A number typed into a row of a property grid: its value clicked, the text replaced, Enter.
void TypeIntoGrid(wxPropertyGrid* grid, const wxString& row, const wxString& text) {
    wxPGProperty* property = grid->GetPropertyByName(row);
    ASSERT_NE(property, nullptr);
    grid->EnsureVisible(property);
    Pump(1);
    const wxRect rect = grid->GetPropertyRect(property, property);
    int x = 0, y = 0;
    grid->CalcScrolledPosition(grid->GetSplitterPosition() + 10, rect.y + rect.height / 2, &x, &y);
    editor_test::Click(grid->ClientToScreen(wxPoint(x, y)));
    ASSERT_TRUE(PumpUntil([&] { return grid->GetEditorControl() != nullptr; })) << "the row's editor";
    grid->GetEditorControl()->SetFocus();
    Pump();
    wxUIActionSimulator input;
    input.Char('A', wxMOD_CONTROL);
    input.Text(text.c_str());
    input.Char(WXK_RETURN);
    Pump(2);
}

class PathTerrainByHand : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(InProcessEditor::StartSaying("test_editor_path_terrain_by_hand", g_Sink));
        // A smaller window draws its frames sooner.
        Frame()->SetSize(40, 40, 960, 720);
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

    // The start-up footpath; null when the default park has none.
    zeGame::zeCoaster* Path() {
        for (zeGame::zeCoaster* coaster : game->GetCoasters())
            if (coaster && coaster->m_Settings.m_TrackStyle == -1 && !coaster->m_TrackPieceList.empty()) return coaster;
        return nullptr;
    }
    // The piece the cases work on: the middle one, which a rebuild replaces in the list.
    zeGame::zeTrackPiece* Piece() {
        zeGame::zeCoaster* path = Path();
        return path ? path->m_TrackPieceList[path->m_TrackPieceList.size() / 2] : nullptr;
    }
    // The middle of the piece's surface, from its curve.
    Vec3 PieceMiddle() {
        Zelta::Spline::zeSplineStep step{};
        if (Piece() && Piece()->m_SegmentSpline && Piece()->m_SegmentSpline->GetStepAtFraction(&step, 0.5f))
            return step.position;
        return Vec3(0, 0, 0);
    }
    // Where a world point shows in the view, in the view's pixels.
    wxPoint ViewPixel(const Vec3& point) {
        Zelta::zeICamera* camera = game->GetEditorCamera();
        Zelta::Mat4 viewProjection;
        sys::math::MatrixMultiply(&viewProjection, *camera->GetViewMatrix(), *camera->GetProjectionMatrix());
        Zelta::Vec4 clip;
        sys::math::Vec4Transform(&clip, Zelta::Vec4(point.x, point.y, point.z, 1.0f), viewProjection);
        const wxSize size = Frame()->GetView()->GetClientSize();
        return wxPoint(static_cast<int>((clip.x / clip.w * 0.5f + 0.5f) * size.x),
                       static_cast<int>((clip.y / clip.w * -0.5f + 0.5f) * size.y));
    }
    // The view about the piece's middle, as the camera above it sees it.
    wxImage PictureOfPiece(const std::string& name = {}) {
        editor_test::LookAt(game, PieceMiddle(), kDistance);
        return editor_test::ViewPicture(name);
    }
    // The picture with what the floating panes and palettes cover blanked out, so that two
    // pictures differ only where the 3-D view does.
    static wxImage ViewOnly(wxImage picture) {
        const wxPoint origin = Frame()->GetView()->ClientToScreen(wxPoint(0, 0));
        for (wxWindow* top : wxTopLevelWindows)
            if (top != Frame() && top->IsShown()) {
                wxRect covered = top->GetScreenRect();
                covered.Offset(-origin.x, -origin.y);
                covered.Intersect(wxRect(picture.GetSize()));
                if (!covered.IsEmpty()) picture.SetRGB(covered, 0, 0, 0);
            }
        return picture;
    }
    // Pixels of the 3-D view that differ between two pictures of it.
    static int ViewChange(const wxImage& before, const wxImage& after) {
        return editor_test::ChangedPixels(ViewOnly(before), ViewOnly(after));
    }

    static constexpr float kDistance = 50.0f;
    zeGame* game = nullptr;
};

// A click on the footpath in the view selects the piece under the pointer and brings up the path
// tools; the fence button of "Path Properties" clicked with the pointer rebuilds the piece with a
// fence (or without the one it had), which the view shows.
TEST_F(PathTerrainByHand, TheFenceButtonRebuildsTheClickedPieceInTheView) {
    if (!Path()) GTEST_SKIP() << "the default park has no footpath";
    PictureOfPiece("PathPieceBefore.png");
    editor_test::MoveTo(Frame()->GetView()->ClientToScreen(ViewPixel(PieceMiddle())));
    ASSERT_TRUE(PumpUntil([] { return Zelta::g_MouseOverView == 1; }));
    editor_test::PressAndRelease();
    ASSERT_TRUE(PumpUntil([&] { return Piece()->m_MarkerState == 1; })) << "the piece selected; " << Texts();

    auto* pane = dynamic_cast<CPathPropDlg*>(Frame()->GetToolDialog(L"Path Properties"));
    ASSERT_NE(pane, nullptr);
    if (!pane->IsShownOnScreen()) {
        ASSERT_TRUE(editor_test::ClickButton(kPathProperties, L"Paths"));
    }
    ASSERT_TRUE(PumpUntil([&] { return pane->IsShownOnScreen() && pane->GetClientSize().y > 40; }));
    wxGetTopLevelParent(pane)->Raise();
    editor_test::Settle();
    CImageButton* fence = pane->GetButton(kFenceButton);
    ASSERT_NE(fence, nullptr);
    ASSERT_TRUE(fence->IsEnabled()) << "a piece is selected";
    const wxImage before = PictureOfPiece("PathPieceSelected.png");
    const zeGame::zeTrackPiece* old = Piece();
    const bool hadFence = (old->m_PathSettings.m_PartFlags & 0x2) != 0;
    editor_test::Click(editor_test::ClientCentre(fence));
    ASSERT_TRUE(PumpUntil([&] {
        return Piece() != old && ((Piece()->m_PathSettings.m_PartFlags & 0x2) != 0) != hadFence;
    })) << "the piece rebuilt; "
        << Texts();
    ExpectWhole(pane);
    SavePicture(pane, "PathPropertiesByHand.png");
    EXPECT_GT(ViewChange(before, PictureOfPiece("PathPieceFenced.png")), 300) << "the fence shows along the piece";
    EXPECT_TRUE(g_Sink.Texts().empty()) << Texts();
}

// "Auto Generated Objects" on the Paths palette, the pane's vegetation button and "Oak" in the
// Tree Library that button brings up: two rows of oaks along the selected piece, in the view.
TEST_F(PathTerrainByHand, AnOakChosenInTheTreeLibraryLinesThePiece) {
    if (!Path()) GTEST_SKIP() << "the default park has no footpath";
    ASSERT_EQ(Piece()->m_MarkerState, 1) << "the piece the case before selected";
    auto* pane = dynamic_cast<CPathObjDlg*>(Frame()->GetToolDialog(L"Path Objects"));
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(editor_test::ClickButton(kPathObjects, L"Paths"));
    ASSERT_TRUE(PumpUntil([&] { return pane->IsShownOnScreen() && pane->GetClientSize().y > 40; }));
    wxGetTopLevelParent(pane)->Raise();
    editor_test::Settle();
    CImageButton* vegetation = pane->GetCategoryButton(0);
    ASSERT_TRUE(vegetation->IsEnabled()) << "a piece is selected";
    editor_test::Click(editor_test::ClientCentre(vegetation));
    const auto& trees = Frame()->GetTreeLibraryPanes();
    ASSERT_FALSE(trees.empty());
    CEntityDlg& items = trees.front().pane->GetMainDialog();
    ASSERT_TRUE(PumpUntil([&] { return items.IsShownOnScreen() && !items.Widgets().empty(); }))
        << "the vegetation button brings up the Tree Library";
    Zelta::zePathSettings& settings = *Frame()->GetPathSettings();
    const std::size_t entries = settings.m_PathObjects.size();
    const wxImage before = PictureOfPiece();
    ASSERT_NO_FATAL_FAILURE(editor_test::ClickPaletteItem(items, editor_test::ItemNamed(items, L"Oak")));
    ASSERT_TRUE(PumpUntil([&] { return settings.m_PathObjects.size() == entries + 2; })) << Texts();
    EXPECT_EQ(settings.m_PathObjects.back().name, L"Oak");
    ASSERT_TRUE(PumpUntil([&] { return Piece()->m_PathSettings.m_PathObjects.size() == entries + 2; }))
        << "the piece takes the objects; " << Texts();
    EXPECT_EQ(pane->GetList()->GetItemCount(), static_cast<int>(entries + 2));
    ExpectWhole(pane);
    SavePicture(pane, "PathObjectsByHand.png");
    EXPECT_GT(ViewChange(before, PictureOfPiece("PathPieceOaks.png")), 2000) << "oaks stand along the piece";
    EXPECT_TRUE(g_Sink.Texts().empty()) << Texts();
}

// "View › Node" and the pane's fourth type button: the selected piece's track is hidden, and the
// view no longer shows it.
TEST_F(PathTerrainByHand, TheNodePanesHideButtonTakesThePieceFromTheView) {
    if (!Path()) GTEST_SKIP() << "the default park has no footpath";
    ASSERT_EQ(Piece()->m_MarkerState, 1) << "the piece the cases before selected";
    auto* pane = dynamic_cast<CNodeDlg*>(Frame()->GetToolDialog(L"Node"));
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(OpenFromViewMenu(L"Node", pane));
    const wxImage before = PictureOfPiece();
    CImageButton* hide = pane->GetButton(kHideTrack);
    ASSERT_NE(hide, nullptr);
    ASSERT_TRUE(hide->IsEnabled());
    editor_test::Click(editor_test::ClientCentre(hide));
    ASSERT_TRUE(PumpUntil([&] { return Piece()->m_Hidden == 1; })) << Texts();
    ExpectWhole(pane);
    SavePicture(pane, "NodeByHand.png");
    EXPECT_GT(ViewChange(before, PictureOfPiece("PathPieceHidden.png")), 5000) << "the piece is gone from the view";
    EXPECT_TRUE(g_Sink.Texts().empty()) << Texts();
}

// The steel coaster laid as a person lays it (the Coaster Editor palette of the Advanced palette,
// the Train Library's first item, a click in the view), then its selected node turned from the
// Node pane: the roll's "+" banks it a degree, a heading typed into its box turns it a quarter,
// and the track in the view swings round with it. (A footpath's node leaves these controls off.)
TEST_F(PathTerrainByHand, TheNodePaneTurnsACoastersNode) {
    auto* pane = dynamic_cast<CNodeDlg*>(Frame()->GetToolDialog(L"Node"));
    ASSERT_NE(pane, nullptr);
    if (!Frame()->GetToolbar(L"Coaster Editor")->IsShownOnScreen()) {
        ASSERT_TRUE(editor_test::ClickButton(kCoasterTools, L"Advanced"));
    }
    ASSERT_TRUE(editor_test::WaitFor([] { return Frame()->GetToolbar(L"Coaster Editor")->IsShownOnScreen(); }));
    CEntity* library = nullptr;
    for (const auto& entry : Frame()->GetLibraryPanes())
        if (entry.name == L"Train Library") library = entry.pane;
    ASSERT_NE(library, nullptr);
    CEntityDlg& trains = library->GetMainDialog();
    if (!trains.IsShownOnScreen()) {
        ASSERT_TRUE(editor_test::ClickButton(ToggleCommand(L"library:Train Library"), L"Coaster Editor"));
    }
    ASSERT_TRUE(PumpUntil([&] { return trains.IsShownOnScreen() && !trains.Widgets().empty(); }));
    const Vec3 spot(-75.0f, game->TerrainHeightAt(Vec3(-75.0f, 0.0f, 0.0f)), 0.0f);
    editor_test::LookAt(game, spot, 120.0f);
    const std::size_t coasters = game->GetCoasters().size();
    ASSERT_NO_FATAL_FAILURE(editor_test::ClickPaletteItem(trains, 0));
    ASSERT_TRUE(PumpUntil([&] { return game->GetCoasters().size() == coasters + 1; })) << "the steel coaster; " << Texts();
    editor_test::PointInView(0.5f, 0.6f);
    editor_test::PressAndRelease();
    ASSERT_TRUE(PumpUntil([&] { return game->GetPendingCoaster() == -1; })) << "laid; " << Texts();
    zeGame::zeCoaster* coaster = game->GetCoasters().back();
    ASSERT_NE(coaster, nullptr);
    ASSERT_NE(coaster->m_Settings.m_TrackStyle, -1);
    ASSERT_FALSE(coaster->m_TrackPieceList.empty());
    zeGame::zeTrackPiece* node = nullptr;
    for (zeGame::zeTrackPiece* piece : coaster->m_TrackPieceList)
        if (piece && piece->m_MarkerState == 1) node = piece;
    ASSERT_NE(node, nullptr) << "the new piece's node is selected";

    ASSERT_TRUE(OpenFromViewMenu(L"Node", pane));
    auto* heading = dynamic_cast<wxTextCtrl*>(pane->FindWindow(CNodeDlg::kHeadingEdit));
    wxWindow* rollArrows = pane->FindWindow(CNodeDlg::kRollSpin);
    ASSERT_TRUE(heading && rollArrows);
    ASSERT_TRUE(PumpUntil([&] { return heading->IsEnabled(); })) << "a coaster's node turns by the pane";
    Zelta::zeIInstance* marker = node->m_Markers[zeGame::kMarkerNormal];
    ASSERT_NE(marker, nullptr);
    const Vec3 direction = *marker->GetDirection(), up = *marker->GetUp();
    editor_test::LookAt(game, marker->GetPosition(), 60.0f);
    const wxImage before = editor_test::ViewPicture("CoasterNodeBefore.png");

    // The roll's "+" (the right one of its pair) banks the node a degree.
    const float roll = pane->Presenter().Values().roll;
    wxGetTopLevelParent(pane)->Raise();
    // The rows' sliders each take a line of their own: the roll's row lies below the pane's fold.
    auto* body = dynamic_cast<wxScrolledWindow*>(rollArrows->GetParent());
    ASSERT_NE(body, nullptr);
    editor_test::ScrollToShow(body, rollArrows);
    ASSERT_TRUE(editor_test::ClickSpinArrow(rollArrows, true));
    ASSERT_TRUE(PumpUntil([&] { return sys::math::Vec3Length(*marker->GetUp() - up) > 0.01f; }))
        << "the node banks; " << Texts();
    EXPECT_LT(sys::math::Vec3Length(*marker->GetUp() - up), 0.05f) << "by a degree";
    EXPECT_NEAR(pane->Presenter().Values().roll - roll, NodeEditorPresenter::kRadiansPerDegree, 2e-3f)
        << "one degree more roll";

    // A heading a quarter turn on, typed into its box and left with Tab.
    const double degrees = std::fmod(pane->Presenter().Values().yaw * NodeEditorPresenter::kDegreesPerRadian + 90.0, 360.0);
    editor_test::ScrollToShow(body, heading);
    editor_test::Click(editor_test::ClientCentre(heading));
    ASSERT_TRUE(PumpUntil([&] { return heading->HasFocus(); }));
    wxUIActionSimulator input;
    input.Char('A', wxMOD_CONTROL);
    input.Text(wxString::Format("%.0f", degrees).c_str());
    editor_test::PressKey(XK_Tab);
    ASSERT_TRUE(PumpUntil([&] { return sys::math::Vec3Length(*marker->GetDirection() - direction) > 1.0f; }))
        << "the node turns a quarter; " << Texts();
    ExpectWhole(pane);
    SavePicture(pane, "NodeOfACoasterByHand.png");
    editor_test::LookAt(game, marker->GetPosition(), 60.0f);
    EXPECT_GT(ViewChange(before, editor_test::ViewPicture("CoasterNodeTurned.png")), 2000)
        << "the track swings round in the view";

    // The heading's slider, on a line of its own across the pane: a click far along its track
    // turns the node there.
    auto* slider = dynamic_cast<wxSlider*>(pane->FindWindow(CNodeDlg::kHeadingSlider));
    ASSERT_NE(slider, nullptr);
    EXPECT_GT(slider->GetSize().x, pane->GetClientSize().x / 2) << "the slider has a track to click";
    const Vec3 typed = *marker->GetDirection();
    wxGetTopLevelParent(pane)->Raise();
    editor_test::ScrollToShow(body, slider);
    const wxSize track = slider->GetClientSize();
    const int along = slider->GetValue() > (slider->GetMin() + slider->GetMax()) / 2 ? track.x / 10 : track.x * 9 / 10;
    editor_test::Click(slider->ClientToScreen(wxPoint(along, track.y / 2)));
    ASSERT_TRUE(PumpUntil([&] { return sys::math::Vec3Length(*marker->GetDirection() - typed) > 0.5f; }))
        << "the node turns by its slider; " << Texts();
    ExpectWhole(pane);
    EXPECT_TRUE(g_Sink.Texts().empty()) << Texts();
}

// "Terra-Forming" on the Advanced palette, then "Properties" on the Terrain palette: a height
// scale typed into the "Terrain Properties" grid stretches the ground up, as the view shows.
TEST_F(PathTerrainByHand, AHeightScaleTypedIntoTerrainPropertiesReshapesTheGround) {
    Zelta::zeITerrain* terrain = Zelta::Terrain::GetTerrainManager()->FindTerrain(L"Terrain");
    if (!terrain || !terrain->GetTerrainMeshData()) GTEST_SKIP() << "no height-map ground";
    const Vec3 middle(0.0f, game->TerrainHeightAt(Vec3(0, 0, 0)), 0.0f);
    editor_test::LookAt(game, middle, 300.0f);
    const wxImage before = editor_test::ViewPicture("TerrainHeightBefore.png");
    auto* pane = dynamic_cast<CTerrainPropDlg*>(Frame()->GetToolDialog(L"Terrain Properties"));
    ASSERT_NE(pane, nullptr);
    if (!Frame()->GetToolbar(L"Terrain")->IsShownOnScreen()) {
        ASSERT_TRUE(editor_test::ClickButton(kTerraForming, L"Advanced"));
        ASSERT_TRUE(editor_test::WaitFor([] { return Frame()->GetToolbar(L"Terrain")->IsShownOnScreen(); }));
    }
    ASSERT_TRUE(editor_test::ClickButton(kTerrainProperties, L"Terrain"));
    ASSERT_TRUE(PumpUntil([&] { return pane->IsShownOnScreen() && pane->GetClientSize().y > 40; }));
    wxGetTopLevelParent(pane)->Raise();
    editor_test::Settle();
    ASSERT_NE(pane->Grid(), nullptr);
    const float scale = terrain->GetTerrainMeshData()->GetScale().y;
    ASSERT_NO_FATAL_FAILURE(TypeIntoGrid(pane->Grid()->Grid(), "Height Scale", "700"));
    ASSERT_TRUE(PumpUntil([&] { return terrain->GetTerrainMeshData()->GetScale().y != scale; })) << Texts();
    EXPECT_FLOAT_EQ(terrain->GetTerrainMeshData()->GetScale().y, 700.0f / 255.0f);
    ExpectWhole(pane);
    SavePicture(pane, "TerrainPropertiesByHand.png");
    editor_test::LookAt(game, middle, 300.0f);
    const wxImage after = editor_test::ViewPicture("TerrainHeightAfter.png");
    EXPECT_GT(ViewChange(before, after), 5000) << "the ground stands higher";
    ASSERT_TRUE(editor_test::ClickButton(kTerraForming, L"Advanced"));
    EXPECT_TRUE(g_Sink.Texts().empty()) << Texts();
}

}  // namespace
