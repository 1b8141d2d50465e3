// The scenery builder pane on the real main frame in this process (Xvfb): its dialog holds the
// game's builder; a Square chosen with the pointer waits at the cursor in the view and a click
// commits it there; the preview button shows the turning box on black; Escape while placing turns
// to part editing; the grid's edits reach the builder's state. Pictures are read back from the
// screen and saved. The cases run in order on the one editor.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <thread>
#include <vector>

#include <wx/bmpbuttn.h>
#include <wx/combobox.h>
#include <wx/image.h>
#include <wx/propgrid/propgrid.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include "editor/Actions.h"
#include "editor/AppCommands.h"
#include "editor/EditorTools.h"
#include "editor/Entity.h"
#include "editor/MainFrame.h"
#include "editor/ZeltaDesignerView.h"
#include "editor/scenery/MeshBuilderDlg.h"
#include "editor/tools/PropertyGridAdapter.h"
#include "editor/tools/SceneryBuilderGrid.h"
#include "editor/tools/ToolWidgets.h"
#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Zelta.h"
#include "engine/framework/EditorOptions.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/project/CompoundMeshRecord.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "game/bridge/EditorServices.h"
#include "game/bridge/SceneryBuilderTools.h"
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
CZeltaDesignerView* View() { return Frame()->GetView(); }
void Pump(int frames = 0) { InProcessEditor::Pump(frames); }
bool PumpUntil(const std::function<bool()>& condition) { return InProcessEditor::PumpUntil(condition); }
void Settle(int frames = 6) {
    for (int i = 0; i < frames; ++i) {
        Pump(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
wxImage SavePicture(wxWindow* window, const char* name) {
    const wxImage image = editor_test::ReadWindow(window);
    std::filesystem::create_directories(OutputFolder());
    EXPECT_TRUE(image.SaveFile((OutputFolder() / name).string(), wxBITMAP_TYPE_PNG));
    return image;
}

int Brightness(const wxImage& image, int x, int y) {
    return image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y);
}

// Pixels of the square of half-size `r` around (cx, cy) that differ clearly between a and b.
int ChangedAround(const wxImage& a, const wxImage& b, int cx, int cy, int r) {
    int changed = 0;
    for (int y = cy - r; y <= cy + r; ++y)
        for (int x = cx - r; x <= cx + r; ++x) {
            if (x < 0 || y < 0 || x >= a.GetWidth() || y >= a.GetHeight() || x >= b.GetWidth() || y >= b.GetHeight())
                continue;
            const int d = std::abs(a.GetRed(x, y) - b.GetRed(x, y)) + std::abs(a.GetGreen(x, y) - b.GetGreen(x, y)) +
                          std::abs(a.GetBlue(x, y) - b.GetBlue(x, y));
            if (d > 48) ++changed;
        }
    return changed;
}

class SceneryBuilderApp : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InProcessEditor::FillsTheScreen() = true;  // its clicks are placed for the whole screen
        ASSERT_TRUE(InProcessEditor::StartSaying("test_editor_scenery_builder", g_Sink));
    }
    static void TearDownTestSuite() { InProcessEditor::Stop(); }
    void SetUp() override {
        if (!InProcessEditor::Running()) GTEST_SKIP() << "the editor did not start";
        game = dynamic_cast<zeGame*>(Zelta::Zelta::GetInstance()->FindProcess(L"Game Instance"));
        if (!game) GTEST_SKIP() << "the game did not start";
        dialog = Frame()->GetBuilderDialog();
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(dialog->GetBuilder(), nullptr);
        g_Sink.Clear();
    }
    BuilderState& State() { return dialog->GetBuilder()->GetBuilderState(); }
    static Zelta::SceneRecord* Scene() { return CurrentScene(); }
    void ShowPane() {
        wxWindow* pane = Frame()->FindPaneByCaption(L"Scenery Builder");
        ASSERT_NE(pane, nullptr);
        Frame()->ShowPane(pane, true);
        ASSERT_TRUE(PumpUntil([&] { return dialog->IsShownOnScreen() && dialog->GetClientSize().y > 200; }));
        RaisePane();
    }
    // The floating pane over the main frame: with no window manager on the virtual display a click
    // into the view raises the frame above it.
    void RaisePane() {
        wxGetTopLevelParent(dialog)->Raise();
        Settle(3);
    }
    void Click(wxWindow* window) {
        RaisePane();
        wxUIActionSimulator input;
        input.MouseMove(editor_test::ClientCentre(window));
        Settle(3);
        input.MouseClick();
        Settle(3);
    }
    // The editor camera 60 above and 60 behind `at`, looking down at 45 degrees: `at` stands at the
    // view's centre.
    void LookAt(const Vec3& at) {
        Zelta::zeICamera* camera = game->GetEditorCamera();
        ASSERT_NE(camera, nullptr);
        Zelta::Camera::zeCameraManager::GetInstance()->SetCurrentCamera(camera);
        camera->SetPosition(at.x, at.y + 60.0f, at.z - 60.0f);
        const Vec3 down(0, std::numbers::pi_v<float> / 4, 0);
        camera->SetRotation(&down);
        Settle(3);
    }

    zeGame* game = nullptr;
    CMeshBuilderDlg* dialog = nullptr;
};

