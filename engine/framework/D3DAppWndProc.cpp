/*
 * Receives the messages of the host windows and turns them into input state, user callbacks and
 * changes to the framework's state. Each message passes three stages: key and mouse state is
 * recorded and the input hooks are called, then the user's message hook may end the handling, then
 * a switch deals with size, focus, power, hotkeys and closing. The stages share the D3DApp state
 * behind its getters and setters. The shortcut functions at the end follow activation: the
 * low-level keyboard hook and the accessibility hotkeys are adjusted when the program gains or
 * loses the foreground.
 */
#include "engine/framework/D3DApp.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/framework/D3DAppInternal.h"

namespace Zelta {

namespace win = sys::window;

namespace {

enum : std::uint32_t { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2 };
// WM_SYSCOMMAND codes. Their low four bits are zero, which lets the handler mask wParam with
// 0xFFF0 before comparing.
enum : std::uint32_t {
    SC_SIZE = 0xF000,
    SC_MOVE = 0xF010,
    SC_MAXIMIZE = 0xF030,
    SC_KEYMENU = 0xF100,
    SC_MONITORPOWER = 0xF170
};
enum : std::uint32_t {
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_ESCAPE = 0x1B,
    VK_LWIN = 0x5B,
    VK_RWIN = 0x5C,
    VK_F3 = 0x72,
    VK_F8 = 0x77,
    VK_F10 = 0x79
};
enum : std::uint32_t { PBT_APMQUERYSUSPEND = 0, PBT_APMRESUMESUSPEND = 7 };
// Bit 29 of a key message's lParam, set while Alt is held.
constexpr std::intptr_t kAltBit = 0x20000000;
constexpr std::intptr_t HTCLIENT = 1;

// Calls to Pause and Unpause are meant to pair up. A handler that pauses until a later message
// also sets a flag, such as minimized or in-size-move, that tells the later handler to unpause.
void Pause() { D3DAppPause(true, true); }
void Unpause() { D3DAppPause(false, false); }
void Checks() {
    D3DAppCheckForWindowSizeChange();
    D3DAppCheckForWindowChangingMonitors();
}

// The default window procedure of a host window: nothing of ours to do.
std::intptr_t DefaultProc(std::uint32_t message, std::uintptr_t wParam) {
    // Both outcomes answer 0, so a message that breaks out of the switch below ends with 0.
    if (!D3DAppGetCallDefWindowProc()) return 0;
    if ((message == win::WM_SYSKEYDOWN || message == win::WM_SYSKEYUP) && wParam == VK_F10 && D3DAppGetMenu() == 0)
        return 0;
    return 0;
}

// Accessibility records: the hotkeys of a feature that is off are disarmed.
template <class Record>
Record Disarmed(Record record) {
    // The record is a copy, so the saved start-up record keeps its hotkey bits for the later
    // restore. A record whose feature is on comes back unchanged.
    if ((record.dwFlags & win::kAccessFeatureOn) == 0)
        record.dwFlags &= ~(win::kAccessHotkeyActive | win::kAccessConfirmHotkey);
    return record;
}

}  // namespace

// Feeds an injected key to the focus window through the same path as a real one, so the key table
// and hooks see it. Without a focus window the key is dropped. lParam is 0, so the keyboard hook
// is told that Alt is up.
void D3DAppDeliverInjectedKey(std::uint8_t virtualKey, std::uint32_t flags) {
    D3DAppWindow focus = D3DAppGetFocusWindow();
    if (!focus) return;
    D3DAppWndProc(focus.get(), (flags & win::KEYEVENTF_KEYUP) ? win::WM_KEYUP : win::WM_KEYDOWN, virtualKey, 0);
}

std::intptr_t D3DAppWndProc(win::IWindow* window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    // Keys.
    if (message == win::WM_KEYDOWN || message == win::WM_SYSKEYDOWN || message == win::WM_KEYUP ||
        message == win::WM_SYSKEYUP) {
        const bool down = message == win::WM_KEYDOWN || message == win::WM_SYSKEYDOWN;
        const std::uint8_t key = static_cast<std::uint8_t>(wParam & 0xFF);
        // The key table is written under the lock, but the hook runs after the locked call has
        // returned, so it can read the state itself.
        D3DAppLocked([&](D3DAppState& s) { s.Keys[key] = down ? 1 : 0; });
        if (const auto hook = D3DAppGetState().KeyboardHookProc) hook(key, down, (lParam & kAltBit) != 0);
    }

    // Mouse buttons and wheel.
    const bool buttonOrWheel = message >= win::WM_LBUTTONDOWN && message <= win::WM_XBUTTONDBLCLK;
    // The range from WM_LBUTTONDOWN to WM_XBUTTONDBLCLK includes the wheel. WM_MOUSEMOVE lies just
    // below it and is let in only on request; otherwise a move leaves the button state and
    // WheelDelta as they were.
    if (buttonOrWheel || (message == win::WM_MOUSEMOVE && D3DAppGetNotifyOnMouseMove())) {
        int x = win::LowWordSigned(static_cast<std::uintptr_t>(lParam));
        int y = win::HighWordSigned(static_cast<std::uintptr_t>(lParam));
        // Wheel messages carry screen coordinates while the other mouse messages carry client
        // ones, so only the wheel point is converted.
        if (message == win::WM_MOUSEWHEEL && window) {
            const win::Point client = window->ScreenToClient({x, y});
            x = client.x;
            y = client.y;
        }
        // The turn is the signed high word of wParam: 0xFF88 there gives -120, one notch towards
        // the user. Any other mouse message handled here sets WheelDelta back to 0.
        const int wheel = message == win::WM_MOUSEWHEEL ? win::HighWordSigned(wParam) : 0;
        WheelDelta = wheel;
        const std::uint32_t keys = static_cast<std::uint32_t>(wParam & 0xFFFF);
        const bool left = keys & win::MK_LBUTTON, middle = keys & win::MK_MBUTTON, right = keys & win::MK_RBUTTON;
        const bool x1 = keys & win::MK_XBUTTON1, x2 = keys & win::MK_XBUTTON2;
        // Button state is copied whole from the flags in wParam, not toggled by message. The array
        // order is left, middle, right, X1, X2, whereas the hook below takes right before middle.
        D3DAppLocked([&](D3DAppState& s) {
            s.MouseButtons[0] = left;
            s.MouseButtons[1] = middle;
            s.MouseButtons[2] = right;
            s.MouseButtons[3] = x1;
            s.MouseButtons[4] = x2;
        });
        if (const auto hook = D3DAppGetState().MouseHook) hook(left, right, middle, x1, x2, wheel, x, y);
    }

    // Runs after the input state is recorded, so a hook that sets noFurther stops the switch below
    // but not the key and mouse bookkeeping.
    if (const auto hook = D3DAppGetState().MsgHook) {
        bool noFurther = false;
        const std::intptr_t result = hook(window, message, wParam, lParam, &noFurther);
        if (noFurther) return result;
    }

    switch (message) {
        case win::WM_DESTROY: D3DAppGetDesktop().PostQuitMessage(0); break;
        case win::WM_SIZE: {
            // Maximized is cleared here too, so a later restore takes the minimized branch and
            // unpauses.
            if (wParam == SIZE_MINIMIZED) {
                Pause();
                D3DAppSetMinimized(true);
                D3DAppSetMaximized(false);
                break;
            }
            const D3DAppWindow device = D3DAppGetDeviceWindow();
            if (!device) break;
            const win::Rect client = device->GetClientRect();
            // A client area without height gives no usable back buffer size, so the message is
            // ignored and the flags stay as they are.
            if (client.top == 0 && client.bottom == 0) break;
            if (wParam == SIZE_MAXIMIZED) {
                if (D3DAppGetMinimized()) Unpause();
                D3DAppSetMinimized(false);
                D3DAppSetMaximized(true);
                Checks();
            } else if (wParam == SIZE_RESTORED) {
                if (D3DAppGetMaximized()) {
                    D3DAppSetMaximized(false);
                    Checks();
                } else if (D3DAppGetMinimized()) {
                    Unpause();
                    D3DAppSetMinimized(false);
                    // Only one of these branches runs for a restore. The last one leaves out sizes
                    // that arrive during a drag, because WM_EXITSIZEMOVE makes the checks once at
                    // its end.
                    Checks();
                } else if (!D3DAppGetInSizeMove()) {
                    Checks();
                }
            }
            break;
        }
        case win::WM_PAINT: {
            sys::gfx::IDevice* device = D3DAppGetD3DDevice();
            // While rendering is paused no new frame covers the damaged area, so the last one is
            // presented again. That needs device objects that are both created and reset; a lost
            // device is only flagged here.
            if (device && D3DAppIsRenderingPaused() && D3DAppGetDeviceObjectsCreated() &&
                D3DAppGetDeviceObjectsReset()) {
                const HRESULT hr = device->Present(nullptr, nullptr, nullptr, nullptr);
                if (hr == sys::gfx::D3DERR_DEVICELOST || hr == sys::gfx::D3DERR_DRIVERINTERNALERROR)
                    D3DAppSetDeviceLost(true);
            }
            break;
        }
        // The nested WM_DESTROY posts the quit message, and the stored windows are let go only
        // after that. With a null window just the stored windows are cleared.
        case win::WM_CLOSE:
            if (window) {
                window->SetMenu(0);
                window->Close();
                // A window that goes away is told so, as destroying it would.
                D3DAppWndProc(window, win::WM_DESTROY, 0, 0);
            }
            D3DAppSetFocusWindow(nullptr);
            D3DAppSetFullScreenDeviceWindow(nullptr);
            D3DAppSetWindowedDeviceWindow(nullptr);
            return 0;
        case win::WM_ACTIVATEAPP:
            // Comparing with the stored flag makes only real changes act; a repeated activation or
            // deactivation falls through.
            if (wParam && !D3DAppIsActive()) {
                D3DAppSetActive(true);
                if (D3DAppGetMinimizedWhileFullscreen()) {
                    Unpause();
                    D3DAppSetMinimizedWhileFullscreen(false);
                }
                D3DAppAllowShortcutKeys(D3DAppIsWindowed() ? D3DAppGetAllowShortcutKeysWhenWindowed()
                                                           : D3DAppGetAllowShortcutKeysWhenFullscreen());
            } else if (!wParam && D3DAppIsActive()) {
                D3DAppSetActive(false);
                // Only full screen pauses on losing the foreground. The flag set here is what
                // makes the next activation unpause, so a windowed program is not unpaused without
                // a pause.
                if (!D3DAppIsWindowed()) {
                    Pause();
                    D3DAppSetMinimizedWhileFullscreen(true);
                }
                // Other programs get the user's shortcut keys back while this one is in the
                // background.
                D3DAppAllowShortcutKeys(true);
            }
            break;
        case win::WM_SETCURSOR:
            // Answering 1 marks the cursor as handled, so the system does not set its own in full
            // screen.
            if (D3DAppIsActive() && !D3DAppIsWindowed()) return 1;
            break;
        case win::WM_GETMINMAXINFO:
            if (lParam) reinterpret_cast<win::MinMaxInfo*>(lParam)->minTrackSize = {200, 200};
            break;
        case win::WM_NCHITTEST:
            // In full screen every point counts as client area, so no border or caption can be
            // grabbed.
            if (!D3DAppIsWindowed()) return HTCLIENT;
            break;
        case win::WM_KEYDOWN:
            if (D3DAppGetHandleDefaultHotkeys()) {
                // Escape closes only once g_QuitRequested is set. The close goes through this
                // procedure again, so the message hook sees it as well.
                if (wParam == VK_ESCAPE && g_QuitRequested) {
                    D3DAppGetDesktop().InjectKey(VK_ESCAPE, 0x45, win::KEYEVENTF_EXTENDEDKEY | win::KEYEVENTF_KEYUP);
                    return D3DAppWndProc(window, win::WM_CLOSE, 0, 0);
                }
                if (wParam == VK_F3) {
                    Pause();
                    D3DAppToggleReference();
                    Unpause();
                } else if (wParam == VK_F8) {
                    const bool wireframe = !D3DAppGetWireframeMode();
                    D3DAppSetWireframeMode(wireframe);
                    // Without a device only the stored mode changes.
                    if (sys::gfx::IDevice* device = D3DAppGetD3DDevice())
                        device->SetRenderState(sys::gfx::D3DRS_FILLMODE,
                                               wireframe ? sys::gfx::D3DFILL_WIREFRAME : sys::gfx::D3DFILL_SOLID);
                }
            }
            break;
        case win::WM_SYSKEYDOWN:
            if (wParam == VK_RETURN && D3DAppGetHandleAltEnter() && (lParam & kAltBit)) {
                Pause();
                D3DAppToggleFullScreen();
                Unpause();
                return 0;
            }
            break;
        case win::WM_SYSCOMMAND:
            // The system uses the low four bits of wParam itself, so they are masked off: 0xF012
            // becomes 0xF010, SC_MOVE. In full screen the listed commands are swallowed.
            switch (wParam & 0xFFF0) {
                case SC_SIZE:
                case SC_MOVE:
                case SC_MAXIMIZE:
                case SC_KEYMENU:
                case SC_MONITORPOWER:
                    if (!D3DAppIsWindowed()) return 0;
                    break;
                default: break;
            }
            break;
        case win::WM_MENUCHAR: return 0x10000;
        case win::WM_ENTERMENULOOP: Pause(); break;
        case win::WM_EXITMENULOOP: Unpause(); break;
        case win::WM_POWERBROADCAST:
            if (wParam == PBT_APMQUERYSUSPEND) return 1;
            if (wParam == PBT_APMRESUMESUSPEND) {
                // The timer restarts so that the time spent asleep does not count as one huge
                // frame, and the statistics clock returns to 0 with it.
                D3DAppGetGlobalTimer().Reset();
                D3DAppSetLastStatsUpdateTime(0.0);
                return 1;
            }
            break;
        case win::WM_ENTERSIZEMOVE:
            Pause();
            D3DAppSetInSizeMove(true);
            break;
        case win::WM_EXITSIZEMOVE:
            // The in-size-move flag is cleared last, so a plain restored WM_SIZE raised while the
            // checks run does not start them again.
            Unpause();
            Checks();
            D3DAppSetInSizeMove(false);
            break;
        default: break;
    }
    return DefaultProc(message, wParam);
}

// Allowing puts the saved accessibility settings back and removes the keyboard hook; forbidding
// installs the hook and disarms hotkeys. Both directions can be repeated, since the hook handle
// shows whether one is installed.
void D3DAppAllowShortcutKeys(bool allow) {
    D3DAppSetAllowShortcutKeys(allow);
    win::IDesktopSystem& desktop = D3DAppGetDesktop();
    // Only records D3DAppInit saved are ever written back.
    const bool saved = D3DAppGetInitCalled();
    if (allow) {
        if (saved) {
            desktop.SetStickyKeys(D3DAppGetStartupStickyKeys());
            desktop.SetToggleKeys(D3DAppGetStartupToggleKeys());
            desktop.SetFilterKeys(D3DAppGetStartupFilterKeys());
        }
        if (const win::KeyboardHookHandle hook = D3DAppGetKeyboardHook()) {
            desktop.RemoveKeyboardHook(hook);
            D3DAppSetKeyboardHook(0);
        }
        return;
    }
    if (!D3DAppGetKeyboardHook()) D3DAppSetKeyboardHook(desktop.InstallKeyboardHook(D3DAppKeyboardHook));
    if (!saved) return;
    const auto sticky = D3DAppGetStartupStickyKeys();
    // Only a feature that was off at start-up is changed. One the user relies on stays as it is,
    // hotkey included.
    if (!(sticky.dwFlags & win::kAccessFeatureOn)) desktop.SetStickyKeys(Disarmed(sticky));
    const auto toggle = D3DAppGetStartupToggleKeys();
    if (!(toggle.dwFlags & win::kAccessFeatureOn)) desktop.SetToggleKeys(Disarmed(toggle));
    const auto filter = D3DAppGetStartupFilterKeys();
    if (!(filter.dwFlags & win::kAccessFeatureOn)) desktop.SetFilterKeys(Disarmed(filter));
}

// Returning 1 swallows the key. Alt+Enter is swallowed in a window and in full screen, Alt+Tab and
// the Windows keys only in full screen. Everything else, and any call with a nonzero code, goes on
// to the next hook.
std::intptr_t D3DAppKeyboardHook(int code, std::uintptr_t wParam, const win::KeyboardHookRecord& record) {
    if (code == 0) {
        const bool alt = (record.flags & win::LLKHF_ALTDOWN) != 0;
        if (record.vkCode == VK_RETURN && alt) return 1;
        if (!D3DAppIsWindowed() &&
            ((record.vkCode == VK_TAB && alt) || record.vkCode == VK_LWIN || record.vkCode == VK_RWIN))
            return 1;
    }
    return D3DAppGetDesktop().CallNextHook(D3DAppGetKeyboardHook(), code, wParam, record);
}

}  // namespace Zelta
