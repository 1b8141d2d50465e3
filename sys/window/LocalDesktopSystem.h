#pragma once
// The program's desktop system: the records live in this object, the hook sees only keys handed
// to Deliver, and the timer period is remembered, never applied. Injected keys are remembered and
// reach the program's own keyboard state, never the machine's. The displays are read from SDL2.
#include <vector>

#include "sys/window/DesktopSystem.h"
#include "sys/window/Displays.h"

namespace sys::window {

class LocalDesktopSystem : public IDesktopSystem {
public:
    LocalDesktopSystem();

    bool GetStickyKeys(StickyKeys* keys) override;
    bool SetStickyKeys(const StickyKeys& keys) override;
    bool GetToggleKeys(ToggleKeys* keys) override;
    bool SetToggleKeys(const ToggleKeys& keys) override;
    bool GetFilterKeys(FilterKeys* keys) override;
    bool SetFilterKeys(const FilterKeys& keys) override;
    KeyboardHookHandle InstallKeyboardHook(KeyboardHookProc hook) override;
    bool RemoveKeyboardHook(KeyboardHookHandle hook) override;
    std::intptr_t CallNextHook(KeyboardHookHandle hook, int code, std::uintptr_t wParam,
                               const KeyboardHookRecord& record) override;
    void BeginTimerPeriod(std::uint32_t milliseconds) override { timerPeriod = milliseconds; }
    void InjectKey(std::uint8_t virtualKey, std::uint8_t scanCode, std::uint32_t flags) override;
    void SetInjectedKeyHandler(InjectedKeyHandler handler) override { keyHandler_ = std::move(handler); }
    bool IsRemoteSession() const override { return false; }
    void PostQuitMessage(int exitCode) override;
    bool QuitPosted(int* exitCode = nullptr) const override;
    bool GetDesktopMode(std::uint32_t display, sys::gfx::DisplayMode* mode) override;
    bool GetDisplayInfo(std::uint32_t display, MonitorInfo* info) override;

    // Runs a key through the installed hook, as the desktop would; true when it was swallowed.
    bool Deliver(std::uint32_t virtualKey, std::uint32_t flags, std::uintptr_t message = 0x100);
    bool HookInstalled() const { return hookHandle_ != 0; }

    StickyKeys sticky;
    ToggleKeys toggle;
    FilterKeys filter;
    std::uint32_t timerPeriod = 0;
    struct InjectedKey {
        std::uint8_t virtualKey, scanCode;
        std::uint32_t flags;
    };
    std::vector<InjectedKey> injected;

private:
    KeyboardHookProc hook_;
    InjectedKeyHandler keyHandler_;
    KeyboardHookHandle hookHandle_ = 0, nextHandle_ = 1;
    bool quitPosted_ = false;
    int quitExitCode_ = 0;
    DisplayReader displays_;
};

}  // namespace sys::window
