// Placed scenery on the real main frame, in this process on the virtual display, with the pointer
// and keys of the X server: lamps, benches and a flat ride clicked in their library panes and
// dropped on the hill by a click in the view, each seen there; a pointer over the sky keeps a
// pending lamp at the cursor rather than dropping it under the world; a bench clicked in the view
// shows its box, is dragged on the grid with "Snap" on and off the grid with it off, turned with
// Alt, and deleted with Delete; models imported through File › Import are dropped and seen; the
// park saved, replaced and opened again shows its items again; Edit › Select › All and Delete
// leave no item. The view is read back from the screen and saved. The cases run in order on the
// one editor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/uiaction.h>

#include "editor/Actions.h"
#include "editor/Entity.h"
#include "editor/EntityDlg.h"
#include "editor/FileDialogs.h"
#include "editor/MainFrame.h"
#include "editor/ZeltaDesignerView.h"
#include "engine/core/Instance.h"
#include "engine/core/Zelta.h"
#include "engine/framework/EditorOptions.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/project/InstanceObjects.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "game/core/Game.h"
#include "sys/os/ErrorSink.h"
#include "tests/editor/EditorAppHarness.h"
#include "tests/editor/RealInput.h"
#include "tests/editor/ViewProbe.h"
#include "tests/game/GameFixture.h"
#include "tests/sys/gfx/ColladaFixture.h"

// Last: the X headers define names the others use.
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

namespace fs = std::filesystem;
using editor_test::InProcessEditor;
using Zelta::Vec3;

sys::os::RecordingErrorSink g_Sink;

constexpr std::int32_t kSaveAs = 32834, kNew = 57600, kOpen = 57601, kImportScenery = 32837, kSelectAll = 32808;

void Pump(int frames = 0) { InProcessEditor::Pump(frames); }
bool PumpUntil(const std::function<bool()>& condition) { return InProcessEditor::PumpUntil(condition); }
CMainFrame* Frame() { return InProcessEditor::Frame(); }
CZeltaDesignerView* View() { return Frame()->GetView(); }
Zelta::SceneRecord& Scene() { return *Zelta::g_SceneTable->scenes[Zelta::g_SceneTable->current]; }
zeGame* Game() { return dynamic_cast<zeGame*>(Zelta::Zelta::GetInstance()->FindProcess(L"Game Instance")); }

// A key pressed and released with the pointer over the view, frames apart, or as a quick tap
// within one frame.
void PressKey(KeySym key, bool tap = false) {
    Display* display = editor_test::Pointer();
    View()->SetFocus();
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), True, 0);
    XSync(display, False);
    if (!tap) Pump(3);
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), False, 0);
    XSync(display, False);
    editor_test::Settle();
    Pump(3);
}

CEntity* LibraryPane(const std::wstring& name) {
    for (const auto& entry : Frame()->GetLibraryPanes())
        if (entry.name == name) return entry.pane;
    return nullptr;
}

// The editor camera 60 above and behind the point, which then lies at the view's centre.
void LookAt(const Vec3& at) { editor_test::LookAt(Game(), at, 60.0f); }

// Pixels that differ clearly between two pictures within `radius` of the view's centre.
int ChangedNearCentre(const wxImage& a, const wxImage& b, int radius = 120) {
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize()) return -1;
    const int cx = a.GetWidth() / 2, cy = a.GetHeight() / 2;
    int changed = 0;
    for (int y = std::max(0, cy - radius); y < std::min(a.GetHeight(), cy + radius); ++y)
        for (int x = std::max(0, cx - radius); x < std::min(a.GetWidth(), cx + radius); ++x) {
            const int d = std::abs(a.GetRed(x, y) - b.GetRed(x, y)) + std::abs(a.GetGreen(x, y) - b.GetGreen(x, y)) +
                          std::abs(a.GetBlue(x, y) - b.GetBlue(x, y));
            if (d > 48) ++changed;
        }
    return changed;
}

// Pure red pixels (the selection's box) within `radius` of the view's centre.
int RedNearCentre(const wxImage& image, int radius = 120) {
    const int cx = image.GetWidth() / 2, cy = image.GetHeight() / 2;
    int red = 0;
    for (int y = std::max(0, cy - radius); y < std::min(image.GetHeight(), cy + radius); ++y)
        for (int x = std::max(0, cx - radius); x < std::min(image.GetWidth(), cx + radius); ++x)
            if (image.GetRed(x, y) > 200 && image.GetGreen(x, y) < 60 && image.GetBlue(x, y) < 60) ++red;
    return red;
}

