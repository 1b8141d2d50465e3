/*
 * Wraps the local desktop system so that state-changing calls leave a text entry, the name
 * followed in most cases by one number, before the base class does the real work. Display queries
 * are not logged and answer from the test's own list instead of SDL. Count then searches the log.
 */
#include "sys/window/RecordingDesktopSystem.h"

#include <algorithm>

namespace sys::window {

bool RecordingDesktopSystem::SetStickyKeys(const StickyKeys& keys) {
    // Logged before the base checks cbSize, so a refused record appears in the log as well.
    calls.push_back("SetStickyKeys " + std::to_string(keys.dwFlags));
    return LocalDesktopSystem::SetStickyKeys(keys);
}
bool RecordingDesktopSystem::SetToggleKeys(const ToggleKeys& keys) {
    calls.push_back("SetToggleKeys " + std::to_string(keys.dwFlags));
    return LocalDesktopSystem::SetToggleKeys(keys);
}
bool RecordingDesktopSystem::SetFilterKeys(const FilterKeys& keys) {
    calls.push_back("SetFilterKeys " + std::to_string(keys.dwFlags));
    return LocalDesktopSystem::SetFilterKeys(keys);
}
KeyboardHookHandle RecordingDesktopSystem::InstallKeyboardHook(KeyboardHookProc hook) {
    calls.push_back("InstallKeyboardHook");
    // The attempt is already logged, and the base is not reached, so no hook is stored and
    // HookInstalled stays as it was.
    if (failHookInstall) return 0;
    return LocalDesktopSystem::InstallKeyboardHook(std::move(hook));
}
bool RecordingDesktopSystem::RemoveKeyboardHook(KeyboardHookHandle hook) {
    calls.push_back("RemoveKeyboardHook");
    return LocalDesktopSystem::RemoveKeyboardHook(hook);
}
void RecordingDesktopSystem::BeginTimerPeriod(std::uint32_t milliseconds) {
    calls.push_back("BeginTimerPeriod " + std::to_string(milliseconds));
    LocalDesktopSystem::BeginTimerPeriod(milliseconds);
}
void RecordingDesktopSystem::InjectKey(std::uint8_t virtualKey, std::uint8_t scanCode, std::uint32_t flags) {
    // Only the virtual key is logged, so a press and its release give equal entries; the base's
    // injected list keeps the scan code and flags that tell them apart.
    calls.push_back("InjectKey " + std::to_string(virtualKey));
    LocalDesktopSystem::InjectKey(virtualKey, scanCode, flags);
}

void RecordingDesktopSystem::PostQuitMessage(int exitCode) {
    calls.push_back("PostQuitMessage " + std::to_string(exitCode));
    LocalDesktopSystem::PostQuitMessage(exitCode);
}
bool RecordingDesktopSystem::GetDesktopMode(std::uint32_t display, sys::gfx::DisplayMode* mode) {
    // An empty list fails for every index, and a failed query leaves the caller's mode untouched.
    if (!mode || display >= displays.size()) return false;
    *mode = displays[display].desktop;
    return true;
}
bool RecordingDesktopSystem::GetDisplayInfo(std::uint32_t display, MonitorInfo* info) {
    if (!info || display >= displays.size()) return false;
    *info = displays[display].info;
    return true;
}

// Matches at the start of an entry only, so "InjectKey 1" counts "InjectKey 16" too, and an empty
// prefix counts the whole log.
int RecordingDesktopSystem::Count(const std::string& prefix) const {
    return static_cast<int>(
        std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

}  // namespace sys::window
