// The tool panes on the real main frame in this process (Xvfb): the palettes' buttons and
// toolbars, clicks that reach the game, the Properties grid's edits reaching the selected coaster
// and the view, the "Maps" click's brush, and pictures of "Track", "Maps" and "Properties" read
// back from the screen with a few pixel probes. The cases run in order on the one editor.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <thread>
#include <vector>

#include <wx/bmpbuttn.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/image.h>
#include <wx/propgrid/manager.h>
#include <wx/propgrid/propgrid.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include "editor/Actions.h"
#include "editor/EditorTools.h"
#include "editor/GamePane.h"
#include "editor/MainFrame.h"
#include "editor/OptionsDlg.h"
#include "editor/PaletteDlg.h"
#include "editor/Properties.h"
#include "editor/ZeltaDesignerView.h"
#include "editor/tools/PropertyGridAdapter.h"
#include "editor/tools/TerrainPaletteStep.h"
#include "editor/tools/ToolPane.h"
#include "editor/tools/ToolWidgets.h"
#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/FrameDevice.h"
#include "engine/core/Zelta.h"
#include "engine/project/SceneTable.h"
#include "engine/terrain/TerrainManager.h"
#include "game/bridge/EditorArguments.h"
#include "game/track/Coaster.h"
#include "game/track/TrackPiece.h"
#include "sys/gfx/TextureLoader.h"
#include "sys/os/BinaryWriter.h"
#include "sys/os/Clock.h"
#include "sys/os/ErrorSink.h"
#include "tests/editor/EditorAppHarness.h"
#include "tests/editor/RealInput.h"
#include "tests/game/GameFixture.h"
#include "tests/sys/gfx/OffscreenTarget.h"

