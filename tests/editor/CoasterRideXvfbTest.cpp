// A coaster from start to ride on the real main frame, in this process on the virtual display,
// with the pointer and keys of the X server: the steel coaster from the Train Library laid in the
// view, pieces appended from the Track palette, a station from the Station pane, the circuit
// closed by the Node pane's "Close"; the Coaster Editor's "Test Ride" sends the train round while
// the view follows it, Ride › Next Camera changes the view, Escape gives the editor camera back
// where it was; the park saved, replaced and opened again rides again. The cases run in order on
// the one editor.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <wx/image.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include "editor/Actions.h"
#include "editor/BaseDlg.h"
#include "editor/DockablePane.h"
#include "editor/Entity.h"
#include "editor/EntityDlg.h"
#include "editor/MainFrame.h"
#include "editor/PaletteDlg.h"
#include "editor/ToolsPalette.h"
#include "editor/ZeltaDesignerView.h"
#include "editor/tools/ToolPane.h"
#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Element.h"
#include "engine/core/Zelta.h"
#include "engine/framework/EditorOptions.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/project/MeshDesc.h"
#include "engine/spline/FollowSpline.h"
#include "game/core/Game.h"
#include "game/ride/Train.h"
#include "game/ride/TrainPart.h"
#include "game/track/Coaster.h"
#include "game/track/TrackPiece.h"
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

constexpr std::int32_t kCoasterTools = 42904;
// The Track palette's buttons: the straight and the right-hand eighth of a turn.
constexpr std::size_t kStraight = 4, kRightTurn = 6;

void Pump(int frames = 0) { InProcessEditor::Pump(frames); }
bool PumpUntil(const std::function<bool()>& condition) { return InProcessEditor::PumpUntil(condition); }
CMainFrame* Frame() { return InProcessEditor::Frame(); }

// Keeps the frames coming for about `seconds` of real time, or until `done`.
bool RunFor(double seconds, const std::function<bool()>& done = {}) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        Pump(1);
        if (done && done()) return true;
    }
    return false;
}

void PressKey(KeySym key) {
    Display* display = editor_test::Pointer();
    const KeyCode code = XKeysymToKeycode(display, key);
    XTestFakeKeyEvent(display, code, True, 0);
    XTestFakeKeyEvent(display, code, False, 0);
    XSync(display, False);
    editor_test::Settle();
    Pump(2);
}

