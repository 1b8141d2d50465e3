// The catalogue palettes on the real main frame, in this process on the virtual display: after
// the application's start-up the station, path, terrain and Tree Library palettes show the sample
// catalogues' items in scan order, each picture the colour its thumbnail was made in; clicks on
// the path and station palettes dress the default path's nodes, and the view shows the benches
// and the station; a library bench follows the pointer to the ground, or with Ctrl to the path's
// edge; "Build" and clicks in the view lay path sections. The cases run in order on one editor.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <wx/bitmap.h>
#include <wx/bmpbuttn.h>
#include <wx/image.h>
#include <wx/uiaction.h>

#include "editor/BaseDlg.h"
#include "editor/Entity.h"
#include "editor/EntityDlg.h"
#include "editor/MainFrame.h"
#include "editor/PaletteDlg.h"
#include "editor/ZeltaDesignerView.h"
#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Instance.h"
#include "engine/core/Zelta.h"
#include "engine/core/Group.h"
#include "engine/core/Element.h"
#include "engine/framework/EditorOptions.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshGroup.h"
#include "engine/mesh/static/StaticGroup.h"
#include "engine/project/InstanceObjects.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineNode.h"
#include "game/track/TrackLoftDesc.h"
#include "game/track/Coaster.h"
#include "game/core/Game.h"
#include "game/track/TrackPiece.h"
#include "sys/os/ErrorSink.h"
#include "engine/core/FrameDevice.h"
#include "sys/gfx/TextureLoader.h"
#include "tests/editor/EditorAppHarness.h"
#include "tests/sys/gfx/OffscreenTarget.h"
#include "tests/game/GameFixture.h"

namespace {

using editor_test::InProcessEditor;

sys::os::RecordingErrorSink g_Sink;

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

class CataloguePalettesApp : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InProcessEditor::FillsTheScreen() = true;  // its clicks are placed for the whole screen
        ASSERT_TRUE(InProcessEditor::StartSaying("test_editor_catalogues", g_Sink));
    }
    static void TearDownTestSuite() { InProcessEditor::Stop(); }
    void SetUp() override {
        if (!InProcessEditor::Running()) GTEST_SKIP() << "the editor did not start";
    }
    // Each item's caption and the colour at the middle of its picture, in palette order.
    static void ReadBack(std::vector<zeThumbnail>& items, std::vector<std::wstring>& captions, std::vector<Rgb>& colours) {
        for (const zeThumbnail& item : items) {
            captions.push_back(item.caption);
            const wxBitmap bitmap = ThumbnailBitmap(item);
            if (!bitmap.IsOk()) {
                colours.push_back({-1, -1, -1});
                continue;
            }
            const wxImage image = bitmap.ConvertToImage();
            const int x = image.GetWidth() / 2, y = image.GetHeight() / 2;
            colours.push_back({image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)});
        }
    }
};

TEST_F(CataloguePalettesApp, PalettesShowTheSampleCataloguesInScanOrder) {
    CMainFrame* frame = InProcessEditor::Frame();
    const struct {
        const wchar_t* pane;
        std::vector<std::wstring> captions;
        std::vector<Rgb> colours;
    } palettes[] = {
        {L"Station", {L"Wooden Station", L"Ticket Booth"}, {{255, 0, 0}, {0, 255, 0}}},
        {L"Path Library",
         {L"Basic Path", L"Path With Fence", L"Path With SW", L"Path With Fence and SW", L"Fence Straight", L"Fence Curve",
          L"Wall Straight", L"Wall Curve", L"Benches", L"Crossing", L"Path Lamp", L"Path Left", L"Path Right",
          L"Path Without Fences", L"Build"},
         {{0, 0, 255},   {255, 255, 0}, {255, 0, 255}, {0, 255, 255}, {128, 0, 0},  {0, 128, 0},   {0, 0, 128},  {128, 128, 0},
          {128, 0, 128}, {0, 128, 128}, {255, 64, 0},  {0, 64, 255},  {0, 255, 64}, {64, 255, 0},  {255, 0, 64}}},
        {L"Maps", {L"Hill", L"Mound", L"Smooth"}, {{192, 64, 0}, {64, 0, 192}, {64, 160, 64}}},
    };
    for (const auto& p : palettes) {
        SCOPED_TRACE(std::string(wxString(p.pane).ToStdString()));
        auto* dialog = dynamic_cast<CPaletteDlg*>(frame->GetToolDialog(p.pane));
        ASSERT_NE(dialog, nullptr);
        std::vector<std::wstring> captions;
        std::vector<Rgb> colours;
        ReadBack(dialog->Thumbnails(), captions, colours);
        EXPECT_EQ(captions, p.captions);
        ASSERT_EQ(colours.size(), p.colours.size());
        for (std::size_t i = 0; i < colours.size(); ++i)
            EXPECT_TRUE(colours[i] == p.colours[i]) << i << ": " << colours[i].r << ", " << colours[i].g << ", "
                                                    << colours[i].b;
    }
    ASSERT_FALSE(frame->GetTreeLibraryPanes().empty());
    CEntity* trees = frame->GetTreeLibraryPanes().front().pane;
    ASSERT_NE(trees, nullptr);
    std::vector<std::wstring> captions;
    std::vector<Rgb> colours;
    ReadBack(trees->GetMainDialog().Thumbnails(), captions, colours);
    EXPECT_EQ(captions, (std::vector<std::wstring>{L"Birch", L"Oak", L"Palm", L"Pine", L"Shrub", L"Box Hedge"}));
    // The middle of each picture: the crowns, the palm's trunk, the hedge's leaves.
    EXPECT_TRUE(colours == (std::vector<Rgb>{{120, 190, 60}, {64, 192, 0}, {140, 100, 60}, {30, 100, 40}, {0, 192, 64},
                                             {50, 120, 30}}));
}