// The game reaches the dialog's builder; its objects and preview were made by the first refresh
// with a scene. Without a scenery object only "<Add Scenery>" is listed and the buttons wait.
TEST_F(SceneryBuilderApp, ThePaneHoldsTheGamesBuilder) {
    EXPECT_EQ(Frame()->GetSceneryBuilderTools(), dialog->GetBuilder());
    EXPECT_EQ(&Frame()->GetBuilderState(), &State());
    ASSERT_TRUE(dialog->IsFirstInitDone());
    ASSERT_EQ(State().m_ObjectLists.size(), 10u);
    EXPECT_EQ(State().m_ObjectLists[BuilderState::kSquare].size(), 1u);
    EXPECT_TRUE(State().m_ObjectLists[BuilderState::kClipboard].empty());
    ShowPane();
    ASSERT_NE(Scene(), nullptr);
    Scene()->currentCompoundMesh = -1;
    dialog->InitDialog(0, 0);
    CAddEntryCombo* list = dialog->GetSceneryList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCount(), Scene()->compoundMeshes.size() + 1);
    EXPECT_EQ(list->GetString(list->GetCount() - 1), L"<Add Scenery>");
    // The add item's text shows, but it is not the list's choice: choosing it must still be reported.
    EXPECT_EQ(list->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(list->GetValue(), L"<Add Scenery>");
    for (int id : {1034, 1015, 1016, 1017, 1020, 1021, 1022, 1023, 1031, 1033}) {
        ASSERT_NE(dialog->GetButton(id), nullptr) << id;
        EXPECT_FALSE(dialog->GetButton(id)->IsEnabled()) << id;
        EXPECT_TRUE(dialog->GetButton(id)->GetBitmapLabel().IsOk()) << id;
    }
}

