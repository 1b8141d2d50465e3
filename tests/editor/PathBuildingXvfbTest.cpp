// Footpaths, fences and walls laid in the real main frame's view with the pointer and keys of the
// X server: the Paths palette's Path Library starts a path, clicks in the view lay its sections,
// the palette's "Build Path" lays more onto it; a fence and a wall the same way. Each draws where
// it was laid, and all three come back after File › Save As, File › New and File › Open.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include <wx/image.h>

#include "editor/Actions.h"
#include "editor/BaseDlg.h"
#include "editor/Entity.h"
#include "editor/EntityDlg.h"
#include "editor/MainFrame.h"
#include "editor/PaletteDlg.h"
#include "editor/ZeltaDesignerView.h"
#include "engine/core/Camera.h"
#include "engine/core/Instance.h"
#include "engine/ai/AIManager.h"
#include "engine/ai/FollowPath.h"
#include "engine/core/Zelta.h"
#include "engine/project/InstanceObjects.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineStep.h"
#include "engine/framework/EditorOptions.h"
#include "game/core/CurrentScene.h"
#include "game/core/Game.h"
#include "game/placement/Path.h"
#include "game/track/Coaster.h"
#include "game/track/TrackPiece.h"
#include "sys/math/Math.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Text.h"
#include "tests/editor/EditorAppHarness.h"
#include "tests/editor/RealInput.h"
#include "tests/editor/ViewProbe.h"
#include "tests/game/GameFixture.h"

// Last: the X headers define names the others use.
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

namespace fs = std::filesystem;
using editor_test::InProcessEditor;
using Zelta::Vec3;

sys::os::RecordingErrorSink g_Sink;

constexpr std::int32_t kPathsPalette = 42901, kBuildPath = 32969, kPathLibraries = 42950, kPathObjectLibrary = 42951;
// How far above and behind the spot it looks at the camera stands.
constexpr float kDistance = 180.0f;

void Pump(int frames = 0) { InProcessEditor::Pump(frames); }
bool PumpUntil(const std::function<bool()>& condition) { return InProcessEditor::PumpUntil(condition); }
CMainFrame* Frame() { return InProcessEditor::Frame(); }

// A key held for a frame, as the game reads keys once a frame.
void PressKey(KeySym key) {
    Display* display = editor_test::Pointer();
    const KeyCode code = XKeysymToKeycode(display, key);
    XTestFakeKeyEvent(display, code, True, 0);
    XSync(display, False);
    editor_test::Settle();
    Pump(1);
    XTestFakeKeyEvent(display, code, False, 0);
    XSync(display, False);
    editor_test::Settle();
    Pump(1);
}

std::string Texts() {
    std::string all;
    for (const std::wstring& text : g_Sink.Texts()) all += sys::os::WideToUtf8(text) + "; ";
    return all;
}

using editor_test::ViewPixel;

class PathBuildingApp : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InProcessEditor::FillsTheScreen() = true;  // its clicks are placed for the whole screen
        ASSERT_TRUE(InProcessEditor::StartSaying("test_editor_path_building", g_Sink));
        Pump(2);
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

    static CPaletteDlg* PathLibrary() { return dynamic_cast<CPaletteDlg*>(Frame()->GetToolDialog(L"Path Library")); }
    // The Paths palette from the Advanced palette, and its Path Library pane.
    void OpenPathLibrary() {
        if (!Frame()->GetToolbar(L"Paths")->IsShownOnScreen()) {
            ASSERT_TRUE(editor_test::ClickButton(kPathsPalette, L"Advanced"));
        }
        ASSERT_TRUE(editor_test::WaitFor([] { return Frame()->GetToolbar(L"Paths")->IsShownOnScreen(); }));
        CPaletteDlg* library = PathLibrary();
        ASSERT_NE(library, nullptr);
        if (!library->IsShownOnScreen()) {
            ASSERT_TRUE(editor_test::ClickButton(kPathLibraries, L"Paths"));
        }
        ASSERT_TRUE(PumpUntil([&] { return library->IsShownOnScreen() && library->GetClientSize().y > 40; }));
    }
    // A click on the Path Library's item of that caption.
    void ClickItem(const std::wstring& caption) {
        std::size_t index = 0;
        while (index < inspect->PathList().size() && inspect->PathList()[index]->m_Name != caption) ++index;
        ASSERT_LT(index, inspect->PathList().size()) << sys::os::WideToUtf8(caption);
        editor_test::ClickPaletteItem(*PathLibrary(), index);
    }
    // The ground the camera looks at while paths are laid.
    Vec3 Spot() const { return Vec3(60, game->TerrainHeightAt(Vec3(60, 0, -20)), -20); }
    static Vec3 MarkerOf(const zeGame::zeTrackPiece& piece) {
        Zelta::zeIInstance* marker = piece.m_Markers[0];
        return marker ? marker->GetPosition() : Vec3(0, 0, 0);
    }
    // A click where the view shows that point of the ground.
    void ClickAtGround(Vec3 point) {
        point.y = game->TerrainHeightAt(point);
        const std::optional<wxPoint> at = ViewPixel(game, point);
        ASSERT_TRUE(at.has_value());
        // The game reads the pointer and its button once a frame: a frame over the point, one
        // with the button down, one with it up.
        editor_test::MoveTo(Frame()->GetView()->ClientToScreen(*at));
        ASSERT_TRUE(PumpUntil([] { return Zelta::g_MouseOverView == 1; }));
        Pump(1);
        XTestFakeButtonEvent(editor_test::Pointer(), 1, True, 0);
        XSync(editor_test::Pointer(), False);
        Pump(1);
        XTestFakeButtonEvent(editor_test::Pointer(), 1, False, 0);
        XSync(editor_test::Pointer(), False);
        Pump(1);
    }

    zeGame* game = nullptr;
    std::unique_ptr<zeGameInspector> inspect;
};