class CoasterRideApp : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(InProcessEditor::StartSaying("test_editor_coaster_ride", g_Sink));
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

    // A pane or library pane of the Coaster Editor palette, opened by its button there.
    void OpenFromCoasterEditor(const std::wstring& target, wxWindow* inner) {
        if (!Frame()->GetToolbar(L"Coaster Editor")->IsShownOnScreen()) {
            ASSERT_TRUE(editor_test::ClickButton(kCoasterTools, L"Advanced"));
        }
        ASSERT_TRUE(editor_test::WaitFor([] { return Frame()->GetToolbar(L"Coaster Editor")->IsShownOnScreen(); }));
        if (!inner->IsShownOnScreen()) {
            ASSERT_TRUE(editor_test::ClickButton(ToggleCommand(target), L"Coaster Editor"));
        }
        ASSERT_TRUE(PumpUntil([&] { return inner->IsShownOnScreen() && inner->GetClientSize().y > 40; }));
        wxGetTopLevelParent(inner)->Raise();
        Pump(2);
    }
    static CEntity* LibraryPane(const wchar_t* name) {
        for (const auto& entry : Frame()->GetLibraryPanes())
            if (entry.name == name) return entry.pane;
        return nullptr;
    }
    static CPaletteDlg* Palette(const wchar_t* caption) {
        return dynamic_cast<CPaletteDlg*>(Frame()->GetToolDialog(caption));
    }
    static void ClickItem(CBaseDlg& dialog, std::size_t index) { editor_test::ClickPaletteItem(dialog, index); }
    static void ClickInView(float fx, float fy) {
        editor_test::PointInView(fx, fy);
        editor_test::PressAndRelease();
    }
    Zelta::zeICamera* CurrentCamera() { return Zelta::Camera::zeCameraManager::GetInstance()->GetCurrentCamera(); }
    static std::string Texts() {
        std::string all;
        for (const std::wstring& text : g_Sink.Texts()) all += sys::os::WideToUtf8(text) + "; ";
        return all;
    }

    // The steel coaster laid on the hill's side, its circuit built and closed with a station.
    zeGame::zeCoaster* BuildCircuit() {
        CEntity* library = LibraryPane(L"Train Library");
        EXPECT_NE(library, nullptr);
        if (!library) return nullptr;
        CEntityDlg& items = library->GetMainDialog();
        OpenFromCoasterEditor(L"library:Train Library", &items);
        const Vec3 spot(-75.0f, game->TerrainHeightAt({-75.0f, 0.0f, 0.0f}), 0.0f);
        editor_test::LookAt(game, spot, 120.0f);
        const std::size_t before = inspect->Coasters().size();
        editor_test::ClickPicture(library, items.Widgets().at(0).picture);
        EXPECT_TRUE(PumpUntil([&] { return inspect->Coasters().size() == before + 1; })) << "the coaster item";
        ClickInView(0.5f, 0.6f);
        EXPECT_TRUE(PumpUntil([&] { return inspect->PendingCoaster() == -1; })) << "laid";
        zeGame::zeCoaster* coaster = inspect->Coasters().back();

        CPaletteDlg* track = Palette(L"Track");
        CPaletteDlg* stations = Palette(L"Station");
        EXPECT_TRUE(track && stations);
        if (!track || !stations) return nullptr;
        const auto append = [&](const std::vector<std::size_t>& indices) {
            OpenFromCoasterEditor(L"pane:Track", track);
            for (std::size_t index : indices) {
                const std::size_t count = coaster->m_TrackPieceList.size();
                ClickItem(*track, index);
                EXPECT_TRUE(PumpUntil([&] { return coaster->m_TrackPieceList.size() == count + 1; }))
                    << "palette item " << index << "; " << Texts();
            }
        };
        // A straight for the station, which goes on the newest node.
        append({kStraight});
        OpenFromCoasterEditor(L"pane:Station", stations);
        ClickItem(*stations, 0);
        EXPECT_TRUE(PumpUntil([&] {
            for (const zeGame::zeTrackPiece* piece : coaster->m_TrackPieceList)
                if (piece && piece->m_StationIndex >= 0 && piece->m_AttachmentKind == 0) return true;
            return false;
        })) << "a station on a node; "
            << Texts();
        // Eight eighths of a right-hand turn: the track comes round to its start.
        std::vector<std::size_t> pieces;
        pieces.insert(pieces.end(), 8, kRightTurn);
        append(pieces);

        // A support under the track, from the Support palette.
        CPaletteDlg* supports = Palette(L"Support");
        EXPECT_NE(supports, nullptr);
        if (!supports) return nullptr;
        OpenFromCoasterEditor(L"pane:Support", supports);
        const std::size_t standing = coaster->m_SupportPieceList.size();
        ClickItem(*supports, 1);
        EXPECT_TRUE(PumpUntil([&] { return coaster->m_SupportPieceList.size() > standing; })) << "a support; " << Texts();

        // "Close" on the Node pane's toolbar.
        CDockablePane* node = dynamic_cast<CDockablePane*>(Frame()->FindPaneByCaption(L"Node"));
        EXPECT_NE(node, nullptr);
        if (!node) return nullptr;
        OpenFromCoasterEditor(L"pane:Node", node);
        const std::optional<wxPoint> close = editor_test::ToolCentre(node->GetToolbar(), kNodeClose);
        EXPECT_TRUE(close.has_value());
        if (close) editor_test::Click(*close);
        EXPECT_TRUE(PumpUntil([&] { return coaster->m_ClosedCircuit == 1; })) << "closed; " << Texts();
        return coaster;
    }

    zeGame* game = nullptr;
    std::unique_ptr<zeGameInspector> inspect;
};

