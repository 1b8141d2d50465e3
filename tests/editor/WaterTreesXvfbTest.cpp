// Trees and water in the real main frame, in this process on the virtual display, with the pointer
// and keys of the X server: three oaks placed from the Tree Library by clicks in the view, drawn
// where they stand and swaying in the wind; "Reflect Trees" ticked in the options; the Water pane
// turns the water on at a height over the ground the oaks stand on, and the view shows the oaks
// mirrored in it, bump frames moving from frame to frame and its "Surface Fog" colour over the far
// water; the park saved, replaced and opened again has its water and its oaks back. The cases run
// in order on the one editor; the view is read back from the screen and saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <wx/checkbox.h>
#include <wx/image.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "editor/Actions.h"
#include "editor/Entity.h"
#include "editor/EntityDlg.h"
#include "editor/MainFrame.h"
#include "editor/ZeltaDesignerView.h"
#include "editor/tools/ToolWidgets.h"
#include "editor/tools/WaterDlg.h"
#include "engine/core/Camera.h"
#include "engine/core/Instance.h"
#include "engine/core/Zelta.h"
#include "engine/framework/EditorOptions.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/project/InstanceObjects.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/WaterDescriptionRecord.h"
#include "engine/water/WaterSurface.h"
#include "game/core/CurrentScene.h"
#include "game/core/Game.h"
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

constexpr std::int32_t kWaterButton = 32803;  // on the Scenery palette
constexpr std::int32_t kOptionsCommand = 33013;
constexpr int kReflectTrees = 1247;
// Where the three oaks go, as fractions of the view.
constexpr float kTreeSpots[3][2] = {{0.64f, 0.86f}, {0.77f, 0.72f}, {0.9f, 0.86f}};

void Pump(int frames = 0) { InProcessEditor::Pump(frames); }
bool PumpUntil(const std::function<bool()>& condition) { return InProcessEditor::PumpUntil(condition); }
CMainFrame* Frame() { return InProcessEditor::Frame(); }

// A window's centre on the screen.
wxPoint CentreOf(wxWindow* window) {
    return window->GetParent()->ClientToScreen(window->GetPosition() +
                                               wxPoint(window->GetSize().x / 2, window->GetSize().y / 2));
}

// Summed channel differences between two pictures of the view inside `r`, per pixel.
double MeanChange(const wxImage& a, const wxImage& b, const wxRect& r) {
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize()) return -1.0;
    const wxRect area = r.Intersect(wxRect(a.GetSize()));
    double sum = 0.0;
    for (int y = area.GetTop(); y <= area.GetBottom(); ++y)
        for (int x = area.GetLeft(); x <= area.GetRight(); ++x)
            sum += std::abs(a.GetRed(x, y) - b.GetRed(x, y)) + std::abs(a.GetGreen(x, y) - b.GetGreen(x, y)) +
                   std::abs(a.GetBlue(x, y) - b.GetBlue(x, y));
    return area.IsEmpty() ? 0.0 : sum / (static_cast<double>(area.width) * area.height);
}