namespace {

using editor_test::InProcessEditor;
using editor_test::OutputFolder;

sys::os::RecordingErrorSink g_Sink;

// A game whose handler records the argument it is handed, read as an index or as a record.
struct RecordingGame : zeGame {
    std::int32_t RecordIndex(std::intptr_t argument) {
        indices.push_back(static_cast<int>(argument));
        return 1;
    }
    std::int32_t RecordRecord(std::intptr_t argument) {
        const auto* record = reinterpret_cast<const TerrainPaletteRecord*>(argument);
        records.emplace_back(record->unused, record->index);
        return 1;
    }
    EditorCallback Index() { return {this, static_cast<EditorCallback::Handler>(&RecordingGame::RecordIndex)}; }
    EditorCallback Record() { return {this, static_cast<EditorCallback::Handler>(&RecordingGame::RecordRecord)}; }
    std::vector<int> indices;
    std::vector<std::pair<int, int>> records;
};

void Pump(int frames = 0) { InProcessEditor::Pump(frames); }
CMainFrame* Frame() { return InProcessEditor::Frame(); }
CPaletteDlg* Palette(const wchar_t* caption) { return dynamic_cast<CPaletteDlg*>(Frame()->GetToolDialog(caption)); }
CDockablePane* Pane(const wchar_t* caption) { return dynamic_cast<CDockablePane*>(Frame()->FindPaneByCaption(caption)); }

// Shown by the frame: opening a pane is not what these tests try.
void ShowPaneOnScreen(const wchar_t* caption, wxWindow* inner) {
    Frame()->ShowPane(Frame()->FindPaneByCaption(caption), true);
    ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return inner->IsShownOnScreen() && inner->GetClientSize().y > 60; }));
    Frame()->FindPaneByCaption(caption)->Raise();
    for (int i = 0; i < 5; ++i) {
        Pump(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// A click with the pointer on a palette's button, its scroll bar dragged to show it first.
::testing::AssertionResult ClickPaletteButton(CPaletteDlg* palette, int id) {
    wxWindow* button = palette->FindWindow(id);
    if (!button || button == palette) return ::testing::AssertionFailure() << "no button " << id;
    if (!editor_test::DragScrollBarToShow(palette, button))
        return ::testing::AssertionFailure() << "button " << id << " did not come into view";
    return editor_test::ClickControl(button);
}

// A click on the palette's face where no control lies, as near to button `id` as there is room.
::testing::AssertionResult ClickBesideButton(CPaletteDlg* palette, int id) {
    wxWindow* button = palette->FindWindow(id);
    if (!button || button == palette || !editor_test::DragScrollBarToShow(palette, button))
        return ::testing::AssertionFailure() << "button " << id << " is not shown";
    const wxSize client = palette->GetClientSize();
    const wxPoint near = button->GetPosition() + wxPoint(button->GetSize().x / 2, button->GetSize().y / 2);
    std::optional<wxPoint> bare;
    for (int y = 4; y < client.y - 4; y += 4)
        for (int x = 4; x < client.x - 4; x += 4) {
            const wxPoint at(x, y);
            bool covered = false;
            for (const wxWindow* child : palette->GetChildren())
                covered = covered || (child->IsShown() && child->GetRect().Inflate(4).Contains(at));
            const auto distance = [&](const wxPoint& p) { return std::hypot(p.x - near.x, p.y - near.y); };
            if (!covered && (!bare || distance(at) < distance(*bare))) bare = at;
        }
    if (!bare) return ::testing::AssertionFailure() << "the palette shows no bare face";
    wxGetTopLevelParent(palette)->Raise();
    editor_test::Settle();
    editor_test::Click(palette->ClientToScreen(*bare));
    Pump();
    return ::testing::AssertionSuccess();
}

wxImage SavePicture(wxWindow* window, const char* name) {
    const wxImage image = editor_test::ReadWindow(window);
    std::filesystem::create_directories(OutputFolder());
    EXPECT_TRUE(image.SaveFile((OutputFolder() / name).string(), wxBITMAP_TYPE_PNG));
    return image;
}

// The view's back buffer after a few frames.
std::vector<std::uint32_t> View(const std::string& picture = {}) {
    for (int i = 0; i < 6; ++i) {
        Pump(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    CZeltaDesignerView* view = Frame()->GetView();
    sys::gfx::ISwapChain* chain = view->GetRenderer().GetSwapChain();
    sys::gfx::IDevice* device = Zelta::FrameDevice(Zelta::NoDeviceReport::Silent);
    sys::gfx::ISurface* back = nullptr;
    if (chain) chain->GetBackBuffer(0, sys::gfx::D3DBACKBUFFER_TYPE_MONO, &back);
    if (!back || !device || !view->GetViewContext().MakeCurrent()) {
        if (back) back->Release();
        ADD_FAILURE() << "no view to read";
        return {};
    }
    if (!picture.empty()) {
        std::filesystem::create_directories(OutputFolder());
        sys::gfx::TextureLoader::SaveSurfaceToFile(OutputFolder() / picture, sys::gfx::ImageFileFormat::Png, back);
    }
    std::vector<std::uint32_t> pixels = sys::gfx::testing::ReadSurfacePixels(device, back);
    back->Release();
    return pixels;
}

// Pixels whose red channel is well above green and blue (A8R8G8B8).
int Reddish(const std::vector<std::uint32_t>& pixels) {
    int count = 0;
    for (std::uint32_t p : pixels) {
        const int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
        if (r >= 40 && r > g + 25 && r > b + 25) ++count;
    }
    return count;
}

int Changed(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    if (a.empty() || a.size() != b.size()) return -1;
    int changed = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        int d = 0;
        for (int shift : {0, 8, 16})
            d += std::abs(static_cast<int>((a[i] >> shift) & 0xff) - static_cast<int>((b[i] >> shift) & 0xff));
        if (d > 48) ++changed;
    }
    return changed;
}

class ToolPanesApp : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(InProcessEditor::StartSaying("test_editor_tool_panes", g_Sink)); }
    static void TearDownTestSuite() { InProcessEditor::Stop(); }
    void SetUp() override {
        if (!InProcessEditor::Running()) GTEST_SKIP() << "the editor did not start";
        game = dynamic_cast<zeGame*>(Zelta::Zelta::GetInstance()->FindProcess(L"Game Instance"));
        if (!game) GTEST_SKIP() << "the game did not start";
        inspect = std::make_unique<zeGameInspector>(*game);
        g_Sink.Clear();
    }
    // A ride track of the game, selected and current.
    zeGame::zeCoaster* SelectedCoaster() {
        for (zeGame::zeCoaster* coaster : inspect->Coasters())
            if (coaster && coaster->m_MarkerState == 1 && coaster->m_Settings.m_TrackStyle != -1) return coaster;
        auto* ride = new zeGame::zeCoaster();
        ride->m_Settings.m_TrackStyle = 0;
        ride->m_MarkerState = 1;
        inspect->Coasters().push_back(ride);
        inspect->CurrentCoaster() = static_cast<std::int32_t>(inspect->Coasters().size()) - 1;
        return ride;
    }
    void LookAt(const Zelta::Vec3& at) {
        Zelta::zeICamera* camera = game->GetEditorCamera();
        ASSERT_NE(camera, nullptr);
        Zelta::Camera::zeCameraManager::GetInstance()->SetCurrentCamera(camera);
        camera->SetPosition(at.x, at.y + 60.0f, at.z - 60.0f);
        const Zelta::Vec3 down(0, std::numbers::pi_v<float> / 4, 0);
        camera->SetRotation(&down);
        Pump(3);
    }

    zeGame* game = nullptr;
    std::unique_ptr<zeGameInspector> inspect;
};

// Every tool pane, library pane and the options opened from the menus lay their controls out at
// no less than the toolkit's minimum sizes: GTK prints no warning and no failed check. First in
// the program, so that each pane is laid out here for the first time.
TEST_F(ToolPanesApp, EveryPaneOpensWithoutGtkWarnings) {
    std::vector<std::int32_t> commands;
    for (const Action& action : Actions()) {
        const std::wstring& target = action.toggles;
        if (target.rfind(L"pane:", 0) == 0 || target.rfind(L"library:", 0) == 0) commands.push_back(action.id);
    }
    commands.push_back(33013);  // Tools › Options
    // No view frames meanwhile: nothing here looks at the view.
    struct NoFrames {
        NoFrames() { InProcessEditor::App()->GetIdleLoop().PauseUntil(sys::os::MonotonicSeconds() + 3600.0); }
        ~NoFrames() { InProcessEditor::App()->GetIdleLoop().PauseUntil(0.0); }
    } noFrames;
    for (const std::int32_t command : commands) {
        const Action& action = *FindAction(command);
        SCOPED_TRACE(wxString(action.menu));
        ::testing::internal::CaptureStderr();
        const ::testing::AssertionResult chosen = editor_test::ChooseMenuItem(action, true);
        for (int i = 0; i < 4; ++i) {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const std::string said = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(chosen);
        EXPECT_TRUE(Frame()->IsPaneShown(command == 33013 ? Frame()->FindPane(128)
                                                          : Frame()->FindActionTarget(action.toggles)));
        EXPECT_EQ(said.find("Gtk-"), std::string::npos) << said;
        // Closed again, so that it covers nothing the next one needs.
        ASSERT_TRUE(editor_test::ChooseMenuItem(action, true));
    }
}

// The palette and property panes and the motion pane, their toolbars, and buttons without captions.
TEST_F(ToolPanesApp, PanesToolbarsAndFixedPalettes) {
    const struct {
        const wchar_t* caption;
        bool toolbar, enabled;
    } panes[] = {{L"Track", true, true},      {L"Support", true, true},   {L"Properties", true, true},
                 {L"Station", true, false},   {L"Train Old", true, false}, {L"Architectural", true, false},
                 {L"Maps", false, false},     {L"Path Library", false, false}, {L"Animation Editor", true, false}};
    for (const auto& p : panes) {
        SCOPED_TRACE(p.caption);
        CDockablePane* pane = Pane(p.caption);
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->GetToolbar() != nullptr, p.toolbar);
        if (!pane->GetToolbar()) continue;
        EXPECT_EQ(pane->GetToolbar()->GetToolsCount(), 4u);
        wxToolBar* toolbar = pane->GetToolbar();
        for (int id : {kPaneCategorized, kPaneAlphabetic, kPaneProperties, kPaneEvents})
            EXPECT_EQ(toolbar->GetToolEnabled(id), p.enabled);
        // A click on "Events" reaches the pane only where it is enabled; a disabled one is drawn so.
        const bool wasShown = Frame()->IsPaneShown(pane);
        ASSERT_NO_FATAL_FAILURE(ShowPaneOnScreen(p.caption, pane));
        EXPECT_EQ(editor_test::ToolShownEnabled(toolbar, kPaneEvents), p.enabled);
        int clicks = 0;
        const auto count = [&](wxCommandEvent& event) {
            ++clicks;
            event.Skip();
        };
        const std::optional<wxPoint> at = editor_test::ToolCentre(toolbar, kPaneEvents);
        ASSERT_TRUE(at.has_value()) << "the tool is not shown";
        toolbar->Bind(wxEVT_TOOL, count, kPaneEvents);
        editor_test::Click(*at);
        if (p.enabled) InProcessEditor::PumpUntil([&] { return clicks > 0; });
        Pump(1);
        toolbar->Unbind(wxEVT_TOOL, count, kPaneEvents);
        EXPECT_EQ(clicks, p.enabled ? 1 : 0);
        if (!wasShown) Frame()->ShowPane(pane, false);
    }
    for (const auto& [caption, count] : {std::pair{L"Track", 20u}, {L"Support", 17u}}) {
        SCOPED_TRACE(caption);
        CPaletteDlg* dialog = Palette(caption);
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->Widgets().size(), count);
        for (std::size_t i = 0; i < count; ++i) {
            EXPECT_NE(dialog->Widgets()[i].picture, nullptr);
            EXPECT_EQ(dialog->Widgets()[i].picture->GetId(), 100 + static_cast<int>(i));
            EXPECT_EQ(dialog->Widgets()[i].caption, nullptr);
        }
    }
    // A scene change re-runs the initialisers: no second set of buttons.
    Frame()->RefreshToolDialogs();
    EXPECT_EQ(Palette(L"Track")->Widgets().size(), 20u);
    EXPECT_EQ(Palette(L"Track")->Thumbnails().size(), 20u);
}