// The view as the screen shows it a few frames on, saved under the output folder when named.
wxImage ViewNow(const std::string& name = {}) {
    Pump(2);
    const wxImage image = editor_test::ReadWindow(View());
    if (!name.empty()) {
        fs::create_directories(editor_test::OutputFolder());
        EXPECT_TRUE(image.SaveFile((editor_test::OutputFolder() / name).string(), wxBITMAP_TYPE_PNG));
    }
    return image;
}

// How many pixels around the view's centre the item's own instance draws: the view looks at the
// item, and is read with the instance shown and hidden.
int DrawnPixels(Zelta::SceneItem& item, const std::string& picture) {
    Zelta::zeIInstance* instance = item.m_Objects ? item.m_Objects->m_Instance : nullptr;
    if (!instance) return 0;
    LookAt(item.m_Position);
    const wxImage shown = ViewNow(picture);
    instance->SetVisible(0);
    const wxImage hidden = ViewNow();
    instance->SetVisible(1);
    return ChangedNearCentre(shown, hidden);
}

bool OnGrid(float v) { return std::fabs(v - 10.0f * std::round(v / 10.0f)) < 1e-3f; }

// A pointer at the view's point (fx, fy) and a click there.
void ClickInView(float fx, float fy) {
    editor_test::PointInView(fx, fy);
    editor_test::PressAndRelease();
}

// A press at the view's centre, six steps of `step` pixels, a release; `key` held throughout.
void DragFromCentre(const wxPoint& step, KeySym key = 0) {
    const wxSize size = View()->GetClientSize();
    const wxPoint centre = View()->ClientToScreen(wxPoint(size.x / 2, size.y / 2));
    Display* display = editor_test::Pointer();
    editor_test::MoveTo(centre);
    ASSERT_TRUE(PumpUntil([] { return Zelta::g_MouseOverView == 1; }));
    Pump(2);
    View()->SetFocus();
    if (key) XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), True, 0);
    Pump(2);
    XTestFakeButtonEvent(display, 1, True, 0);
    XSync(display, False);
    Pump(3);
    for (int k = 1; k <= 6; ++k) {
        editor_test::MoveTo(centre + step * k);
        Pump(2);
    }
    XTestFakeButtonEvent(display, 1, False, 0);
    XSync(display, False);
    Pump(3);
    if (key) XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), False, 0);
    XSync(display, False);
    Pump(3);
}

class SceneryApp : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(InProcessEditor::StartSaying("test_editor_scenery", g_Sink));
        // A smaller view and no HDR pass keep the frames quick on the software renderer.
        Zelta::g_Options.antialias = 0;
        Frame()->SetSize(wxSize(960, 720));
        Pump(2);
    }
    static void TearDownTestSuite() {
        dialogs::s_Script = nullptr;
        InProcessEditor::Stop();
    }
    void SetUp() override {
        if (!InProcessEditor::Running()) GTEST_SKIP() << "the editor did not start";
        game = Game();
        if (!game) GTEST_SKIP() << "the game did not start";
        inspect = std::make_unique<zeGameInspector>(*game);
        g_Sink.Clear();
    }
    void TearDown() override {
        EXPECT_TRUE(g_Sink.unscripted.empty()) << ::testing::PrintToString(g_Sink.Texts());
    }

    // The item `index` of a library pane clicked, the view looking at `spot` and a click at its
    // centre: the new item, dropped there. A library that stamps a further copy on each click
    // (lights) has that copy taken away with Escape.
    Zelta::SceneItem* Place(const std::wstring& libraryName, const std::wstring& itemName, const Vec3& spot) {
        CEntity* library = LibraryPane(libraryName);
        EXPECT_NE(library, nullptr) << wxString(libraryName);
        if (!library) return nullptr;
        Frame()->ShowPane(library, true);
        CEntityDlg& dialog = library->GetMainDialog();
        EXPECT_TRUE(PumpUntil([&] { return dialog.IsShownOnScreen() && dialog.GetClientSize().y > 40; }));
        const std::size_t index = editor_test::ItemNamed(dialog, itemName);
        EXPECT_GT(dialog.Widgets().size(), index) << wxString(itemName);
        if (dialog.Widgets().size() <= index) return nullptr;
        LookAt(spot);
        const std::size_t before = Scene().items.size();
        editor_test::ClickPaletteItem(dialog, index);
        EXPECT_TRUE(PumpUntil([&] { return Scene().items.size() == before + 1; })) << "the pending item";
        Zelta::SceneItem* item = Scene().items.back();
        ClickInView(0.5f, 0.5f);
        EXPECT_TRUE(PumpUntil([&] {
            return inspect->PendingItems().empty() ||
                   (Scene().items.size() == before + 2 && inspect->PendingItems().front() != item);
        })) << "dropped";
        if (!inspect->PendingItems().empty()) PressKey(XK_Escape);
        EXPECT_TRUE(inspect->PendingItems().empty());
        EXPECT_EQ(Scene().items.size(), before + 1);
        Frame()->ShowPane(library, false);
        Pump(2);
        return item;
    }

    zeGame* game = nullptr;
    std::unique_ptr<zeGameInspector> inspect;
    static inline std::vector<Zelta::SceneItem*> s_Placed;
    static inline std::vector<std::wstring> s_Names;
};

