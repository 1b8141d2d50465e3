#pragma once
// The desktop system for tests: the local one with a log of every call that changes something,
// and a switch that makes the hook installation fail.
#include <string>
#include <vector>

#include "sys/window/LocalDesktopSystem.h"

namespace sys::window {

class RecordingDesktopSystem final : public LocalDesktopSystem {
public:
    std::vector<std::string> calls;
    bool failHookInstall = false;

    bool SetStickyKeys(const StickyKeys& keys) override;
    bool SetToggleKeys(const ToggleKeys& keys) override;
    bool SetFilterKeys(const FilterKeys& keys) override;
    KeyboardHookHandle InstallKeyboardHook(KeyboardHookProc hook) override;
    bool RemoveKeyboardHook(KeyboardHookHandle hook) override;
    void BeginTimerPeriod(std::uint32_t milliseconds) override;
    void InjectKey(std::uint8_t virtualKey, std::uint8_t scanCode, std::uint32_t flags) override;

    int Count(const std::string& prefix) const;
};

}  // namespace sys::window
