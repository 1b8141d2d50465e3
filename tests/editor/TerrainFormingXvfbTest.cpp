// The terrain tools on the real main frame, in this process on the virtual display, with the
// pointer and keys of the X server: "Terra-Forming" on the Advanced palette, then the Terrain
// palette's "TerrainMaps", "Settings" and "Textures". A "Mound" stroke in the view raises a hill
// under the pointer while the brush's rectangle is tinted as the pointer hovers; Shift with the
// stroke lowers it; the "Smooth" map evens it out; the "Hill" map stamps its round hill over the
// whole ground; a texture loaded into the grass layer changes the ground in the view. The park
// saved, replaced by a new one and opened again has its heights and textures back. The cases run
// in order on the one editor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/image.h>
#include <wx/propgrid/propgrid.h>
#include <wx/radiobut.h>
#include <wx/uiaction.h>

#include "editor/Actions.h"
#include "editor/EditorTools.h"
#include "editor/MainFrame.h"
#include "editor/PaletteDlg.h"
#include "editor/ZeltaDesignerView.h"
#include "editor/tools/PropertyGridAdapter.h"
#include "editor/tools/TerrainTextureDlg.h"
#include "editor/tools/TerrainToolDlg.h"
#include "engine/core/Instance.h"
#include "engine/core/Zelta.h"
#include "engine/framework/EditorOptions.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/project/SceneRecord.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainManager.h"
#include "engine/terrain/TerrainMeshData.h"
#include "game/core/CurrentScene.h"
#include "game/core/Game.h"
#include "game/track/Coaster.h"
#include "game/track/TrackPiece.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/StartFolder.h"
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

constexpr std::int32_t kTerraForming = 42899, kTerrainMaps = 42943, kTerrainTextures = 42944, kTerrainSettings = 42945;
constexpr std::int32_t kSaveAs = 32834, kNew = 57600, kOpen = 57601;
constexpr std::int32_t kMaterialsBar = 42902, kDiffuse1 = 42896, kColourBrush = 32862;
// The Maps palette's items, in catalogue order.
constexpr std::size_t kHill = 0, kMound = 1, kSmooth = 2;
// Where the strokes land: on the default ground's hill, away from its top.
const Vec3 kSpot(-60.0f, 0.0f, -40.0f);
// The grass layer's diffuse map.
constexpr std::int32_t kGrassSlot = 4;
bool IsNewGrass(const std::wstring& path) { return path.ends_with(L"side1.tga"); }

void Pump(int frames = 0) { InProcessEditor::Pump(frames); }
bool PumpUntil(const std::function<bool()>& condition) { return InProcessEditor::PumpUntil(condition); }
CMainFrame* Frame() { return InProcessEditor::Frame(); }

Zelta::zeITerrainMeshData* Ground() {
    Zelta::zeITerrain* terrain = Zelta::Terrain::FindSceneTerrain();
    return terrain ? terrain->GetTerrainMeshData() : nullptr;
}
float HeightAt(const Vec3& at) {
    float h = 0.0f, slope = 0.0f;
    if (Zelta::zeITerrainMeshData* ground = Ground()) ground->GetHeightAt(&h, &slope, at.x, at.z);
    return h;
}
// The grid's heights (grey levels), row by row.
std::vector<float> Heights() {
    Zelta::zeITerrainMeshData* ground = Ground();
    float size[2] = {0, 0};
    if (!ground || !ground->GetHeights() || !ground->GetGridSize(size)) return {};
    const float* h = ground->GetHeights();
    return {h, h + static_cast<std::size_t>(size[0]) * static_cast<std::size_t>(size[1])};
}
// How far the ground strays from flat: the mean squared difference between neighbours.
float Roughness(const std::vector<float>& heights) {
    const auto side = static_cast<std::size_t>(std::lround(std::sqrt(static_cast<double>(heights.size()))));
    double sum = 0.0;
    for (std::size_t z = 0; z + 1 < side; ++z)
        for (std::size_t x = 0; x + 1 < side; ++x) {
            const float h = heights[z * side + x];
            sum += (heights[z * side + x + 1] - h) * (heights[z * side + x + 1] - h) +
                   (heights[(z + 1) * side + x] - h) * (heights[(z + 1) * side + x] - h);
        }
    return static_cast<float>(sum / static_cast<double>(side * side));
}