// Two lamps, two benches and a flat ride, each dropped on the hill with "Snap" on: each stands on
// the grid point nearest the pointer's ground point and is seen there.
TEST_F(SceneryApp, FiveLibraryItemsAreEachDrawnWherePlaced) {
    ASSERT_TRUE(InProcessEditor::SetSnap(true));
    const struct {
        const wchar_t* library;
        const wchar_t* item;
        Vec3 spot;
        const wchar_t* name;
    } rows[] = {
        {L"Light", L"Lamp", {-62, 0, 3}, L"Lamp #"},
        {L"Light", L"Lamp", {-38, 0, -23}, L"Lamp #"},
        {L"Architectural Library 1", L"Bench", {-58, 0, -42}, L"Bench #"},
        {L"Architectural Library 1", L"Bench", {-77, 0, 18}, L"Bench #"},
        {L"Flat Rides", L"Tea Cups", {-42, 0, 36}, L"Tea Cups #"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << wxString(row.library));
        const Vec3 spot(row.spot.x, game->TerrainHeightAt(row.spot), row.spot.z);
        ASSERT_GT(spot.y, 1.0f) << "on the hill";
        Zelta::SceneItem* item = Place(row.library, row.item, spot);
        ASSERT_NE(item, nullptr);
        ASSERT_NE(std::find(Scene().items.begin(), Scene().items.end(), item), Scene().items.end()) << "placed";
        EXPECT_EQ(item->m_Name.rfind(row.name, 0), 0u) << wxString(item->m_Name);
        EXPECT_TRUE(OnGrid(item->m_Position.x) && OnGrid(item->m_Position.z))
            << item->m_Position.x << ", " << item->m_Position.z;
        EXPECT_LT(std::hypot(item->m_Position.x - spot.x, item->m_Position.z - spot.z), 8.0f);
        EXPECT_NEAR(item->m_Position.y, game->TerrainHeightAt(item->m_Position), 1.0f) << "on the ground";
        s_Placed.push_back(item);
        s_Names.push_back(item->m_Name);
    }
    for (std::size_t i = 0; i < s_Placed.size(); ++i)
        EXPECT_GT(DrawnPixels(*s_Placed[i], "SceneryPlaced" + std::to_string(i) + ".png"), 40)
            << wxString(s_Names[i]);
}

