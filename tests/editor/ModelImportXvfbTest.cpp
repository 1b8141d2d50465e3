// File › Import on the real main frame of an editor started in process, on the default scene:
// the dialogs answered by script, the file through the recording error sink, Collada files and
// their textures written by the test. The view is read back from the screen and saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <vector>

#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/uiaction.h>

#include "editor/FileDialogs.h"
#include "editor/ImportCommands.h"
#include "editor/ZeltaDesignerView.h"
#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Instance.h"
#include "engine/core/Zelta.h"
#include "engine/framework/EditorOptions.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/physics/PhysicsManager.h"
#include "engine/project/InstanceObjects.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneTable.h"
#include "game/core/Game.h"
#include "sys/os/KnownFolders.h"
#include "tests/editor/EditorAppHarness.h"
#include "tests/game/GameFixture.h"
#include "tests/sys/gfx/ColladaFixture.h"

namespace {

using editor_test::InProcessEditor;
using editor_test::OutputFolder;

sys::os::RecordingErrorSink g_Sink;

class ModelImportXvfb : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(InProcessEditor::StartSaying("test_model_import_app", g_Sink));
        Zelta::g_Options.antialias = 0;  // no HDR pass: the textures' colours reach the screen as drawn
        InProcessEditor::Pump(3);
    }
    static void TearDownTestSuite() { InProcessEditor::Stop(); }
    void SetUp() override {
        if (!InProcessEditor::Running()) GTEST_SKIP() << "the editor did not start";
        g_Sink.Clear();
        dialogs::s_Script = [](wxDialog&) { return wxID_OK; };
    }
    void TearDown() override {
        dialogs::s_Script = nullptr;
        EXPECT_TRUE(g_Sink.unscripted.empty());
    }
    static bool Command(int id) {
        CMainFrame* frame = InProcessEditor::Frame();
        return frame->applicationCommand && frame->applicationCommand(id);
    }
    static Zelta::SceneRecord& Scene() { return *Zelta::g_SceneTable->scenes[Zelta::g_SceneTable->current]; }
    static std::wstring Offer(const std::string& name, const std::string& content) {
        const auto path = InProcessEditor::Home() / "documents" / name;
        std::ofstream(path, std::ios::binary) << content;
        g_Sink.fileAnswers = {path.wstring()};
        return path.wstring();
    }
    // A texture of one colour beside the offered files.
    static void WriteColour(const std::string& name, unsigned char r, unsigned char g, unsigned char b) {
        wxImage image(8, 8);
        image.SetRGB(wxRect(0, 0, 8, 8), r, g, b);
        ASSERT_TRUE(image.SaveFile((InProcessEditor::Home() / "documents" / name).string(), wxBITMAP_TYPE_PNG));
    }
    // The editor camera 60 up and 60 back (-z) from `target`, looking down at 45 degrees: the
    // target sits at the view's centre, +x to the right.
    static void LookAt(const Zelta::Vec3& target) {
        zeGame* game = Game();
        ASSERT_NE(game, nullptr);
        Zelta::zeICamera* camera = game->GetEditorCamera();
        ASSERT_NE(camera, nullptr);
        Zelta::Camera::zeCameraManager::GetInstance()->SetCurrentCamera(camera);
        camera->SetPosition(target.x, target.y + 60.0f, target.z - 60.0f);
        const Zelta::Vec3 down(0, std::numbers::pi_v<float> / 4, 0);
        camera->SetRotation(&down);
    }
    static zeGame* Game() { return dynamic_cast<zeGame*>(Zelta::Zelta::GetInstance()->FindProcess(L"Game Instance")); }
    static wxImage ReadView() { return editor_test::ReadWindow(InProcessEditor::Frame()->GetView()); }
    static void Save(const wxImage& image, const char* name) {
        std::filesystem::create_directories(OutputFolder());
        EXPECT_TRUE(image.SaveFile((OutputFolder() / name).string(), wxBITMAP_TYPE_PNG));
    }
};

// The pixels of one pure colour channel (0 red, 2 blue) well above the other two: their count and
// mean column and row.
struct ColourSpot {
    int count = 0;
    double column = 0, row = 0;
};
ColourSpot FindColour(const wxImage& image, int channel) {
    ColourSpot spot;
    const unsigned char* rgb = image.GetData();
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            const unsigned char* p = rgb + 3 * (static_cast<std::size_t>(y) * image.GetWidth() + x);
            const int c = p[channel], o1 = p[(channel + 1) % 3], o2 = p[(channel + 2) % 3];
            if (c > 80 && c > 3 * o1 && c > 3 * o2) {
                ++spot.count;
                spot.column += x;
                spot.row += y;
            }
        }
    if (spot.count) {
        spot.column /= spot.count;
        spot.row /= spot.count;
    }
    return spot;
}

