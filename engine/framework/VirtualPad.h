#pragma once
// The input manager's pad record: what every reader of player input sees. It is exchanged by
// address and some readers copy it whole, so the order and width of every field are fixed.
#include <cstddef>
#include <cstdint>

namespace Zelta {

inline constexpr int kPadButtonCount = 21;

struct zeVirtualPad {
    // -1.0 ... 1.0; positive Y is stick up (forward) before the invert flag.
    float m_LeftStickX = 0, m_LeftStickY = 0, m_RightStickX = 0, m_RightStickY = 0;
    std::int32_t m_Buttons[kPadButtonCount] = {};
    std::int32_t m_PreviousButtons[kPadButtonCount] = {};
    std::int32_t m_ReservedButtons1[kPadButtonCount] = {};  // cleared by reset, left to readers
    std::int32_t m_ReservedButtons2[kPadButtonCount] = {};
    float m_Reserved = -1.0f;                     // -1.0 after reset, 0.0 after a controller poll
    float m_LeftTrigger = 0, m_RightTrigger = 0;  // 0.0 ... 1000.0
    // Written by a controller's aim picking, read by the game.
    std::int32_t m_AimValid = 0, m_AimHit = 0, m_AimHitValue = 0;
    float m_AimVector[3] = {0, 1, 0};
    float m_AimUp[3] = {0, 1, 0};
    float m_AimHitPosition[3] = {0, 0, 0};
    float m_AimReserved[6] = {};
    // 0.0 ... 1.0 across the window or the screen.
    float m_MouseX = 0.5f, m_MouseY = 0.5f;
    float m_PreviousMouseX = 0.5f, m_PreviousMouseY = 0.5f;
    std::int32_t m_ReservedInt = 0;
    float m_ReservedFloats[4] = {};
    // Screen pixels, written in emulation mode 1 only.
    float m_CursorX = -1.0f, m_CursorY = -1.0f;
    float m_PreviousCursorX = -1.0f, m_PreviousCursorY = -1.0f;
};
static_assert(sizeof(zeVirtualPad) == 488, "the pad record is 488 bytes");
static_assert(offsetof(zeVirtualPad, m_Buttons) == 16 && offsetof(zeVirtualPad, m_Reserved) == 352);
static_assert(offsetof(zeVirtualPad, m_AimValid) == 364 && offsetof(zeVirtualPad, m_MouseX) == 436);
static_assert(offsetof(zeVirtualPad, m_CursorX) == 472);

}  // namespace Zelta