// A pending lamp follows the pointer; over the sky, where nothing lies under the pointer, it sinks
// out of sight, a click drops nothing, and the lamp's record keeps the place it was last seen at.
TEST_F(SceneryApp, OverTheSkyAPendingLampStaysAtTheCursor) {
    CEntity* library = LibraryPane(L"Light");
    ASSERT_NE(library, nullptr);
    Frame()->ShowPane(library, true);
    CEntityDlg& dialog = library->GetMainDialog();
    ASSERT_TRUE(PumpUntil([&] { return dialog.IsShownOnScreen() && dialog.GetClientSize().y > 40; }));
    const Vec3 hill(-50.0f, game->TerrainHeightAt({-50, 0, -70}), -70.0f);
    LookAt(hill);
    const std::size_t before = Scene().items.size();
    ASSERT_NO_FATAL_FAILURE(editor_test::ClickPaletteItem(dialog, editor_test::ItemNamed(dialog, L"Lamp")));
    ASSERT_TRUE(PumpUntil([&] { return Scene().items.size() == before + 1; }));
    Zelta::SceneItem* lamp = Scene().items.back();
    editor_test::PointInView(0.5f, 0.5f);
    ASSERT_TRUE(PumpUntil([&] { return std::fabs(lamp->m_Position.x - hill.x) < 8.0f; }));
    const Vec3 seen = lamp->m_Position;

    // The view turned to the sky beyond the ground: nothing under the pointer.
    LookAt({400.0f, 0.0f, 0.0f});
    editor_test::PointInView(0.5f, 0.2f);
    Pump(4);
    ASSERT_LT(lamp->m_Objects->m_Instance->GetPosition().y, -1000.0f) << "out of sight";
    editor_test::PressAndRelease();
    Pump(4);
    EXPECT_EQ(Scene().items.size(), before + 1) << "no lamp dropped";
    ASSERT_EQ(inspect->PendingItems().size(), 1u);
    EXPECT_EQ(inspect->PendingItems()[0], lamp) << "still at the cursor";
    EXPECT_EQ(lamp->m_Position, seen) << "recorded where it was last seen";
    PressKey(XK_Escape);
    EXPECT_TRUE(inspect->PendingItems().empty());
    EXPECT_EQ(Scene().items.size(), before);
    Frame()->ShowPane(library, false);
    Pump(2);
}

// A bench clicked in the view is selected and its box shows in red; dragged with "Snap" on it
// moves to grid points, with "Snap" clicked off to where the pointer leaves it; with Alt held a
// drag turns it where it stands; Delete takes it away and the view no longer shows it.
TEST_F(SceneryApp, ABenchIsSelectedMovedTurnedAndDeleted) {
    ASSERT_GE(s_Placed.size(), 4u);
    Zelta::SceneItem* bench = s_Placed[3];
    ASSERT_EQ(bench->m_Name.rfind(L"Bench #", 0), 0u);
    LookAt(bench->m_Position);
    editor_test::PointInView(0.1f, 0.9f);
    const wxImage unselected = ViewNow("SceneryBenchUnselected.png");
    EXPECT_EQ(RedNearCentre(unselected), 0);
    ClickInView(0.5f, 0.49f);
    ASSERT_TRUE(PumpUntil([&] { return bench->Selected() == 1; })) << "the click selects it";
    for (Zelta::SceneItem* other : s_Placed) {
        if (other != bench) {
            EXPECT_EQ(other->Selected(), 0);
        }
    }
    editor_test::PointInView(0.1f, 0.9f);
    const wxImage selected = ViewNow("ScenerySelected.png");
    EXPECT_GT(RedNearCentre(selected), 20) << "the red box around it";

    // With "Snap" on the drag lands on grid points.
    ASSERT_TRUE(InProcessEditor::SetSnap(true));
    LookAt(bench->m_Position);
    Vec3 from = bench->m_Position;
    ASSERT_NO_FATAL_FAILURE(DragFromCentre(wxPoint(0, -7)));
    ASSERT_EQ(bench->Selected(), 1);
    EXPECT_GT(std::hypot(bench->m_Position.x - from.x, bench->m_Position.z - from.z), 5.0f) << "moved";
    EXPECT_TRUE(OnGrid(bench->m_Position.x) && OnGrid(bench->m_Position.z))
        << bench->m_Position.x << ", " << bench->m_Position.z;
    EXPECT_EQ(bench->m_Objects->m_Instance->GetPosition(), bench->m_Position);

    // With "Snap" off it goes where the pointer leaves it.
    ASSERT_TRUE(InProcessEditor::SetSnap(false));
    LookAt(bench->m_Position);
    from = bench->m_Position;
    ASSERT_NO_FATAL_FAILURE(DragFromCentre(wxPoint(7, 3)));
    EXPECT_GT(std::hypot(bench->m_Position.x - from.x, bench->m_Position.z - from.z), 2.0f) << "moved";
    EXPECT_FALSE(OnGrid(bench->m_Position.x) && OnGrid(bench->m_Position.z))
        << bench->m_Position.x << ", " << bench->m_Position.z;
    EXPECT_NEAR(bench->m_Position.y, game->TerrainHeightAt(bench->m_Position), 0.5f);
    EXPECT_GT(DrawnPixels(*bench, "SceneryBenchMoved.png"), 20) << "seen at its new place";

    // Alt and a drag turn it where it stands.
    LookAt(bench->m_Position);
    const Vec3 at = bench->m_Position, turned = bench->m_Rotation;
    ASSERT_NO_FATAL_FAILURE(DragFromCentre(wxPoint(0, 10), XK_Alt_L));
    EXPECT_GT(std::fabs(bench->m_Rotation.x - turned.x), 0.05f) << "turned";
    EXPECT_LT(std::hypot(bench->m_Position.x - at.x, bench->m_Position.z - at.z), 1e-3f) << "where it stood";
    ASSERT_TRUE(InProcessEditor::SetSnap(true));

    // Delete takes it away.
    LookAt(bench->m_Position);
    const wxImage before = ViewNow("SceneryBenchBeforeDelete.png");
    const std::size_t count = Scene().items.size();
    editor_test::PointInView(0.1f, 0.9f);
    PressKey(XK_Delete);
    ASSERT_TRUE(PumpUntil([&] { return Scene().items.size() == count - 1; }));
    EXPECT_EQ(std::find(Scene().items.begin(), Scene().items.end(), bench), Scene().items.end());
    s_Placed.erase(s_Placed.begin() + 3);
    s_Names.erase(s_Names.begin() + 3);
    EXPECT_GT(ChangedNearCentre(before, ViewNow("SceneryBenchDeleted.png")), 20);
}