namespace placement {

void Pump(int frames = 0) { InProcessEditor::Pump(frames); }
bool PumpUntil(const std::function<bool()>& condition) { return InProcessEditor::PumpUntil(condition); }

// Shows the palette pane, scrolls item `position` into it and clicks its picture.
void ClickItem(const wchar_t* caption, std::size_t position) {
    CMainFrame* frame = InProcessEditor::Frame();
    auto* dialog = dynamic_cast<CPaletteDlg*>(frame->GetToolDialog(caption));
    ASSERT_NE(dialog, nullptr);
    frame->ShowPane(frame->FindPaneByCaption(caption), true);
    ASSERT_TRUE(PumpUntil([&] { return dialog->IsShownOnScreen() && dialog->GetClientSize().y > 40; }));
    ASSERT_LT(position, dialog->Widgets().size());
    wxWindow* picture = dialog->Widgets()[position].picture;
    ASSERT_NE(picture, nullptr);
    const auto inside = [&] {
        const wxRect rect = picture->GetRect();
        return rect.y >= 0 && rect.GetBottom() < dialog->GetClientSize().y;
    };
    for (int step = 0; step < 200 && !inside(); ++step) {
        dialog->ScrollThumbnails(picture->GetRect().y < 0 ? ScrollCode::LineUp : ScrollCode::LineDown, 0);
        Pump();
    }
    ASSERT_TRUE(inside());
    wxGetTopLevelParent(dialog)->Raise();
    dialog->Raise();
    Pump(1);
    const wxSize size = picture->GetSize();
    wxUIActionSimulator input;
    input.MouseMove(dialog->ClientToScreen(picture->GetPosition() + wxPoint(size.x / 2, size.y / 2)));
    Pump();
    input.MouseClick();
}
// The camera 120 above and 120 behind `at`, looking down on it at 45 degrees.
void LookAt(zeGame* game, const Zelta::Vec3& at) {
    Zelta::zeICamera* camera = game->GetEditorCamera();
    ASSERT_NE(camera, nullptr);
    Zelta::Camera::zeCameraManager::GetInstance()->SetCurrentCamera(camera);
    camera->SetPosition(at.x, at.y + 120.0f, at.z - 120.0f);
    const Zelta::Vec3 down(0, std::numbers::pi_v<float> / 4, 0);
    camera->SetRotation(&down);
    Pump(3);
}
// The view's back buffer after a few frames, some time apart so that each is drawn; saved as
// `picture` when one is named.
std::vector<std::uint32_t> View(const std::string& picture = {}) {
    for (int i = 0; i < 6; ++i) {
        Pump(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    CZeltaDesignerView* view = InProcessEditor::Frame()->GetView();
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
        std::filesystem::create_directories(editor_test::OutputFolder());
        sys::gfx::TextureLoader::SaveSurfaceToFile(editor_test::OutputFolder() / picture,
                                                   sys::gfx::ImageFileFormat::Png, back);
    }
    std::vector<std::uint32_t> pixels = sys::gfx::testing::ReadSurfacePixels(device, back);
    back->Release();
    return pixels;
}
// How many pixels differ clearly between two pictures of the view.
int Changed(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    if (a.empty() || a.size() != b.size()) return -1;
    int changed = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        int d = 0;
        for (int shift : {0, 8, 16}) d += std::abs(static_cast<int>((a[i] >> shift) & 0xff) - static_cast<int>((b[i] >> shift) & 0xff));
        if (d > 48) ++changed;
    }
    return changed;
}
// The pixels the items' objects cover: the view with them, then without.
int Covered(const std::vector<Zelta::SceneItem*>& items, const std::string& picture) {
    const std::vector<std::uint32_t> shown = View(picture);
    for (Zelta::SceneItem* item : items)
        if (item->m_Objects && item->m_Objects->m_Instance) item->m_Objects->m_Instance->SetVisible(0);
    const std::vector<std::uint32_t> hidden = View();
    for (Zelta::SceneItem* item : items)
        if (item->m_Objects && item->m_Objects->m_Instance) item->m_Objects->m_Instance->SetVisible(1);
    return Changed(shown, hidden);
}

// Shows the library pane of that name and clicks item `position`'s picture.
void ClickLibraryItem(const wchar_t* name, std::size_t position) {
    CMainFrame* frame = InProcessEditor::Frame();
    CEntity* pane = nullptr;
    for (const auto& entry : frame->GetLibraryPanes())
        if (entry.name == name) pane = entry.pane;
    ASSERT_NE(pane, nullptr) << wxString(name);
    frame->ShowPane(pane, true);
    CEntityDlg& dialog = pane->GetMainDialog();
    ASSERT_TRUE(PumpUntil([&] { return dialog.IsShownOnScreen() && dialog.GetClientSize().y > 40; }));
    ASSERT_LT(position, dialog.Widgets().size());
    wxWindow* picture = dialog.Widgets()[position].picture;
    ASSERT_NE(picture, nullptr);
    // A floating pane's own frame may lie under the main frame once the view had a click.
    wxGetTopLevelParent(pane)->Raise();
    pane->Raise();
    Pump(1);
    const wxSize size = picture->GetSize();
    wxUIActionSimulator input;
    input.MouseMove(picture->GetParent()->ClientToScreen(picture->GetPosition() + wxPoint(size.x / 2, size.y / 2)));
    Pump();
    input.MouseClick();
}
}  // namespace placement