class WaterTreesApp : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The oaks' pictures are read where the floating toolbars leave the view clear.
        InProcessEditor::FillsTheScreen() = true;
        ASSERT_TRUE(InProcessEditor::StartSaying("test_editor_water_trees", g_Sink));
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

    static std::string Texts() {
        std::string all;
        for (const std::wstring& text : g_Sink.Texts()) all += sys::os::WideToUtf8(text) + "; ";
        return all;
    }
    static CEntity* TreeLibrary() {
        const auto& panes = Frame()->GetTreeLibraryPanes();
        return panes.empty() ? nullptr : panes.front().pane;
    }
    // The ground point the editor camera looks at; the same for every case.
    Vec3 Spot() { return {40.0f, game->TerrainHeightAt({40.0f, 0.0f, -40.0f}), -40.0f}; }
    // Where a world point shows in the view, in the view's pixels.
    static wxPoint ViewPoint(const Vec3& point) {
        Zelta::zeICamera* camera = Zelta::Camera::zeCameraManager::GetInstance()->GetCurrentCamera();
        Zelta::Mat4 viewProjection;
        sys::math::MatrixMultiply(&viewProjection, *camera->GetViewMatrix(), *camera->GetProjectionMatrix());
        Vec3 clip;
        sys::math::Vec3TransformCoord(&clip, point, viewProjection);
        const wxSize size = Frame()->GetView()->GetClientSize();
        return {static_cast<int>((clip.x + 1.0f) * 0.5f * size.x), static_cast<int>((1.0f - clip.y) * 0.5f * size.y)};
    }
    static std::vector<Zelta::SceneItem*> Oaks() {
        std::vector<Zelta::SceneItem*> oaks;
        if (Zelta::SceneRecord* scene = CurrentScene())
            for (Zelta::SceneItem* item : scene->items)
                if (item && item->m_Name.rfind(L"Oak #", 0) == 0) oaks.push_back(item);
        return oaks;
    }
    // The screen box of an oak's instance, or of its image mirrored in the water at `height`.
    static wxRect TreeBox(const Zelta::SceneItem& oak, std::optional<float> height = std::nullopt) {
        const Zelta::BoundingBox& b = *oak.m_Objects->m_Instance->GetBoundingBox();
        wxRect box;
        for (int corner = 0; corner < 8; ++corner) {
            Vec3 p(corner & 1 ? b.max.x : b.min.x, corner & 2 ? b.max.y : b.min.y, corner & 4 ? b.max.z : b.min.z);
            if (height) p.y = 2.0f * *height - p.y;
            const wxRect point(ViewPoint(p), wxSize(1, 1));
            box = corner == 0 ? point : box.Union(point);
        }
        return box;
    }
    // Where the ray through view pixel `at` meets the level y = `level`.
    static Vec3 GroundUnder(const wxPoint& at, float level) {
        Zelta::zeICamera* camera = Zelta::Camera::zeCameraManager::GetInstance()->GetCurrentCamera();
        Zelta::Mat4 viewProjection, inverse;
        sys::math::MatrixMultiply(&viewProjection, *camera->GetViewMatrix(), *camera->GetProjectionMatrix());
        sys::math::MatrixInverse(&inverse, nullptr, viewProjection);
        const wxSize size = Frame()->GetView()->GetClientSize();
        const float x = 2.0f * (at.x + 0.5f) / size.x - 1.0f, y = 1.0f - 2.0f * (at.y + 0.5f) / size.y;
        Vec3 near, far;
        sys::math::Vec3TransformCoord(&near, Vec3(x, y, 0.0f), inverse);
        sys::math::Vec3TransformCoord(&far, Vec3(x, y, 1.0f), inverse);
        const float t = (level - near.y) / (far.y - near.y);
        return near + (far - near) * t;
    }

    zeGame* game = nullptr;
    std::unique_ptr<zeGameInspector> inspect;
};