// Filled palettes: captioned buttons 100..., the click's index or record, appending, the newest
// callback, the shorter list, and no click for ids that are no button.
TEST_F(ToolPanesApp, LibraryItemsFillTheRideAndTrainPalettes) {
    CPaletteDlg* train = Palette(L"Train Old");
    ASSERT_NE(train, nullptr);
    RecordingGame first, second;
    train->SetLibraryItems({L"Wooden", L"Steel", L"Glass"}, {L"a.dds", L"b.dds", L"c.dds"}, first.Index());
    ASSERT_EQ(train->Widgets().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(train->Widgets()[i].picture->GetId(), 100 + i);
        ASSERT_NE(train->Widgets()[i].caption, nullptr);
    }
    EXPECT_EQ(train->Widgets()[1].caption->GetLabel(), "Steel");
    ASSERT_NO_FATAL_FAILURE(ShowPaneOnScreen(L"Train Old", train));
    EXPECT_TRUE(ClickPaletteButton(train, 101));
    EXPECT_TRUE(InProcessEditor::PumpUntil([&] { return !first.indices.empty(); }));
    EXPECT_EQ(first.indices, std::vector<int>{1});
    // Clicks on the face beside the first button and past the last click nothing.
    EXPECT_TRUE(ClickBesideButton(train, 100));
    EXPECT_TRUE(ClickBesideButton(train, 102));
    EXPECT_EQ(first.indices, std::vector<int>{1});

    train->SetLibraryItems({L"Fourth", L"Fifth"}, {L"d.dds"}, second.Index());
    EXPECT_EQ(train->Widgets().size(), 4u);
    EXPECT_EQ(train->Thumbnails()[3].caption, L"Fourth");
    Pump(1);
    EXPECT_TRUE(ClickPaletteButton(train, 103));
    EXPECT_TRUE(InProcessEditor::PumpUntil([&] { return !second.indices.empty(); }));
    EXPECT_EQ(second.indices, std::vector<int>{3});
    EXPECT_EQ(first.indices.size(), 1u);

    CPaletteDlg* ride = Palette(L"Architectural");
    ASSERT_NE(ride, nullptr);
    ride->SetLibraryItems({L"Arch", L"Gate"}, {L"a.dds", L"b.dds"}, first.Record());
    ASSERT_NO_FATAL_FAILURE(ShowPaneOnScreen(L"Architectural", ride));
    EXPECT_TRUE(ClickPaletteButton(ride, 101));
    EXPECT_TRUE(InProcessEditor::PumpUntil([&] { return !first.records.empty(); }));
    EXPECT_EQ(first.records, (std::vector<std::pair<int, int>>{{0, 1}}));
    for (const wchar_t* caption : {L"Train Old", L"Architectural"})
        Frame()->ShowPane(Frame()->FindPaneByCaption(caption), false);
}

