#pragma once
// The desktop-wide settings the application framework touches: the accessibility records
// (sticky, toggle and filter keys), a low-level keyboard hook, the system timer period, injected
// key events, the thread's quit request, and what the displays are (desktop mode, screen and work
// area). The program's implementation (LocalDesktopSystem) keeps all of it in the process and
// changes nothing on the machine, so a crash can leave nothing behind; tests use
// RecordingDesktopSystem. Record layouts and flag bits keep their Windows numbers.
#include <cstdint>
#include <functional>

#include "sys/gfx/Graphics.h"
#include "sys/window/Window.h"

namespace sys::window {

struct StickyKeys {
    std::uint32_t cbSize = 8;
    std::uint32_t dwFlags = 0;
};
struct ToggleKeys {
    std::uint32_t cbSize = 8;
    std::uint32_t dwFlags = 0;
};
struct FilterKeys {
    std::uint32_t cbSize = 24;
    std::uint32_t dwFlags = 0;
    std::uint32_t iWaitMSec = 0, iDelayMSec = 0, iRepeatMSec = 0, iBounceMSec = 0;
};
// Bits shared by the three records.
enum : std::uint32_t { kAccessFeatureOn = 0x1, kAccessHotkeyActive = 0x4, kAccessConfirmHotkey = 0x8 };

struct KeyboardHookRecord {
    std::uint32_t vkCode = 0, scanCode = 0, flags = 0, time = 0;
};
enum : std::uint32_t { LLKHF_ALTDOWN = 0x20, LLKHF_UP = 0x80 };
enum : std::uint32_t { KEYEVENTF_EXTENDEDKEY = 0x1, KEYEVENTF_KEYUP = 0x2 };

using KeyboardHookHandle = std::uintptr_t;
// code, wParam (the key message), record -> non-zero swallows the key.
using KeyboardHookProc = std::function<std::intptr_t(int, std::uintptr_t, const KeyboardHookRecord&)>;
// Takes the program's injected keys (virtual key, KEYEVENTF flags) on to its focus window.
using InjectedKeyHandler = std::function<void(std::uint8_t, std::uint32_t)>;

class IDesktopSystem {
public:
    virtual ~IDesktopSystem() = default;
    virtual bool GetStickyKeys(StickyKeys* keys) = 0;
    virtual bool SetStickyKeys(const StickyKeys& keys) = 0;
    virtual bool GetToggleKeys(ToggleKeys* keys) = 0;
    virtual bool SetToggleKeys(const ToggleKeys& keys) = 0;
    virtual bool GetFilterKeys(FilterKeys* keys) = 0;
    virtual bool SetFilterKeys(const FilterKeys& keys) = 0;
    // 0 when the hook cannot be installed.
    virtual KeyboardHookHandle InstallKeyboardHook(KeyboardHookProc hook) = 0;
    virtual bool RemoveKeyboardHook(KeyboardHookHandle hook) = 0;
    // What the next hook in the chain answers (0: the key goes on).
    virtual std::intptr_t CallNextHook(KeyboardHookHandle hook, int code, std::uintptr_t wParam,
                                       const KeyboardHookRecord& record) = 0;
    virtual void BeginTimerPeriod(std::uint32_t milliseconds) = 0;
    virtual void InjectKey(std::uint8_t virtualKey, std::uint8_t scanCode, std::uint32_t flags) = 0;
    // Where injected keys go after the keyboard state, as typed keys reach the focus window.
    virtual void SetInjectedKeyHandler(InjectedKeyHandler) {}
    virtual bool IsRemoteSession() const = 0;
    // Asks the program's message loop to end with the exit code, as a quit message would.
    virtual void PostQuitMessage(int exitCode) = 0;
    // Whether a quit was asked for, and its exit code.
    virtual bool QuitPosted(int* exitCode = nullptr) const = 0;
    // Display `display` (0 the primary): the mode its desktop runs in, and its rectangle and work
    // area (the screen less the desktop's panels) on the virtual screen. False when there is no
    // such display, as always without a display server.
    virtual bool GetDesktopMode(std::uint32_t display, sys::gfx::DisplayMode* mode) = 0;
    virtual bool GetDisplayInfo(std::uint32_t display, MonitorInfo* info) = 0;
};

}  // namespace sys::window
