#pragma once
// The desktop system for tests: the local one with a log of every call that changes something,
// a switch that makes the hook installation fail, and the displays a test gives it (none at
// first, as on a machine without a display server).
#include <string>
#include <vector>

#include "sys/window/LocalDesktopSystem.h"

namespace sys::window {

class RecordingDesktopSystem final : public LocalDesktopSystem {
public:
    struct Display {
        sys::gfx::DisplayMode desktop;
        MonitorInfo info;
    };

    std::vector<std::string> calls;
    bool failHookInstall = false;
    std::vector<Display> displays;  // index 0 the primary

    bool SetStickyKeys(const StickyKeys& keys) override;
    bool SetToggleKeys(const ToggleKeys& keys) override;
    bool SetFilterKeys(const FilterKeys& keys) override;
    KeyboardHookHandle InstallKeyboardHook(KeyboardHookProc hook) override;
    bool RemoveKeyboardHook(KeyboardHookHandle hook) override;
    void BeginTimerPeriod(std::uint32_t milliseconds) override;
    void InjectKey(std::uint8_t virtualKey, std::uint8_t scanCode, std::uint32_t flags) override;
    void PostQuitMessage(int exitCode) override;
    bool GetDesktopMode(std::uint32_t display, sys::gfx::DisplayMode* mode) override;
    bool GetDisplayInfo(std::uint32_t display, MonitorInfo* info) override;

    int Count(const std::string& prefix) const;
};

}  // namespace sys::window