// "Path Library": a click passes the plain index; the path settings start at their defaults with
// no path piece selected.
TEST_F(ToolPanesApp, PathLibraryPassesThePlainIndex) {
    CPaletteDlg* paths = Palette(L"Path Library");
    ASSERT_NE(paths, nullptr);
    if (paths->Thumbnails().empty()) GTEST_SKIP() << "no path catalogue";
    const EditorCallback kept = paths->m_ThumbnailClick;
    RecordingGame recorder;
    paths->m_ThumbnailClick = recorder.Index();
    ASSERT_NO_FATAL_FAILURE(ShowPaneOnScreen(L"Path Library", paths));
    EXPECT_TRUE(ClickPaletteButton(paths, 100));
    EXPECT_TRUE(InProcessEditor::PumpUntil([&] { return !recorder.indices.empty(); }));
    // Past the last: no click.
    EXPECT_TRUE(ClickBesideButton(paths, 99 + static_cast<int>(paths->Thumbnails().size())));
    EXPECT_EQ(recorder.indices, std::vector<int>{0});
    paths->m_ThumbnailClick = kept;
    Frame()->ShowPane(Frame()->FindPaneByCaption(L"Path Library"), false);

    const Zelta::zePathSettings& settings = Frame()->GetEditorTools()->PathDialogSettings();
    EXPECT_EQ(settings.m_PartFlags, 1);
    EXPECT_EQ(settings.m_Width, 32.0f);
    EXPECT_EQ(settings.m_WallHeight, 4.0f);
    EXPECT_EQ(settings.m_VergeWidth, 10.0f);
    EXPECT_EQ((std::array<std::int32_t, 5>{settings.m_SurfaceMaterial, settings.m_WallMaterial,
                                           settings.m_WallTopMaterial, settings.m_VergeMaterial, settings.m_Value9}),
              (std::array<std::int32_t, 5>{1, 4, 5, 6, 6}));
    EXPECT_EQ(settings.m_WallStyle, 0);
    EXPECT_TRUE(settings.m_PathObjects.empty());
    EXPECT_EQ(Frame()->GetEditorTools()->PathDialogEnabled(), 0);
}

