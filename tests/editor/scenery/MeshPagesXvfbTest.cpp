// The mesh pane's "General" and "Instances" pages on the real main frame in this process (Xvfb),
// over one box in front of the camera: a real click on the up arrow of "Copies" stores one copy
// more; a position typed into the Instances page moves the box out of the view's centre, read
// back from the screen. The pages' "..." buttons import a mesh list and an instance file through
// the file dialog seam, and the new texture's preview shows on the Render page. Pictures of the
// view and the pages are kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <wx/aui/aui.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/spinbutt.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "editor/MainFrame.h"
#include "editor/ZeltaDesignerView.h"
#include "editor/scenery/MeshDlg.h"
#include "editor/scenery/MeshInstancesView.h"
#include "editor/scenery/MeshRenderPresenter.h"
#include "editor/scenery/MeshRenderView.h"
#include "editor/scenery/MeshSourceView.h"
#include "editor/tools/ToolWidgets.h"
#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Instance.h"
#include "engine/core/Zelta.h"
#include "engine/project/InstanceObjects.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "engine/project/SceneTexture.h"
#include "game/bridge/SceneryBuilderTools.h"
#include "game/builder/SceneRecordBuilders.h"
#include "game/builder/ShaderPresetTable.h"
#include "game/core/Game.h"
#include "sys/gfx/DdsCodec.h"
#include "sys/gfx/Image.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/FileIO.h"
#include "sys/os/StartFolder.h"
#include "tests/editor/EditorAppHarness.h"
#include "tests/editor/RealInput.h"

