/*
 * Emulates desktop-wide services with plain members: settings are copied in and out, one keyboard
 * hook is held, and a quit request is a flag with a code. Keys take two separate routes. Deliver
 * offers a key to the hook and reports whether it was swallowed, while InjectKey bypasses the hook
 * and feeds the keyboard state and then the handler. Display queries pass to the DisplayReader
 * member.
 */
#include "sys/window/LocalDesktopSystem.h"

#include "sys/input/SystemInput.h"

namespace sys::window {

LocalDesktopSystem::LocalDesktopSystem() {
    // A desktop's usual state: the features off, their hotkeys armed.
    sticky.dwFlags = 0x2 | kAccessHotkeyActive | kAccessConfirmHotkey;
    toggle.dwFlags = 0x2 | kAccessHotkeyActive | kAccessConfirmHotkey;
    filter.dwFlags = 0x2 | kAccessHotkeyActive | kAccessConfirmHotkey;
}

bool LocalDesktopSystem::GetStickyKeys(StickyKeys* keys) {
    // The caller must fill in cbSize before the call, as with the Windows records; a wrong size
    // fails and leaves the record untouched. A default-constructed record already has the right
    // size.
    if (!keys || keys->cbSize != sizeof(StickyKeys)) return false;
    *keys = sticky;
    return true;
}
bool LocalDesktopSystem::SetStickyKeys(const StickyKeys& keys) {
    if (keys.cbSize != sizeof(StickyKeys)) return false;
    sticky = keys;
    return true;
}
bool LocalDesktopSystem::GetToggleKeys(ToggleKeys* keys) {
    if (!keys || keys->cbSize != sizeof(ToggleKeys)) return false;
    *keys = toggle;
    return true;
}
bool LocalDesktopSystem::SetToggleKeys(const ToggleKeys& keys) {
    // A refused record leaves the stored settings as they were.
    if (keys.cbSize != sizeof(ToggleKeys)) return false;
    toggle = keys;
    return true;
}
bool LocalDesktopSystem::GetFilterKeys(FilterKeys* keys) {
    if (!keys || keys->cbSize != sizeof(FilterKeys)) return false;
    *keys = filter;
    return true;
}
bool LocalDesktopSystem::SetFilterKeys(const FilterKeys& keys) {
    if (keys.cbSize != sizeof(FilterKeys)) return false;
    filter = keys;
    return true;
}

KeyboardHookHandle LocalDesktopSystem::InstallKeyboardHook(KeyboardHookProc hook) {
    // One hook at a time: a second install answers 0 and the first stays in place until it is
    // removed.
    if (!hook || hookHandle_) return 0;
    hook_ = std::move(hook);
    // Handles count up and are not reused after removal, so an old handle cannot remove a newer
    // hook: install gives 1, and after a removal the next install gives 2.
    hookHandle_ = nextHandle_++;
    return hookHandle_;
}

bool LocalDesktopSystem::RemoveKeyboardHook(KeyboardHookHandle hook) {
    if (!hook || hook != hookHandle_) return false;
    hook_ = nullptr;
    hookHandle_ = 0;
    return true;
}

std::intptr_t LocalDesktopSystem::CallNextHook(KeyboardHookHandle, int, std::uintptr_t, const KeyboardHookRecord&) {
    return 0;
}

void LocalDesktopSystem::InjectKey(std::uint8_t virtualKey, std::uint8_t scanCode, std::uint32_t flags) {
    injected.push_back({virtualKey, scanCode, flags});
    // An injected key reaches the program's keyboard state like a typed one.
    sys::input::SystemKeyboard().Inject(virtualKey, flags);
    // Runs last, so a handler that looks at the keyboard state finds this key already injected.
    if (keyHandler_) keyHandler_(virtualKey, flags);
}

bool LocalDesktopSystem::Deliver(std::uint32_t virtualKey, std::uint32_t flags, std::uintptr_t message) {
    if (!hook_) return false;
    KeyboardHookRecord record;
    record.vkCode = virtualKey;
    record.flags = flags;
    // Code 0 is the Windows HC_ACTION, which tells a hook to process the key. The record's
    // scanCode and time stay 0.
    return hook_(0, message, record) != 0;
}

void LocalDesktopSystem::PostQuitMessage(int exitCode) {
    // The request stays set once made; a later call only replaces the exit code.
    quitPosted_ = true;
    quitExitCode_ = exitCode;
}

bool LocalDesktopSystem::QuitPosted(int* exitCode) const {
    // The caller's exit code is written only when a quit was posted; otherwise it keeps its old
    // value.
    if (quitPosted_ && exitCode) *exitCode = quitExitCode_;
    return quitPosted_;
}

bool LocalDesktopSystem::GetDesktopMode(std::uint32_t display, sys::gfx::DisplayMode* mode) {
    return displays_.DesktopMode(display, mode);
}

bool LocalDesktopSystem::GetDisplayInfo(std::uint32_t display, MonitorInfo* info) {
    return displays_.Info(display, info);
}

}  // namespace sys::window
