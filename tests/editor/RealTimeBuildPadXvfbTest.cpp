// Real-Time Build on a machine with a dual-stick pad, on the real main frame in this process on
// the virtual display: the program's input with a scripted pad plugged in from the start, the
// wooden coaster laid from the Train Library with the pointer, Ride › Real-Time Build chosen from
// the menu bar: the construction ride starts on the open track with the ride camera, and Escape
// brings the editor camera back.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "editor/Actions.h"
#include "editor/ToolsPalette.h"
#include "game/ride/Ride.h"
#include "game/ride/Train.h"
#include "game/track/Coaster.h"
#include "sys/input/ScriptedInput.h"
#include "sys/input/SystemInput.h"
#include "tests/editor/CoasterEditorApp.h"

// Last: the X headers define names the others use.
#include <X11/keysym.h>

namespace {

using namespace coaster_test;

// The program's own keyboard and cursor, with a pad of the test's in place of SDL's.
class SystemInputWithPad final : public sys::input::IInputSource {
public:
    std::int16_t GetAsyncKeyState(int key) override { return System().GetAsyncKeyState(key); }
    bool GetCursorPos(sys::input::CursorPoint* point) override { return System().GetCursorPos(point); }
    bool SetCursorPos(int x, int y) override { return System().SetCursorPos(x, y); }
    void ShowCursor(bool show) override { System().ShowCursor(show); }
    void InjectKey(std::uint8_t key, std::uint8_t scan, std::uint32_t flags) override {
        System().InjectKey(key, scan, flags);
    }
    sys::input::IGameController* OpenController() override { return pad.OpenController(); }
    void CloseController() override { pad.CloseController(); }

    sys::input::ScriptedInput pad;

private:
    static sys::input::SystemInput& System() { return sys::input::SystemInput::Get(); }
};

SystemInputWithPad g_Input;

class RealTimeBuildApp : public CoasterEditorApp {
protected:
    static void SetUpTestSuite() {
        g_Input.pad.controllerAttached = true;
        sys::input::SetInputSource(&g_Input);
        StartEditor("test_editor_realtime_pad");
    }
    static void TearDownTestSuite() {
        InProcessEditor::Stop();
        sys::input::SetInputSource(nullptr);
    }
};

TEST_F(RealTimeBuildApp, TheConstructionRideStartsOnTheOpenTrackAndEscapeEndsIt) {
    zeGame::zeCoaster* wooden = PlaceCoaster(1, Ground(-60.0f, 60.0f));
    ASSERT_NE(wooden, nullptr);
    ASSERT_EQ(wooden->m_ClosedCircuit, 0);
    ASSERT_EQ(wooden->m_TrainList.size(), 1u);
    zeGame::zeTrain& train = *wooden->m_TrainList[0];
    Zelta::zeICamera* editorCamera = game->GetEditorCamera();
    ASSERT_EQ(CurrentCamera(), editorCamera);
    const Vec3 editorAt = editorCamera->GetPosition();
    const wxImage before = editor_test::ViewPicture();
    g_Sink.Clear();

    ASSERT_TRUE(editor_test::ChooseMenuItem(*FindAction(kCommandRealTimeBuild)));
    ASSERT_TRUE(PumpUntil([&] { return inspect->Riding() == 1; })) << Texts();
    EXPECT_TRUE(g_Sink.Texts().empty()) << Texts();
    EXPECT_EQ(g_TrackRide, 0) << "the construction ride, not the test ride";
    EXPECT_EQ(CurrentCamera(), game->GetRideCamera());
    EXPECT_EQ(inspect->CameraMode(), 2);
    Pump(2);
    EXPECT_TRUE(
        dynamic_cast<CToolsPalette*>(Frame()->GetToolbar(L"Coaster Editor"))->GetToolState(kCommandRealTimeBuild))
        << "checked while riding";

    // Off the station it runs (3), or has already flown off the open end and come down (100 on).
    EXPECT_TRUE(RunFor(30.0, [&] { return train.m_RideState >= 3; })) << "the train leaves its station";
    RunFor(3.0);
    const wxImage riding = editor_test::ViewPicture("RealTimeBuildRiding.png");
    EXPECT_GT(editor_test::ChangedPixels(before, riding), 2000) << "the view rides with the train";

    editor_test::Click(Frame()->GetView()->ClientToScreen(wxPoint(40, 40)));
    PressKey(XK_Escape);
    ASSERT_TRUE(PumpUntil([&] { return inspect->Riding() == 0; }));
    EXPECT_EQ(CurrentCamera(), editorCamera);
    EXPECT_LT(sys::math::Vec3Length(editorCamera->GetPosition() - editorAt), 0.01f);
}

}  // namespace