// A click on the oak in the Tree Library, then three clicks in the view: three oaks stand under
// the pointer's three places, Escape drops the fourth that followed the pointer; the view shows
// them where they stand, and they move in the wind from one moment to the next.
TEST_F(WaterTreesApp, ThreeClicksPlaceThreeOaksThatDrawAndSway) {
    CEntity* library = TreeLibrary();
    ASSERT_NE(library, nullptr);
    CEntityDlg& items = library->GetMainDialog();
    ASSERT_TRUE(editor_test::ClickButton(ToggleCommand(L"library:Tree Library"), L"Libraries"));
    ASSERT_TRUE(PumpUntil([&] { return items.IsShownOnScreen() && items.GetClientSize().y > 40; }));
    ASSERT_FALSE(items.Widgets().empty()) << "the Tree Library lists the catalogue";
    editor_test::LookAt(game, Spot(), 40.0f);
    const wxImage bare = editor_test::ViewPicture("TreesBefore.png");
    const std::size_t before = Oaks().size();

    ASSERT_NO_FATAL_FAILURE(editor_test::ClickPaletteItem(items, editor_test::ItemNamed(items, L"Oak")));
    ASSERT_TRUE(PumpUntil([&] { return inspect->PendingItems().size() == 1; })) << "an oak at the pointer; " << Texts();
    for (const auto& spot : kTreeSpots) {
        const std::size_t count = Oaks().size();
        editor_test::PointInView(spot[0], spot[1]);
        editor_test::PressAndRelease();
        EXPECT_TRUE(PumpUntil([&] { return Oaks().size() == count + 1; })) << "a new oak follows; " << Texts();
    }
    editor_test::PointInView(0.5f, 0.3f);
    editor_test::PressKey(XK_Escape);
    ASSERT_TRUE(PumpUntil([&] { return inspect->PendingItems().empty(); }));
    const std::vector<Zelta::SceneItem*> oaks = Oaks();
    ASSERT_EQ(oaks.size(), before + 3) << "the pointer's fourth oak is gone";

    const wxSize size = Frame()->GetView()->GetClientSize();
    const wxImage placed = editor_test::ViewPicture("TreesPlaced.png");
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Zelta::SceneItem& oak = *oaks[before + i];
        // Under the pointer: on the ground where the click was, to the snap grid's 10 units.
        const wxPoint click(static_cast<int>(size.x * kTreeSpots[i][0]), static_cast<int>(size.y * kTreeSpots[i][1]));
        const Vec3 ground = GroundUnder(click, oak.m_Position.y);
        EXPECT_LE(std::fabs(oak.m_Position.x - ground.x), 5.5f) << ground.x;
        EXPECT_LE(std::fabs(oak.m_Position.z - ground.z), 5.5f) << ground.z;
        EXPECT_NEAR(oak.m_Position.y, game->TerrainHeightAt(oak.m_Position), 0.5f) << "on the ground";
        EXPECT_GT(MeanChange(bare, placed, TreeBox(oak)), 20.0) << "drawn where it stands";
    }
    // The wind: the oaks' pixels change from one moment to the next; the bare ground beside them
    // does not.
    const wxImage later = editor_test::ViewPicture("TreesLater.png");
    double sway = 0.0;
    for (std::size_t i = 0; i < 3; ++i) sway += MeanChange(placed, later, TreeBox(*oaks[before + i]));
    EXPECT_GT(sway, 3.0) << "moved by the wind";
    EXPECT_LT(MeanChange(placed, later, wxRect(0, size.y - 40, 80, 40)), 1.0) << "the ground stays";
}

