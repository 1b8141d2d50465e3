// A coaster from start to ride on the real main frame, in this process on the virtual display,
// with the pointer and keys of the X server: the steel coaster from the Train Library laid in the
// view, pieces appended from the Track palette, a station from the Station pane, the circuit
// closed by the Node pane's "Close"; the Coaster Editor's "Test Ride" sends the train round while
// the view follows it, Ride › Next Camera changes the view, Escape gives the editor camera back
// where it was; the park saved, replaced and opened again rides again. The cases run in order on
// the one editor.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <wx/checkbox.h>

#include "editor/Actions.h"
#include "editor/DockablePane.h"
#include "editor/ToolsPalette.h"
#include "engine/project/WaterDescriptionRecord.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineNode.h"
#include "game/ride/Train.h"
#include "game/track/Coaster.h"
#include "game/track/TrackPiece.h"
#include "tests/editor/CoasterEditorApp.h"

// Last: the X headers define names the others use.
#include <X11/keysym.h>

namespace {

namespace fs = std::filesystem;
using namespace coaster_test;

class CoasterRideApp : public CoasterEditorApp {
protected:
    static void SetUpTestSuite() { StartEditor("test_editor_coaster_ride"); }

    // The steel coaster laid on the hill's side, its circuit built and closed with a station. The
    // circuit runs off the hill over the land round the park, by the default scene's lake.
    zeGame::zeCoaster* BuildCircuit() {
        zeGame::zeCoaster* coaster = PlaceCoaster(0, Ground(-75.0f, 0.0f));
        if (!coaster) return nullptr;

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
        EXPECT_TRUE(PumpUntil([&] { return coaster->m_SupportPieceList.size() > standing; }))
            << "a support; " << Texts();

        // "Close" on the Node pane's toolbar.
        CDockablePane* node = dynamic_cast<CDockablePane*>(Frame()->FindPaneByCaption(L"Node"));
        EXPECT_NE(node, nullptr);
        if (!node) return nullptr;
        OpenFromCoasterEditor(L"pane:Node", node);
        const std::optional<wxPoint> close = editor_test::ToolCentre(node->GetToolbar(), kNodeClose);
        EXPECT_TRUE(close.has_value());
        if (close) editor_test::Click(*close);
        EXPECT_TRUE(PumpUntil([&] { return coaster->m_ClosedCircuit == 1; })) << "closed; " << Texts();
        // The station stands off the hill's terrain: it keeps its node's height there, and the track
        // stays over the lake's water, where a train can take it round.
        const Zelta::Water::zeWaterData* water = game->GetWater();
        EXPECT_TRUE(water && water->m_Enabled);
        for (const zeGame::zeTrackPiece* piece : coaster->m_TrackPieceList)
            for (std::int32_t i = 0; water && piece && i < piece->m_SegmentSpline->GetNodeCount(); ++i)
                EXPECT_GE(piece->m_SegmentSpline->GetNode(i)->GetPosition().y, water->m_HeightLevel + 3.0f);
        return coaster;
    }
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

    // The view follows the train: the ride camera moves with it and the picture changes. The train
    // moves a step a frame, so once it is off the samples are counted in frames, which a busy
    // machine draws late.
    EXPECT_TRUE(RunFor(30.0, [&] { return train.m_RideState == 3; })) << "the train leaves the station";
    std::vector<Vec3> eyes;
    std::vector<wxImage> pictures;
    for (int sample = 0; sample < 4; ++sample) {
        Pump(40);
        eyes.push_back(CurrentCamera()->GetPosition());
        pictures.push_back(editor_test::ViewPicture("CoasterRide" + std::to_string(sample) + ".png"));
    }
    EXPECT_GT(sys::math::Vec3Length(eyes.back() - eyes.front()), 20.0f) << "the ride camera moves with the train";
    EXPECT_GT(editor_test::ChangedPixels(pictures.front(), pictures.back()), 2000)
        << "the view changes along the track";

    // Ride › Next Camera: the camera around the train.
    ASSERT_TRUE(editor_test::ChooseMenuItem(*FindAction(kCommandNextCamera)));
    EXPECT_EQ(inspect->CameraMode(), 1);
    EXPECT_EQ(CurrentCamera(), game->GetRideCamera());
    const wxImage around = editor_test::ViewPicture("CoasterRideNextCamera.png");
    EXPECT_GT(editor_test::ChangedPixels(pictures.back(), around), 2000);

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

// The wooden coaster laid, then Ride › Real-Time Build on a machine without a dual-stick pad:
// the box says what is missing, once, and nothing else changes.
TEST_F(CoasterRideApp, RealTimeBuildWithoutAPadSaysSoOnceAndChangesNothing) {
    const std::size_t before = inspect->Coasters().size();
    zeGame::zeCoaster* wooden = PlaceCoaster(1, Ground(-60.0f, 60.0f));
    ASSERT_NE(wooden, nullptr);
    ASSERT_EQ(wooden->m_Settings.m_TrackStyle, 6);
    const std::size_t pieces = wooden->m_TrackPieceList.size();
    Zelta::zeICamera* camera = CurrentCamera();
    const Vec3 at = camera->GetPosition();
    g_Sink.Clear();

    ASSERT_TRUE(editor_test::ChooseMenuItem(*FindAction(kCommandRealTimeBuild)));
    Pump(5);
    EXPECT_EQ(g_Sink.Texts(), std::vector<std::wstring>{
                                  L"Realtime track construction can only be used with a dual thumbstick controller"});
    EXPECT_EQ(inspect->Riding(), 0);
    EXPECT_EQ(inspect->Coasters().size(), before + 1);
    EXPECT_EQ(wooden->m_TrackPieceList.size(), pieces);
    EXPECT_EQ(CurrentCamera(), camera);
    EXPECT_EQ(camera->GetPosition(), at);
}

}  // namespace