namespace {

using editor_test::InProcessEditor;
using editor_test::OutputFolder;
using Zelta::Vec3;

// Drives the running editor with simulated mouse and keyboard input, then checks the result in the
// scene records, in the engine instances and in pixels read from the screen. The suite starts the
// editor once; the first set-up floats the Mesh pane and places one box, and later tests find that
// box again through static indices. The tests depend on their order: the first needs "Copies"
// still at 1, and the import comes last because it makes another description current. This sink is
// shared by the editor and the tests, and is cleared before each test.
sys::os::RecordingErrorSink g_Sink;

void Pump(int frames = 0) { InProcessEditor::Pump(frames); }
CMainFrame* Frame() { return InProcessEditor::Frame(); }
Zelta::SceneRecord& Scene() { return *Zelta::g_SceneTable->scenes[Zelta::g_SceneTable->current]; }

// The mean of each channel over a square about the image's centre moved by `dx` pixels.
Vec3 CentreColour(const wxImage& image, int dx = 0, int half = 12) {
    Vec3 sum(0, 0, 0);
    int n = 0;
    // Both ranges are half-open, so the default half of 12 covers 24 x 24 = 576 pixels. Nothing is
    // clipped: the square must lie inside the image, so a `dx` of 360 needs a width of at least
    // 744. `half` must be positive, or `n` stays 0 and the mean is meaningless.
    for (int y = image.GetHeight() / 2 - half; y < image.GetHeight() / 2 + half; ++y)
        for (int x = image.GetWidth() / 2 + dx - half; x < image.GetWidth() / 2 + dx + half; ++x, ++n) {
            sum.x += image.GetRed(x, y);
            sum.y += image.GetGreen(x, y);
            sum.z += image.GetBlue(x, y);
        }
    return Vec3(sum.x / n, sum.y / n, sum.z / n);
}

// A 16 x 16 DDS of one colour (B, G, R, A).
bool WriteSolidDds(const std::filesystem::path& path, std::array<std::uint8_t, 4> bgra) {
    sys::gfx::Image image;
    if (!image.Allocate(sys::gfx::ImageKind::Texture2D, sys::gfx::D3DFMT_A8R8G8B8, 16, 16, 1, 1)) return false;
    auto& data = image.levels[0].data;
    // A8R8G8B8 lies in memory as B, G, R, A, so the byte index modulo 4 picks the channel. {0,
    // 255, 0, 255} therefore gives opaque green.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = bgra[i % 4];
    std::vector<std::uint8_t> bytes;
    // The && keeps the order: the file is saved only after the encoder has filled `bytes`, and a
    // failed encode leaves the disk untouched.
    return sys::gfx::DdsCodec::Write(image, bytes) && sys::os::SaveFileAtomic(path, bytes);
}

// A real click at the centre of `window`.
void ClickCentre(wxWindow* window) {
    // The click goes to whatever lies under the pointer on the screen, so the window is raised and
    // a frame pumped first. The position is worked out after that, and the move is pumped before
    // the button goes down. The function does not wait for the click's effect; callers poll for it
    // with PumpUntil.
    wxGetTopLevelParent(window)->Raise();
    InProcessEditor::Pump(1);
    const wxSize size = window->GetClientSize();
    wxUIActionSimulator input;
    input.MouseMove(window->ClientToScreen(wxPoint(size.x / 2, size.y / 2)));
    InProcessEditor::Pump();
    input.MouseClick();
}

// GoogleTest builds a new fixture object for every test, so what must outlast one test is static:
// the placed flag, the indices of the box and the camera's position and direction. The plain
// pointers are looked up again in each SetUp.
class MeshPagesApp : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InProcessEditor::FillsTheScreen() = true;  // its clicks are placed for the whole screen
        ASSERT_TRUE(InProcessEditor::StartSaying("test_mesh_pages_app", g_Sink));
    }
    static void TearDownTestSuite() { InProcessEditor::Stop(); }
    void SetUp() override {
        // An editor or game that did not start skips the test, while a missing Mesh pane or dialog
        // in a running editor fails it.
        if (!InProcessEditor::Running()) GTEST_SKIP() << "the editor did not start";
        game = dynamic_cast<zeGame*>(Zelta::Zelta::GetInstance()->FindProcess(L"Game Instance"));
        if (!game || !Zelta::g_SceneTable) GTEST_SKIP() << "the game did not start";
        pane = dynamic_cast<CDockablePane*>(Frame()->FindPaneByCaption(L"Mesh"));
        ASSERT_NE(pane, nullptr);
        mesh = Frame()->GetMeshDialog();
        ASSERT_NE(mesh, nullptr);
        // Done for the first test that gets this far. A second run would add another "Pages Box"
        // and break the counts the tests expect.
        if (!s_Placed) {
            wxAuiPaneInfo& info = Frame()->GetAuiManager().GetPane(pane);
            info.Float().FloatingPosition(0, 40).FloatingSize(320, 960);
            // Changes to the pane info take effect only with Update(), so it comes before the pane
            // is opened and clicked.
            Frame()->GetAuiManager().Update();
            ASSERT_TRUE(editor_test::OpenPaneByMenu(L"Mesh", mesh));
            PlaceBox();
            s_Placed = true;
        }
        Pump(2);
        // Cleared last, so that messages from start-up and from placing the box do not count in a
        // test's check for an empty sink.
        g_Sink.Clear();
    }

    // "Pages Box" once, 100 units ahead of the camera, selected with its description.
    void PlaceBox() {
        Zelta::SceneRecord& scene = Scene();
        const ShaderPresetTable presets;
        ASSERT_EQ(AddMeshDescription(presets, Zelta::g_SceneTable->current, L"Pages Box", 0, -1, -1, -1,
                                     L"Models\\BoxUnit.stm"),
                  0);
        // The new description is appended, so its index is the new count less one: with one
        // description in the scene it is 0.
        s_Desc = scene.GetMeshDescCount() - 1;
        Zelta::zeICamera* camera = game->GetEditorCamera();
        Zelta::Camera::zeCameraManager::GetInstance()->SetCurrentCamera(camera);
        // A level view from 400 units above the terrain at the origin leaves sky behind the box,
        // the background that the position test compares colours with.
        s_Eye = Vec3(0.0f, game->TerrainHeightAt(Vec3(0, 0, 0)) + 400.0f, 0.0f);
        camera->SetPosition(s_Eye.x, s_Eye.y, s_Eye.z);
        const Vec3 level(0, 0, 0);
        camera->SetRotation(&level);
        Pump(1);
        // Read after a pumped frame with the new rotation. The box and the sideways move are both
        // derived from this direction, so the tests do not assume which way a zero rotation faces.
        s_Ahead = *camera->GetDirection();
        auto* item = new Zelta::SceneItem();
        // The item refers to its description by both index and id, so the two must name the same
        // description.
        item->m_MeshDescIndex = s_Desc;
        item->m_MeshDescId = scene.meshDescs[static_cast<std::size_t>(s_Desc)]->m_Id;
        item->m_Name = L"Pages Box #0";
        // With a direction of (0, 0, 1) the box has the eye's x and y and stands at the eye's z +
        // 100, in the middle of the view.
        item->m_Position = Vec3(s_Eye.x + s_Ahead.x * 100, s_Eye.y + s_Ahead.y * 100, s_Eye.z + s_Ahead.z * 100);
        item->m_Scale = Vec3(20, 20, 20);
        item->m_Kind = 3;
        scene.items.push_back(item);
        s_Item = scene.GetItemCount() - 1;
        // Until now the item is only a record. This call builds the engine objects for the
        // description's items, so it must follow the push_back; 0 means success.
        ASSERT_EQ(Frame()->GetSceneryBuilderTools()->RecreateMeshDescriptionObjects(s_Desc), 0);
        // The pages read the current description and the selected item from the scene, so both are
        // set before the dialogs are refreshed.
        scene.SetCurrentMeshDesc(s_Desc);
        scene.selectedItem = s_Item;
        Frame()->RefreshToolDialogs();
    }
    // Looked up by index on each call, so no reference is kept while the scene's lists grow. The
    // index is -1 until PlaceBox has run.
    Zelta::MeshDesc& Desc() const { return *Scene().meshDescs[static_cast<std::size_t>(s_Desc)]; }
    Zelta::SceneItem& Item() const { return *Scene().items[static_cast<std::size_t>(s_Item)]; }
    void SavePage(const char* name) {
        // The picture is read from the screen, so the pane's window is raised and a frame pumped
        // first, or a window above it would show instead.
        wxGetTopLevelParent(mesh)->Raise();
        Pump(1);
        const wxImage page = editor_test::ReadWindow(mesh);
        ASSERT_TRUE(page.IsOk());
        std::filesystem::create_directories(OutputFolder());
        EXPECT_TRUE(page.SaveFile((OutputFolder() / name).string(), wxBITMAP_TYPE_PNG));
    }

    zeGame* game = nullptr;
    CDockablePane* pane = nullptr;
    CMeshDlg* mesh = nullptr;
    static inline bool s_Placed = false;
    static inline std::int32_t s_Desc = -1, s_Item = -1;
    static inline Vec3 s_Eye{0, 0, 0}, s_Ahead{0, 0, 1};
};

