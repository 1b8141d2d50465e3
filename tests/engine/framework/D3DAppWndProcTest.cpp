/*
 * Feeds window messages straight into D3DAppWndProc, without a message loop, and reads their
 * effect from the framework's getters, the view and the recording desktop. Tests that need
 * framework state call D3DAppInit first, and those about the registered window follow it with
 * D3DAppSetWindow. Others send messages to a framework that was never started, to show that this
 * is harmless to the state they check. Within a test the messages build on one another, because
 * button, pause and activation state carries over from one to the next.
 */
#include <array>

#include "tests/engine/framework/FrameworkFixture.h"

namespace Zelta::testing {
namespace {

using namespace sys::window;

class WndProcTest : public FrameworkTest {
protected:
    // Reads the buttons in the order left, middle, right, X1, X2, asking by the MK_ bit of each.
    // The middle button also answers to its virtual-key code 4, which the wheel test uses.
    std::array<bool, 5> Buttons() {
        return {D3DAppIsMouseButtonDown(1), D3DAppIsMouseButtonDown(16), D3DAppIsMouseButtonDown(2),
                D3DAppIsMouseButtonDown(32), D3DAppIsMouseButtonDown(64)};
    }
    // Made together with the fixture object, before SetUp runs; this works because MakeView
    // touches no framework state.
    std::shared_ptr<RecordingWindow> view = MakeView(800, 600);
};

TEST_F(WndProcTest, ButtonsFollowTheKeyStateOfEachMessage) {
    // MK_SHIFT travels in the same word as the buttons but must not show up as one.
    D3DAppWndProc(view.get(), WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT, MakeLParam(10, 20));
    EXPECT_EQ(Buttons(), (std::array<bool, 5>{false, false, true, false, false}));
    D3DAppWndProc(view.get(), WM_RBUTTONUP, 0, MakeLParam(10, 20));
    EXPECT_EQ(Buttons(), (std::array<bool, 5>{}));
    // The high word names the button that changed and the low word holds the state of them all, so
    // the left button reads as down without a message of its own.
    D3DAppWndProc(view.get(), WM_XBUTTONDOWN, (XBUTTON2 << 16) | MK_XBUTTON2 | MK_LBUTTON, 0);
    EXPECT_EQ(Buttons(), (std::array<bool, 5>{true, false, false, false, true}));
    // A move changes nothing (nothing asks to be told of moves).
    D3DAppWndProc(view.get(), WM_MOUSEMOVE, 0, MakeLParam(1, 1));
    EXPECT_EQ(Buttons(), (std::array<bool, 5>{true, false, false, false, true}));
    // Neither message carries a button state, so their zero wParam must not release the left
    // button.
    D3DAppWndProc(view.get(), WM_MOUSEHOVER, 0, 0);
    D3DAppWndProc(view.get(), WM_MOUSELEAVE, 0, 0);
    EXPECT_TRUE(D3DAppIsMouseButtonDown(1));
}

TEST_F(WndProcTest, WheelDeltaIsSetByTheWheelAndClearedByButtons) {
    view->x = 100;
    view->y = 50;
    D3DAppGetState().MouseHook = [&](bool, bool, bool, bool, bool, int wheel, int x, int y) {
        EXPECT_EQ(wheel, -120);
        EXPECT_EQ(x, 30);  // screen (130, 80) seen from a frameless view at (100, 50)
        EXPECT_EQ(y, 30);
    };
    // The delta is a signed high word: -120 becomes 0xFF88, and with MK_MBUTTON the word is
    // 0xFF880010. Going through uint16_t keeps the sign bits from spreading above it.
    const std::uintptr_t wParam = (std::uintptr_t(std::uint16_t(-120)) << 16) | MK_MBUTTON;
    D3DAppWndProc(view.get(), WM_MOUSEWHEEL, wParam, MakeLParam(130, 80));
    EXPECT_EQ(WheelDelta, -120);
    EXPECT_TRUE(D3DAppIsMouseButtonDown(4));
    // Removed before the next message, whose delta and position would fail the hook's
    // expectations.
    D3DAppGetState().MouseHook = nullptr;
    D3DAppWndProc(view.get(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_EQ(WheelDelta, 0);
    EXPECT_FALSE(D3DAppIsMouseButtonDown(4));
}

// Alt+Enter (0x0D) is swallowed in both modes. Alt+Tab (0x09) and the Windows keys (0x5B, 0x5C)
// are swallowed in full screen alone, the Windows keys on release as well as on press. Alt with a
// letter passes through.
TEST_F(WndProcTest, KeyboardHookSwallows) {
    const struct {
        bool windowed;
        std::uint32_t key, flags;
        bool swallowed;
    } cases[] = {
        {true, 0x0D, LLKHF_ALTDOWN, true},
        {true, 0x0D, 0, false},
        {true, 0x09, LLKHF_ALTDOWN, false},
        {true, 0x5B, 0, false},
        {true, 0x5C, 0, false},
        {false, 0x0D, LLKHF_ALTDOWN, true},
        {false, 0x09, LLKHF_ALTDOWN, true},
        {false, 0x09, 0, false},
        {false, 0x5B, 0, true},
        {false, 0x5C, LLKHF_UP, true},
        {false, 0x41, LLKHF_ALTDOWN, false},
    };
    ASSERT_EQ(D3DAppInit(false, false, false), S_OK);
    D3DAppAllowShortcutKeys(false);
    ASSERT_TRUE(desktop.HookInstalled());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The framework takes over the settings object, so each case makes a new one to switch the
        // mode.
        auto settings = std::make_unique<D3DAppDeviceSettings>();
        settings->pp.Windowed = c.windowed;
        D3DAppSetCurrentDeviceSettings(std::move(settings));
        EXPECT_EQ(desktop.Deliver(c.key, c.flags), c.swallowed);
    }
    EXPECT_EQ(D3DAppKeyboardHook(1, 0x100, {0x0D, 0, LLKHF_ALTDOWN, 0}), 0) << "only HC_ACTION is looked at";
    D3DAppAllowShortcutKeys(true);
    EXPECT_FALSE(desktop.HookInstalled());
    EXPECT_EQ(desktop.Count("SetStickyKeys"), 2);  // disarmed, then put back
}

TEST_F(WndProcTest, AccessibilityRecordsOnlyChangeWhileTheirFeatureIsOff) {
    // Set before D3DAppInit, so that the framework starts out from this record.
    desktop.sticky.dwFlags = 0x1 | 0x4 | 0x8;  // sticky keys on: left alone
    ASSERT_EQ(D3DAppInit(false, false, false), S_OK);
    desktop.failHookInstall = true;
    D3DAppAllowShortcutKeys(false);
    EXPECT_EQ(D3DAppGetKeyboardHook(), 0u);
    EXPECT_EQ(desktop.Count("SetStickyKeys"), 0);
    // The toggle keys record is changed even though the hook failed: 0xE without the bits 0x4 and
    // 0x8 leaves 0x2.
    EXPECT_EQ(desktop.toggle.dwFlags, 0x2u);
    desktop.failHookInstall = false;
    D3DAppAllowShortcutKeys(false);  // the next disallow tries the hook again
    EXPECT_NE(D3DAppGetKeyboardHook(), 0u);
    D3DAppAllowShortcutKeys(true);
    // 0xE also shows that the second disallow did not take the altered 0x2 for the record to
    // restore.
    EXPECT_EQ(desktop.toggle.dwFlags, 0xEu);
}

// D3DAppInit is left out on purpose: neither allowing the keys nor shutting down may then write a
// record over the 0x7.
TEST_F(WndProcTest, NoRecordsAreWrittenBackThatWereNeverSaved) {
    desktop.sticky.dwFlags = 0x7;
    D3DAppAllowShortcutKeys(true);
    D3DAppShutdown();
    EXPECT_EQ(desktop.sticky.dwFlags, 0x7u);
    EXPECT_EQ(desktop.Count("Set"), 0);
}

TEST_F(WndProcTest, SizeActivationAndSizeMove) {
    ASSERT_EQ(D3DAppInit(false, true, false), S_OK);
    ASSERT_EQ(D3DAppSetWindow(view, view, view), S_OK);

    D3DAppWndProc(view.get(), WM_SIZE, 1 /* minimized */, 0);
    EXPECT_TRUE(D3DAppGetMinimized());
    // Pausing is counted, so each pause needs its matching resume; restoring the window brings the
    // count back to 0.
    EXPECT_EQ(D3DAppGetPauseTimeCount(), 1);
    D3DAppWndProc(view.get(), WM_SIZE, 0 /* restored */, 0);
    EXPECT_FALSE(D3DAppGetMinimized());
    EXPECT_EQ(D3DAppGetPauseTimeCount(), 0);
    D3DAppWndProc(view.get(), WM_SIZE, 2 /* maximized */, 0);
    EXPECT_TRUE(D3DAppGetMaximized());

    D3DAppWndProc(view.get(), WM_ENTERSIZEMOVE, 0, 0);
    EXPECT_TRUE(D3DAppGetInSizeMove());
    EXPECT_TRUE(D3DAppIsRenderingPaused());
    D3DAppWndProc(view.get(), WM_EXITSIZEMOVE, 0, 0);
    EXPECT_FALSE(D3DAppGetInSizeMove());
    EXPECT_FALSE(D3DAppIsRenderingPaused());

    D3DAppWndProc(view.get(), WM_ACTIVATEAPP, 0, 0);
    EXPECT_FALSE(D3DAppIsActive());
    // Losing the focus gives the shortcut keys back to the system, and regaining it takes them
    // away again.
    EXPECT_TRUE(D3DAppGetAllowShortcutKeys());
    EXPECT_TRUE(D3DAppGetMinimizedWhileFullscreen()) << "no settings count as full screen";
    D3DAppWndProc(view.get(), WM_ACTIVATEAPP, 1, 0);
    EXPECT_TRUE(D3DAppIsActive());
    EXPECT_FALSE(D3DAppGetAllowShortcutKeys());
    EXPECT_EQ(D3DAppGetPauseTimeCount(), 0);

    // The high word 1 is MNC_CLOSE, which closes the menu without the beep for an unknown key.
    EXPECT_EQ(D3DAppWndProc(view.get(), WM_MENUCHAR, 0, 0), 0x10000);
    EXPECT_EQ(D3DAppWndProc(view.get(), WM_POWERBROADCAST, 0, 0), 1);

    // Escape closes only after the menu asked to quit.
    D3DAppWndProc(view.get(), WM_KEYDOWN, 0x1B, 0);
    EXPECT_FALSE(view->closed);
    // The key is recorded as down even when it closes nothing.
    EXPECT_TRUE(D3DAppGetState().Keys[0x1B]);
    g_QuitRequested = 1;
    D3DAppWndProc(view.get(), WM_KEYDOWN, 0x1B, 0);
    EXPECT_TRUE(view->closed);
    // In the whole test a single key event is injected, and it is a release.
    ASSERT_EQ(desktop.injected.size(), 1u);
    EXPECT_EQ(desktop.injected[0].flags, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP);
    EXPECT_EQ(D3DAppGetFocusWindow(), nullptr);
}

TEST_F(WndProcTest, DestroyingTheWindowPostsTheQuit) {
    ASSERT_EQ(D3DAppInit(false, true, false), S_OK);
    ASSERT_EQ(D3DAppSetWindow(view, view, view), S_OK);
    // No other message asks the program to end.
    for (std::uint32_t message : {WM_SIZE, WM_PAINT, WM_ACTIVATEAPP, WM_LBUTTONDOWN, WM_KEYDOWN, WM_SYSCOMMAND})
        D3DAppWndProc(view.get(), message, 0, 0);
    EXPECT_FALSE(desktop.QuitPosted());

    EXPECT_EQ(D3DAppWndProc(view.get(), WM_DESTROY, 0, 0), 0);
    // Starts at -1, so the 0 below must have been written by QuitPosted.
    int exitCode = -1;
    EXPECT_TRUE(desktop.QuitPosted(&exitCode));
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(desktop.Count("PostQuitMessage 0"), 1);

    // Closing destroys the window, and so posts the quit as well.
    EXPECT_EQ(D3DAppWndProc(view.get(), WM_CLOSE, 0, 0), 0);
    EXPECT_TRUE(view->closed);
    EXPECT_EQ(desktop.Count("PostQuitMessage 0"), 2);
}

// The record's address travels in lParam. Its minimum starts at 1 x 1, so 200 x 200 can't have
// been there already.
TEST_F(WndProcTest, MinimumTrackingSizeIs200By200) {
    MinMaxInfo info;
    info.minTrackSize = {1, 1};
    info.maxTrackSize = {3000, 2000};
    info.maxSize = {2560, 1440};
    info.maxPosition = {-4, -4};
    EXPECT_EQ(D3DAppWndProc(view.get(), WM_GETMINMAXINFO, 0, reinterpret_cast<std::intptr_t>(&info)), 0);
    EXPECT_EQ(info.minTrackSize.x, 200);
    EXPECT_EQ(info.minTrackSize.y, 200);
    // Only the minimum is the procedure's to set.
    EXPECT_EQ(info.maxTrackSize.x, 3000);
    EXPECT_EQ(info.maxTrackSize.y, 2000);
    EXPECT_EQ(info.maxSize.x, 2560);
    EXPECT_EQ(info.maxPosition.y, -4);
    // Without its record the message changes nothing.
    EXPECT_EQ(D3DAppWndProc(view.get(), WM_GETMINMAXINFO, 0, 0), 0);
}

// No window and no D3DAppInit: even WM_CLOSE has to cope with a null window, and the message
// number 0x7FFF needs no handler to return 0.
TEST_F(WndProcTest, MessagesBeforeAnythingTakeTheDefaultPath) {
    for (std::uint32_t message :
         std::initializer_list<std::uint32_t>{WM_PAINT, WM_SIZE, WM_SYSCOMMAND, WM_SYSKEYDOWN, 0x7FFFu, WM_CLOSE}) {
        SCOPED_TRACE(message);
        EXPECT_EQ(D3DAppWndProc(nullptr, message, 0, 0), 0);
    }
    // Neither the messages nor the getter may create a device as a side effect.
    EXPECT_EQ(D3DAppGetD3DDevice(), nullptr);
    EXPECT_FALSE(D3DAppGetWindowCreated());
}

}  // namespace
}  // namespace Zelta::testing