// A Collada square and a ".x" box, each through File › Import › Custom Scenery: the objects
// follow the pointer; over the sky a click leaves them at the cursor, over the hill a click
// drops them there, where the view shows them.
TEST_F(SceneryApp, ImportedModelsAreDrawnWherePlaced) {
    dialogs::s_Script = [](wxDialog&) { return wxID_OK; };
    const fs::path folder = InProcessEditor::Home() / "documents";
    fs::create_directories(folder);
    // 240 inches across: 20 units once the import turns inches into feet.
    std::ofstream(folder / "panel.dae")
        << test_collada::Document({test_collada::Mesh(
               "Panel", {-120, 0, -120, 120, 0, -120, 120, 0, 120, -120, 0, -120, 120, 0, 120, -120, 0, 120,
                         -120, 0, -120, 120, 0, 120, 120, 0, -120, -120, 0, -120, -120, 0, 120, 120, 0, 120})});
    std::ofstream(folder / "crate.x") << R"(xof 0303txt 0032
Mesh Crate {
 8;
 -120.0;0.0;-120.0;, 120.0;0.0;-120.0;, 120.0;240.0;-120.0;, -120.0;240.0;-120.0;,
 -120.0;0.0;120.0;, 120.0;0.0;120.0;, 120.0;240.0;120.0;, -120.0;240.0;120.0;;
 12;
 3;0,2,1;, 3;0,3,2;, 3;4,5,6;, 3;4,6,7;, 3;0,1,5;, 3;0,5,4;,
 3;3,7,6;, 3;3,6,2;, 3;0,4,7;, 3;0,7,3;, 3;1,2,6;, 3;1,6,5;;
}
)";
    const struct {
        const char* file;
        Vec3 spot;
    } rows[] = {{"panel.dae", {-30, 0, -50}}, {"crate.x", {-70, 0, -10}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        const std::size_t before = Scene().items.size();
        editor_test::MoveTo(View()->ClientToScreen(wxPoint(-30, -30)));
        ASSERT_TRUE(PumpUntil([] { return Zelta::g_MouseOverView == 0; }));
        g_Sink.fileAnswers = {(folder / row.file).wstring()};
        ASSERT_TRUE(editor_test::ChooseMenuItem(*FindAction(kImportScenery)));
        ASSERT_TRUE(PumpUntil([&] { return Scene().items.size() > before; })) << ::testing::PrintToString(g_Sink.Texts());
        const std::vector<Zelta::SceneItem*> added(Scene().items.begin() + static_cast<std::ptrdiff_t>(before),
                                                   Scene().items.end());
        EXPECT_EQ(inspect->PendingItems(), added);

        // Over the sky nothing is under the pointer: a click leaves them pending.
        LookAt({400.0f, 0.0f, 0.0f});
        editor_test::PointInView(0.5f, 0.2f);
        Pump(4);
        editor_test::PressAndRelease();
        Pump(4);
        EXPECT_EQ(inspect->PendingItems(), added) << "still at the cursor";

        // Over the hill a click drops them under the pointer.
        const Vec3 spot(row.spot.x, game->TerrainHeightAt(row.spot), row.spot.z);
        LookAt(spot);
        ClickInView(0.5f, 0.5f);
        ASSERT_TRUE(PumpUntil([&] { return inspect->PendingItems().empty(); })) << "dropped";
        for (Zelta::SceneItem* item : added) {
            EXPECT_LT(std::hypot(item->m_Position.x - spot.x, item->m_Position.z - spot.z), 8.0f);
            EXPECT_NEAR(item->m_Position.y, game->TerrainHeightAt(item->m_Position), 1.0f);
            EXPECT_GT(DrawnPixels(*item, std::string("SceneryImported_") + row.file + ".png"), 40)
                << wxString(item->m_Name);
            s_Placed.push_back(item);
            s_Names.push_back(item->m_Name);
        }
    }
    dialogs::s_Script = nullptr;
}