// The General page lists the descriptions with "<Add Mesh>"; a real click on the up arrow of
// "Copies" shows and stores 2; the box is rebuilt and still shows.
TEST_F(MeshPagesApp, AnUpArrowOnCopiesStoresOneMore) {
    ASSERT_TRUE(editor_test::ClickNotebookTab(mesh->GetTab(), kGeneralTab));
    Pump(1);
    auto* general = dynamic_cast<CMeshDlg_Source*>(mesh->GetPage(kGeneralTab));
    ASSERT_NE(general, nullptr);
    CAddEntryCombo* list = general->DescriptionList();
    EXPECT_EQ(list->GetString(list->GetCount() - 1), "<Add Mesh>");
    // "<Add Mesh>" stands after the descriptions, so a list position equals the description's
    // index in the scene.
    EXPECT_EQ(list->GetSelection(), s_Desc);
    wxTextCtrl* copies = general->FieldText(SourceField::Copies);
    wxSpinButton* spin = general->FieldSpin(SourceField::Copies);
    ASSERT_TRUE(copies->IsEnabled());
    EXPECT_EQ(copies->GetValue(), "1");
    ASSERT_EQ(Desc().m_Copies, 1);

    // Both rectangles are in screen coordinates. An arrow outside the page's visible part could
    // not be hit by a real click, and the test would then fail for a reason unrelated to "Copies".
    const wxRect page(general->GetScreenPosition(), general->GetClientSize());
    ASSERT_TRUE(page.Contains(spin->GetScreenRect())) << "the arrows are on the page's visible part";
    ASSERT_TRUE(editor_test::ClickSpinArrow(spin, true));
    // The click arrives through the event loop, so the test polls the stored record until it goes
    // from 1 to 2, and only then looks at the text box.
    ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return Desc().m_Copies == 2; })) << "copies " << Desc().m_Copies;
    Pump(1);
    EXPECT_EQ(copies->GetValue(), "2");
    EXPECT_NE(Item().m_Objects->m_Instance, nullptr) << "rebuilt";
    SavePage("MeshPagesGeneral.png");
    EXPECT_TRUE(g_Sink.messages.empty());
}