// A 16 x 16 square upright in the file (x across, z up), both windings so that it shows from
// either side, its node `offset` units along x and `height` up.
test_collada::Mesh Square(const std::string& node, float offset, float height, const std::string& texture) {
    test_collada::Mesh mesh(node, {-8, 0, -8, 8, 0, -8, 8, 0, 8,  -8, 0, -8, 8,  0, 8, -8, 0, 8,
                                   -8, 0, -8, 8, 0, 8,  8, 0, -8, -8, 0, -8, -8, 0, 8, 8,  0, 8},
                            texture);
    mesh.matrix = "1 0 0 " + std::to_string(offset) + " 0 1 0 0 0 0 1 " + std::to_string(height) + " 0 0 0 1";
    return mesh;
}

std::string TwoMeshes() {
    return test_collada::Document(
        {{"RedBox", test_collada::Triangle(0, 0, 0)}, {"BlueBox", test_collada::Triangle(5, 0, 0)}});
}

TEST_F(ModelImportXvfb, TheLogIsOpenedAtStartUp) {
    std::ifstream in(sys::os::SettingsFolder() / "assimp_log.txt");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("this is my info-call"), std::string::npos);
    EXPECT_NE(text.find("App fired!"), std::string::npos);
}

// A red and a blue square, each with its own texture: two placed items where their nodes put them,
// which then follow the simulated pointer over the view and drop with a click on the ground under
// it, where the view shows them.
TEST_F(ModelImportXvfb, CustomSceneryIsPlacedAndATrainPartIsNot) {
    ASSERT_TRUE(Zelta::g_SceneTable);
    const std::int32_t descs = Scene().GetMeshDescCount(), items = Scene().GetItemCount();
    InProcessEditor::App()->GetImportCommands()->m_Options.bytes = {0, 1, 0, 0, 0, 0, 0};
    WriteColour("red.png", 255, 0, 0);
    WriteColour("blue.png", 0, 0, 255);
    ASSERT_NE(Game(), nullptr);
    const float height = std::round(Game()->TerrainHeightAt({0, 0, 0})) + 20.0f;  // written exactly
    Offer("two.dae", test_collada::Document(
                         {Square("RedBox", -12, height, "red.png"), Square("BlueBox", 12, height, "blue.png")}));
    // The view looks at the hill's top, the pointer away from the view while the file comes in.
    const Zelta::Vec3 top(0.0f, Game()->TerrainHeightAt({0, 0, 0}), 0.0f);
    LookAt(top);
    CZeltaDesignerView* view = InProcessEditor::Frame()->GetView();
    wxUIActionSimulator input;
    input.MouseMove(view->ClientToScreen(wxPoint(-40, -40)));
    ASSERT_TRUE(InProcessEditor::PumpUntil([] { return Zelta::g_MouseOverView == 0; }));
    ASSERT_TRUE(Command(ImportCommands::kScenery));
    EXPECT_TRUE(g_Sink.messages.empty()) << ::testing::PrintToString(g_Sink.Texts());
    ASSERT_EQ(Scene().GetMeshDescCount(), descs + 2);
    ASSERT_EQ(Scene().GetItemCount(), items + 2);
    for (std::int32_t i = items; i < items + 2; ++i) {
        const Zelta::SceneItem& item = *Scene().items[static_cast<std::size_t>(i)];
        EXPECT_EQ(item.m_Kind, Zelta::SceneItem::kPlaced);
        EXPECT_EQ(item.Selected(), 1);
        ASSERT_TRUE(item.m_Objects);
        EXPECT_NE(item.m_Objects->m_Instance, nullptr) << "item " << i;
    }
    // Placed where their nodes are, before any frame moves them.
    const std::vector<Zelta::SceneItem*> added(Scene().items.begin() + items, Scene().items.end());
    EXPECT_EQ(added[0]->m_Position.x, -12.0f);
    EXPECT_EQ(added[1]->m_Position.x, 12.0f);
    EXPECT_EQ(added[0]->m_Position.y, height) << "the file's z is up";
    // The new items are the game's pending placement, their instances out of picking.
    zeGameInspector inspect(*Game());
    EXPECT_EQ(inspect.PendingItems(), added);
    for (Zelta::SceneItem* item : added) EXPECT_EQ(item->m_Objects->m_Instance->GetMode(), 1);

    // They follow the pointer over the view onto the ground under it; a click drops them there.
    const wxSize size = view->GetClientSize();
    input.MouseMove(view->ClientToScreen(wxPoint(size.x / 2, size.y / 2)));
    ASSERT_TRUE(InProcessEditor::PumpUntil([] { return Zelta::g_MouseOverView == 1; }));
    InProcessEditor::Pump(4);
    for (Zelta::SceneItem* item : added) {
        const Zelta::Vec3 at = item->m_Objects->m_Instance->GetPosition();
        EXPECT_NEAR(at.x, top.x, 2.0f);
        EXPECT_NEAR(at.z, top.z, 8.0f);
        EXPECT_NEAR(at.y, Game()->TerrainHeightAt(at), 0.5f) << "on the ground under the pointer";
    }
    input.MouseDown();
    InProcessEditor::Pump(3);
    input.MouseUp();
    ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return inspect.PendingItems().empty(); })) << "dropped";
    InProcessEditor::Pump(2);
    const Zelta::Vec3 dropped = added[0]->m_Position;
    EXPECT_EQ(added[1]->m_Position, dropped) << "both where the pointer put them";
    EXPECT_NEAR(dropped.y, Game()->TerrainHeightAt(dropped), 0.5f);
    // Moving the pointer on moves nothing now.
    input.MouseMove(view->ClientToScreen(wxPoint(size.x / 2 + 60, size.y / 2)));
    InProcessEditor::Pump(4);
    EXPECT_EQ(added[0]->m_Objects->m_Instance->GetPosition(), dropped);

    // The two squares coincide: the view shows one colour at the pointer, and the other once the
    // first is hidden.
    const auto look = [&](const char* picture) {
        InProcessEditor::Pump(4);
        const wxImage image = ReadView();
        EXPECT_TRUE(image.IsOk());
        Save(image, picture);
        return image;
    };
    const auto near = [&](const ColourSpot& spot, const wxImage& image) {
        EXPECT_GT(spot.count, 200);
        EXPECT_NEAR(spot.column, image.GetWidth() / 2.0, image.GetWidth() / 8.0) << "at the pointer";
        EXPECT_LT(spot.row, image.GetHeight() / 2.0 + 4) << "standing on the ground point";
    };
    const wxImage both = look("ModelImportScenery.png");
    const ColourSpot redSpot = FindColour(both, 0), blueSpot = FindColour(both, 2);
    ASSERT_GT(redSpot.count + blueSpot.count, 200);
    const bool redOnTop = redSpot.count > blueSpot.count;
    near(redOnTop ? redSpot : blueSpot, both);
    Zelta::zeIInstance* upper = added[redOnTop ? 0 : 1]->m_Objects->m_Instance;
    upper->SetVisible(0);
    const wxImage other = look("ModelImportSceneryBehind.png");
    upper->SetVisible(1);
    near(FindColour(other, redOnTop ? 2 : 0), other);

    Offer("train.dae", test_collada::Document({{"Car_F0_C2_", test_collada::Triangle(0, 0, 0)},
                                               {"car_wol1_", test_collada::Triangle(3, 0, 0)}}));
    ASSERT_TRUE(Command(ImportCommands::kTrainPart));
    InProcessEditor::Pump(2);
    EXPECT_EQ(Scene().GetItemCount(), items + 2);
    ASSERT_EQ(Scene().GetMeshDescCount(), descs + 4);
    const Zelta::MeshDesc& frame = *Scene().meshDescs[static_cast<std::size_t>(descs + 2)];
    EXPECT_EQ(frame.m_Usage, 1);
    EXPECT_EQ(frame.m_PartList[0]->m_PartType, 1);
    EXPECT_EQ(frame.m_PartList[0]->m_CarNumber, 2);
    EXPECT_EQ(Scene().meshDescs[static_cast<std::size_t>(descs + 3)]->m_PartList[0]->m_PartType, 7);
}