// "<Add Scenery>" makes and selects "Scenery # n"; the Square button, clicked with the pointer,
// starts placing it. The box follows the pointer in the view, and a click there commits it: the
// view read back shows the box where the pointer was. The preview button shows it turning on black.
TEST_F(SceneryBuilderApp, ASquareClickedIntoTheViewIsCommittedAndPreviewed) {
    Zelta::g_Options.antialias = 0;
    ShowPane();
    ASSERT_NE(Scene(), nullptr);
    const std::size_t compounds = Scene()->compoundMeshes.size();
    CAddEntryCombo* list = dialog->GetSceneryList();
    ASSERT_TRUE(editor_test::ChooseListItem(list, static_cast<int>(list->GetCount()) - 1));
    Settle(2);
    ASSERT_EQ(Scene()->compoundMeshes.size(), compounds + 1);
    EXPECT_EQ(Scene()->currentCompoundMesh, static_cast<std::int32_t>(compounds));
    EXPECT_EQ(list->GetSelection(), static_cast<int>(compounds));
    EXPECT_EQ(Scene()->compoundMeshes.back()->m_Name.rfind(L"Scenery # ", 0), 0u);
    ASSERT_TRUE(dialog->GetButton(1034)->IsEnabled());

    Frame()->GetEditorTools()->TerrainBrush().m_Placement = 2;
    Click(dialog->GetButton(1034));
    ASSERT_EQ(State().m_Mode, BuilderState::kPlace) << "the Square button starts placing";
    EXPECT_EQ(Frame()->GetEditorTools()->TerrainBrush().m_Placement, 0) << "the game heard of the mode";
    EXPECT_EQ(State().m_CurrentList, BuilderState::kSquare);
    EXPECT_TRUE(dialog->GetButton(1034)->IsChecked());
    EXPECT_TRUE(dialog->GetButton(1023)->IsChecked());
    EXPECT_TRUE(dialog->GetPreviewButton()->IsShown());
    EXPECT_FALSE(dialog->GetGrid()->IsShown()) << "placing shows the preview instead of the grid";

    const Vec3 spot(60.0f, 0.0f, -40.0f);  // open hillside, on the placing grid, clear of the towers
    const Vec3 ground(spot.x, game->TerrainHeightAt(spot), spot.z);
    LookAt(ground);
    wxUIActionSimulator input;
    const wxPoint centre = editor_test::ClientCentre(View());
    const wxPoint aside = centre + wxPoint(-View()->GetClientSize().x / 3, View()->GetClientSize().y / 4);
    input.MouseMove(aside);
    ASSERT_TRUE(PumpUntil([] { return Zelta::g_MouseOverView == 1; }));
    Settle(8);
    const wxImage before = SavePicture(View(), "SceneryBuilderBefore.png");

    const std::size_t items = Scene()->items.size();
    input.MouseMove(centre);
    Settle(8);
    EXPECT_NEAR(State().m_Position.x, ground.x, 3.0f) << "the box waits under the pointer";
    EXPECT_NEAR(State().m_Position.z, ground.z, 3.0f);
    input.MouseDown();
    Settle(3);
    input.MouseUp();
    ASSERT_TRUE(PumpUntil([&] { return Scene()->items.size() == items + 1; })) << "the click commits the box";
    const Vec3 placed = Scene()->items.back()->m_Position;
    EXPECT_NEAR(placed.x, ground.x, 3.0f);
    EXPECT_NEAR(placed.z, ground.z, 3.0f);
    EXPECT_EQ(State().m_Mode, BuilderState::kPlace) << "placing goes on";

    input.MouseMove(aside);
    Settle(10);
    const wxImage after = SavePicture(View(), "SceneryBuilderCommitted.png");
    ASSERT_TRUE(before.IsOk() && after.IsOk());
    const int cx = after.GetWidth() / 2, cy = after.GetHeight() / 2;
    EXPECT_GT(ChangedAround(before, after, cx, cy, 12), 300) << "the committed box stands at the view's centre";
    EXPECT_LT(ChangedAround(before, after, after.GetWidth() - 20, 20, 10), 40) << "the far corner is as it was";

    // The preview: black at its corners, the box in its middle.
    RaisePane();
    Settle(10);
    wxBitmapButton* preview = dialog->GetPreviewButton();
    const wxImage shown = SavePicture(preview, "SceneryBuilderPreview.png");
    ASSERT_TRUE(shown.IsOk());
    const wxImage picture = dialog->GetPreviewBitmap().ConvertToImage();
    ASSERT_EQ(picture.GetWidth(), zeSceneryBuilder::kPreviewWidth);
    ASSERT_EQ(picture.GetHeight(), zeSceneryBuilder::kPreviewHeight);
    // Where the picture stands in the button (any frame of the theme around it).
    const int ox = (shown.GetWidth() - picture.GetWidth()) / 2, oy = (shown.GetHeight() - picture.GetHeight()) / 2;
    ASSERT_GE(ox, 0);
    ASSERT_GE(oy, 0);
    const int w = picture.GetWidth(), h = picture.GetHeight();
    for (const auto& [x, y] : {std::pair{3, 3}, {w - 4, 3}, {3, h - 4}, {w - 4, h - 4}}) {
        EXPECT_LT(Brightness(shown, ox + x, oy + y), 30) << "corner " << x << ", " << y;
        EXPECT_LT(Brightness(picture, x, y), 30);
    }
    int lit = 0;
    for (int y = h / 2 - 10; y <= h / 2 + 10; ++y)
        for (int x = w / 2 - 10; x <= w / 2 + 10; ++x) lit += Brightness(shown, ox + x, oy + y) > 60 ? 1 : 0;
    EXPECT_GT(lit, 300) << "the box fills the middle";

    SavePicture(Frame(), "SceneryBuilderEditor.png");

    // Edit › Scenery Builder › Copy Parts copies the committed (selected) parts into the clipboard
    // list; the pane's copy button copies them too and goes on to place from that list.
    ASSERT_NE(State().m_SelectedPart, -1) << "the commit selects the new part; else the copy asks for one";
    ASSERT_TRUE(State().m_ObjectLists[BuilderState::kClipboard].empty());
    ASSERT_TRUE(editor_test::ChooseMenuItem(*FindAction(kCommandSceneryCopyParts)));
    EXPECT_TRUE(PumpUntil([&] { return !State().m_ObjectLists[BuilderState::kClipboard].empty(); }));
    ASSERT_NE(State().m_CurrentList, BuilderState::kClipboard);
    editor_test::Click(editor_test::ClientCentre(dialog->GetButton(zeSceneryBuilder::kCopyButton)));
    EXPECT_TRUE(PumpUntil([&] {
        return State().m_CurrentList == BuilderState::kClipboard &&
               !State().m_ObjectLists[BuilderState::kClipboard].empty();
    }));
}