// "Reflect Trees" ticked in the options; the Water pane's "Enabled" and a height a little over the
// ground: the oaks show mirrored in the water (and not once "Reflect Mesh" is off), the bump
// frames move the water between frames, and a red "Surface Fog" reddens the far water.
TEST_F(WaterTreesApp, TheWaterMirrorsTheOaksMovesAndTakesTheSurfaceFog) {
    std::vector<Zelta::SceneItem*> oaks = Oaks();
    ASSERT_GE(oaks.size(), 3u) << "the oaks of the case before";
    const Vec3 spot = Spot();

    wxCheckBox* reflectTrees = editor_test::OptionInSight(kReflectTrees);
    ASSERT_NE(reflectTrees, nullptr) << "Reflect Trees in sight";
    if (!reflectTrees->GetValue()) editor_test::Click(CentreOf(reflectTrees));
    ASSERT_TRUE(PumpUntil([] { return Zelta::g_Options.reflectTrees == 1; }));
    ASSERT_TRUE(editor_test::ChooseMenuItem(*FindAction(kOptionsCommand)));

    auto* pane = dynamic_cast<CWaterDlg*>(Frame()->GetToolDialog(L"Water"));
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(editor_test::ClickButton(kWaterButton, L"Scenery"));
    ASSERT_TRUE(PumpUntil([&] { return pane->IsShownOnScreen() && pane->GetClientSize().y > 100; }));
    // Tall enough for every row to show, as a person would drag it, and clear of the view's middle.
    if (wxWindow* floating = wxGetTopLevelParent(pane); floating != Frame())
        floating->SetSize(0, 500, std::max(floating->GetSize().x, 300), 480);
    ASSERT_TRUE(PumpUntil([&] { return pane->GetClientSize().y > 400; }));
    wxGetTopLevelParent(pane)->Raise();
    Pump(2);
    Zelta::Water::zeWaterData* water = game->GetWater();
    ASSERT_NE(water, nullptr);
    if (water->m_Enabled == 1) editor_test::Click(CentreOf(pane->GetEnabled()));
    ASSERT_TRUE(PumpUntil([&] { return water->m_Enabled == 0; }));
    editor_test::Click(CentreOf(pane->GetEnabled()));
    ASSERT_TRUE(PumpUntil([&] { return water->m_Enabled == 1; }));
    // The height typed into "Height Level" (a unit over the highest oak's foot), stored as the
    // edit loses the focus.
    float height = spot.y;
    for (const Zelta::SceneItem* oak : oaks) height = std::max(height, oak->m_Position.y);
    height = std::round(height) + 1.0f;
    wxTextCtrl* level = pane->GetField(WaterPresenter::Field::HeightLevel)->GetText();
    editor_test::Click(CentreOf(level));
    editor_test::TypeOver(sys::os::WideToUtf8(FormatField("%4.2f", height)));
    Pump();
    wxUIActionSimulator().Char(WXK_TAB);
    ASSERT_TRUE(PumpUntil([&] { return std::fabs(water->m_HeightLevel - height) < 0.01f; }))
        << "height " << water->m_HeightLevel;
    if (water->m_ReflectMeshes != 1) editor_test::Click(CentreOf(pane->GetOption(0)));
    ASSERT_TRUE(PumpUntil([&] { return water->m_ReflectMeshes == 1; }));

    // Low over the water, level with the oaks, which shows their images the most.
    const Zelta::SceneItem& middle = *oaks[oaks.size() - 2];
    const auto lookLow = [&] {
        Zelta::zeICamera* camera = game->GetEditorCamera();
        const Vec3& at = middle.m_Position;
        camera->SetPosition(at.x, height + 8.0f, at.z - 70.0f);
        const Vec3 down(0.0f, std::atan2(8.0f, 70.0f), 0.0f);
        camera->SetRotation(&down);
        Pump(3);
    };
    lookLow();
    const wxImage wet = editor_test::ViewPicture("WaterOaks.png");
    const wxSize size = wet.GetSize();
    // The water near the eye is not the surface fog colour.
    int fogColoured = 0, sampled = 0;
    for (int y = size.y * 7 / 8; y < size.y; y += 4)
        for (int x = size.x / 2; x < size.x; x += 4, ++sampled)
            fogColoured += std::abs(wet.GetRed(x, y) - static_cast<int>(water->m_SurfaceFogColour[0])) +
                               std::abs(wet.GetGreen(x, y) - static_cast<int>(water->m_SurfaceFogColour[1])) +
                               std::abs(wet.GetBlue(x, y) - static_cast<int>(water->m_SurfaceFogColour[2])) <
                           6;
    EXPECT_LT(fogColoured, sampled / 20) << "near water in the fog colour";

    // "Reflect Mesh" off: the mirrored oaks go from the water below them.
    editor_test::Click(CentreOf(pane->GetOption(0)));
    ASSERT_TRUE(PumpUntil([&] { return water->m_ReflectMeshes == 0; }));
    lookLow();
    const wxImage unmirrored = editor_test::ViewPicture("WaterNoReflection.png");
    double mirror = 0.0;
    for (std::size_t i = 0; i < 3; ++i) {
        const Zelta::SceneItem& oak = *oaks[oaks.size() - 3 + i];
        // The image below the water line, clear of the oak itself.
        const wxRect image = TreeBox(oak, height);
        const int top = std::max(image.y, ViewPoint({oak.m_Position.x, height, oak.m_Position.z}).y + 4);
        mirror += MeanChange(wet, unmirrored, wxRect(image.x, top, image.width, std::max(image.GetBottom() - top, 1)));
    }
    const double aside = MeanChange(wet, unmirrored, wxRect(size.x - 80, size.y - 30, 80, 30));
    EXPECT_GT(mirror, 3.0 * 8.0) << "the oaks mirrored in the water";
    EXPECT_LT(aside * 3.0, mirror) << "more under the oaks than in the open water";
    editor_test::Click(CentreOf(pane->GetOption(0)));
    ASSERT_TRUE(PumpUntil([&] { return water->m_ReflectMeshes == 1; }));

    // The bump frames move: open water near the eye changes between frames.
    lookLow();
    const wxImage first = editor_test::ViewPicture();
    // Two bump frames on: the bump clock runs on the frames' real time, which a loaded machine
    // stretches or shrinks between two pictures.
    const float cycle = water->m_WaterSpeed, from = Zelta::Water::GetBumpClock();
    ASSERT_TRUE(PumpUntil([&] {
        const float moved = std::fmod(Zelta::Water::GetBumpClock() - from + cycle, cycle);
        return moved >= 2.0f * cycle / static_cast<float>(Zelta::Water::kBumpFrameCount);
    })) << "the bump clock stands at " << Zelta::Water::GetBumpClock();
    const wxImage second = editor_test::ViewPicture("WaterBumps.png");
    EXPECT_GT(MeanChange(first, second, wxRect(size.x / 2, size.y - 60, size.x / 2, 60)), 2.0) << "the bumps move";

    // "Surface Fog" red from the colour dialog: from high above, the far water reddens.
    editor_test::LookAt(game, spot, 200.0f);
    const wxImage plain = editor_test::ViewPicture("WaterFogBefore.png");
    g_Sink.colourAnswers = {sys::os::Colour{255, 0, 0}};
    wxWindow* swatch = pane->FindWindow(CWaterDlg::kSurfaceFog);
    ASSERT_NE(swatch, nullptr);
    editor_test::Click(CentreOf(swatch));
    ASSERT_TRUE(PumpUntil([&] { return water->m_SurfaceFogColour[0] == 255.0f && water->m_SurfaceFogColour[1] == 0.0f; }))
        << Texts();
    editor_test::LookAt(game, spot, 200.0f);
    const wxImage red = editor_test::ViewPicture("WaterFogRed.png");
    long redder = 0, measured = 0;
    for (int y = size.y / 8; y < size.y / 3; y += 3)
        for (int x = 0; x < size.x; x += 3) {
            redder += red.GetRed(x, y) - plain.GetRed(x, y);
            ++measured;
        }
    EXPECT_GT(static_cast<double>(redder) / static_cast<double>(measured), 20.0) << "the far water reddens";
}

