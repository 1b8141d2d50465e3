// The Train Library on the real main frame, in this process on the virtual display, with the
// pointer of the X server: the Advanced palette's "Coasters" button opens the Coaster Editor
// palette, its Train Library button the pane of the sample coasters; a click on the steel coaster
// and a click in the view lay the coaster with its train on the ground under the pointer, and the
// view shows both. An item whose file is gone, or holds no car model, lays a coaster without a
// train and says so once. The cases run in order on the one editor.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <wx/image.h>
#include <wx/uiaction.h>

#include "editor/Actions.h"
#include "editor/Entity.h"
#include "editor/EntityDlg.h"
#include "editor/MainFrame.h"
#include "editor/ZeltaDesignerView.h"
#include "engine/core/Element.h"
#include "engine/core/Instance.h"
#include "engine/core/Zelta.h"
#include "engine/framework/EditorOptions.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/project/CoasterSettings.h"
#include "game/core/Game.h"
#include "game/ride/Train.h"
#include "game/ride/TrainPart.h"
#include "game/track/Coaster.h"
#include "game/track/TrackPiece.h"
#include "sys/os/BinaryWriter.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/FileIO.h"
#include "sys/os/Text.h"
#include "tests/editor/EditorAppHarness.h"
#include "tests/editor/RealInput.h"
#include "tests/editor/ViewProbe.h"
#include "tests/game/GameFixture.h"
#include "tools/samplescene/SampleScene.h"

namespace {

namespace fs = std::filesystem;
using editor_test::InProcessEditor;
using Zelta::Vec3;

sys::os::RecordingErrorSink g_Sink;

// The Advanced palette's button of the coaster tools.
constexpr std::int32_t kCoasterTools = 42904;

void Pump(int frames = 0) { InProcessEditor::Pump(frames); }
bool PumpUntil(const std::function<bool()>& condition) { return InProcessEditor::PumpUntil(condition); }

class TrainLibraryApp : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(InProcessEditor::StartSaying("test_editor_train_library", g_Sink));
        // The coaster lands exactly under the pointer: "Snap", on at start, is clicked off.
        Pump(2);
        ASSERT_TRUE(InProcessEditor::SetSnap(false));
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

    // The Train Library pane, opened as a user does: the Advanced palette's coaster tools, then
    // the Coaster Editor palette's Train Library button.
    CEntityDlg& OpenTrainLibrary() {
        CMainFrame* frame = InProcessEditor::Frame();
        CEntity* pane = TrainLibraryPane();
        if (!pane || !pane->GetMainDialog().IsShownOnScreen()) {
            EXPECT_TRUE(editor_test::ClickButton(kCoasterTools, L"Advanced"));
            EXPECT_TRUE(editor_test::WaitFor([&] { return frame->GetToolbar(L"Coaster Editor")->IsShownOnScreen(); }));
            EXPECT_TRUE(editor_test::ClickButton(ToggleCommand(L"library:Train Library"), L"Coaster Editor"));
        }
        CEntityDlg& dialog = TrainLibraryPane()->GetMainDialog();
        EXPECT_TRUE(PumpUntil([&] { return dialog.IsShownOnScreen() && dialog.GetClientSize().y > 40; }));
        return dialog;
    }
    static CEntity* TrainLibraryPane() {
        for (const auto& entry : InProcessEditor::Frame()->GetLibraryPanes())
            if (entry.name == L"Train Library") return entry.pane;
        return nullptr;
    }
    // The System Train Library's item list, which the pane's clicks name.
    static std::vector<Zelta::zeTrainFile>& TrainItems() {
        return InProcessEditor::Frame()->GetLibraryFolders()[0].files;
    }

    // A click on item `position` of the pane; the coaster it makes, following the pointer.
    zeGame::zeCoaster* ClickItem(CEntityDlg& dialog, std::size_t position) {
        const std::size_t before = inspect->Coasters().size();
        EXPECT_LT(position, dialog.Widgets().size());
        if (position >= dialog.Widgets().size()) return nullptr;
        editor_test::ClickPicture(TrainLibraryPane(), dialog.Widgets()[position].picture);
        if (!PumpUntil([&] { return inspect->Coasters().size() == before + 1; })) return nullptr;
        return inspect->Coasters().back();
    }
    // The pointer over the view at (fx, fy) of its size, then a click there; the ground point under
    // it, where the pending coaster's start is laid.
    Vec3 ClickInView(float fx, float fy) {
        editor_test::PointInView(fx, fy);
        Vec3 ground;
        EXPECT_TRUE(game->ScreenToGround(ground, fx, fy)) << "ground under the pointer";
        editor_test::PressAndRelease();
        EXPECT_TRUE(PumpUntil([&] { return inspect->PendingCoaster() == -1; })) << "laid";
        Pump(2);
        return ground;
    }
    // The pixels of the view that change when the instances are hidden.
    static int Covered(const std::vector<Zelta::zeIInstance*>& instances, const std::string& picture) {
        const wxImage shown = editor_test::ViewPicture(picture);
        for (Zelta::zeIInstance* instance : instances) instance->SetVisible(0);
        const wxImage hidden = editor_test::ViewPicture();
        for (Zelta::zeIInstance* instance : instances) instance->SetVisible(1);
        return editor_test::ChangedPixels(shown, hidden);
    }

    zeGame* game = nullptr;
    std::unique_ptr<zeGameInspector> inspect;
};