// Escape in the view while placing presses the sub-object button: part editing of the object,
// the check on, the grid back in place of the preview.
TEST_F(SceneryBuilderApp, EscapeWhilePlacingTurnsToPartEditing) {
    ShowPane();
    if (State().m_Mode != BuilderState::kPlace) {
        ASSERT_GE(Scene()->currentCompoundMesh, 0) << "the previous case left a scenery object";
        dialog->OnBuilderButton(zeSceneryBuilder::kSquareButton);
    }
    ASSERT_EQ(State().m_Mode, BuilderState::kPlace);
    wxUIActionSimulator input;
    input.MouseMove(editor_test::ClientCentre(View()) + wxPoint(-View()->GetClientSize().x / 3, 0));
    ASSERT_TRUE(PumpUntil([] { return Zelta::g_MouseOverView == 1; }));
    View()->SetFocus();
    Settle(2);
    input.KeyDown(WXK_ESCAPE);
    EXPECT_TRUE(PumpUntil([&] { return State().m_Mode == BuilderState::kEditParts; }));
    input.KeyUp(WXK_ESCAPE);
    Settle(3);
    EXPECT_EQ(State().m_Mode, BuilderState::kEditParts);
    EXPECT_TRUE(dialog->GetButton(1023)->IsChecked());
    EXPECT_TRUE(dialog->GetGrid()->IsShown());
    EXPECT_FALSE(dialog->GetPreviewButton()->IsShown());

    // The check clicked off ends the mode; the scenery object keeps its part.
    const std::size_t compounds = Scene()->compoundMeshes.size();
    Click(dialog->GetButton(1023));
    EXPECT_EQ(State().m_Mode, BuilderState::kWorld);
    EXPECT_FALSE(dialog->GetButton(1023)->IsChecked());
    EXPECT_EQ(Scene()->compoundMeshes.size(), compounds);
}