// The Instances page lists the box and "<None Selected>"; an X typed into "Position" moves the
// box out of the view's centre, which the view read back shows.
TEST_F(MeshPagesApp, ATypedPositionMovesTheBoxInTheView) {
    ASSERT_TRUE(editor_test::ClickNotebookTab(mesh->GetTab(), kInstancesTab));
    Pump(1);
    auto* instances = dynamic_cast<CMeshDlg_Instance*>(mesh->GetPage(kInstancesTab));
    ASSERT_NE(instances, nullptr);
    CAddEntryCombo* list = instances->InstanceList();
    // The list holds the items of the current description, here the box alone, plus the closing
    // entry. After the import test a different description would be current.
    ASSERT_EQ(list->GetCount(), 2u);
    EXPECT_EQ(list->GetString(0), "Pages Box #0");
    EXPECT_EQ(list->GetString(1), "<None Selected>");
    EXPECT_EQ(list->GetSelection(), 0);
    wxTextCtrl* x = instances->FieldText(InstanceField::X);
    ASSERT_TRUE(x->IsEnabled());
    auto* none = dynamic_cast<wxRadioButton*>(instances->FindWindow(1228));
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->GetValue()) << "the item's trait";

    CZeltaDesignerView* view = Frame()->GetView();
    Frame()->Raise();
    Pump(3);
    const wxImage before = editor_test::ReadWindow(view);
    ASSERT_TRUE(before.IsOk());

    // Sideways, square to the view's direction, 40 units: two box widths, still in the view.
    const Vec3 side(s_Ahead.z, 0, -s_Ahead.x);
    // With a direction of (0, 0, 1), `side` is (1, 0, 0): x grows by 40 and z stays. Other
    // headings change both, which is why both fields are typed.
    const float targetX = Item().m_Position.x + side.x * 40.0f;
    const float targetZ = Item().m_Position.z + side.z * 40.0f;
    wxGetTopLevelParent(mesh)->Raise();
    Pump(1);
    wxUIActionSimulator input;
    for (const auto& [field, value] : {std::pair{InstanceField::X, targetX}, std::pair{InstanceField::Z, targetZ}}) {
        wxTextCtrl* text = instances->FieldText(field);
        text->SetFocus();
        // Selecting the whole text makes the typed number replace the old value instead of being
        // inserted into it.
        text->SelectAll();
        Pump();
        // Whole numbers are typed, so the simulator needs only digits and perhaps a minus sign. No
        // Enter follows, and the focus is still in Z when the record is checked: the page has to
        // take the text as it is typed.
        input.Text(std::to_string(static_cast<int>(std::lround(value))).c_str());
        Pump(1);
    }
    // Compared with the rounded target, since that was typed; the unrounded one can differ by up
    // to 0.5, far beyond the tolerance.
    EXPECT_NEAR(Item().m_Position.x, std::lround(targetX), 1e-3);
    EXPECT_NEAR(Item().m_Position.z, std::lround(targetZ), 1e-3);
    const Vec3 moved = Item().m_Objects->m_Instance->GetPosition();
    EXPECT_NEAR(moved.x, Item().m_Position.x, 1e-3) << "the instance follows";
    EXPECT_NEAR(moved.z, Item().m_Position.z, 1e-3);

    Frame()->Raise();
    Pump(3);
    const wxImage after = editor_test::ReadWindow(view);
    ASSERT_TRUE(after.IsOk());
    std::filesystem::create_directories(OutputFolder());
    EXPECT_TRUE(before.SaveFile((OutputFolder() / "MeshPagesBoxBefore.png").string(), wxBITMAP_TYPE_PNG));
    EXPECT_TRUE(after.SaveFile((OutputFolder() / "MeshPagesBoxMoved.png").string(), wxBITMAP_TYPE_PNG));
    // Sum of the three channel differences, from 0 for equal colours to 765 for black against
    // white. (200, 100, 50) and (190, 105, 50) are 15 apart.
    const auto distance = [](const Vec3& a, const Vec3& b) {
        return std::abs(a.x - b.x) + std::abs(a.y - b.y) + std::abs(a.z - b.z);
    };
    // The box is about 180 pixels wide, so it ends some 90 pixels from the centre and the sample
    // at 360 shows only the background.
    const Vec3 box = CentreColour(before), sky = CentreColour(before, 360);
    // Without this check the next one could pass although no box had been visible at the start.
    ASSERT_GT(distance(box, sky), 60.0f) << "the box stood in the centre";
    EXPECT_LT(distance(CentreColour(after), sky), 10.0f) << "the box left the centre of the view";
    // 20 units span 180 pixels at its distance: 40 units sideways put it 360 pixels to one side.
    const float left = distance(CentreColour(after, -360), box), right = distance(CentreColour(after, 360), box);
    EXPECT_LT(std::min(left, right), 10.0f) << "the box stands beside the centre";
    EXPECT_GT(std::max(left, right), 60.0f) << "on one side only";
    SavePage("MeshPagesInstances.png");
    EXPECT_TRUE(g_Sink.messages.empty());
}