std::string Texts() {
    std::string all;
    for (const std::wstring& text : g_Sink.Texts()) all += sys::os::WideToUtf8(text) + "; ";
    return all;
}

void KeyTo(KeySym key, bool down) {
    Display* display = editor_test::Pointer();
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), down ? True : False, 0);
    XSync(display, False);
    editor_test::Settle();
}

class TerrainFormingApp : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(InProcessEditor::StartSaying("test_editor_terrain_forming", g_Sink));
        // A smaller window draws its frames sooner.
        Frame()->SetSize(40, 40, 960, 720);
        Pump(2);
        // The brush lands exactly under the pointer.
        ASSERT_TRUE(InProcessEditor::SetSnap(false));
    }
    static void TearDownTestSuite() { InProcessEditor::Stop(); }
    void SetUp() override {
        if (!InProcessEditor::Running()) GTEST_SKIP() << "the editor did not start";
        game = dynamic_cast<zeGame*>(Zelta::Zelta::GetInstance()->FindProcess(L"Game Instance"));
        if (!game) GTEST_SKIP() << "the game did not start";
        if (!Ground()) GTEST_SKIP() << "the default park has no height-map ground";
        Zelta::g_Options.antialias = 0;
        g_Sink.Clear();
    }

    static Zelta::TerrainSettingsRecord& Brush() { return Frame()->GetEditorTools()->TerrainBrush(); }
    static CPaletteDlg* Maps() { return dynamic_cast<CPaletteDlg*>(Frame()->GetToolDialog(L"Maps")); }

    // A pane of the Terrain palette, opened by its button there (the Advanced palette's
    // "Terra-Forming" first when the Terrain palette is not up).
    static void OpenTerrainPane(std::int32_t command, wxWindow* inner) {
        if (!Frame()->GetToolbar(L"Terrain")->IsShownOnScreen()) {
            ASSERT_TRUE(editor_test::ClickButton(kTerraForming, L"Advanced"));
            ASSERT_TRUE(editor_test::WaitFor([] { return Frame()->GetToolbar(L"Terrain")->IsShownOnScreen(); }));
        }
        if (!inner->IsShownOnScreen()) {
            ASSERT_TRUE(editor_test::ClickButton(command, L"Terrain"));
        }
        ASSERT_TRUE(PumpUntil([&] { return inner->IsShownOnScreen() && inner->GetClientSize().y > 40; }));
        wxGetTopLevelParent(inner)->Raise();
        Pump(2);
    }
    // A click on the Maps palette's item, which then rules the brush.
    static void ChooseMap(std::size_t item) {
        CPaletteDlg* maps = Maps();
        ASSERT_NE(maps, nullptr);
        ASSERT_NO_FATAL_FAILURE(OpenTerrainPane(kTerrainMaps, maps));
        ASSERT_GT(maps->Widgets().size(), item);
        ASSERT_EQ(maps->Thumbnails().size(), 3u);
        const std::int32_t placement = item == kHill ? 1 : 2;
        editor_test::ClickPicture(maps, maps->Widgets()[item].picture);
        ASSERT_TRUE(PumpUntil([&] { return Brush().m_Placement == placement; })) << "map " << item;
    }
    // A number typed into a row of the "Terrain Forming" grid: its value clicked, the text
    // replaced, Enter.
    static void TypeIntoFormingGrid(const wxString& row, const wxString& text) {
        auto* forming = dynamic_cast<CTerrainToolDlg*>(Frame()->GetToolDialog(L"Terrain Forming"));
        ASSERT_NE(forming, nullptr);
        ASSERT_NO_FATAL_FAILURE(OpenTerrainPane(kTerrainSettings, forming));
        ASSERT_NE(forming->Grid(), nullptr);
        wxPropertyGrid* grid = forming->Grid()->Grid();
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
    // The pointer over the view's middle with the camera above `at`; returns where the brush stands.
    Vec3 HoverOver(const Vec3& at) {
        editor_test::LookAt(game, Vec3(at.x, HeightAt(at), at.z), 150.0f);
        editor_test::PointInView(0.5f, 0.5f);
        EXPECT_TRUE(PumpUntil([&] {
            return Brush().m_Placement != 2 || std::hypot(Brush().m_Position.x - at.x, Brush().m_Position.z - at.z) < 8.0f;
        })) << "the brush follows the pointer: "
            << Brush().m_Position.x << ", " << Brush().m_Position.z;
        return Vec3(Brush().m_Position.x, 0.0f, Brush().m_Position.z);
    }
    // "Terra-Forming" clicked again: the terrain tools close and the brush is put away.
    static void PutBrushAway() {
        ASSERT_TRUE(Frame()->GetToolbar(L"Terrain")->IsShownOnScreen());
        ASSERT_TRUE(editor_test::ClickButton(kTerraForming, L"Advanced"));
        ASSERT_TRUE(PumpUntil([] {
            return Brush().m_Placement == 0 && Zelta::Terrain::GetTerrainManager()->GetBrush()->m_Placement == 0;
        }));
    }
    // The left button held in the view for a few frames.
    static void Stroke(int frames = 8) {
        Frame()->GetView()->SetFocus();
        wxUIActionSimulator input;
        input.MouseDown();
        Pump(frames);
        input.MouseUp();
        Pump(3);
    }

    zeGame* game = nullptr;
};