// With a ride track selected: button 119 appends code 18; a real click on "Straight" appends a
// piece the view shows; a stray command appends nothing.
TEST_F(ToolPanesApp, TrackPaletteClicksAppendPieces) {
    zeGame::zeCoaster* coaster = SelectedCoaster();
    CPaletteDlg* track = Palette(L"Track");
    ASSERT_NE(track, nullptr);
    const std::size_t before = coaster->m_TrackPieceList.size();
    ASSERT_NO_FATAL_FAILURE(ShowPaneOnScreen(L"Track", track));
    ASSERT_TRUE(ClickPaletteButton(track, 119));
    ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return coaster->m_TrackPieceList.size() == before + 1; }));
    EXPECT_EQ(coaster->m_TrackPieceList.back()->m_Kind, 18);
    // The face beside the first button and past the last clicks nothing.
    EXPECT_TRUE(ClickBesideButton(track, 119));
    EXPECT_TRUE(ClickBesideButton(track, 100));
    EXPECT_EQ(coaster->m_TrackPieceList.size(), before + 1);

    LookAt(coaster->m_TrackPieceList.back()->m_StartPoint);
    const std::vector<std::uint32_t> without = View();
    ASSERT_TRUE(ClickPaletteButton(track, track->Widgets()[4].picture->GetId()));
    ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return coaster->m_TrackPieceList.size() == before + 2; }));
    EXPECT_EQ(coaster->m_TrackPieceList.back()->m_Kind, 3);
    const std::vector<std::uint32_t> with = View("ToolPanesTrackView.png");
    EXPECT_GT(Changed(without, with), 50);

    // The palette itself: its background between the buttons.
    const wxImage picture = SavePicture(track, "ToolPanesTrack.png");
    ASSERT_TRUE(picture.IsOk());
    const wxPoint gap(3, 3);
    EXPECT_EQ(wxColour(picture.GetRed(gap.x, gap.y), picture.GetGreen(gap.x, gap.y), picture.GetBlue(gap.x, gap.y)),
              wxColour(191, 219, 255));
}

