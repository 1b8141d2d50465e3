/*
 * Keeps a down flag and a pressed flag for each virtual key. KeyDown, KeyUp and Inject change them
 * through Set, which also keeps Shift, Ctrl and Alt in step with their left and right keys; Query
 * reads both flags and consumes the pressed one.
 */
#include "sys/input/KeyboardState.h"

#include "sys/input/VirtualKeys.h"

namespace sys::input {

namespace {

// The generic key of a side key, or 0.
int GenericOf(int key) {
    switch (key) {
        case VK_LSHIFT:
        case VK_RSHIFT: return VK_SHIFT;
        case VK_LCONTROL:
        case VK_RCONTROL: return VK_CONTROL;
        case VK_LMENU:
        case VK_RMENU: return VK_MENU;
        default: return 0;
    }
}

int LeftOf(int generic) {
    switch (generic) {
        case VK_SHIFT: return VK_LSHIFT;
        case VK_CONTROL: return VK_LCONTROL;
        case VK_MENU: return VK_LMENU;
        default: return 0;
    }
}

bool Valid(int key) { return key >= 0 && key < 256; }

}  // namespace

// Only a change from up to down marks a press, so repeated KeyDown calls for a held key add none.
// A release leaves the mark, so a quick tap is still seen by the next Query. Callers check the
// range of key first.
void KeyboardState::Set(int key, bool down) {
    if (down && !m_Down[key]) m_Pressed[key] = 1;
    m_Down[key] = down ? 1 : 0;
}

void KeyboardState::KeyDown(int key) {
    if (!Valid(key)) return;
    Set(key, true);
    if (const int generic = GenericOf(key))
        Set(generic, true);
    else if (const int left = LeftOf(key))
        Set(left, true);
}

void KeyboardState::KeyUp(int key) {
    if (!Valid(key)) return;
    Set(key, false);
    if (const int generic = GenericOf(key)) {
        const int left = LeftOf(generic);
        // Each right key's code directly follows its left one. The generic key stays down while
        // either side is held: releasing right Shift with left Shift down leaves VK_SHIFT down.
        const int right = left + 1;
        if (!m_Down[left] && !m_Down[right]) Set(generic, false);
    } else if (const int left = LeftOf(key)) {
        Set(left, false);
        Set(left + 1, false);
    }
}

void KeyboardState::Inject(int key, std::uint32_t flags) {
    if (flags & KEYEVENTF_KEYUP)
        KeyUp(key);
    else
        KeyDown(key);
}

std::int16_t KeyboardState::Query(int key) {
    if (!Valid(key)) return 0;
    const std::uint16_t state = (m_Down[key] ? 0x8000u : 0u) | (m_Pressed[key] ? 1u : 0u);
    m_Pressed[key] = 0;
    return static_cast<std::int16_t>(state);
}

bool KeyboardState::IsDown(int key) const { return Valid(key) && m_Down[key] != 0; }

void KeyboardState::Clear() {
    m_Down.fill(0);
    m_Pressed.fill(0);
}

}  // namespace sys::input