// A value typed into the grid reaches the builder's state, limited, and the builder's parts.
TEST_F(SceneryBuilderApp, TheGridsEditsReachTheBuilder) {
    ShowPane();
    ASSERT_GE(Scene()->currentCompoundMesh, 0);
    // Whole objects, the grid in the pane: set by code, the typing is under test.
    dialog->OnBuilderButton(zeSceneryBuilder::kSquareButton);
    dialog->OnBuilderButton(zeSceneryBuilder::kWorldButton);
    ASSERT_EQ(State().m_Mode, BuilderState::kWorld);
    Settle(3);
    wxPropertyGrid* grid = dialog->GetGrid();
    ASSERT_TRUE(grid->IsShown());
    wxPGProperty* height = dialog->GetGridAdapter()->Find(builder_grid::kPositionY);
    wxPGProperty* scale = dialog->GetGridAdapter()->Find(builder_grid::kScaleX);
    ASSERT_NE(height, nullptr);
    ASSERT_NE(scale, nullptr);
    ASSERT_TRUE(editor_test::TypeIntoGrid(grid, height, "5000"));
    EXPECT_EQ(State().m_Position.y, 1000.0f);
    EXPECT_EQ(State().m_PositionRef.y, 1000.0f);
    // A scale change adds to every selected part. (The grid is hidden while placing, so no one
    // types a scale for the objects at the cursor.)
    std::vector<std::pair<Zelta::MeshPart*, float>> selected;
    for (const auto& compound : Scene()->compoundMeshes)
        for (const auto& member : compound->m_Members)
            if (member.meshDescIndex >= 0 && member.meshDescIndex < Scene()->GetMeshDescCount())
                if (Zelta::MeshDesc* desc = Scene()->meshDescs[static_cast<std::size_t>(member.meshDescIndex)];
                    desc->m_Selected)
                    for (const auto& part : desc->m_PartList)
                        if (part && part->m_Selected) selected.emplace_back(part.get(), part->m_Scale.x);
    ASSERT_FALSE(selected.empty()) << "the committed square's part is selected";
    const float previous = State().m_Scale.x;
    ASSERT_TRUE(editor_test::TypeIntoGrid(grid, scale, "25"));
    EXPECT_EQ(State().m_Scale.x, 25.0f);
    for (const auto& [part, before] : selected) EXPECT_EQ(part->m_Scale.x, before + (25.0f - previous));
    // Typed back, so the later cases see the square as it was.
    ASSERT_TRUE(editor_test::TypeIntoGrid(grid, scale, std::to_string(std::lround(previous)).c_str()));
    for (const auto& [part, before] : selected) EXPECT_EQ(part->m_Scale.x, before);
    EXPECT_TRUE(g_Sink.messages.empty());
}