// The coaster grid: a colour chosen in the grid reddens the rails in the view, a typed safety
// rotation and an offset beyond its limit reach the coaster and show the stored values, and the
// toolbar switches the order.
TEST_F(ToolPanesApp, PropertiesGridEditsReachTheCoaster) {
    zeGame::zeCoaster* coaster = SelectedCoaster();
    if (coaster->m_TrackPieceList.empty()) {
        ASSERT_NO_FATAL_FAILURE(ShowPaneOnScreen(L"Track", Palette(L"Track")));
        ASSERT_TRUE(ClickPaletteButton(Palette(L"Track"), 104));
    }
    ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return !coaster->m_TrackPieceList.empty(); }));
    // Appending selected the new piece alone; the coaster is picked as the user picks it.
    coaster->m_MarkerState = 1;
    coaster->m_Settings.m_RailColour = {40, 40, 200, 255};
    CProperties* pane = Frame()->GetPropertiesPane();
    ASSERT_NE(pane, nullptr);
    Frame()->ShowProperties(&coaster->m_Settings);
    ASSERT_EQ(pane->GetShownPage(), 1);
    wxPropertyGrid* grid = pane->GetGrid(1)->GetGrid();
    ASSERT_NO_FATAL_FAILURE(ShowPaneOnScreen(L"Properties", grid));
    LookAt(coaster->m_TrackPieceList.front()->m_StartPoint);
    const std::vector<std::uint32_t> blue = View();

    // The colour row's field reads a colour typed as "(red,green,blue)".
    wxPGProperty* rail = grid->GetPropertyByName("Rail Color");
    ASSERT_NE(rail, nullptr);
    EXPECT_TRUE(editor_test::TypeIntoGrid(grid, rail, "(255,0,0)"));
    EXPECT_TRUE(InProcessEditor::PumpUntil([&] {
        return coaster->m_Settings.m_RailColour == Zelta::zeCoasterSettings::Colour{255, 0, 0, 255};
    }));
    EXPECT_EQ(coaster->m_Settings.m_RailColour, (Zelta::zeCoasterSettings::Colour{255, 0, 0, 255}));
    const std::vector<std::uint32_t> reddened = View("ToolPanesRailColour.png");
    EXPECT_GT(Reddish(reddened), Reddish(blue) + 20);

    // The pane's picture: the rail swatch's centre is red.
    // Another row selected, so the rail row shows its swatch unhighlighted.
    grid->SelectProperty(grid->GetPropertyByName("Loft Type"), false);
    grid->EnsureVisible(rail);
    ASSERT_NO_FATAL_FAILURE(ShowPaneOnScreen(L"Properties", grid));
    const wxImage picture = SavePicture(pane, "ToolPanesProperties.png");
    ASSERT_TRUE(picture.IsOk());
    const wxRect row = grid->GetPropertyRect(rail, rail);
    const wxPoint gridAt = grid->GetScreenPosition() - pane->GetScreenPosition();
    int x = 0, y = 0;
    grid->CalcScrolledPosition(grid->GetSplitterPosition() + 10, row.y + row.height / 2, &x, &y);
    x += gridAt.x;
    y += gridAt.y;
    ASSERT_TRUE(picture.GetSize().x > x && picture.GetSize().y > y);
    EXPECT_GT(picture.GetRed(x, y), 200) << x << "," << y << " " << int(picture.GetGreen(x, y)) << " " << int(picture.GetBlue(x, y));
    EXPECT_LT(picture.GetGreen(x, y), 60);
    EXPECT_LT(picture.GetBlue(x, y), 60);

    // 150 inches is beyond 10 feet: 10 stored, 120 shown.
    wxPGProperty* horiz = grid->GetPropertyByName("Horiz Offset Inches");
    ASSERT_NE(horiz, nullptr);
    EXPECT_TRUE(editor_test::TypeIntoGrid(grid, horiz, "150"));
    EXPECT_TRUE(InProcessEditor::PumpUntil([&] { return coaster->m_Settings.m_HorizOffset == 10.0f; }));
    EXPECT_FLOAT_EQ(coaster->m_Settings.m_HorizOffset, 10.0f);
    EXPECT_EQ(horiz->GetValue().GetLong(), 120);

    // A typed safety rotation.
    wxPGProperty* safety = grid->GetPropertyByName("Safety Rotation");
    ASSERT_NE(safety, nullptr);
    EXPECT_EQ(safety->GetValue().GetLong(), -90);
    EXPECT_TRUE(editor_test::TypeIntoGrid(grid, safety, "-45"));
    ASSERT_TRUE(InProcessEditor::PumpUntil(
        [&] { return std::fabs(coaster->m_Settings.m_SafetyRotation + 0.7853982f) < 1e-5f; }));
    EXPECT_EQ(safety->GetValue().GetLong(), -45);

    // The toolbar's order buttons switch both grids and keep their check marks.
    const auto clickTool = [&](int id) {
        const std::optional<wxPoint> at = editor_test::ToolCentre(pane->GetToolbar(), id);
        ASSERT_TRUE(at.has_value()) << "tool " << id << " is not shown";
        editor_test::Click(*at);
        Pump();
    };
    ASSERT_NO_FATAL_FAILURE(clickTool(kPaneAlphabetic));
    EXPECT_TRUE(InProcessEditor::PumpUntil([&] { return pane->IsAlphabetic(); }));
    EXPECT_TRUE(pane->GetToolbar()->GetToolState(kPaneAlphabetic));
    EXPECT_FALSE(pane->GetToolbar()->GetToolState(kPaneCategorized));
    ASSERT_NO_FATAL_FAILURE(clickTool(kPaneCategorized));
    EXPECT_TRUE(InProcessEditor::PumpUntil([&] { return !pane->IsAlphabetic(); }));
    EXPECT_TRUE(pane->GetToolbar()->GetToolState(kPaneCategorized));

    Frame()->ShowPane(Frame()->FindPaneByCaption(L"Properties"), false);
}