// The park saved as a project, replaced by a new one and opened again: every placed item is back
// where it stood, and drawn there.
TEST_F(SceneryApp, SaveNewAndOpenBringTheItemsBack) {
    ASSERT_FALSE(s_Names.empty());
    std::vector<Vec3> places;
    for (Zelta::SceneItem* item : s_Placed) places.push_back(item->m_Position);
    const fs::path park = InProcessEditor::Home() / "documents" / "Scenery.cvnprj";
    g_Sink.fileAnswers = {park.wstring()};
    ASSERT_TRUE(editor_test::ChooseMenuItem(*FindAction(kSaveAs)));
    ASSERT_TRUE(PumpUntil([&] { return fs::exists(park); }));
    g_Sink.answers = {sys::os::MessageResult::Yes, sys::os::MessageResult::Yes};
    ASSERT_TRUE(editor_test::ChooseMenuItem(*FindAction(kNew)));
    Pump(5);
    for (const std::wstring& name : s_Names)
        for (const Zelta::SceneItem* item : Scene().items) EXPECT_NE(item->m_Name, name) << "gone with New";
    g_Sink.fileAnswers = {park.wstring()};
    g_Sink.answers = {sys::os::MessageResult::Yes, sys::os::MessageResult::Yes};
    ASSERT_TRUE(editor_test::ChooseMenuItem(*FindAction(kOpen)));
    ASSERT_TRUE(PumpUntil([&] {
        return std::any_of(Scene().items.begin(), Scene().items.end(),
                           [&](const Zelta::SceneItem* item) { return item->m_Name == s_Names[0]; });
    })) << ::testing::PrintToString(g_Sink.Texts());
    Pump(3);
    std::vector<Zelta::SceneItem*> opened;
    for (std::size_t i = 0; i < s_Names.size(); ++i) {
        Zelta::SceneItem* found = nullptr;
        for (Zelta::SceneItem* item : Scene().items)
            if (item->m_Name == s_Names[i]) found = item;
        ASSERT_NE(found, nullptr) << wxString(s_Names[i]);
        EXPECT_LT(sys::math::Vec3Length(found->m_Position - places[i]), 0.01f) << wxString(s_Names[i]);
        opened.push_back(found);
    }
    for (std::size_t i = 0; i < opened.size(); ++i)
        EXPECT_GT(DrawnPixels(*opened[i], "SceneryOpened" + std::to_string(i) + ".png"), 40) << wxString(s_Names[i]);
}

// Edit › Select › All, then a quick tap of Delete with the pointer over the view: no item is
// left, and the view no longer shows the lamp it showed.
TEST_F(SceneryApp, SelectAllThenDeleteLeavesNoItem) {
    ASSERT_FALSE(Scene().items.empty());
    Zelta::SceneItem* lamp = nullptr;
    for (Zelta::SceneItem* item : Scene().items)
        if (item->m_Name.rfind(L"Lamp #", 0) == 0) lamp = item;
    ASSERT_NE(lamp, nullptr);
    LookAt(lamp->m_Position);
    const wxImage before = ViewNow();
    ASSERT_TRUE(editor_test::ChooseMenuItem(*FindAction(kSelectAll)));
    ASSERT_TRUE(PumpUntil([&] {
        return std::all_of(Scene().items.begin(), Scene().items.end(),
                           [](const Zelta::SceneItem* item) { return item->Selected() == 1; });
    }));
    editor_test::PointInView(0.1f, 0.9f);
    PressKey(XK_Delete, true);
    ASSERT_TRUE(PumpUntil([&] { return Scene().items.empty(); })) << Scene().items.size() << " left";
    EXPECT_GT(ChangedNearCentre(before, ViewNow("SceneryAllDeleted.png")), 40);
}

}  // namespace