// Whether the view shows something else than `before` within a few pixels of `at`.
bool ChangedNear(const wxImage& before, const wxImage& after, const wxPoint& at, int reach = 3) {
    for (int y = at.y - reach; y <= at.y + reach; ++y)
        for (int x = at.x - reach; x <= at.x + reach; ++x) {
            if (x < 0 || y < 0 || x >= before.GetWidth() || y >= before.GetHeight()) continue;
            const int d = std::abs(before.GetRed(x, y) - after.GetRed(x, y)) +
                          std::abs(before.GetGreen(x, y) - after.GetGreen(x, y)) +
                          std::abs(before.GetBlue(x, y) - after.GetBlue(x, y));
            if (d > 48) return true;
        }
    return false;
}

// Whether the view shows every section of the path: near some point along its curve, at ground
// level or up to a fence's or wall's height above, the view differs from the picture without it.
::testing::AssertionResult SectionsShow(zeGame* game, const zeGame::zeCoaster& path, const wxImage& without,
                                        const wxImage& with) {
    std::size_t index = 0;
    for (const zeGame::zeTrackPiece* piece : path.m_TrackPieceList) {
        if (!piece || !piece->m_SegmentSpline) return ::testing::AssertionFailure() << "section " << index << " has no curve";
        bool shown = false;
        for (float fraction = 0.1f; fraction < 0.95f && !shown; fraction += 0.1f) {
            Zelta::Spline::zeSplineStep step{};
            if (!piece->m_SegmentSpline->GetStepAtFraction(&step, fraction)) continue;
            for (float lift = 0.0f; lift <= 6.0f && !shown; lift += 2.0f)
                if (const std::optional<wxPoint> at = ViewPixel(game, step.position + Vec3(0, lift, 0)))
                    shown = ChangedNear(without, with, *at);
        }
        if (!shown) return ::testing::AssertionFailure() << "section " << index << " does not show";
        ++index;
    }
    return ::testing::AssertionSuccess();
}

// One path laid: its catalogue item, its sections and its first section's end node.
struct Laid {
    std::wstring caption;
    std::size_t sections = 0;
    Vec3 start;
};
// The view before anything was laid, from the camera that sees all of it.
wxImage g_Before;
std::vector<Laid> g_Laid;