// The cone button clicked starts placing the cone; the cylinder button, then a click into the
// view, builds a cylinder into the selected scenery object, and the view read back shows it. The
// heading typed into the grid is stored in radians and shown in degrees; the name typed into the
// list renames the object keystroke by keystroke. Pictures of the pane outside and in placing.
TEST_F(SceneryBuilderApp, ACylinderIsBuiltIntoTheObjectWhichIsRenamed) {
    Zelta::g_Options.antialias = 0;
    ShowPane();
    ASSERT_GE(Scene()->currentCompoundMesh, 0) << "the earlier cases left a scenery object";
    Zelta::CompoundMeshRecord* compound = Scene()->compoundMeshes[static_cast<std::size_t>(Scene()->currentCompoundMesh)];
    ASSERT_FALSE(compound->m_Members.empty());
    dialog->OnBuilderButton(zeSceneryBuilder::kWorldButton);
    Settle(4);
    EXPECT_TRUE(dialog->GetGrid()->IsShown());
    SavePicture(dialog, "SceneryBuilderPaneWholeObjects.png");

    Click(dialog->GetButton(1016));
    EXPECT_EQ(State().m_Mode, BuilderState::kPlace);
    EXPECT_EQ(State().m_CurrentList, BuilderState::kCone);
    EXPECT_TRUE(dialog->GetPreviewButton()->IsShown());
    EXPECT_FALSE(dialog->GetGrid()->IsShown());
    EXPECT_TRUE(dialog->GetButton(1016)->IsChecked());
    EXPECT_FALSE(dialog->GetButton(1034)->IsChecked()) << "one radio checked at a time";
    Settle(10);
    SavePicture(dialog, "SceneryBuilderPanePlacing.png");

    Click(dialog->GetButton(1015));
    ASSERT_EQ(State().m_CurrentList, BuilderState::kCylinder);
    ASSERT_EQ(State().m_Mode, BuilderState::kPlace);
    const Vec3 spot(60.0f, 0.0f, -40.0f);
    const Vec3 ground(spot.x, game->TerrainHeightAt(spot), spot.z);
    LookAt(ground);
    wxUIActionSimulator input;
    const wxPoint centre = editor_test::ClientCentre(View());
    const wxPoint aside = centre + wxPoint(-View()->GetClientSize().x / 3, View()->GetClientSize().y / 4);
    input.MouseMove(aside);
    ASSERT_TRUE(PumpUntil([] { return Zelta::g_MouseOverView == 1; }));
    Settle(8);
    const wxImage before = SavePicture(View(), "SceneryBuilderCylinderBefore.png");
    const std::size_t items = Scene()->items.size();
    auto parts = [&] {
        std::size_t n = 0;
        for (const auto& member : compound->m_Members)
            if (member.meshDescIndex >= 0 && member.meshDescIndex < static_cast<std::int32_t>(Scene()->meshDescs.size()))
                n += static_cast<std::size_t>(Scene()->meshDescs[static_cast<std::size_t>(member.meshDescIndex)]->GetPartCount());
        return n;
    };
    const std::size_t partsBefore = parts();
    input.MouseMove(centre);
    Settle(8);
    input.MouseDown();
    Settle(3);
    input.MouseUp();
    ASSERT_TRUE(PumpUntil([&] { return Scene()->items.size() > items || parts() > partsBefore; }))
        << "the click builds the cylinder";
    EXPECT_EQ(parts(), partsBefore + 1) << "one part more in the scenery object";
    bool cylinder = false;
    for (const auto& member : compound->m_Members)
        for (const auto& part : Scene()->meshDescs[static_cast<std::size_t>(member.meshDescIndex)]->m_PartList)
            cylinder = cylinder || part->m_FilePath.find(L"Cylinder.x") != std::wstring::npos;
    EXPECT_TRUE(cylinder) << "the new part is the cylinder's model";
    input.MouseMove(aside);
    Settle(10);
    const wxImage after = SavePicture(View(), "SceneryBuilderCylinderBuilt.png");
    ASSERT_TRUE(before.IsOk() && after.IsOk());
    EXPECT_GT(ChangedAround(before, after, after.GetWidth() / 2, after.GetHeight() / 2, 12), 100)
        << "the cylinder stands at the view's centre";

    // The heading typed: 90 degrees stored in radians, value and reference; the grid shows 90.
    dialog->OnBuilderButton(zeSceneryBuilder::kWorldButton);
    wxPropertyGrid* grid = dialog->GetGrid();
    wxPGProperty* heading = dialog->GetGridAdapter()->Find(builder_grid::kHeading);
    ASSERT_NE(heading, nullptr);
    Settle(3);
    ASSERT_TRUE(editor_test::TypeIntoGrid(grid, heading, "450"));
    EXPECT_FLOAT_EQ(State().m_Rotation.x, 6.2831855f);
    EXPECT_FLOAT_EQ(State().m_RotationRef.x, 6.2831855f);
    EXPECT_EQ(heading->GetValue().GetLong(), 360) << "the stored value is written back";
    ASSERT_TRUE(editor_test::TypeIntoGrid(grid, heading, "90"));
    EXPECT_FLOAT_EQ(State().m_Rotation.x, 90 * 0.017453292f);

    // The name typed into the list's field, keystroke by keystroke.
    CAddEntryCombo* list = dialog->GetSceneryList();
    const std::wstring name = compound->m_Name;
    RaisePane();
    editor_test::Click(list->ClientToScreen(wxPoint(12, list->GetSize().y / 2)));
    editor_test::PressKey(XK_End);
    wxUIActionSimulator keys;
    keys.Text("A");
    Settle(2);
    EXPECT_EQ(compound->m_Name, name + L"A");
    keys.Text("b");
    Settle(2);
    EXPECT_EQ(compound->m_Name, name + L"Ab");
    EXPECT_EQ(list->GetString(static_cast<unsigned>(Scene()->currentCompoundMesh)), name + L"Ab");
    EXPECT_TRUE(g_Sink.messages.empty());
}