// The default path's last node chosen and a plain section laid after its arch, a click on path
// item 8 lays a section whose node carries its two benches, followed by a plain section; a click on
// the first station dresses the node before them. The benches are seen in the view: hiding their
// objects changes the picture there.
TEST_F(CataloguePalettesApp, PaletteClicksLayBenchesAndAStation) {
    using namespace placement;
    auto* game = dynamic_cast<zeGame*>(Zelta::Zelta::GetInstance()->FindProcess(L"Game Instance"));
    ASSERT_NE(game, nullptr);
    auto inspect = std::make_unique<zeGameInspector>(*game);
    g_Sink.Clear();
    Zelta::g_Options.antialias = 0;
    ASSERT_EQ(inspect->Coasters().size(), 1u) << "the default scene holds one path";
    zeGame::zeCoaster* path = inspect->Coasters()[0];
    ASSERT_EQ(path->m_Settings.m_TrackStyle, -1);
    ASSERT_GE(path->m_TrackPieceList.size(), 1u);
    inspect->CurrentCoaster() = 0;
    // The default path's first node carries the first path structure; path objects need a plain
    // section between them, which "Build" lays.
    ASSERT_EQ(path->m_TrackPieceList.front()->m_AttachedItems.size(), 1u);
    EXPECT_EQ(path->m_TrackPieceList.front()->m_AttachedItems[0]->m_Name.rfind(L"Arch #", 0), 0u);
    game->SelectTrackPiece(path->m_TrackPieceList.back(), 1, 1);
    Pump(2);
    const std::size_t built = path->m_TrackPieceList.size();
    ASSERT_NO_FATAL_FAILURE(ClickItem(L"Path Library", 14));
    ASSERT_TRUE(PumpUntil([&] { return path->m_TrackPieceList.size() == built + 1; }));
    inspect->PendingCoaster() = -1;
    Pump(2);
    const std::size_t pieces = path->m_TrackPieceList.size();

    ASSERT_NO_FATAL_FAILURE(ClickItem(L"Path Library", 8));
    ASSERT_TRUE(PumpUntil([&] { return path->m_TrackPieceList.size() == pieces + 2; }))
        << path->m_TrackPieceList.size() - pieces << " sections laid";
    Pump(2);
    zeGame::zeTrackPiece* benches = path->m_TrackPieceList[pieces];
    ASSERT_EQ(benches->m_AttachedItems.size(), 2u);
    EXPECT_EQ(benches->m_AttachedItems[0]->m_Name.rfind(L"Bench Left #", 0), 0u);
    EXPECT_EQ(benches->m_AttachedItems[1]->m_Name.rfind(L"Bench Right #", 0), 0u);
    EXPECT_EQ(benches->m_Hidden, 1) << "the benches' section shows no path of its own";
    EXPECT_EQ(benches->m_StationIndex, 8);
    EXPECT_EQ(benches->m_AttachmentKind, 1);
    zeGame::zeTrackPiece* end = path->m_TrackPieceList.back();
    EXPECT_TRUE(end->m_AttachedItems.empty()) << "item 14 lays a plain section";
    EXPECT_EQ(end->m_MarkerState, 1);
    EXPECT_EQ(inspect->PendingCoaster(), -2);
    for (Zelta::SceneItem* item : benches->m_AttachedItems) {
        ASSERT_NE(item->m_Objects, nullptr);
        EXPECT_NE(item->m_Objects->m_Instance, nullptr);
        // A path's objects cast no shadows.
        auto* mesh = dynamic_cast<Zelta::Mesh::zeIMesh*>(item->m_Objects->m_Entity);
        ASSERT_NE(mesh, nullptr);
        ASSERT_GT(mesh->GetMeshGroupCount(), 0);
        auto* group = dynamic_cast<Zelta::Mesh::zeIStaticGroup*>(mesh->GetMeshGroup(0));
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->GetShadows(), 0);
    }
    ASSERT_NO_FATAL_FAILURE(LookAt(game, benches->m_AttachedItems[0]->m_Position));
    EXPECT_GT(Covered(benches->m_AttachedItems, "PaletteBenches.png"), 20);

    // The path's end follows the cursor until a click in the view lays it; the station goes on
    // the node the path had before, at the benches' section's start.
    inspect->PendingCoaster() = -1;
    zeGame::zeTrackPiece* node = path->m_TrackPieceList[pieces - 1];
    ASSERT_TRUE(node->m_AttachedItems.empty());
    // The default path lies beyond the game level's hill, where the terrain has no height and a
    // station would stand at 0, far under the path: the path is moved so the node is over the hill.
    const Zelta::Vec3 overHill(20.0f, 150.0f, -30.0f);
    const float ground = game->TerrainHeightAt(overHill);
    ASSERT_GT(ground, 1.0f) << "the hill's height";
    const std::int32_t state = path->m_MarkerState;
    path->m_MarkerState = 1;  // the path selected as a whole
    game->MoveCoaster(0, MarkerPosition(path->m_StartMarkers[zeGame::kMarkerNormal]) + overHill -
                             MarkerPosition(node->m_Markers[zeGame::kMarkerNormal]));
    path->m_MarkerState = state;
    Pump(2);
    ASSERT_NEAR(MarkerPosition(node->m_Markers[zeGame::kMarkerNormal]).x, overHill.x, 0.05f);
    ASSERT_NEAR(MarkerPosition(node->m_Markers[zeGame::kMarkerNormal]).z, overHill.z, 0.05f);
    game->SelectTrackPiece(node, 1, 1);
    ASSERT_NO_FATAL_FAILURE(ClickItem(L"Station", 0));
    ASSERT_TRUE(PumpUntil([&] { return !node->m_AttachedItems.empty(); }));
    Pump(2);
    EXPECT_EQ(node->m_AttachedItems.size(), 1u) << "the roof is the platform's child";
    EXPECT_EQ(node->m_AttachedItems[0]->m_Name.rfind(L"Station Platform #", 0), 0u);
    EXPECT_EQ(node->m_StationIndex, 0);
    EXPECT_EQ(node->m_AttachmentKind, 0);
    EXPECT_EQ(node->m_Accelerator.m_Enabled, 1);
    EXPECT_EQ(node->m_Brake.m_Enabled, 1);
    for (Zelta::SceneItem* item : node->m_AttachedItems) {
        ASSERT_NE(item->m_Objects, nullptr);
        ASSERT_NE(item->m_Objects->m_Instance, nullptr);
        EXPECT_EQ(item->m_Objects->m_Instance->GetChildInstanceCount(), 1) << "the roof";
    }
    // The platform stands on the hill under the node; it is seen there.
    EXPECT_NEAR(node->m_AttachedItems[0]->m_Position.y, ground + 1.0f, 0.05f);
    ASSERT_NO_FATAL_FAILURE(LookAt(game, node->m_AttachedItems[0]->m_Position));
    EXPECT_GT(Covered(node->m_AttachedItems, "PaletteStation.png"), 20);
    EXPECT_TRUE(g_Sink.messages.empty()) << wxString(g_Sink.messages.empty() ? L"" : g_Sink.messages[0].text);
}