// A new Properties pane keeps each grid's description box and sizes it without GTK warning about
// a negative width, as it did while the box was laid out before the grid knew its own size.
TEST_F(ToolPanesApp, ANewPropertiesPaneHasItsDescriptionBoxesWithoutGtkWarnings) {
    ::testing::internal::CaptureStderr();
    auto* pane = new CProperties(Frame(), wxID_ANY);
    pane->SetSize(260, 400);
    Pump(2);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("Gtk-CRITICAL"), std::string::npos) << said;
    for (int page = 0; page < CProperties::kPageCount; ++page) {
        EXPECT_TRUE(pane->GetGrid(page)->HasFlag(wxPG_DESCRIPTION)) << page;
        EXPECT_GT(pane->GetGrid(page)->GetDescBoxHeight(), 0) << page;
    }
    pane->Destroy();
    Pump(1);
}

// The options dialog in a window smaller than its groups (a floating frame the manager has just
// made is 1 x 1) keeps each group at its smallest size, so GTK draws no frame or control narrower
// than it can and warns of nothing.
TEST_F(ToolPanesApp, TheOptionsGroupsKeepTheirSizeInATinyWindow) {
    ::testing::internal::CaptureStderr();
    auto* host = new wxFrame(Frame(), wxID_ANY, "options", wxPoint(40, 40), wxSize(300, 300));
    // On a panel of the frame, which leaves its size as it is.
    auto* options = new COptionsDlg(new wxPanel(host), wxID_ANY);
    options->SetSize(1, 1);
    host->Show();
    Pump(2);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("Gtk-"), std::string::npos) << said;
    std::size_t groups = 0;
    for (wxWindow* child : options->GetChildren())
        if (auto* group = dynamic_cast<wxStaticBox*>(child)) {
            ++groups;
            // The page lays each group across its width less a border of 4 on either side.
            EXPECT_GE(group->GetSize().x, options->GetSizer()->GetMinSize().x - 8) << group->GetLabel();
        }
    EXPECT_EQ(groups, kOptionsGroupCaptions.size());
    host->Destroy();
    Pump(1);
}

// "Maps": without a scene a click does nothing; with one the brush the game chose is handed to
// the terrain manager whole, a fixed map covering the whole "Terrain". The pane's background
// follows the tiled picture.
TEST_F(ToolPanesApp, MapsClickHandsTheBrushOver) {
    CPaletteDlg* maps = Palette(L"Maps");
    ASSERT_NE(maps, nullptr);
    if (maps->Thumbnails().empty()) GTEST_SKIP() << "no terrain catalogue";
    Zelta::TerrainSettingsRecord& brush = Frame()->GetEditorTools()->TerrainBrush();
    const auto image = [](const Zelta::TerrainSettingsRecord& record) {
        sys::os::BinaryWriter writer;
        record.Write(writer);
        return writer.Bytes();
    };

    Zelta::SceneTable* const opened = Zelta::g_SceneTable;
    Zelta::g_SceneTable = nullptr;
    const std::vector<std::uint8_t> untouched = image(brush);
    EXPECT_EQ(maps->ClickThumbnail(0), 1);
    EXPECT_EQ(image(brush), untouched);
    Zelta::g_SceneTable = opened;
    ASSERT_NE(Zelta::g_SceneTable, nullptr);

    for (std::size_t i = 0; i < maps->Thumbnails().size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(maps->ClickThumbnail(static_cast<int>(i)), 1);
        if (brush.m_Placement == 0) continue;
        auto* manager = Zelta::Terrain::zeTerrainManager::PeekInstance();
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(image(*manager->GetBrush()), image(brush));
        if (brush.m_Placement == 1)
            if (const std::optional<TerrainExtent> terrain = SceneTerrainExtent()) {
                EXPECT_EQ(brush.m_Scale.x, (terrain->columns - 1) * terrain->scale.x);
                EXPECT_EQ(brush.m_Scale.z, (terrain->rows - 1) * terrain->scale.z);
                EXPECT_EQ(brush.m_BaseScale, brush.m_Scale);
                EXPECT_EQ(brush.m_Position, (Zelta::Vec3{0, 0, 0}));
            }
    }

    Frame()->RefreshToolDialogs();
    ASSERT_NO_FATAL_FAILURE(ShowPaneOnScreen(L"Maps", maps));
    const wxBitmap& tile = maps->GetBackgroundPicture();
    ASSERT_TRUE(tile.IsOk());
    const wxImage picture = SavePicture(maps, "ToolPanesMaps.png");
    ASSERT_TRUE(picture.IsOk());
    // A point right of the buttons shows the tile at the scroll phase.
    const wxImage source = tile.ConvertToImage();
    const int x = picture.GetWidth() - 4, y = 5;
    ASSERT_GT(x, 185) << "the pane is too narrow to see its background";
    const int phase = maps->GetBackgroundPhase();
    const int sx = x % source.GetWidth(), sy = ((y + phase) % source.GetHeight() + source.GetHeight()) % source.GetHeight();
    EXPECT_NEAR(picture.GetRed(x, y), source.GetRed(sx, sy), 8);
    EXPECT_NEAR(picture.GetGreen(x, y), source.GetGreen(sx, sy), 8);
    EXPECT_NEAR(picture.GetBlue(x, y), source.GetBlue(sx, sy), 8);
}

}  // namespace