TEST_F(CoasterRideApp, BuiltCoasterRidesRoundWhileTheViewFollowsItAndAgainAfterSaveAndOpen) {
    zeGame::zeCoaster* coaster = BuildCircuit();
    ASSERT_NE(coaster, nullptr);
    ASSERT_FALSE(HasFailure());
    EXPECT_FALSE(coaster->m_SupportPieceList.empty()) << "supports under the track";
    ASSERT_EQ(coaster->m_TrainList.size(), 1u);
    zeGame::zeTrain& train = *coaster->m_TrainList[0];
    ASSERT_NE(train.m_FollowSpline, nullptr);
    const std::size_t pieces = coaster->m_TrackPieceList.size(), supports = coaster->m_SupportPieceList.size();
    editor_test::ViewPicture("CoasterRideBuilt.png");

    Zelta::zeICamera* editorCamera = game->GetEditorCamera();
    ASSERT_EQ(CurrentCamera(), editorCamera);
    const Vec3 editorAt = editorCamera->GetPosition();
    ASSERT_TRUE(editor_test::ClickButton(kCommandTestRide, L"Coaster Editor"));
    ASSERT_TRUE(PumpUntil([&] { return inspect->Riding() == 1; })) << Texts();
    EXPECT_EQ(CurrentCamera(), game->GetRideCamera());
    Pump(2);
    EXPECT_TRUE(dynamic_cast<CToolsPalette*>(Frame()->GetToolbar(L"Coaster Editor"))->GetToolState(kCommandTestRide))
        << "checked while riding";

    // The view follows the train: the ride camera moves with it and the picture changes.
    std::vector<Vec3> eyes;
    std::vector<wxImage> pictures;
    std::int32_t leftStation = 0;
    for (int sample = 0; sample < 4; ++sample) {
        RunFor(1.5);
        eyes.push_back(CurrentCamera()->GetPosition());
        pictures.push_back(editor_test::ViewPicture("CoasterRide" + std::to_string(sample) + ".png"));
        leftStation |= train.m_RideState != 0 ? 1 : 0;
    }
    EXPECT_EQ(leftStation, 1) << "the train left the station";
    EXPECT_GT(sys::math::Vec3Length(eyes.back() - eyes.front()), 20.0f) << "the ride camera moves with the train";
    EXPECT_GT(editor_test::ChangedPixels(pictures.front(), pictures.back()), 2000) << "the view changes along the track";

    // Ride › Next Camera: the camera around the train.
    ASSERT_TRUE(editor_test::ChooseMenuItem(*FindAction(kCommandNextCamera)));
    EXPECT_EQ(inspect->CameraMode(), 1);
    EXPECT_EQ(CurrentCamera(), game->GetRideCamera());
    const wxImage around = editor_test::ViewPicture("CoasterRideNextCamera.png");
    EXPECT_GT(editor_test::ChangedPixels(pictures.back(), around), 2000);

    // Round the circuit and back into the station, and off again.


    // Escape in the view stops: the editor camera is back where it was.
    editor_test::Click(Frame()->GetView()->ClientToScreen(wxPoint(40, 40)));
    PressKey(XK_Escape);
    ASSERT_TRUE(PumpUntil([&] { return inspect->Riding() == 0; }));
    EXPECT_EQ(CurrentCamera(), editorCamera);
    EXPECT_LT(sys::math::Vec3Length(editorCamera->GetPosition() - editorAt), 0.01f);
    editor_test::ViewPicture("CoasterRideStopped.png");

    // Saved as a project, replaced by a new park, opened again: the same coaster rides again.
    const fs::path park = InProcessEditor::Home() / "documents" / "Circuit.cvnprj";
    fs::create_directories(park.parent_path());
    g_Sink.fileAnswers = {park.wstring()};
    ASSERT_TRUE(editor_test::ChooseMenuItem(*FindAction(32834)));  // Save As
    ASSERT_TRUE(PumpUntil([&] { return fs::exists(park); })) << Texts();
    g_Sink.answers = {sys::os::MessageResult::Yes, sys::os::MessageResult::Yes};
    ASSERT_TRUE(editor_test::ChooseMenuItem(*FindAction(57600)));  // New
    Pump(5);
    g_Sink.fileAnswers = {park.wstring()};
    g_Sink.answers = {sys::os::MessageResult::Yes, sys::os::MessageResult::Yes};
    ASSERT_TRUE(editor_test::ChooseMenuItem(*FindAction(57601)));  // Open
    zeGame::zeCoaster* opened = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        for (zeGame::zeCoaster* c : inspect->Coasters())
            if (c && c->m_Settings.m_TrackStyle == 0 && c->m_TrackPieceList.size() == pieces) opened = c;
        return opened != nullptr;
    })) << Texts();
    EXPECT_EQ(opened->m_SupportPieceList.size(), supports);
    EXPECT_EQ(opened->m_ClosedCircuit, 1);
    bool station = false;
    for (const zeGame::zeTrackPiece* piece : opened->m_TrackPieceList)
        station |= piece && piece->m_StationIndex >= 0 && piece->m_AttachmentKind == 0;
    EXPECT_TRUE(station) << "the station is back";
    ASSERT_EQ(opened->m_TrainList.size(), 1u);
    zeGame::zeTrain& again = *opened->m_TrainList[0];

    editor_test::ViewPicture("CoasterRideOpened.png");
    // F9 with the pointer over the view starts the test ride; Escape stops it.
    PressKey(XK_F9);
    ASSERT_TRUE(PumpUntil([&] { return inspect->Riding() == 1; })) << Texts();
    EXPECT_TRUE(RunFor(20.0, [&] { return again.m_RideState != 0; })) << "the opened train leaves its station";
    PressKey(XK_Escape);
    EXPECT_TRUE(PumpUntil([&] { return inspect->Riding() == 0; }));
}

}  // namespace