// A click on the bench in the Architectural Library 1 pane leaves it pending; moved over the view it
// stands on the ground under the pointer, a click there drops it, and the view shows it.
TEST_F(CataloguePalettesApp, ALibraryBenchDropsOnTheGroundUnderThePointer) {
    using namespace placement;
    auto* game = dynamic_cast<zeGame*>(Zelta::Zelta::GetInstance()->FindProcess(L"Game Instance"));
    ASSERT_NE(game, nullptr);
    auto inspect = std::make_unique<zeGameInspector>(*game);
    g_Sink.Clear();
    Zelta::g_Options.antialias = 0;
    Zelta::SceneRecord& scene = *Zelta::g_SceneTable->scenes[Zelta::g_SceneTable->current];
    const std::size_t items = scene.items.size();
    // On the hill's side, clear of the fountain at its top.
    const Zelta::Vec3 top(-60.0f, game->TerrainHeightAt({-60.0f, 0, 0}), 0.0f);
    ASSERT_NO_FATAL_FAILURE(LookAt(game, top));

    ASSERT_NO_FATAL_FAILURE(ClickLibraryItem(L"Architectural Library 1", 0));
    ASSERT_TRUE(PumpUntil([&] { return scene.items.size() == items + 1; })) << "the bench's item";
    Zelta::SceneItem* bench = scene.items.back();
    EXPECT_EQ(bench->m_Name.rfind(L"Bench #", 0), 0u) << wxString(bench->m_Name);
    EXPECT_EQ(inspect->PendingItems(), std::vector<Zelta::SceneItem*>{bench});

    CZeltaDesignerView* view = InProcessEditor::Frame()->GetView();
    const wxSize size = view->GetClientSize();
    wxUIActionSimulator input;
    input.MouseMove(view->ClientToScreen(wxPoint(size.x / 2, size.y / 2)));
    ASSERT_TRUE(PumpUntil([] { return Zelta::g_MouseOverView == 1; }));
    Pump(4);
    Zelta::Vec3 ground;
    ASSERT_TRUE(game->ScreenToGround(ground, 0.5f, 0.5f)) << "the hill under the view's centre";
    EXPECT_NEAR(ground.x, top.x, 2.0f);
    EXPECT_NEAR(ground.z, top.z, 8.0f);
    const Zelta::Vec3 following = bench->m_Objects->m_Instance->GetPosition();
    EXPECT_NEAR(following.x, ground.x, 0.5f);
    EXPECT_NEAR(following.y, ground.y, 0.5f);
    EXPECT_NEAR(following.z, ground.z, 0.5f);
    input.MouseDown();
    Pump(3);
    input.MouseUp();
    ASSERT_TRUE(PumpUntil([&] { return inspect->PendingItems().empty(); })) << "dropped";
    Pump(2);
    EXPECT_EQ(scene.items.size(), items + 1) << "an architectural item is placed once";
    const Zelta::Vec3 dropped = bench->m_Position;
    EXPECT_NEAR(dropped.x, ground.x, 0.5f);
    EXPECT_NEAR(dropped.y, ground.y, 0.5f);
    EXPECT_NEAR(dropped.z, ground.z, 0.5f);
    input.MouseMove(view->ClientToScreen(wxPoint(size.x / 2 + 80, size.y / 2)));
    Pump(4);
    EXPECT_EQ(bench->m_Objects->m_Instance->GetPosition(), dropped) << "no longer following";
    EXPECT_GT(Covered({bench}, "LibraryBench.png"), 20);
    EXPECT_TRUE(g_Sink.messages.empty()) << wxString(g_Sink.messages.empty() ? L"" : g_Sink.messages[0].text);
}