TEST_F(TerrainFormingApp, AStrokeRaisesAHillUnderThePointerShiftLowersItAndTheBrushIsPreviewed) {
    editor_test::LookAt(game, Vec3(kSpot.x, HeightAt(kSpot), kSpot.z), 150.0f);
    editor_test::PointInView(0.5f, 0.5f);
    const wxImage plain = editor_test::ViewPicture("TerrainPlain.png");
    ASSERT_NO_FATAL_FAILURE(ChooseMap(kMound));
    EXPECT_EQ(Brush().m_Construction, 1) << "raising";
    // A brush 100 units square, typed into "Terrain Forming".
    ASSERT_NO_FATAL_FAILURE(TypeIntoFormingGrid("Scale X", "100"));
    ASSERT_NO_FATAL_FAILURE(TypeIntoFormingGrid("Scale Z", "100"));
    ASSERT_EQ(Brush().m_Scale.x, 100.0f);
    ASSERT_EQ(Brush().m_Scale.z, 100.0f);
    ASSERT_EQ(Zelta::Terrain::GetTerrainManager()->GetBrush()->m_Scale.z, 100.0f) << "handed to the terrain";

    const Vec3 at = HoverOver(kSpot);
    const wxImage hover = editor_test::ViewPicture("TerrainBrushPreview.png");
    // The brush's rectangle is tinted about the view's middle; the view's corner is not.
    const wxSize size = hover.GetSize();
    const auto tinted = [&](int x, int y) {
        return editor_test::ChangedPixels(plain.GetSubImage(wxRect(x, y, 24, 24)), hover.GetSubImage(wxRect(x, y, 24, 24)));
    };
    EXPECT_GT(tinted(size.x / 2 - 12, size.y / 2 - 12), 400) << "the preview under the pointer";
    EXPECT_LT(tinted(4, size.y - 28), 20) << "nothing beyond the brush";

    const float before = HeightAt(at);
    const Vec3 aside(at.x + 110.0f, 0.0f, at.z + 110.0f);
    const float asideBefore = HeightAt(aside);
    Stroke(10);
    const float raised = HeightAt(at);
    EXPECT_GT(raised, before + 5.0f) << "raised under the stroke; " << Texts();
    EXPECT_EQ(HeightAt(aside), asideBefore) << "not beyond the brush";
    EXPECT_GT(editor_test::ChangedPixels(hover, editor_test::ViewPicture("TerrainRaised.png")), 2000);

    KeyTo(XK_Shift_L, true);
    Stroke(4);
    KeyTo(XK_Shift_L, false);
    EXPECT_LT(HeightAt(at), raised - 3.0f) << "lowered with Shift; " << Texts();
    EXPECT_GT(HeightAt(at), before) << "by fewer presses than raised it";
    ASSERT_NO_FATAL_FAILURE(PutBrushAway());
}

TEST_F(TerrainFormingApp, TheSmoothMapEvensTheGroundOut) {
    ASSERT_NO_FATAL_FAILURE(ChooseMap(kSmooth));
    EXPECT_EQ(Brush().m_Construction, 3);
    // The knoll the last case left; the smoothing brush has the pane's whole extent.
    const Vec3 at = HoverOver(kSpot);
    const float peak = HeightAt(at);
    const float rough = Roughness(Heights());
    Stroke(12);
    EXPECT_LT(HeightAt(at), peak - 2.0f) << "the knoll's top comes down; " << Texts();
    EXPECT_LT(Roughness(Heights()), rough * 0.9f) << "the ground is smoother";
    ASSERT_NO_FATAL_FAILURE(PutBrushAway());
}