namespace {

// The kit's small controls on a window of their own: the swatch's colour read back, the up-down
// step written in the C locale, the add-entry list's add item and its per-keystroke rename.
TEST_F(ToolPanesApp, KitWidgets) {
    auto* host = new wxFrame(nullptr, wxID_ANY, "kit", wxPoint(20, 20), wxSize(360, 200));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* swatch = new CSwatch(host, wxID_ANY, wxSize(40, 30));
    auto* field = new CUpDownField(host, wxID_ANY, 0.1, -10, 10, "%5.1f");
    auto* combo = new CAddEntryCombo(host, wxID_ANY, L"<Add Emitter Description>");
    for (wxWindow* w : std::initializer_list<wxWindow*>{swatch, field, combo}) sizer->Add(w, 0, wxALL, 4);
    host->SetSizer(sizer);
    host->Show();
    host->Raise();
    ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return swatch->IsShownOnScreen(); }));

    swatch->SetStoredColour(0.5f, 1.0f, 0.0f);
    EXPECT_EQ(swatch->GetSwatch(), (SwatchColour{127, 255, 0}));
    for (int i = 0; i < 5; ++i) {
        Pump(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const wxImage picture = SavePicture(host, "ToolPanesKit.png");
    const wxPoint centre = swatch->GetPosition() + wxPoint(20, 15);
    EXPECT_EQ(wxColour(picture.GetRed(centre.x, centre.y), picture.GetGreen(centre.x, centre.y),
                       picture.GetBlue(centre.x, centre.y)),
              wxColour(127, 255, 0));

    std::vector<double> changes;
    field->onChange = [&](double value) { changes.push_back(value); };
    field->SetValue(-1.0);
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(editor_test::ClickSpinArrow(field->GetSpin(), true));
    EXPECT_TRUE(InProcessEditor::PumpUntil([&] { return !changes.empty(); }));
    EXPECT_EQ(field->GetText()->GetValue(), " -0.9");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_NEAR(changes[0], -0.9, 1e-9);

    std::vector<std::wstring> renames;
    int adds = 0;
    combo->onAdd = [&] { ++adds; };
    combo->onRename = [&](int index, const std::wstring& name) {
        EXPECT_EQ(index, 0);
        renames.push_back(name);
    };
    combo->SetEntries({L"Smoke", L"Sparks"}, 0);
    EXPECT_EQ(combo->GetCount(), 3u);
    EXPECT_EQ(combo->GetString(2), "<Add Emitter Description>");
    EXPECT_TRUE(renames.empty());
    EXPECT_TRUE(editor_test::ChooseListItem(combo, 2));
    EXPECT_TRUE(InProcessEditor::PumpUntil([&] { return adds > 0; }));
    EXPECT_EQ(adds, 1);
    combo->SetEntries({L"Smoke", L"Sparks"}, 0);

    // Keys typed at the end of the edit field, clicked first.
    editor_test::Click(combo->ClientToScreen(wxPoint(combo->GetSize().x / 4, combo->GetSize().y / 2)));
    wxUIActionSimulator input;
    input.Char(WXK_END);
    input.Text("y");
    ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return !renames.empty(); }))
        << "the field holds " << combo->GetValue();
    EXPECT_EQ(renames.back(), L"Smokey");
    EXPECT_EQ(combo->GetString(0), "Smokey");
    input.Text(std::string(50, 'z').c_str());
    Pump();
    EXPECT_EQ(renames.back().size(), kMaxEntryName);
    EXPECT_EQ(combo->GetValue().length(), kMaxEntryName);
    EXPECT_EQ(combo->GetInsertionPoint(), static_cast<long>(kMaxEntryName));
    host->Destroy();
    Pump();
}

}  // namespace
