/*
 * Checks how the input manager turns keys, mouse, controller and queued changes into the state of
 * virtual pad 0, and how it creates, finds and removes controllers. The usual path is to script a
 * device on the fixture, call Update once per frame and read the pad, whose previous-value fields
 * hold the frame before. Subscribers run inside Update ahead of the device read, so they see the
 * pad one frame late. Emulation mode, capture and the invert flag belong to the manager, while the
 * mouse buttons, the over-view flag and g_AppActive are framework globals that outlive it. Devices
 * are chosen at Init, so a controller has to be attached before Manager() is called.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <set>

#include "InputFixture.h"
#include "engine/framework/DescControllerCar.h"

namespace Zelta::testing {
namespace {

using namespace sys::input;

// Collects the indices of all buttons that are down, so a comparison also fails on a button that
// should not be set.
std::set<int> ButtonsSet(const zeVirtualPad& pad) {
    std::set<int> set;
    for (int i = 0; i < kPadButtonCount; ++i)
        if (pad.m_Buttons[i]) set.insert(i);
    return set;
}

// Valid pad indices are 0 to 3, and both neighbours, -1 and 4, give null. The -1 values mark
// fields that no device has filled yet: a controller poll later writes 0 to m_Reserved, and a mode
// 1 update puts the real cursor position in m_CursorX.
TEST_F(InputTest, PadsStartResetAndOnlyFourExist) {
    zeInputManager* manager = Manager();
    EXPECT_EQ(manager->GetName(), L"InputManager");
    EXPECT_EQ(manager->GetEmulationMode(), 1);
    EXPECT_EQ(manager->GetDeviceKind(), kInputDeviceKeyboardMouse);
    EXPECT_EQ(manager->GetPadState(-1), nullptr);
    EXPECT_EQ(manager->GetPadState(4), nullptr);
    for (int i = 0; i < 4; ++i) {
        const zeVirtualPad* pad = manager->GetPadState(i);
        ASSERT_NE(pad, nullptr);
        EXPECT_EQ(pad->m_Reserved, -1.0f);
        EXPECT_EQ(pad->m_MouseX, 0.5f);
        EXPECT_EQ(pad->m_CursorX, -1.0f);
        EXPECT_EQ(pad->m_AimVector[1], 1.0f);
        EXPECT_EQ(pad->m_AimUp[1], 1.0f);
    }
}

// Which buttons each mode sets from keys and mouse, with and without capture and with the mouse
// over the view or not. `again`: the keys were already down (and read) a frame earlier, which
// takes Enter's pressed-since-last-query bit away.
TEST_F(InputTest, ButtonTableOfTheKeyboardModes) {
    // left and right are mouse buttons, keys are those held during the update, and buttons is the
    // complete set of pad buttons expected afterwards.
    struct Case {
        int mode;
        bool capture, overView, left, right, again;
        std::initializer_list<int> keys;
        std::set<int> buttons;
    };
    // Enter shows how the modes differ without capture. In mode 1 it sets button 0 only on a fresh
    // press, so the row with again set expects nothing. Mode 2 treats 0 the same way but keeps 20
    // while the key is held, giving {0, 20} and then {20}. Mode 0 still sets 0 for a held key.
    const Case cases[] = {
        {0, false, false, false, false, false, {}, {}},
        {0, false, false, true, false, false, {}, {0, 19}},
        {0, false, false, false, false, true, {VK_RETURN}, {0}},
        {0, true, false, false, false, false, {'W'}, {0}},
        {0, true, false, false, false, false, {VK_RETURN}, {}},
        {0,
         false,
         false,
         false,
         false,
         false,
         {'S', VK_SPACE, 'V', VK_RMENU, 'P', VK_OEM_MINUS, VK_ESCAPE},
         {1, 2, 5, 8, 10, 11, 18}},
        {0, true, false, false, true, false, {}, {3}},
        {0, true, false, false, true, false, {'2'}, {}},
        {1, false, false, false, false, false, {VK_RETURN}, {0}},
        {1, false, false, false, false, true, {VK_RETURN}, {}},
        {1, false, false, false, true, false, {}, {2}},
        {1, true, false, false, true, false, {}, {}},
        {1, false, false, false, false, false, {'S', 'W'}, {4, 7}},
        {1, false, false, false, false, false, {VK_DOWN, VK_UP}, {4, 7}},
        {1, true, false, false, false, false, {'S', 'W'}, {0, 1}},
        {1,
         false,
         false,
         false,
         false,
         false,
         {VK_LCONTROL, 'Z', VK_LMENU, VK_PAUSE, VK_OEM_MINUS, VK_ESCAPE},
         {3, 5, 8, 10, 11, 18}},
        {1, false, true, true, true, false, {}, {0, 2, 19, 20}},
        {1, false, false, true, true, false, {}, {0, 2}},
        {2, false, false, false, false, false, {VK_RETURN}, {0, 20}},
        {2, false, false, false, false, true, {VK_RETURN}, {20}},
        {2, false, false, true, true, false, {}, {2, 19}},
        {2, true, true, false, false, false, {'W', 'S', VK_SPACE, VK_ESCAPE}, {}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        // A new manager for each row, since the last one was shut down at the end of the loop; no
        // mode, capture or previous button state carries over.
        zeInputManager* manager = Manager();
        manager->SetEmulationMode(c.mode);
        manager->SetMouseCapture(c.capture);
        g_MouseOverView = c.overView ? 1 : 0;
        SetMouseButtons(c.left, c.right);
        input.SetKeys(c.keys);
        // This extra frame reads the key press, so the update under test finds the key held but no
        // longer newly pressed.
        if (c.again) manager->Update();
        manager->Update();
        EXPECT_EQ(ButtonsSet(Pad()), c.buttons);
        input.SetKeys({});
        input.keyboard.Clear();  // no press left over for the next case to read
        // The mouse flags live in the framework, so shutting the manager down would not release
        // them.
        SetMouseButtons(false, false);
        manager->Shutdown();
    }
}

// Modes 3 and -1 lie on either side of the known range 0 to 2. Left and Space stay held
// throughout, so a cleared button comes from the mode and not from a released key.
TEST_F(InputTest, UnknownEmulationModeClearsButtonsOnly) {
    zeInputManager* manager = Manager();
    input.SetKeys({VK_LEFT, VK_SPACE});
    manager->Update();
    EXPECT_EQ(Pad().m_LeftStickX, -0.51f);
    EXPECT_EQ(Pad().m_Buttons[2], 1);
    input.cursor = {100, 100};
    for (int mode : {3, -1}) {
        manager->SetEmulationMode(mode);
        manager->Update();
        EXPECT_TRUE(ButtonsSet(Pad()).empty());
        // The buttons are copied to the previous set before they are cleared. In the first pass
        // (mode 3) the copy still holds Space's button 2; by the second pass (mode -1) the buttons
        // were already empty, so the copy is 0.
        EXPECT_EQ(Pad().m_PreviousButtons[2], mode == 3 ? 1 : 0);
        EXPECT_EQ(Pad().m_LeftStickX, -0.51f) << "nothing else is filled";
    }
}

// The arrows drive the left stick and W, A, S, D the right one. A key gives 0.51, or 1.0 with
// either Shift, and opposite keys cancel to 0. Up is negative unless the invert flag is set, which
// turns the Y of both sticks: D, S and Shift with invert give (1, -1) on the right.
TEST_F(InputTest, ModeOneSticksFromKeys) {
    struct Case {
        std::initializer_list<int> keys;
        bool invert;
        float lx, ly, rx, ry;
    };
    const Case cases[] = {
        {{VK_LEFT, VK_RIGHT}, false, 0.0f, 0.0f, 0.0f, 0.0f},
        {{VK_RIGHT}, false, 0.51f, 0.0f, 0.0f, 0.0f},
        {{VK_LEFT, VK_LSHIFT}, false, -1.0f, 0.0f, 0.0f, 0.0f},
        {{VK_UP}, false, 0.0f, -0.51f, 0.0f, 0.0f},
        {{VK_UP}, true, 0.0f, 0.51f, 0.0f, 0.0f},
        {{'A', 'W'}, false, 0.0f, 0.0f, -0.51f, -0.51f},
        {{'D', 'S', VK_RSHIFT}, true, 0.0f, 0.0f, 1.0f, -1.0f},
        {{'W', 'S', 'A', 'D'}, false, 0.0f, 0.0f, 0.0f, 0.0f},
        {{'1'}, false, 0.0f, -1.0f, 0.0f, 0.0f},
        {{'3', VK_LSHIFT, VK_RIGHT}, false, 0.0f, 1.0f, 0.0f, 0.0f},
    };
    zeInputManager* manager = Manager();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        manager->SetInputFlag(c.invert);
        // Keeps one row's X out of the next. It matters for the '3' row, which expects X at 0
        // although Right and Shift are held: that 0 must not depend on what an earlier row left
        // behind.
        Pad().m_LeftStickX = 0;
        input.SetKeys(c.keys);
        manager->Update();
        EXPECT_EQ(Pad().m_LeftStickX, c.lx);
        EXPECT_EQ(Pad().m_LeftStickY, c.ly);
        EXPECT_EQ(Pad().m_RightStickX, c.rx);
        EXPECT_EQ(Pad().m_RightStickY, c.ry);
    }
    // Triggers run up to 1000, unlike the sticks, which stop at 1. With A and D held together both
    // triggers are full, although the same two keys cancel on the right stick.
    input.SetKeys({'1'});
    manager->Update();
    EXPECT_EQ(Pad().m_RightTrigger, 1000.0f);
    input.SetKeys({'A', 'D'});
    manager->Update();
    EXPECT_EQ(Pad().m_RightTrigger, 1000.0f) << "A holds the right trigger";
    EXPECT_EQ(Pad().m_LeftTrigger, 1000.0f);
}

// In mode 1 the mouse position is a fraction of the focus window, while m_CursorX keeps the raw
// screen position.
TEST_F(InputTest, ModeOneMouseOverTheViewWindowAndCursor) {
    auto view = std::make_shared<sys::window::RecordingWindow>(400, 300, 0u);
    view->x = 100;
    view->y = 50;
    D3DAppSetFocusWindow(view);
    zeInputManager* manager = Manager();
    // Measured from the window's corner at (100, 50): (200 - 100) / 400 = 0.25 and (200 - 50) /
    // 300 = 0.5.
    input.cursor = {200, 200};
    manager->Update();
    EXPECT_FLOAT_EQ(Pad().m_MouseX, 0.25f);
    EXPECT_FLOAT_EQ(Pad().m_MouseY, 0.5f);
    EXPECT_EQ(Pad().m_CursorX, 200.0f);
    EXPECT_EQ(Pad().m_PreviousCursorX, -1.0f);
    // Left of the window and below it: -50 / 400 and 850 / 300 fall outside 0 to 1 and are cut to
    // 0 and 1. The raw cursor value is not clamped, which is why 50 is still there in the last
    // check.
    input.cursor = {50, 900};
    manager->Update();
    EXPECT_EQ(Pad().m_MouseX, 0.0f) << "clamped";
    EXPECT_EQ(Pad().m_MouseY, 1.0f);
    EXPECT_FLOAT_EQ(Pad().m_PreviousMouseX, 0.25f);
    EXPECT_EQ(Pad().m_PreviousCursorX, 200.0f);
    input.cursorReadable = false;
    manager->Update();
    EXPECT_EQ(Pad().m_CursorX, 50.0f) << "an unreadable cursor changes nothing";
}

// With capture on, each update measures how far the cursor moved from the centre, averages that
// with the previous smoothed value, divides by 100 for the stick and warps the cursor back. The
// steps below depend on each other, because the smoothed value carries over from one update to the
// next.
TEST_F(InputTest, ModeZeroMouseLook) {
    zeInputManager* manager = Manager();
    auto* platform = static_cast<zeInputManagerPlatform*>(manager);
    manager->SetEmulationMode(0);
    manager->SetMouseCapture(true);
    // Without a window the framework's primary monitor (1920 x 1080) holds the view.
    ASSERT_FALSE(input.warps.empty());
    EXPECT_EQ(input.warps.back(), (CursorPoint{960, 540}));
    EXPECT_EQ(platform->GetLastCursor(), (CursorPoint{960, 540}));

    // The motion is (20, -10) and the smoothed value starts at 0, so it becomes (10, -5). The
    // stick gets 10 / 100 = 0.1 and, with Y turned round, 5 / 100 = 0.05.
    input.cursor = {980, 530};  // 20 right, 10 up
    manager->Update();
    EXPECT_FLOAT_EQ(platform->GetSmoothedDelta().x, 10.0f) << "half of the motion with smoothing 2";
    EXPECT_FLOAT_EQ(Pad().m_LeftStickX, 0.1f);
    EXPECT_FLOAT_EQ(Pad().m_LeftStickY, 0.05f) << "the cursor going up looks up";
    EXPECT_FLOAT_EQ(Pad().m_MouseX, 0.51f);
    EXPECT_EQ(input.cursor, (CursorPoint{960, 540})) << "re-centred";

    manager->SetInputFlag(true);
    // No motion this frame, so the smoothed value only halves, from (10, -5) to (5, -2.5). Invert
    // turns the Y result from 0.025 to -0.025.
    input.cursor = {960, 540};
    manager->Update();  // smoothed (5, -2.5)
    EXPECT_FLOAT_EQ(Pad().m_LeftStickY, -0.025f);
    manager->SetInputFlag(false);

    // X moves by 4040 and smooths to (5 + 4040) / 2 = 2022.5, far past the 100 that already means
    // full deflection.
    input.cursor = {5000, 541};
    manager->Update();
    EXPECT_EQ(Pad().m_LeftStickX, 1.0f) << "clamped";
    // One pixel down brings the smoothed Y to (-0.75 + 1) / 2 = 0.125. The two updates after it
    // see no motion and halve it to 0.03125, which would be a stick value of about -0.0003; that
    // is small enough to become exactly 0, so the view does not creep.
    input.cursor = {960, 541};
    manager->Update();
    manager->Update();
    manager->Update();
    EXPECT_GT(Pad().m_LeftStickY, -0.01f);
    EXPECT_EQ(Pad().m_LeftStickY, 0.0f) << "the small band snaps to 0";

    // Where the cursor cannot be warped, the next frame measures from where it really is.
    input.warpWorks = false;
    input.cursor = {1000, 540};
    manager->Update();
    EXPECT_EQ(platform->GetLastCursor(), (CursorPoint{1000, 540}));
    const float before = platform->GetSmoothedDelta().x;
    // The cursor still stands at 1000, the position now remembered, so the motion is 0 and the
    // smoothed value just halves. Measuring from 960 again would add the same 40 pixels every
    // frame and keep the view turning.
    manager->Update();
    EXPECT_FLOAT_EQ(platform->GetSmoothedDelta().x, before * 0.5f) << "no false motion";

    // Without capture the sticks are left alone and the mouse follows the cursor over the size.
    manager->SetMouseCapture(false);
    // The size is the root's 800 by 600 from SetUp: 400 / 800 = 0.5 and 150 / 600 = 0.25.
    input.cursor = {400, 150};
    manager->Update();
    EXPECT_FLOAT_EQ(Pad().m_MouseX, 0.5f);
    EXPECT_FLOAT_EQ(Pad().m_MouseY, 0.25f);
}

TEST_F(InputTest, ModeTwoContinuousMouseLook) {
    zeInputManager* manager = Manager();
    manager->SetEmulationMode(2);
    manager->SetInputFlag(true);  // not applied in mode 2
    manager->SetMouseCapture(true);
    input.cursor = {960 + 40, 540 + 40};
    manager->Update();
    EXPECT_FLOAT_EQ(Pad().m_LeftStickX, 0.2f);
    EXPECT_FLOAT_EQ(Pad().m_LeftStickY, -0.2f);
}

// An update applies at most one button change, so a press and a release queued together stay
// visible as separate frames instead of cancelling out. In this test 11 is a button, and 20 and 21
// are mouse X and Y. The six entries are consumed as three, one and two, which the queue counts 3,
// 2 and 0 confirm.
TEST_F(InputTest, QueuedControlUpdates) {
    zeInputManager* manager = Manager();
    manager->QueueStateUpdate(0, 11, 1.0f, true);
    manager->QueueStateUpdate(0, 20, 0.25f, true);
    manager->QueueStateUpdate(0, 21, 0.75f, true);
    manager->QueueStateUpdate(0, 5, 1.0f, true);
    manager->QueueStateUpdate(0, 11, 0.0f, true);
    manager->QueueStateUpdate(0, 20, 0.125f, true);
    g_AppActive = 0;  // keep the keyboard from rebuilding the buttons
    manager->Update();
    EXPECT_EQ(Pad().m_Buttons[11], 1);
    EXPECT_EQ(Pad().m_MouseX, 0.25f) << "mouse changes right after a button change go with it";
    EXPECT_EQ(Pad().m_MouseY, 0.75f);
    EXPECT_EQ(Pad().m_PreviousMouseX, 0.5f) << "queued mouse changes leave the previous value";
    EXPECT_EQ(manager->GetQueuedUpdateCount(), 3u);
    manager->Update();
    EXPECT_EQ(manager->GetQueuedUpdateCount(), 2u) << "control 5 is taken without effect";
    EXPECT_EQ(Pad().m_Buttons[11], 1);
    manager->Update();
    EXPECT_EQ(Pad().m_Buttons[11], 0);
    EXPECT_EQ(Pad().m_MouseX, 0.125f);
    EXPECT_EQ(manager->GetQueuedUpdateCount(), 0u);

    // With the last argument false the change skips the queue and is on the pad before the call
    // returns, with no Update needed.
    manager->QueueStateUpdate(0, 20, 0.5f, false);
    EXPECT_EQ(Pad().m_MouseX, 0.5f);
    EXPECT_EQ(Pad().m_PreviousMouseX, 0.125f) << "an immediate change keeps the previous value";
    // The value 2.0 is stored as 1, so a button reads as 0 or 1 whatever strength is passed.
    manager->QueueStateUpdate(3, 11, 2.0f, false);
    EXPECT_EQ(Pad().m_Buttons[11], 1) << "changes go to pad 0 whatever pad they name";
}

// Records button 2, which Space sets, at the moment the manager sends its update event. The log
// shows what a subscriber sees in the middle of a frame, which can differ from the pad after
// Update returns.
class PadReader : public zeProcess {
public:
    explicit PadReader(zeIEventManager* hub) {
        m_Name = L"Reader";
        hub->RegisterEvent(ZE_EVENT_UPDATE, zeDelegate::Make<&PadReader::OnUpdate>(this), this, 0, kUnlimitedLifetime,
                           0.0f, -1, true);
    }
    void OnUpdate() { seen.push_back(Input::GetInputManager()->GetPadState(0)->m_Buttons[2]); }
    std::vector<int> seen;
};

// Space is down for two updates and up for the third, yet the reader logs 0, 1, 1: each entry is
// the state left by the update before.
TEST_F(InputTest, SubscribersSeeThePreviousFrameAndRunWhileInactive) {
    zeInputManager* manager = Manager();
    PadReader reader(manager);
    input.SetKeys({VK_SPACE});
    manager->Update();
    manager->Update();
    input.SetKeys({});
    manager->Update();
    EXPECT_EQ(reader.seen, (std::vector<int>{0, 1, 1}));

    // While the application is inactive only the device read is skipped. Button 2 stays at the 0
    // left by the third update although Space is down again, and the queued button 11 still
    // arrives.
    g_AppActive = 0;
    input.SetKeys({VK_SPACE, VK_LEFT});
    manager->QueueStateUpdate(0, 11, 1.0f, true);
    manager->Update();
    EXPECT_EQ(reader.seen.size(), 4u) << "subscribers still update";
    EXPECT_EQ(Pad().m_Buttons[11], 1) << "the queue still runs";
    EXPECT_EQ(Pad().m_Buttons[2], 0) << "the devices are not read";
    EXPECT_EQ(Pad().m_LeftStickX, 0.0f);
    // The reader is a local and is destroyed before TearDown shuts the manager down, so its
    // handler has to come off the hub here. The update that follows runs with the subscription
    // gone.
    manager->ReleaseProcessEvents(&reader);
    manager->Update();
}

// Sets the four stick axes and leaves the triggers, hat and buttons at their defaults.
ControllerState Reading(std::int32_t x, std::int32_t y, std::int32_t rx, std::int32_t ry) {
    ControllerState s;
    s.lX = x;
    s.lY = y;
    s.lRx = rx;
    s.lRy = ry;
    return s;
}

// Covers the controller path from raw readings to pad values: sticks, hat, buttons and triggers in
// turn. The controller is attached before Manager() so that Init picks it over keyboard and mouse.
TEST_F(InputTest, ControllerPoll) {
    input.controllerAttached = true;
    zeInputManager* manager = Manager();
    ASSERT_EQ(manager->GetDeviceKind(), kInputDeviceController);
    EXPECT_EQ(input.acquireCalls, 1);

    struct AxisCase {
        std::int32_t value;
        float left, right;
    };
    // Readings up to 240 either way count as centred. The left stick is rescaled to leave the dead
    // zone smoothly, (241 - 240) / 760 = 1 / 760, while the right one is simply divided by 1000
    // and jumps from 0 to 0.241. Both reach 1 at 1000. Raw Y grows downwards, so its sign is
    // turned.
    for (const AxisCase c : {AxisCase{240, 0.0f, 0.0f},
                             {-240, 0.0f, 0.0f},
                             {241, 1.0f / 760.0f, 0.241f},
                             {-241, -1.0f / 760.0f, -0.241f},
                             {1000, 1.0f, 1.0f},
                             {-1000, -1.0f, -1.0f}}) {
        SCOPED_TRACE(c.value);
        input.controller = Reading(c.value, c.value, c.value, c.value);
        ASSERT_EQ(manager->Update(), 1);
        EXPECT_FLOAT_EQ(Pad().m_LeftStickX, c.left);
        EXPECT_FLOAT_EQ(Pad().m_LeftStickY, -c.left) << "stick up is positive";
        EXPECT_FLOAT_EQ(Pad().m_RightStickX, c.right);
        EXPECT_FLOAT_EQ(Pad().m_RightStickY, -c.right);
        EXPECT_EQ(Pad().m_Reserved, 0.0f);
    }
    manager->SetInputFlag(true);
    // A raw Y of 1000 normally gives -1 on both sticks; the flag makes the left one +1 and must
    // leave the right at -1.
    input.controller = Reading(0, 1000, 0, 1000);
    manager->Update();
    EXPECT_EQ(Pad().m_LeftStickY, 1.0f) << "the invert flag turns the left stick only";
    EXPECT_EQ(Pad().m_RightStickY, -1.0f);
    manager->SetInputFlag(false);

    // Hat angles are in hundredths of a degree, clockwise from up; a button of -1 means that none
    // of 4 to 7 is set.
    struct PovCase {
        std::uint32_t pov;
        int button;
    };
    // A diagonal sets one button, never two: 4500 counts as up (7) and 13500 as right (5). An
    // angle between the eight positions, such as 1000, sets nothing, the same as a centred hat.
    for (const PovCase c : {PovCase{0, 7},
                            {4500, 7},
                            {9000, 5},
                            {13500, 5},
                            {18000, 4},
                            {22500, 4},
                            {27000, 6},
                            {31500, 6},
                            {kPovCentred, -1},
                            {1000, -1}}) {
        SCOPED_TRACE(c.pov);
        input.controller = ControllerState{};
        input.controller.pov[0] = c.pov;
        manager->Update();
        for (int b = 4; b <= 7; ++b) EXPECT_EQ(Pad().m_Buttons[b], b == c.button ? 1 : 0) << b;
    }

    // Pad buttons 4 to 7 belong to the hat, so raw buttons 4 to 7 land on 8 to 11, while 0 and 3
    // keep their index.
    input.controller = ControllerState{};
    for (int b : {0, 3, 4, 5, 6, 7}) input.controller.buttons[b] = 0x80;
    input.controller.buttons[1] = 0x7F;  // only the high bit counts
    manager->Update();
    EXPECT_EQ(ButtonsSet(Pad()), (std::set<int>{0, 3, 8, 9, 10, 11}));
    // A poll with everything released moves the earlier state to the previous set, where button 8
    // still reads 1.
    input.controller = ControllerState{};
    manager->Update();
    EXPECT_EQ(Pad().m_PreviousButtons[8], 1);

    struct ZCase {
        std::int32_t z;
        float left, right;
    };
    // Both triggers share one signed axis: positive values go to the right trigger and negative
    // ones, as a magnitude, to the left, so the two cancel if pulled together. The raw unit is
    // kept, with no dead zone or scaling in these rows.
    for (const ZCase c : {ZCase{700, 0.0f, 700.0f}, {-300, 300.0f, 0.0f}, {0, 0.0f, 0.0f}}) {
        input.controller = ControllerState{};
        input.controller.lZ = c.z;
        manager->Update();
        EXPECT_EQ(Pad().m_LeftTrigger, c.left) << c.z;
        EXPECT_EQ(Pad().m_RightTrigger, c.right) << c.z;
    }
}

// An unplugged controller costs one Acquire a frame and leaves the pad as it was; it works again
// once one is plugged in.
TEST_F(InputTest, UnpluggedControllerIsRetriedOncePerFrame) {
    input.controllerAttached = true;
    zeInputManager* manager = Manager();
    input.controller = Reading(1000, 0, 0, 0);
    ASSERT_EQ(manager->Update(), 1);
    EXPECT_EQ(Pad().m_LeftStickX, 1.0f);

    input.controllerAttached = false;
    // The new reading must not get through while the controller is unplugged: the pad has to stay
    // at 1.0 for all three frames.
    input.controller = Reading(-1000, 0, 0, 0);
    // Init has already acquired the device, so the retries are counted from here: one more per
    // failed frame, with no loop inside Update.
    const int acquires = input.acquireCalls;
    for (int frame = 1; frame <= 3; ++frame) {
        EXPECT_EQ(manager->Update(), E_FAIL);
        EXPECT_EQ(input.acquireCalls, acquires + frame);
        EXPECT_EQ(Pad().m_LeftStickX, 1.0f);
    }
    input.controllerAttached = true;
    EXPECT_EQ(manager->Update(), E_FAIL) << "this frame's poll failed; its Acquire brings it back";
    EXPECT_EQ(manager->Update(), 1);
    EXPECT_EQ(Pad().m_LeftStickX, -1.0f);

    // Now the controller is attached and it is the state read that fails. The stick is back at 0,
    // but the pad keeps -1 because nothing is written until a read succeeds.
    input.failNextGetState = E_FAIL;
    input.controller = Reading(0, 0, 0, 0);
    EXPECT_EQ(manager->Update(), E_FAIL);
    EXPECT_EQ(Pad().m_LeftStickX, -1.0f) << "a failed read leaves the pad";
}

// Mode, capture and the hidden cursor are all changed first, so the checks can tell a real reset
// from values that never moved. After Shutdown the next GetInputManager call makes a new instance
// with mode 1 and no capture.
TEST_F(InputTest, ShutdownLeavesAFreshManager) {
    zeInputManager* manager = Manager();
    manager->SetEmulationMode(2);
    manager->SetMouseCapture(true);
    input.cursorShown = false;
    manager->Shutdown();
    EXPECT_EQ(zeInputManager::PeekInstance(), nullptr);
    EXPECT_TRUE(input.cursorShown);
    zeInputManager* fresh = Input::GetInputManager();
    EXPECT_EQ(fresh->GetEmulationMode(), 1);
    EXPECT_FALSE(fresh->GetMouseCapture());
}

// Follows controllers through creation, lookup by name, deletion and Reset. The body, node and hub
// are locals that the controllers are given, and Reset empties the controller list while those
// locals still exist.
TEST_F(InputTest, ControllersByClassName) {
    zeInputManager* manager = Manager();
    FakeBody body;
    FakeNode node;
    zeEventManager hub;
    zeIController* created[] = {
        manager->CreateControllerHoverTank(L"Tank", 2, &body, nullptr, nullptr, nullptr, 0, nullptr),
        manager->CreateControllerLinkedNode(L"Follow", 0, 1, &node, 0, 5, -10, 0, 0, 0, nullptr, 0, nullptr),
        manager->CreateControllerGlider(L"Glider", 0, &node, nullptr, 0, &hub),
        manager->CreateControllerCar(L"Car", 0, &body, nullptr, nullptr, nullptr, 0, nullptr),
        manager->CreateControllerFirstPerson(L"Walker", 0, &body, nullptr, nullptr, nullptr, 0, nullptr),
    };
    for (zeIController* controller : created) ASSERT_NE(controller, nullptr);
    EXPECT_EQ(manager->FindController(L"Glider"), created[2]);
    // Created with an event manager, the glider flies on that manager's update.
    created[2]->SetSpeed(30);
    // Only the hub is dispatched, not the manager's Update, so the node can have moved only
    // through the subscription the glider made when it was created.
    hub.Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    EXPECT_GT(node.position.z, 0.0f);
    EXPECT_EQ(manager->FindController(L"Nobody"), nullptr);
    EXPECT_EQ(manager->CreateControllerCar(L"Car", 0, &body, nullptr, nullptr, nullptr, 0, nullptr), created[3])
        << "creating a known name finds it";
    EXPECT_EQ(manager->CreateControllerCar(L"Later", 0, &body, nullptr, nullptr, nullptr, 1, nullptr), nullptr)
        << "a queued creation yields null";
    EXPECT_TRUE(Errors().empty());

    // Without a record the constructor reports it and nothing is made.
    EXPECT_EQ(root->CreateProcess(L"zeControllerCar", nullptr, nullptr, manager->GetControllerList()), nullptr);
    // Exactly one message is expected: the list was empty just before, so it comes from the failed
    // creation alone.
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], L"Controller constructor error");

    // With 0 as the second argument the controller is gone at once; the lookup on the next line
    // needs no root update first.
    EXPECT_EQ(manager->DeleteController(created[0], 0), 1);
    EXPECT_EQ(manager->FindController(L"Tank"), nullptr);
    // Non-default values, so that the checks after Reset show the pad being restored. Unlike
    // Shutdown, Reset keeps the manager itself, which is still used below.
    Pad().m_LeftStickX = 0.7f;
    Pad().m_Buttons[3] = 1;
    manager->Reset();
    EXPECT_TRUE(manager->GetControllerList()->empty());
    EXPECT_EQ(Pad().m_LeftStickX, 0.0f);
    EXPECT_EQ(Pad().m_Buttons[3], 0);
    EXPECT_EQ(Pad().m_Reserved, -1.0f);
}

// A controller belongs to the world whose name the root held when it was created. Park B is
// current when LoadWorld runs, so B1 goes and both Park A controllers stay.
TEST_F(InputTest, LoadWorldQueuesOnlyTheCurrentWorldsControllers) {
    zeInputManager* manager = Manager();
    FakeNode node;
    root->SetWorldName(L"Park A");
    manager->CreateControllerGlider(L"A1", 0, &node, nullptr, 0, nullptr);
    manager->CreateControllerGlider(L"A2", 0, &node, nullptr, 0, nullptr);
    root->SetWorldName(L"Park B");
    manager->CreateControllerGlider(L"B1", 0, &node, nullptr, 0, nullptr);
    // Compared as a difference, since the delete queue may already hold other entries.
    const size_t queued = root->GetDeleteQueueSize();
    manager->LoadWorld();
    EXPECT_EQ(root->GetDeleteQueueSize(), queued + 1);
    // LoadWorld only queues the deletion; the root's update carries it out, so the lookups have to
    // come after it.
    root->Update();
    EXPECT_EQ(manager->FindController(L"B1"), nullptr);
    EXPECT_NE(manager->FindController(L"A1"), nullptr);
    EXPECT_NE(manager->FindController(L"A2"), nullptr);
}

// With no scripted source the manager opens SDL's game-controller subsystem; with nothing
// attached it falls back to keyboard and mouse.
TEST_F(InputTest, NoControllerAttachedMeansKeyboardAndMouse) {
    // Undoes what SetUp installed, and must come before Manager() because the device is chosen at
    // Init.
    SetInputSource(nullptr);
    zeInputManager* manager = Manager();
    EXPECT_EQ(manager->GetDeviceKind(), kInputDeviceKeyboardMouse);
    EXPECT_EQ(manager->Update(), 1);
}

// Follows one Escape press through the desktop, the system keyboard and the framework's window
// procedure, which closes the window and injects the matching release.
TEST_F(InputTest, InjectedEscapeReachesTheKeyboardAndQuitsTheFramework) {
    // What the menu's quit action does: an Escape press injected as if typed.
    desktop.InjectKey(VK_ESCAPE, 0x45, KEYEVENTF_EXTENDEDKEY);
    EXPECT_TRUE(SystemKeyboard().IsDown(VK_ESCAPE));
    // Marks the quit as requested before the Escape message arrives; TearDown puts the flag back
    // to 0.
    g_QuitRequested = 1;
    auto window = std::make_shared<sys::window::RecordingWindow>(640, 480);
    ASSERT_EQ(D3DAppInit(false, true, false), S_OK);
    ASSERT_EQ(D3DAppSetWindow(window, window, window), S_OK);
    D3DAppWndProc(window.get(), sys::window::WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(window->closed) << "the framework's window was asked to close";
    EXPECT_FALSE(SystemKeyboard().IsDown(VK_ESCAPE)) << "the injected release reached the keyboard";
    // The query reports a press made since the last query even though the key is already up. That
    // is why a press and release within one frame are not lost.
    EXPECT_EQ(SystemKeyboard().Query(VK_ESCAPE), 1) << "the press between two queries still counts";
    // The first entry is the test's own press and the second is the release added while the window
    // message was handled. It carries the same extended-key flag as the press, plus the key-up
    // flag.
    ASSERT_EQ(desktop.injected.size(), 2u);
    EXPECT_EQ(desktop.injected[1].flags, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP);
}

}  // namespace
}  // namespace Zelta::testing