// Commands routed to the pane: delete removes the selected scenery object, the edit commands it
// ignores reach nothing else (New does not open a scene). Hiding the pane from the View menu ends
// building and tells the game; its close button also hides the library panes.
TEST_F(SceneryBuilderApp, ThePaneTakesItsCommandsAndItsClosing) {
    ShowPane();
    const Zelta::SceneRecord* scene = Scene();
    ASSERT_NE(scene, nullptr);
    const std::size_t compounds = Scene()->compoundMeshes.size();
    // A new scenery object, as "<Add Scenery>" makes one (chosen with the pointer in the second case).
    dialog->OnSceneryListChanged(static_cast<int>(compounds));
    ASSERT_EQ(Scene()->compoundMeshes.size(), compounds + 1);
    wxWindow* pane = Frame()->FindPaneByCaption(L"Scenery Builder");
    const Action& remove = *FindAction(kCommandSceneryDeleteObject);
    ASSERT_TRUE(editor_test::ChooseMenuItem(remove));
    EXPECT_TRUE(PumpUntil([&] { return Scene()->compoundMeshes.size() == compounds; })) << "the menu deletes it";
    EXPECT_EQ(Scene(), scene) << "no new scene";
    // With the pane hidden the command (greyed out then) deletes nothing out of sight.
    dialog->OnSceneryListChanged(static_cast<int>(compounds));
    ASSERT_TRUE(editor_test::ClosePaneByMenu(L"Scenery Builder", dialog));
    EXPECT_TRUE(Frame()->RunSceneryBuilderCommand(kCommandSceneryDeleteObject));
    EXPECT_EQ(Scene()->compoundMeshes.size(), compounds + 1);
    ShowPane();
    ASSERT_TRUE(editor_test::ChooseMenuItem(remove));
    EXPECT_TRUE(PumpUntil([&] { return Scene()->compoundMeshes.size() == compounds; }));

    // Hidden while placing: whole-object mode, and the game heard of it.
    dialog->OnSceneryListChanged(static_cast<int>(compounds));
    wxGetTopLevelParent(dialog)->Raise();
    editor_test::Click(editor_test::ClientCentre(dialog->GetButton(zeSceneryBuilder::kConeButton)));
    ASSERT_TRUE(PumpUntil([&] { return State().m_Mode == BuilderState::kPlace; }));
    Frame()->GetEditorTools()->TerrainBrush().m_Placement = 2;
    ASSERT_TRUE(editor_test::ClosePaneByMenu(L"Scenery Builder", dialog));
    Settle(2);
    EXPECT_EQ(State().m_Mode, BuilderState::kWorld);
    EXPECT_EQ(Frame()->GetEditorTools()->TerrainBrush().m_Placement, 0) << "the game heard of the hiding";

    // The close button while placing, a library pane shown.
    ShowPane();
    wxWindow* library = Frame()->GetTreeLibraryPanes().front().pane;
    Frame()->ShowPane(library, true);
    Settle(2);
    ASSERT_TRUE(Frame()->IsPaneShown(library));
    wxGetTopLevelParent(dialog)->Raise();
    editor_test::Click(editor_test::ClientCentre(dialog->GetButton(zeSceneryBuilder::kConeButton)));
    ASSERT_TRUE(PumpUntil([&] { return State().m_Mode == BuilderState::kPlace; }));
    ASSERT_TRUE(editor_test::ClickCloseBox(dialog));
    ASSERT_TRUE(PumpUntil([&] { return !Frame()->IsPaneShown(pane); })) << "the close box hides the pane";
    Settle(2);
    EXPECT_EQ(State().m_Mode, BuilderState::kWorld);
    EXPECT_FALSE(Frame()->IsPaneShown(library));
    EXPECT_TRUE(g_Sink.messages.empty());
    ShowPane();
}