TEST_F(PathBuildingApp, FootpathFenceAndWallLaidByClicksDrawWhereTheyWereLaid) {
    ASSERT_NO_FATAL_FAILURE(OpenPathLibrary());
    // Where to click on the ground, the start first. The snap grid of a footpath is 50 units and
    // of a fence or wall 10, so the points lie on it; all lie on the hill, the land above the
    // default water, in sight of the one camera, the fence and the wall inside the footpath's bend.
    const struct {
        const wchar_t* caption;
        std::vector<Vec3> clicks;
        Vec3 buildTo;  // the section "Build Path" adds; none for (0, 0, 0)
    } plans[] = {
        {L"Basic Path", {{0, 0, -100}, {50, 0, -100}, {100, 0, -50}, {100, 0, 0}, {100, 0, 50}}, {50, 0, 50}},
        {L"Fence Straight", {{20, 0, -40}, {50, 0, -40}}, {}},
        {L"Wall Straight", {{70, 0, -40}, {70, 0, 0}}, {}},
    };
    editor_test::LookAt(game, Spot(), kDistance);
    g_Before = editor_test::ViewPicture();
    std::vector<const zeGame::zeCoaster*> paths;
    for (const auto& plan : plans) {
        SCOPED_TRACE(sys::os::WideToUtf8(plan.caption));
        const std::size_t coasters = inspect->Coasters().size();
        ASSERT_NO_FATAL_FAILURE(ClickItem(plan.caption));
        ASSERT_TRUE(PumpUntil([&] { return inspect->Coasters().size() == coasters + 1; })) << Texts();
        zeGame::zeCoaster* path = inspect->Coasters().back();
        EXPECT_EQ(path->m_Settings.m_TrackStyle, -1) << "a path is lofted as a path";
        ClickAtGround(plan.clicks.front());
        ASSERT_TRUE(PumpUntil([&] { return inspect->PendingCoaster() == -2; })) << "the start laid; " << Texts();
        for (std::size_t c = 1; c < plan.clicks.size(); ++c) {
            const std::size_t count = path->m_TrackPieceList.size();
            ClickAtGround(plan.clicks[c]);
            ASSERT_TRUE(PumpUntil([&] { return path->m_TrackPieceList.size() == count + 1; })) << Texts();
        }
        // Escape takes back the section that follows the pointer.
        PressKey(XK_Escape);
        ASSERT_TRUE(PumpUntil([&] { return inspect->PendingCoaster() == -1; }));
        EXPECT_EQ(path->m_TrackPieceList.size(), plan.clicks.size() - 1);
        if (plan.buildTo != Vec3(0, 0, 0)) {
            ASSERT_TRUE(editor_test::ClickButton(kBuildPath, L"Paths"));
            ASSERT_TRUE(PumpUntil([&] { return inspect->PendingCoaster() == -2; })) << Texts();
            const std::size_t count = path->m_TrackPieceList.size();
            ClickAtGround(plan.buildTo);
            ASSERT_TRUE(PumpUntil([&] { return path->m_TrackPieceList.size() == count + 1; })) << Texts();
            PressKey(XK_Escape);
            ASSERT_TRUE(PumpUntil([&] { return inspect->PendingCoaster() == -1; }));
            EXPECT_EQ(path->m_TrackPieceList.size(), 5u) << "five sections";
        }
        g_Laid.push_back({plan.caption, path->m_TrackPieceList.size(), MarkerOf(*path->m_TrackPieceList.front())});
        paths.push_back(path);
    }
    editor_test::LookAt(game, Spot(), kDistance);
    const wxImage after = editor_test::ViewPicture("PathsLaid.png");
    for (std::size_t i = 0; i < paths.size(); ++i)
        EXPECT_TRUE(SectionsShow(game, *paths[i], g_Before, after)) << sys::os::WideToUtf8(g_Laid[i].caption);
    EXPECT_TRUE(g_Sink.Texts().empty()) << Texts();
}

// A bollard from the Paths palette's Path Object Library placed by a click and left selected;
// the palette's "Path Walker" sets it walking: it leaves its place over the path-finding grid and
// the view shows it move.
TEST_F(PathBuildingApp, PathWalkerSetsTheSelectedItemWalking) {
    ASSERT_TRUE(editor_test::ClickButton(kPathObjectLibrary, L"Paths"));
    CEntity* library = nullptr;
    for (const auto& entry : Frame()->GetLibraryPanes())
        if (entry.name == L"Path Objects Library") library = entry.pane;
    ASSERT_NE(library, nullptr);
    CEntityDlg& items = library->GetMainDialog();
    ASSERT_TRUE(PumpUntil([&] { return items.IsShownOnScreen() && !items.Widgets().empty(); }));
    const Vec3 spot(-35.0f, 0.0f, -35.0f);
    editor_test::LookAt(game, Vec3(spot.x, game->TerrainHeightAt(spot), spot.z), kDistance);
    Zelta::SceneRecord* scene = CurrentScene();
    ASSERT_NE(scene, nullptr);
    const std::int32_t count = scene->GetItemCount();
    ASSERT_NO_FATAL_FAILURE(editor_test::ClickPaletteItem(items, editor_test::ItemNamed(items, L"Bollard")));
    ASSERT_TRUE(PumpUntil([&] { return scene->GetItemCount() > count; })) << Texts();
    Zelta::SceneItem* bollard = scene->items[static_cast<std::size_t>(count)];
    ClickAtGround(spot);
    PressKey(XK_Escape);
    ASSERT_TRUE(PumpUntil(
        [&] { return inspect->PendingCoaster() == -1 && bollard->m_Objects && bollard->m_Objects->m_Instance; }));
    Zelta::zeIInstance* instance = bollard->m_Objects->m_Instance;
    const Vec3 placed = instance->GetPosition();
    EXPECT_LT(sys::math::Vec3Length(Vec3(placed.x - spot.x, 0, placed.z - spot.z)), 10.0f) << "placed where clicked";
    if (bollard->Selected() != 1) ClickAtGround(placed);
    ASSERT_TRUE(PumpUntil([&] { return bollard->Selected() == 1; })) << "the placed item is selected";
    const wxImage standing = editor_test::ViewPicture("Walker standing.png");

    auto* ai = Zelta::AI::zeAIManager::PeekInstance();
    ASSERT_NE(ai, nullptr);
    const std::int32_t walkers = ai->GetFollowPathCount();
    ASSERT_TRUE(editor_test::ClickButton(kCommandPathWalker, L"Paths"));
    ASSERT_TRUE(PumpUntil([&] { return ai->GetFollowPathCount() == walkers + 1; })) << Texts();
    instance = bollard->m_Objects->m_Instance;
    ASSERT_NE(instance, nullptr);
    const auto moved = [&] {
        const Vec3 at = instance->GetPosition();
        return sys::math::Vec3Length(Vec3(at.x - placed.x, 0, at.z - placed.z));
    };
    InProcessEditor::PumpUntil([&] { return moved() >= 5.0f; }, 8, 300);
    EXPECT_GE(moved(), 5.0f) << "the bollard walks";
    const wxImage walking = editor_test::ViewPicture("Walker walking.png");
    const std::optional<wxPoint> from = ViewPixel(game, placed);
    ASSERT_TRUE(from.has_value());
    EXPECT_TRUE(ChangedNear(standing, walking, *from, 6)) << "the view shows it gone from where it stood";
    EXPECT_TRUE(g_Sink.Texts().empty()) << Texts();
}