TEST_F(TerrainFormingApp, TheHillMapStampsItsHillOverTheWholeGround) {
    ASSERT_NO_FATAL_FAILURE(ChooseMap(kHill));
    EXPECT_EQ(Brush().m_Construction, 0) << "towards the map's heights";
    const Vec3 middle(0.0f, 0.0f, 0.0f), flank(-100.0f, 0.0f, 60.0f);
    editor_test::LookAt(game, Vec3(0.0f, HeightAt(middle), 0.0f), 300.0f);
    editor_test::PointInView(0.5f, 0.5f);
    const wxImage before = editor_test::ViewPicture();
    const float top = HeightAt(middle), side = HeightAt(flank);
    Stroke(10);
    // The map's white middle rises furthest, its grey flank less.
    EXPECT_GT(HeightAt(middle), top + 20.0f) << Texts();
    EXPECT_GT(HeightAt(middle) - top, HeightAt(flank) - side + 10.0f);
    ASSERT_NO_FATAL_FAILURE(PutBrushAway());
    EXPECT_GT(editor_test::ChangedPixels(before, editor_test::ViewPicture("TerrainStamped.png")), 5000);
}

TEST_F(TerrainFormingApp, ATextureLoadedIntoTheGrassLayerChangesTheGround) {
    auto* textures = dynamic_cast<CTerrainTexturePropertiesDlg*>(Frame()->GetToolDialog(L"Textures"));
    ASSERT_NE(textures, nullptr);
    editor_test::LookAt(game, Vec3(0.0f, HeightAt({0, 0, 0}), 0.0f), 200.0f);
    const wxImage before = editor_test::ViewPicture("TerrainGrassBefore.png");
    ASSERT_NO_FATAL_FAILURE(OpenTerrainPane(kTerrainTextures, textures));
    wxRadioButton* grass = textures->GetSlotRadio(kGrassSlot);
    ASSERT_NE(grass, nullptr);
    editor_test::Click(editor_test::ClientCentre(grass));
    ASSERT_TRUE(PumpUntil([&] { return textures->Presenter().SelectedSlot() == kGrassSlot; }));
    g_Sink.fileAnswers = {(sys::os::StartFolder() / "Textures" / "Skies" / "side1.tga").wstring()};
    editor_test::Click(editor_test::ClientCentre(textures->GetLoad()));
    ASSERT_TRUE(PumpUntil([&] { return IsNewGrass(CurrentScene()->GetMainBlockEntry(kGrassSlot)); }))
        << sys::os::WideToUtf8(CurrentScene()->GetMainBlockEntry(kGrassSlot)) << "; " << Texts();
    const wxImage after = editor_test::ViewPicture("TerrainGrassLoaded.png");
    EXPECT_GT(editor_test::ChangedPixels(before, after), 5000) << "the ground shows the new grass";
}