// A click in the view on the cylinder the fifth case built into a scenery object opens the
// builder's tools as the "Custom Scenery" button would: another tool set's palettes and libraries
// close (the material libraries stay), the "Build Sets" palette and the builder's pane open. The
// game's request to hide the library panes then closes the libraries and the builder's pane and
// ends building.
TEST_F(SceneryBuilderApp, AClickOnASceneryObjectOpensTheBuilderTools) {
    ASSERT_NE(Scene(), nullptr);
    const Vec3 spot(60.0f, 0.0f, -40.0f);
    const Vec3 ground(spot.x, game->TerrainHeightAt(spot), spot.z);
    std::int32_t cylinderObject = -1;
    for (std::size_t c = 0; c < Scene()->compoundMeshes.size(); ++c)
        for (const auto& member : Scene()->compoundMeshes[c]->m_Members)
            if (member.meshDescIndex >= 0 && member.meshDescIndex < Scene()->GetMeshDescCount())
                for (const auto& part : Scene()->meshDescs[static_cast<std::size_t>(member.meshDescIndex)]->m_PartList)
                    if (part->m_FilePath.find(L"Cylinder.x") != std::wstring::npos)
                        cylinderObject = static_cast<std::int32_t>(c);
    ASSERT_GE(cylinderObject, 0) << "the fifth case's cylinder is part of a scenery object";

    dialog->OnBuilderButton(zeSceneryBuilder::kWorldButton);
    wxWindow* builderPane = Frame()->FindPaneByCaption(L"Scenery Builder");
    wxWindow* library = Frame()->GetTreeLibraryPanes().front().pane;
    wxWindow* materials = nullptr;
    for (const auto& entry : Frame()->GetLibraryPanes())
        if (entry.name == L"Material Library 1") materials = entry.pane;
    ASSERT_NE(materials, nullptr);
    wxWindow* buildSets = Frame()->GetToolbar(L"Build Sets");
    wxWindow* terrain = Frame()->GetToolbar(L"Terrain");
    for (wxWindow* hidden : {builderPane, buildSets}) Frame()->ShowPane(hidden, false);
    for (wxWindow* shown : {terrain, library, materials}) Frame()->ShowPane(shown, true);
    Scene()->currentCompoundMesh = -1;
    Settle(2);

    LookAt(ground);
    wxUIActionSimulator input;
    input.MouseMove(editor_test::ClientCentre(View()));
    ASSERT_TRUE(PumpUntil([] { return Zelta::g_MouseOverView == 1; }));
    Settle(4);
    input.MouseDown();
    Settle(2);
    input.MouseUp();
    ASSERT_TRUE(PumpUntil([&] { return Frame()->IsPaneShown(buildSets); })) << "the click opens the builder's tools";
    Settle(2);
    EXPECT_EQ(Scene()->currentCompoundMesh, cylinderObject);
    EXPECT_TRUE(Frame()->IsPaneShown(builderPane));
    EXPECT_FALSE(Frame()->IsPaneShown(terrain));
    EXPECT_FALSE(Frame()->IsPaneShown(library));
    EXPECT_TRUE(Frame()->IsPaneShown(materials));
    EXPECT_EQ(InProcessEditor::App()->GetAppCommands()->m_BuildSetGroup, 1);

    dialog->OnBuilderButton(zeSceneryBuilder::kConeButton);
    ASSERT_EQ(State().m_Mode, BuilderState::kPlace);
    Frame()->ShowPane(library, true);
    static_cast<zeIEditorServices*>(Frame())->HideLibraryPanes();
    Settle(2);
    EXPECT_FALSE(Frame()->IsPaneShown(library));
    EXPECT_FALSE(Frame()->IsPaneShown(builderPane));
    EXPECT_EQ(State().m_Mode, BuilderState::kWorld) << "the game heard that building ended";
    EXPECT_TRUE(Frame()->IsPaneShown(materials));
    for (wxWindow* window : {buildSets, materials}) Frame()->ShowPane(window, false);
    EXPECT_TRUE(g_Sink.messages.empty());
}

}  // namespace