// The General page's "..." brings a mesh list in through the file dialog seam: its object is placed
// and selected, and its texture, new to the scene, gets a preview, which the Render page shows. The
// Instances page's "..." then places a second object of that description from an instance file.
TEST_F(MeshPagesApp, TheImportButtonsBringFilesInThroughTheSeam) {
    const std::filesystem::path folder = InProcessEditor::Home() / "exports";
    // A list names its models and textures by file; they are found in its folder's "Models" and
    // "Textures".
    for (const char* sub : {"Models", "Textures"}) std::filesystem::create_directories(folder / sub);
    // The list below names crate.x, so a stock model is copied under that name. Overwriting lets a
    // file left from an earlier run be replaced instead of raising an error.
    std::filesystem::copy_file(sys::os::StartFolder() / "Models" / "default.x", folder / "Models" / "crate.x",
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(WriteSolidDds(folder / "Textures" / "crate_green.dds", {0, 255, 0, 255}));
    // Behind the camera, out of the other tests' view.
    const Vec3 at(std::round(s_Eye.x - s_Ahead.x * 300), std::round(s_Eye.y), std::round(s_Eye.z - s_Ahead.z * 300));
    const auto text = [](float v) { return std::to_string(static_cast<int>(v)); };
    // The temporary stream is closed at the end of the statement, so the file is complete on disk
    // before the import reads it.
    std::ofstream(folder / "crates.ml") << "Crate crate.x crate_green.dds UNDEFINED " << text(at.x) << " "
                                        << text(at.y) << " " << text(at.z) << " 0 0 0\n";
    std::ofstream(folder / "more.mi") << text(at.x + 10) << " " << text(at.y) << " " << text(at.z)
                                      << " 0 0 0 1 1 1\n";
    Zelta::SceneRecord& scene = Scene();
    // New entries go to the end of the lists, so each old count is also the index of the first new
    // entry: with one description before, the crate gets index 1.
    const std::int32_t descs = scene.GetMeshDescCount(), items = scene.GetItemCount();
    const auto textures = static_cast<std::int32_t>(scene.textures.size());

    ASSERT_TRUE(editor_test::ClickNotebookTab(mesh->GetTab(), kGeneralTab));
    Pump(1);
    auto* general = dynamic_cast<CMeshDlg_Source*>(mesh->GetPage(kGeneralTab));
    ASSERT_NE(general, nullptr);
    auto* importList = dynamic_cast<wxButton*>(general->FindWindow(1858));
    ASSERT_NE(importList, nullptr);
    // Set before the click, because the file request comes while the click is being handled and is
    // answered from here.
    g_Sink.fileAnswers = {(folder / "crates.ml").wstring()};
    ClickCentre(importList);
    ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return scene.GetItemCount() == items + 1; }));
    Pump(1);
    ASSERT_EQ(g_Sink.fileRequests.size(), 1u);
    EXPECT_EQ(g_Sink.fileRequests[0].title, L"Open Mesh List File");
    ASSERT_EQ(scene.GetMeshDescCount(), descs + 1);
    const Zelta::MeshDesc& crate = *scene.meshDescs.back();
    EXPECT_EQ(crate.m_Name, L"Crate");
    EXPECT_EQ(scene.GetCurrentMeshDesc(), descs);
    EXPECT_EQ(general->DescriptionList()->GetSelection(), descs) << "the page shows the new description";
    const Zelta::SceneItem& placed = *scene.items.back();
    // The number is the item count of the whole scene before the import, not one per description:
    // with only the box present the name is "Crate #1".
    EXPECT_EQ(placed.m_Name, L"Crate #" + std::to_wstring(items));
    EXPECT_NEAR(placed.m_Position.x, at.x, 1e-3);
    EXPECT_NEAR(placed.m_Position.z, at.z, 1e-3);
    ASSERT_NE(placed.m_Objects, nullptr);
    EXPECT_NE(placed.m_Objects->m_Instance, nullptr);
    const std::int32_t green = crate.m_RenderPasses[0]->m_Textures[0];
    // An index at or above the old count proves that the texture was appended and not matched to
    // one already there.
    ASSERT_GE(green, textures) << "a texture new to the scene";
    EXPECT_NE(scene.textures[static_cast<std::size_t>(green)]->m_Preview, nullptr)
        << "made as it was added: " << scene.textures[static_cast<std::size_t>(green)]->m_Path;

    ASSERT_TRUE(editor_test::ClickNotebookTab(mesh->GetTab(), kRenderTab));
    Pump(1);
    auto* render = dynamic_cast<CMeshDlg_Render*>(mesh->GetPage(kRenderTab));
    ASSERT_NE(render, nullptr);
    ASSERT_NE(render->GetPreview(0), nullptr);
    wxGetTopLevelParent(mesh)->Raise();
    Pump(1);
    const wxImage page = editor_test::ReadWindow(render);
    ASSERT_TRUE(page.IsOk());
    std::filesystem::create_directories(OutputFolder());
    EXPECT_TRUE(page.SaveFile((OutputFolder() / "MeshPagesImportedRender.png").string(), wxBITMAP_TYPE_PNG));
    // The picture was read from the page window, so the preview's middle is converted to screen
    // coordinates and back into the page's own. The check below keeps the pixel reads inside the
    // image, as a preview scrolled out of sight would give a point outside it.
    const wxPoint centre =
        render->ScreenToClient(render->GetPreview(0)->ClientToScreen(wxPoint(kTexturePreviewSize / 2, kTexturePreviewSize / 2)));
    ASSERT_TRUE(centre.x >= 0 && centre.y >= 0 && centre.x < page.GetWidth() && centre.y < page.GetHeight());
    const int r = page.GetRed(centre.x, centre.y), g = page.GetGreen(centre.x, centre.y), b = page.GetBlue(centre.x, centre.y);
    EXPECT_TRUE(r < 60 && g > 200 && b < 60) << r << " " << g << " " << b;

    ASSERT_TRUE(editor_test::ClickNotebookTab(mesh->GetTab(), kInstancesTab));
    Pump(1);
    auto* instances = dynamic_cast<CMeshDlg_Instance*>(mesh->GetPage(kInstancesTab));
    ASSERT_NE(instances, nullptr);
    auto* importInstances = dynamic_cast<wxButton*>(instances->FindWindow(1835));
    ASSERT_NE(importInstances, nullptr);
    // Assigning replaces the earlier answer, so the mesh list's path cannot be handed out again.
    g_Sink.fileAnswers = {(folder / "more.mi").wstring()};
    ClickCentre(importInstances);
    ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return scene.GetItemCount() == items + 2; }));
    Pump(1);
    // The sink is not cleared between the two imports, so this request is the second one, at index
    // 1.
    ASSERT_EQ(g_Sink.fileRequests.size(), 2u);
    EXPECT_EQ(g_Sink.fileRequests[1].title, L"Open Instance File");
    const Zelta::SceneItem& copy = *scene.items.back();
    // The instance file holds numbers only and names no description. The copy belongs to the
    // current one, which the first import set to the crate.
    EXPECT_EQ(copy.m_MeshDescIndex, descs);
    EXPECT_NEAR(copy.m_Position.x, at.x + 10, 1e-3);
    ASSERT_NE(copy.m_Objects, nullptr);
    EXPECT_NE(copy.m_Objects->m_Instance, nullptr);
    // The scene also holds the box, which is missing here because the list covers only the current
    // description.
    EXPECT_EQ(instances->InstanceList()->GetCount(), 3u) << "two crates and \"<None Selected>\"";
    EXPECT_TRUE(g_Sink.messages.empty());
    EXPECT_TRUE(g_Sink.unscripted.empty());
}

}  // namespace