// The default park's footpath painted in the view with the "Color" brush of the Materials toolbar,
// its first swatch made red.
TEST_F(TerrainFormingApp, TheColourBrushPaintsThePathUnderThePointer) {
    zeGameInspector inspect(*game);
    zeGame::zeCoaster* path = nullptr;
    for (zeGame::zeCoaster* coaster : inspect.Coasters())
        if (coaster && coaster->m_Settings.m_TrackStyle == -1 && !coaster->m_TrackPieceList.empty()) path = coaster;
    if (!path) GTEST_SKIP() << "the default park has no footpath";
    zeGame::zeTrackPiece* piece = path->m_TrackPieceList[path->m_TrackPieceList.size() / 2];
    ASSERT_NE(piece->m_MeshInstance, nullptr);
    const Zelta::BoundingBox& box = *piece->m_MeshInstance->GetBoundingBox();
    const Vec3 at((box.min.x + box.max.x) / 2, box.max.y, (box.min.z + box.max.z) / 2);
    editor_test::LookAt(game, at, 60.0f);
    editor_test::PointInView(0.5f, 0.5f);
    const wxImage before = editor_test::ViewPicture("TerrainPathBefore.png");

    ASSERT_TRUE(editor_test::ClickButton(kMaterialsBar, L"Tranform Toolbar"));
    ASSERT_TRUE(editor_test::WaitFor([] { return Frame()->GetToolbar(L"Materials")->IsShownOnScreen(); }));
    g_Sink.colourAnswers = {sys::os::Colour{255, 0, 0}};
    ASSERT_TRUE(editor_test::ClickButton(kDiffuse1, L"Materials"));
    ASSERT_TRUE(PumpUntil([] { return Frame()->GetToolState()->diffuseColour[0][1] == 0.0f; }));
    ASSERT_TRUE(editor_test::ClickButton(kColourBrush, L"Materials"));
    editor_test::PointInView(0.5f, 0.5f);
    editor_test::PressAndRelease();
    const wxImage red = editor_test::ViewPicture("TerrainPathRed.png");
    const wxSize size = red.GetSize();
    const wxRect middle(size.x / 2 - 20, size.y / 2 - 20, 40, 40);
    EXPECT_GT(editor_test::ChangedPixels(before.GetSubImage(middle), red.GetSubImage(middle)), 200)
        << "the path under the pointer turns red; " << Texts();
    int reddish = 0;
    for (int y = middle.y; y < middle.GetBottom(); ++y)
        for (int x = middle.x; x < middle.GetRight(); ++x)
            reddish += red.GetRed(x, y) > red.GetGreen(x, y) + 40 && red.GetRed(x, y) > red.GetBlue(x, y) + 40;
    EXPECT_GT(reddish, 200);

    ASSERT_TRUE(editor_test::ClickButton(kMaterialsBar, L"Tranform Toolbar"));
}

TEST_F(TerrainFormingApp, HeightsAndTexturesComeBackAfterSaveAsNewAndOpen) {
    const std::vector<float> shaped = Heights();
    ASSERT_FALSE(shaped.empty());
    editor_test::LookAt(game, Vec3(0.0f, HeightAt({0, 0, 0}), 0.0f), 200.0f);
    const wxImage saved = editor_test::ViewPicture("TerrainSaved.png");

    const fs::path park = InProcessEditor::Home() / "documents" / "Shaped.cvnprj";
    fs::create_directories(park.parent_path());
    g_Sink.fileAnswers = {park.wstring()};
    ASSERT_TRUE(editor_test::ChooseMenuItem(*FindAction(kSaveAs)));
    ASSERT_TRUE(PumpUntil([&] { return fs::exists(park); })) << Texts();
    g_Sink.answers = {sys::os::MessageResult::Yes, sys::os::MessageResult::Yes};
    ASSERT_TRUE(editor_test::ChooseMenuItem(*FindAction(kNew)));
    ASSERT_TRUE(PumpUntil([&] { return Ground() && Heights() != shaped; })) << "a new park's ground; " << Texts();
    EXPECT_FALSE(IsNewGrass(CurrentScene()->GetMainBlockEntry(kGrassSlot)));

    g_Sink.fileAnswers = {park.wstring()};
    g_Sink.answers = {sys::os::MessageResult::Yes, sys::os::MessageResult::Yes};
    ASSERT_TRUE(editor_test::ChooseMenuItem(*FindAction(kOpen)));
    ASSERT_TRUE(PumpUntil([&] { return Ground() && Heights() == shaped; })) << "the shaped ground; " << Texts();
    EXPECT_TRUE(IsNewGrass(CurrentScene()->GetMainBlockEntry(kGrassSlot)));
    editor_test::LookAt(game, Vec3(0.0f, HeightAt({0, 0, 0}), 0.0f), 200.0f);
    // The ground about the view's middle, clear of the panes the opened path brings up.
    const wxImage opened = editor_test::ViewPicture("TerrainOpened.png");
    const wxRect ground(saved.GetWidth() * 2 / 5, saved.GetHeight() / 3, saved.GetWidth() / 2, saved.GetHeight() / 2);
    EXPECT_LT(editor_test::ChangedPixels(saved.GetSubImage(ground), opened.GetSubImage(ground)), 500)
        << "the view shows the same ground";

    // The opened ground takes strokes again.
    ASSERT_NO_FATAL_FAILURE(ChooseMap(kMound));
    const Vec3 at = HoverOver(kSpot);
    const float before = HeightAt(at);
    Stroke();
    EXPECT_GT(HeightAt(at), before + 5.0f) << Texts();
    ASSERT_NO_FATAL_FAILURE(PutBrushAway());
}

}  // namespace