namespace placement {
// The centre-line step of the path's segment splines nearest to `at` across the ground, and how far.
const Zelta::Spline::zeSplineStep* NearestPathStep(zeGame::zeCoaster* path, const Zelta::Vec3& at, float& distance) {
    const Zelta::Spline::zeSplineStep* best = nullptr;
    distance = 1e9f;
    for (zeGame::zeTrackPiece* piece : path->m_TrackPieceList) {
        Zelta::Spline::zeISpline* spline = piece ? piece->m_SegmentSpline : nullptr;
        for (std::int32_t n = 0; spline && n < spline->GetNodeCount(); ++n)
            if (Zelta::Spline::zeISplineNode* node = spline->GetNode(n))
                for (std::int32_t k = 0; k < node->GetStepCount(); ++k) {
                    const Zelta::Spline::zeSplineStep* step = node->GetStep(k);
                    const float d = step ? std::hypot(step->position.x - at.x, step->position.z - at.z) : 1e9f;
                    if (d < distance) {
                        distance = d;
                        best = step;
                    }
                }
    }
    return best;
}
// The middle of the path's last section, where its segment spline has steps.
std::optional<Zelta::Vec3> LastSectionMiddle(zeGame::zeCoaster* path) {
    zeGame::zeTrackPiece* last = path->m_TrackPieceList.empty() ? nullptr : path->m_TrackPieceList.back();
    Zelta::Spline::zeISplineNode* node = last && last->m_SegmentSpline ? last->m_SegmentSpline->GetNode(0) : nullptr;
    if (!node || node->GetStepCount() < 10) return std::nullopt;
    return node->GetStep(node->GetStepCount() / 2)->position;
}
// Moves the whole path so that the middle of its last section lies over the hill, a little above
// the ground there; where that middle is then.
std::optional<Zelta::Vec3> LastSectionOverTheHill(zeGame* game, zeGame::zeCoaster* path) {
    const std::optional<Zelta::Vec3> before = LastSectionMiddle(path);
    if (!before) return std::nullopt;
    const Zelta::Vec3 middle = *before;
    const Zelta::Vec3 overHill(20.0f, game->TerrainHeightAt({20.0f, 0.0f, -30.0f}) + 2.0f, -30.0f);
    const std::int32_t state = path->m_MarkerState;
    path->m_MarkerState = 1;
    game->MoveCoaster(0, MarkerPosition(path->m_StartMarkers[zeGame::kMarkerNormal]) + overHill - middle);
    path->m_MarkerState = state;
    Pump(3);
    return LastSectionMiddle(path);
}
}  // namespace placement

