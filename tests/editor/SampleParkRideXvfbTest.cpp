// A sample park from the Park Library ridden on the real main frame, in this process on the virtual
// display, with the pointer and keys of the X server: the Advanced palette's "Pre-Built Parks"
// shows the library with its parks' pictures and captions, a click on the steel circuit opens it in
// place of the scene, Ride › Test Ride sends its train round the whole circuit while the view rides
// with it, back into the station where it stops and from where it leaves again, and Escape gives
// the editor back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/stattext.h>

#include "editor/Actions.h"
#include "game/ride/Train.h"
#include "game/track/Coaster.h"
#include "game/track/TrackPiece.h"
#include "tests/editor/CoasterEditorApp.h"

// Last: the X headers define names the others use.
#include <X11/keysym.h>

namespace {

using namespace coaster_test;

constexpr std::int32_t kPrebuiltParks = 32977;

class SampleParkApp : public CoasterEditorApp {
protected:
    static void SetUpTestSuite() { StartEditor("test_editor_sample_park"); }

    // The open park's ride coaster (not a path), or null.
    zeGame::zeCoaster* RideCoaster() {
        for (zeGame::zeCoaster* coaster : inspect->Coasters())
            if (coaster && coaster->m_Settings.m_TrackStyle != -1) return coaster;
        return nullptr;
    }
};

TEST_F(SampleParkApp, TheSteelCircuitFromTheParkLibraryRidesAWholeLapWhileTheViewRidesWithIt) {
    // A smaller main frame: the software renderer draws the lap's frames sooner.
    Frame()->SetSize(wxSize(800, 640));
    Pump(3);
    // The library pane, from its button, lists the sample parks with their pictures and captions.
    CEntity* library = LibraryPane(L"Park Library");
    ASSERT_NE(library, nullptr);
    CEntityDlg& items = library->GetMainDialog();
    ASSERT_TRUE(editor_test::ClickButton(kPrebuiltParks, L"Advanced"));
    ASSERT_TRUE(PumpUntil([&] { return items.IsShownOnScreen() && items.Widgets().size() >= 2; }))
        << "the Park Library with the sample parks";
    wxGetTopLevelParent(&items)->Raise();
    Pump(2);
    // Each item's caption is its park's name over its description, and it shows the park's picture.
    const ThumbnailWidgets* steel = nullptr;
    ASSERT_EQ(items.Thumbnails().size(), items.Widgets().size());
    for (std::size_t i = 0; i < items.Widgets().size(); ++i) {
        const ThumbnailWidgets& item = items.Widgets()[i];
        ASSERT_NE(item.picture, nullptr);
        EXPECT_TRUE(item.picture->IsShownOnScreen());
        EXPECT_TRUE(item.picture->GetBitmapLabel().IsOk());
        const std::wstring& caption = items.Thumbnails()[i].caption;
        EXPECT_NE(caption.find(L'\n'), std::wstring::npos) << "a name and a description";
        if (caption.starts_with(L"Steel Circuit\n")) steel = &item;
    }
    ASSERT_NE(steel, nullptr) << "the steel circuit";
    editor_test::ViewPicture("SampleParkLibrary.png");

    // A click on its picture, Yes to replacing the scene: the park is open, untitled.
    g_Sink.answers = {sys::os::MessageResult::Yes};
    editor_test::ClickPicture(library, steel->picture);
    ASSERT_TRUE(PumpUntil([&] { return RideCoaster() && RideCoaster()->m_ClosedCircuit == 1; })) << Texts();
    EXPECT_EQ(g_Sink.Texts(), std::vector<std::wstring>{L"Delete Current Scene?"});
    zeGame::zeCoaster* coaster = RideCoaster();
    ASSERT_EQ(coaster->m_TrainList.size(), 1u);
    zeGame::zeTrain& train = *coaster->m_TrainList[0];
    ASSERT_NE(train.m_FollowSpline, nullptr);
    const std::size_t pieces = coaster->m_TrackPieceList.size();
    const std::int32_t stationSegment = train.m_FollowSpline->GetSplineIndex();
    const float stationDistance = train.m_FollowSpline->GetDistance();
    editor_test::ViewPicture("SampleParkOpened.png");

    // Ride › Test Ride from the menu bar.
    Zelta::zeICamera* editorCamera = game->GetEditorCamera();
    ASSERT_EQ(CurrentCamera(), editorCamera);
    const Vec3 editorAt = editorCamera->GetPosition();
    ASSERT_TRUE(editor_test::ChooseMenuItem(*FindAction(kCommandTestRide)));
    ASSERT_TRUE(PumpUntil([&] { return inspect->Riding() == 1; })) << Texts();
    EXPECT_EQ(CurrentCamera(), game->GetRideCamera());

    // Round the circuit frame by frame: forwards over the whole circuit, into the station, stopped
    // where it left, and off again.
    std::vector<std::int32_t> states{train.m_RideState};
    // The pieces the train is on, in the order met; a slow frame may carry it past a short one.
    std::vector<std::int32_t> met{train.m_FollowSpline->GetSplineIndex()};
    std::int32_t arrivalSegment = -1;
    float arrivalDistance = -1.0f;
    std::vector<Vec3> eyes;
    std::vector<wxImage> pictures;
    const auto start = std::chrono::steady_clock::now();
    int frames = 0;
    const auto leftAgain = [&] {
        const auto stopped = std::find(states.begin() + 1, states.end(), 0);
        return stopped != states.end() && stopped + 1 != states.end();
    };
    while (!leftAgain() && std::chrono::steady_clock::now() - start < std::chrono::seconds(400)) {
        Pump(1);
        ++frames;
        const std::int32_t segment = train.m_FollowSpline->GetSplineIndex();
        if (train.m_RideState != states.back()) {
            states.push_back(train.m_RideState);
            if (train.m_RideState == 4) {
                arrivalSegment = segment;
                arrivalDistance = train.m_FollowSpline->GetDistance();
            }
        }
        if (segment == met.back() || train.m_RideState != 3) continue;
        met.push_back(segment);
        // The view at a few places on the way round.
        if (segment % 4 == 3) {
            eyes.push_back(CurrentCamera()->GetPosition());
            pictures.push_back(editor_test::ViewPicture("SampleParkRide" + std::to_string(segment) + ".png"));
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::string seen;
    for (std::int32_t s : states) seen += std::to_string(s) + " ";
    std::printf("the lap: %d frames in %.1f s; states %s\n", frames, seconds, seen.c_str());
    const auto stopped = std::find(states.begin() + 1, states.end(), 0);
    ASSERT_NE(stopped, states.end()) << "back and stopped in the station; states " << seen;
    EXPECT_EQ(std::vector<std::int32_t>(states.begin(), states.begin() + std::min<std::ptrdiff_t>(stopped - states.begin(), 5)),
              (std::vector<std::int32_t>{0, 1, 2, 3, 4}))
        << "waits, closes its bars, leaves, rides and arrives; states " << seen;
    EXPECT_EQ(arrivalSegment, stationSegment);
    EXPECT_NEAR(arrivalDistance, stationDistance, 0.01f) << "stopped where it left";
    EXPECT_TRUE(leftAgain()) << "and leaves again; states " << seen;
    // Forwards round the whole circuit: on from the station to the last piece, over to the first and
    // back onto the station's.
    std::string order;
    for (std::int32_t m : met) order += std::to_string(m) + " ";
    std::size_t wraps = 0;
    for (std::size_t i = 1; i < met.size(); ++i)
        if (met[i] < met[i - 1]) {
            ++wraps;
            EXPECT_GE(met[i - 1], static_cast<std::int32_t>(pieces) - 2) << "from the circuit's end; " << order;
            EXPECT_LE(met[i], 1) << "over to its start; " << order;
        }
    EXPECT_EQ(wraps, 1u) << order;
    EXPECT_EQ(met.back(), stationSegment) << order;
    EXPECT_GE(met.size(), pieces / 2) << order;

    // The view rode with it: the ride camera went round and the picture changed.
    ASSERT_GE(eyes.size(), 2u);
    EXPECT_GT(sys::math::Vec3Length(eyes.back() - eyes.front()), 100.0f) << "the ride camera went round";
    EXPECT_GT(editor_test::ChangedPixels(pictures.front(), pictures.back()), 2000) << "the view changed";
    EXPECT_EQ(CurrentCamera(), game->GetRideCamera());

    // Escape in the view stops: the editor camera is back where it was.
    editor_test::Click(Frame()->GetView()->ClientToScreen(wxPoint(40, 40)));
    PressKey(XK_Escape);
    ASSERT_TRUE(PumpUntil([&] { return inspect->Riding() == 0; }));
    EXPECT_EQ(CurrentCamera(), editorCamera);
    EXPECT_LT(sys::math::Vec3Length(editorCamera->GetPosition() - editorAt), 0.01f);
    editor_test::ViewPicture("SampleParkStopped.png");
}

}  // namespace