namespace {

// The wooden coaster laid, then Ride › Real-Time Build on a machine without a dual-stick pad:
// the box says what is missing, once, and nothing else changes.
TEST_F(CoasterRideApp, RealTimeBuildWithoutAPadSaysSoOnceAndChangesNothing) {
    CEntity* library = LibraryPane(L"Train Library");
    ASSERT_NE(library, nullptr);
    CEntityDlg& items = library->GetMainDialog();
    ASSERT_NO_FATAL_FAILURE(OpenFromCoasterEditor(L"library:Train Library", &items));
    const Vec3 spot(-60.0f, game->TerrainHeightAt({-60.0f, 0.0f, 60.0f}), 60.0f);
    editor_test::LookAt(game, spot, 120.0f);
    const std::size_t before = inspect->Coasters().size();
    ASSERT_GE(items.Widgets().size(), 2u);
    editor_test::ClickPicture(library, items.Widgets()[1].picture);
    ASSERT_TRUE(PumpUntil([&] { return inspect->Coasters().size() == before + 1; })) << "the wooden coaster";
    ClickInView(0.5f, 0.6f);
    ASSERT_TRUE(PumpUntil([&] { return inspect->PendingCoaster() == -1; })) << "laid";
    zeGame::zeCoaster* wooden = inspect->Coasters().back();
    ASSERT_EQ(wooden->m_Settings.m_TrackStyle, 6);
    const std::size_t pieces = wooden->m_TrackPieceList.size();
    Zelta::zeICamera* camera = CurrentCamera();
    const Vec3 at = camera->GetPosition();
    g_Sink.Clear();

    ASSERT_TRUE(editor_test::ChooseMenuItem(*FindAction(kCommandRealTimeBuild)));
    Pump(5);
    EXPECT_EQ(g_Sink.Texts(),
              std::vector<std::wstring>{L"Realtime track construction can only be used with a dual thumbstick controller"});
    EXPECT_EQ(inspect->Riding(), 0);
    EXPECT_EQ(inspect->Coasters().size(), before + 1);
    EXPECT_EQ(wooden->m_TrackPieceList.size(), pieces);
    EXPECT_EQ(CurrentCamera(), camera);
    EXPECT_EQ(camera->GetPosition(), at);
}

}  // namespace