// Save As, New and Open through the File menu: the water's switch, height and fog colour and the
// three oaks come back, and the view shows the oaks again.
TEST_F(WaterTreesApp, SaveNewAndOpenBringTheWaterAndTheOaksBack) {
    Zelta::Water::zeWaterData* water = game->GetWater();
    ASSERT_NE(water, nullptr);
    const Zelta::Water::zeWaterData saved = *water;
    std::vector<Vec3> placed;
    for (const Zelta::SceneItem* oak : Oaks()) placed.push_back(oak->m_Position);
    ASSERT_GE(placed.size(), 3u);

    const fs::path park = InProcessEditor::Home() / "documents" / "Pond.cvnprj";
    fs::create_directories(park.parent_path());
    g_Sink.fileAnswers = {park.wstring()};
    ASSERT_TRUE(editor_test::ChooseMenuItem(*FindAction(32834)));  // Save As
    ASSERT_TRUE(PumpUntil([&] { return fs::exists(park); })) << Texts();
    g_Sink.answers = {sys::os::MessageResult::Yes, sys::os::MessageResult::Yes};
    ASSERT_TRUE(editor_test::ChooseMenuItem(*FindAction(57600)));  // New
    ASSERT_TRUE(PumpUntil([&] { return Oaks().empty(); })) << Texts();
    editor_test::LookAt(game, Spot(), 40.0f);
    const wxImage empty = editor_test::ViewPicture("WaterTreesNew.png");

    g_Sink.fileAnswers = {park.wstring()};
    g_Sink.answers = {sys::os::MessageResult::Yes, sys::os::MessageResult::Yes};
    ASSERT_TRUE(editor_test::ChooseMenuItem(*FindAction(57601)));  // Open
    ASSERT_TRUE(PumpUntil([&] { return Oaks().size() == placed.size(); })) << Texts();
    water = game->GetWater();
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->m_Enabled, saved.m_Enabled);
    EXPECT_EQ(water->m_HeightLevel, saved.m_HeightLevel);
    EXPECT_EQ(water->m_ReflectMeshes, saved.m_ReflectMeshes);
    EXPECT_EQ(water->m_SurfaceFogColour, saved.m_SurfaceFogColour);
    const std::vector<Zelta::SceneItem*> oaks = Oaks();
    for (std::size_t i = 0; i < placed.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LT(sys::math::Vec3Length(oaks[i]->m_Position - placed[i]), 0.01f);
    }
    editor_test::LookAt(game, Spot(), 40.0f);
    const wxImage opened = editor_test::ViewPicture("WaterTreesOpened.png");
    for (std::size_t i = oaks.size() - 3; i < oaks.size(); ++i)
        EXPECT_GT(MeanChange(empty, opened, TreeBox(*oaks[i])), 20.0) << "oak " << i << " drawn";
}

}  // namespace