// A second bench, moved over the path's surface with Ctrl held, stands beside its edge facing it:
// half the surface's width and half the bench's depth from the path's middle line. A click drops
// it there and the view shows it.
TEST_F(CataloguePalettesApp, ACtrlHeldLibraryBenchSitsOnThePathsEdge) {
    using namespace placement;
    auto* game = dynamic_cast<zeGame*>(Zelta::Zelta::GetInstance()->FindProcess(L"Game Instance"));
    ASSERT_NE(game, nullptr);
    auto inspect = std::make_unique<zeGameInspector>(*game);
    g_Sink.Clear();
    Zelta::g_Options.antialias = 0;
    ASSERT_FALSE(inspect->Coasters().empty());
    zeGame::zeCoaster* path = inspect->Coasters()[0];
    ASSERT_EQ(path->m_Settings.m_TrackStyle, -1);
    const std::optional<Zelta::Vec3> middle = LastSectionOverTheHill(game, path);
    ASSERT_TRUE(middle.has_value());
    ASSERT_GT(game->TerrainHeightAt(*middle), 1.0f) << "the hill under the section";
    zeGame::zeTrackPiece* section = path->m_TrackPieceList.back();
    ASSERT_FALSE(section->m_Loft.m_LoftDescs.empty());
    const float surface = section->m_Loft.m_LoftDescs[0]->m_Width;
    ASSERT_TRUE(section->m_Loft.m_LoftDescs[0]->m_PartFlags & 1) << "a path surface";
    ASSERT_NO_FATAL_FAILURE(LookAt(game, *middle));

    Zelta::SceneRecord& scene = *Zelta::g_SceneTable->scenes[Zelta::g_SceneTable->current];
    const std::size_t items = scene.items.size();
    ASSERT_NO_FATAL_FAILURE(ClickLibraryItem(L"Architectural Library 1", 0));
    ASSERT_TRUE(PumpUntil([&] { return scene.items.size() == items + 1; })) << "the bench's item";
    Zelta::SceneItem* bench = scene.items.back();
    EXPECT_EQ(bench->m_Name.rfind(L"Bench #", 0), 0u) << wxString(bench->m_Name);
    Zelta::zeIInstance* instance = bench->m_Objects->m_Instance;
    ASSERT_NE(instance, nullptr);
    const Zelta::BoundingBox* own = instance->GetGroup(0)->GetElement(0)->GetBoundingBox();
    ASSERT_NE(own, nullptr);
    const Zelta::Vec3* local = instance->GetGroup(0)->GetElement(0)->GetLocalScale();
    const float depth = (own->max.z - own->min.z) * instance->GetScale()->z * (local ? local->z : 1.0f);
    const float beside = (surface + depth) / 2.0f;

    // On the path's surface a little right of its middle line.
    CZeltaDesignerView* view = InProcessEditor::Frame()->GetView();
    const wxSize size = view->GetClientSize();
    wxUIActionSimulator input;
    input.MouseMove(view->ClientToScreen(wxPoint(size.x / 2 + 15, size.y / 2)));
    ASSERT_TRUE(PumpUntil([] { return Zelta::g_MouseOverView == 1; }));
    Pump(4);
    float fromMiddle = 0.0f;
    NearestPathStep(path, instance->GetPosition(), fromMiddle);
    EXPECT_LT(fromMiddle, surface / 2.0f) << "without Ctrl it stands on the path under the pointer";

    view->SetFocus();
    input.KeyDown(WXK_CONTROL);
    ASSERT_TRUE(PumpUntil([&] {
        NearestPathStep(path, instance->GetPosition(), fromMiddle);
        return std::fabs(fromMiddle - beside) < 0.05f;
    })) << fromMiddle << " from the middle line, " << beside << " wanted";
    Pump(2);
    input.MouseDown();
    Pump(3);
    input.MouseUp();
    const bool dropped = PumpUntil([&] { return inspect->PendingItems().empty(); });
    input.KeyUp(WXK_CONTROL);
    Pump(2);
    ASSERT_TRUE(dropped);
    EXPECT_EQ(scene.items.size(), items + 1);

    const Zelta::Vec3 placed = bench->m_Position;
    EXPECT_EQ(instance->GetPosition(), placed);
    const Zelta::Spline::zeSplineStep* step = NearestPathStep(path, placed, fromMiddle);
    ASSERT_NE(step, nullptr);
    EXPECT_NEAR(fromMiddle, beside, 0.05f) << "beside the edge, not across it";
    // Across the path from the step, square to its direction, and facing it.
    Zelta::Vec3 forward(step->forward.x, 0.0f, step->forward.z), across(step->position.x - placed.x, 0.0f,
                                                                           step->position.z - placed.z);
    sys::math::Vec3Normalize(&forward, forward);
    sys::math::Vec3Normalize(&across, across);
    EXPECT_NEAR(Zelta::Vec3Dot(forward, across), 0.0f, 1e-2f);
    const Zelta::Vec3 facing = *instance->GetDirection();
    EXPECT_GT(Zelta::Vec3Dot(Zelta::Vec3(facing.x, 0.0f, facing.z), across), 0.99f);
    EXPECT_NEAR(placed.y, game->TerrainHeightAt(placed), 0.5f) << "on the ground beside the path";
    input.MouseMove(view->ClientToScreen(wxPoint(size.x / 2 - 80, size.y / 2)));
    Pump(4);
    EXPECT_EQ(instance->GetPosition(), placed) << "no longer following";
    EXPECT_GT(Covered({bench}, "LibraryBenchBesideThePath.png"), 20);
    EXPECT_TRUE(g_Sink.messages.empty()) << wxString(g_Sink.messages.empty() ? L"" : g_Sink.messages[0].text);
}