// The pane lists the sample coasters by their names. A click on the steel coaster, a click in
// the view: the coaster's start lies on the ground under the pointer, its train of four cars waits
// on its opening piece, and the view shows the track and the train.
TEST_F(TrainLibraryApp, TheSteelCoasterIsLaidWithItsTrainWhereTheViewIsClicked) {
    CEntityDlg& dialog = OpenTrainLibrary();
    // Each caption is the item's name over its description.
    std::vector<std::wstring> names;
    for (const zeThumbnail& item : dialog.Thumbnails())
        names.push_back(item.caption.substr(0, item.caption.find(L'\n')));
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Steel Coaster", L"Wooden Coaster"}));

    // On the hill's side, clear of the default scene's towers and fountain: the coaster runs down
    // the slope, above the ground.
    const Vec3 spot(-75.0f, game->TerrainHeightAt({-75.0f, 0.0f, 0.0f}), 0.0f);
    ASSERT_NO_FATAL_FAILURE(editor_test::LookAt(game, spot, 70.0f));
    zeGame::zeCoaster* coaster = ClickItem(dialog, 0);
    ASSERT_NE(coaster, nullptr) << "no coaster from the click";
    EXPECT_EQ(inspect->PendingCoaster(), static_cast<std::int32_t>(inspect->Coasters().size()) - 1);
    EXPECT_EQ(coaster->m_Settings.m_TrackStyle, 0) << "the steel look";

    const Vec3 ground = ClickInView(0.5f, 0.5f);
    const Vec3 start = MarkerPosition(coaster->m_StartMarkers[zeGame::kMarkerNormal]);
    // The coaster being laid meets the pointer's ray on its own start marker, a node's size from
    // the ground.
    EXPECT_LT(sys::math::Vec3Length(start - ground), 4.0f)
        << start.x << ", " << start.y << ", " << start.z << " laid; " << ground.x << ", " << ground.y << ", "
        << ground.z << " clicked";
    ASSERT_EQ(coaster->m_TrackPieceList.size(), 1u);
    ASSERT_EQ(coaster->m_TrainList.size(), 1u);
    zeGame::zeTrain& train = *coaster->m_TrainList[0];
    EXPECT_EQ(train.m_CarInstances.size(), 4u);
    ASSERT_FALSE(train.m_Parts.empty());
    // The train waits on the piece, shown: its first part is beyond the start along the piece.
    const Vec3 front = *train.m_Parts.front()->m_Element->GetWorldPosition();
    EXPECT_EQ(train.m_Parts.front()->m_Element->GetVisible(), 1);
    EXPECT_GT(std::hypot(front.x - start.x, front.z - start.z), 30.0f);
    EXPECT_LT(std::hypot(front.x - start.x, front.z - start.z), 90.0f);

    const Vec3 middle = (start + front) * 0.5f;
    ASSERT_NO_FATAL_FAILURE(editor_test::LookAt(game, middle, 45.0f));
    EXPECT_GT(Covered({coaster->m_TrackPieceList[0]->m_MeshInstance}, "TrainLibraryTrack.png"), 200)
        << "the view shows the track";
    EXPECT_GT(Covered(train.m_CarInstances, "TrainLibrarySteelCoaster.png"), 200) << "the view shows the train";
    EXPECT_TRUE(g_Sink.messages.empty()) << sys::os::WideToUtf8(g_Sink.messages.empty() ? L""
                                                                                        : g_Sink.messages[0].text);
}

// The wooden coaster's item pointed at a file that is gone, then at one with no car model in it:
// each click lays a coaster without a train, and the editor says once which item it was.
TEST_F(TrainLibraryApp, AnItemWithoutCarModelsLaysACoasterWithoutATrainAndSaysSoOnce) {
    CEntityDlg& dialog = OpenTrainLibrary();
    const fs::path folder = InProcessEditor::Home() / "trains";
    fs::create_directories(folder);
    {
        // A train file as the writer makes one, with a train block but no description.
        Zelta::zeCoasterSettings settings;
        settings.m_TrackStyle = 6;
        ASSERT_TRUE(sys::os::SaveFileAtomic(folder / "Empty.cvntrn",
                                            Zelta::SampleScene::TrainFileWithoutModels(L"Empty", settings), nullptr));
    }
    ASSERT_GE(TrainItems().size(), 2u);
    Zelta::zeTrainFile& item = TrainItems()[1];
    const std::wstring shipped = item.m_FileName;
    ASSERT_EQ(item.m_Loaded, 0) << "the wooden coaster was not used yet";
    const Vec3 spot(-60.0f, game->TerrainHeightAt({-60.0f, 0.0f, 60.0f}), 60.0f);
    ASSERT_NO_FATAL_FAILURE(editor_test::LookAt(game, spot, 70.0f));
    for (const fs::path& file : {folder / "Gone.cvntrn", folder / "Empty.cvntrn"}) {
        SCOPED_TRACE(file.string());
        g_Sink.Clear();
        item.m_FileName = file.wstring();
        zeGame::zeCoaster* coaster = ClickItem(dialog, 1);
        ASSERT_NE(coaster, nullptr) << "no coaster from the click";
        ClickInView(0.5f, 0.6f);
        EXPECT_EQ(coaster->m_TrackPieceList.size(), 1u) << "the opening piece";
        EXPECT_TRUE(coaster->m_TrainList.empty());
        ASSERT_EQ(g_Sink.messages.size(), 1u);
        EXPECT_NE(sys::os::AsciiLower(g_Sink.messages[0].text).find(sys::os::AsciiLower(file.filename().wstring())),
                  std::wstring::npos)
            << sys::os::WideToUtf8(g_Sink.messages[0].text);
    }
    item.m_FileName = shipped;
    item.m_Loaded = 0;
}

}  // namespace