// The three and the walker saved as a project, replaced by File › New, and back from File › Open:
// each path has its sections where they were and draws again, and the bollard walks.
TEST_F(PathBuildingApp, FootpathFenceAndWallComeBackAfterSaveAsNewAndOpen) {
    ASSERT_EQ(g_Laid.size(), 3u) << "the laying case ran first";
    const auto find = [&](const Laid& laid) -> zeGame::zeCoaster* {
        for (zeGame::zeCoaster* coaster : inspect->Coasters())
            if (coaster && coaster->m_Settings.m_TrackStyle == -1 && coaster->m_TrackPieceList.size() == laid.sections &&
                coaster->m_TrackPieceList.front() &&
                sys::math::Vec3Length(MarkerOf(*coaster->m_TrackPieceList.front()) - laid.start) < 0.5f)
                return coaster;
        return nullptr;
    };
    const fs::path park = InProcessEditor::Home() / "documents" / "Paths.cvnprj";
    fs::create_directories(park.parent_path());
    g_Sink.fileAnswers = {park.wstring()};
    ASSERT_TRUE(editor_test::ChooseMenuItem(*FindAction(32834)));  // Save As
    ASSERT_TRUE(PumpUntil([&] { return fs::exists(park); })) << Texts();
    g_Sink.answers = {sys::os::MessageResult::Yes, sys::os::MessageResult::Yes};
    ASSERT_TRUE(editor_test::ChooseMenuItem(*FindAction(57600)));  // New
    Pump(5);
    for (const Laid& laid : g_Laid) EXPECT_EQ(find(laid), nullptr) << "gone after New";
    g_Sink.fileAnswers = {park.wstring()};
    g_Sink.answers = {sys::os::MessageResult::Yes, sys::os::MessageResult::Yes};
    ASSERT_TRUE(editor_test::ChooseMenuItem(*FindAction(57601)));  // Open
    ASSERT_TRUE(PumpUntil([&] {
        for (const Laid& laid : g_Laid)
            if (!find(laid)) return false;
        return true;
    })) << Texts();
    editor_test::LookAt(game, Spot(), kDistance);
    const wxImage opened = editor_test::ViewPicture("PathsOpened.png");
    for (const Laid& laid : g_Laid)
        EXPECT_TRUE(SectionsShow(game, *find(laid), g_Before, opened)) << sys::os::WideToUtf8(laid.caption);

    // The walking bollard walks again.
    Zelta::SceneRecord* scene = CurrentScene();
    ASSERT_NE(scene, nullptr);
    Zelta::zeIInstance* bollard = nullptr;
    for (const Zelta::SceneItem* item : scene->items)
        if (item && item->m_Name.starts_with(L"Bollard") && item->m_Objects) bollard = item->m_Objects->m_Instance;
    ASSERT_NE(bollard, nullptr) << "the bollard is back";
    auto* ai = Zelta::AI::zeAIManager::PeekInstance();
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(ai->GetFollowPathCount(), 1);
    const Vec3 from = bollard->GetPosition();
    InProcessEditor::PumpUntil([&] { return sys::math::Vec3Length(bollard->GetPosition() - from) >= 5.0f; }, 8, 300);
    EXPECT_GE(sys::math::Vec3Length(bollard->GetPosition() - from), 5.0f) << "it walks";
}

}  // namespace