// "Build" in the path palette lengthens the path by a section whose end follows the pointer; each
// of three clicks in the view lays one more section there. No scene item comes with them, and the
// view shows them. "Snap" is clicked off first: on, the ends would keep to the path grid.
TEST_F(CataloguePalettesApp, BuildThenThreeClicksInTheViewLayThreeSections) {
    using namespace placement;
    ASSERT_TRUE(InProcessEditor::SetSnap(false));
    auto* game = dynamic_cast<zeGame*>(Zelta::Zelta::GetInstance()->FindProcess(L"Game Instance"));
    ASSERT_NE(game, nullptr);
    auto inspect = std::make_unique<zeGameInspector>(*game);
    g_Sink.Clear();
    Zelta::g_Options.antialias = 0;
    ASSERT_FALSE(inspect->Coasters().empty());
    zeGame::zeCoaster* path = inspect->Coasters()[0];
    ASSERT_TRUE(LastSectionOverTheHill(game, path).has_value());
    const Zelta::Vec3 end = MarkerPosition(path->m_TrackPieceList.back()->m_Markers[zeGame::kMarkerNormal]);
    ASSERT_NO_FATAL_FAILURE(LookAt(game, end));
    inspect->CurrentCoaster() = 0;
    game->SelectTrackPiece(path->m_TrackPieceList.back(), 1, 1);
    Pump(2);
    Zelta::SceneRecord& scene = *Zelta::g_SceneTable->scenes[Zelta::g_SceneTable->current];
    const std::size_t items = scene.items.size();
    const std::size_t pieces = path->m_TrackPieceList.size();

    ASSERT_NO_FATAL_FAILURE(ClickItem(L"Path Library", 14));
    ASSERT_TRUE(PumpUntil([&] { return path->m_TrackPieceList.size() == pieces + 1; })) << "Build's section";
    EXPECT_EQ(inspect->PendingCoaster(), -2) << "its end follows the pointer";
    CZeltaDesignerView* view = InProcessEditor::Frame()->GetView();
    const wxSize size = view->GetClientSize();
    wxUIActionSimulator input;
    input.MouseMove(view->ClientToScreen(wxPoint(size.x / 2, size.y / 3)));
    ASSERT_TRUE(PumpUntil([] { return Zelta::g_MouseOverView == 1; }));
    Pump(4);
    for (std::size_t click = 1; click <= 3; ++click) {
        SCOPED_TRACE(click);
        input.MouseDown();
        Pump(3);
        input.MouseUp();
        ASSERT_TRUE(PumpUntil([&] { return path->m_TrackPieceList.size() == pieces + 1 + click; }));
        Pump(4);
        EXPECT_EQ(inspect->PendingCoaster(), -2) << "laying goes on";
    }
    Pump(3);
    EXPECT_EQ(path->m_TrackPieceList.size(), pieces + 4) << "Build's section and three more";
    EXPECT_EQ(scene.items.size(), items) << "plain sections bring no scene items";
    // The laid nodes stand apart, each on the ground or above it.
    std::vector<Zelta::Vec3> nodes;
    for (std::size_t k = pieces; k < path->m_TrackPieceList.size(); ++k)
        nodes.push_back(MarkerPosition(path->m_TrackPieceList[k]->m_Markers[zeGame::kMarkerNormal]));
    for (std::size_t k = 1; k + 1 < nodes.size(); ++k) {
        EXPECT_GT(sys::math::Vec3Length(nodes[k] - nodes[k - 1]), 1.0f) << k;
        EXPECT_GT(nodes[k].y, game->TerrainHeightAt(nodes[k]) - 0.5f) << k;
    }
    inspect->PendingCoaster() = -1;
    game->SelectTrackPiece(nullptr, 1, 0);
    Pump(3);
    // The new sections are seen: hiding their lofts changes the view.
    const std::vector<std::uint32_t> shown = View("PathBuildSections.png");
    for (std::size_t k = pieces; k < path->m_TrackPieceList.size(); ++k)
        if (Zelta::zeIInstance* loftInstance = path->m_TrackPieceList[k]->m_MeshInstance) loftInstance->SetVisible(0);
    const std::vector<std::uint32_t> hidden = View();
    for (std::size_t k = pieces; k < path->m_TrackPieceList.size(); ++k)
        if (Zelta::zeIInstance* loftInstance = path->m_TrackPieceList[k]->m_MeshInstance) loftInstance->SetVisible(1);
    EXPECT_GT(Changed(shown, hidden), 20);
    EXPECT_TRUE(g_Sink.messages.empty()) << wxString(g_Sink.messages.empty() ? L"" : g_Sink.messages[0].text);
}

}  // namespace