// Read back before and after, on the squares imported above: the view is pixel-equal. Physics and
// the engine's update are paused meanwhile (the view is still drawn), so that what moves in the
// default scene (cars still settling, the dark shapes moving over the hill) holds still.
TEST_F(ModelImportXvfb, ABadFileChangesNothing) {
    ASSERT_TRUE(Zelta::g_SceneTable);
    const std::int32_t descs = Scene().GetMeshDescCount(), items = Scene().GetItemCount();
    ASSERT_NE(Game(), nullptr);
    auto* physics = Zelta::Physics::zePhysicsManager::PeekInstance();
    const int paused = physics ? physics->IsPaused() : 0;
    if (physics) physics->SetPaused(1);
    Zelta::IZelta* root = Zelta::GetZelta();
    root->SetPaused(1);
    LookAt({0, std::round(Game()->TerrainHeightAt({0, 0, 0})) + 20.0f, 0});
    InProcessEditor::Pump(4);
    const wxImage before = ReadView();
    ASSERT_TRUE(before.IsOk());
    std::string huge = TwoMeshes();
    huge.replace(huge.find("count=\"9\""), 9, "count=\"2000000000\"");
    Offer("huge.dae", huge);
    EXPECT_TRUE(Command(ImportCommands::kScenery));
    InProcessEditor::Pump(4);
    const wxImage after = ReadView();
    if (physics) physics->SetPaused(paused);
    root->SetPaused(0);
    ASSERT_TRUE(after.IsOk());
    Save(after, "ModelImportBadFile.png");
    ASSERT_EQ(after.GetSize(), before.GetSize());
    EXPECT_TRUE(
        std::equal(before.GetData(), before.GetData() + 3 * before.GetWidth() * before.GetHeight(), after.GetData()))
        << "the view changed";
    ASSERT_EQ(g_Sink.messages.size(), 1u);
    EXPECT_EQ(g_Sink.messages[0].text,
              L"huge.dae could not be imported: the file declares a count larger than the file");
    EXPECT_EQ(Scene().GetMeshDescCount(), descs);
    EXPECT_EQ(Scene().GetItemCount(), items);
}

}  // namespace
