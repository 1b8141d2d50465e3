/*
 * Supplies the message vocabulary and the packing helpers that let other event sources speak to a
 * Win32-style window procedure. A sender fills a WindowMessage, packing two 16-bit values into
 * lParam with MakeLParam, and the receiver takes signed halves back out with the word helpers.
 */
#pragma once
// Window message numbers and key-state masks, with the values the application framework's window
// procedure compares. Windows that are not Win32 windows (SDL2, the editor's view) translate their
// events into these.
#include <cstdint>

namespace sys::window {

enum : std::uint32_t {
    WM_DESTROY = 0x0002,
    WM_SIZE = 0x0005,
    WM_PAINT = 0x000F,
    WM_CLOSE = 0x0010,
    WM_ACTIVATEAPP = 0x001C,
    WM_SETCURSOR = 0x0020,
    WM_GETMINMAXINFO = 0x0024,
    WM_POWERBROADCAST = 0x0218,
    WM_NCHITTEST = 0x0084,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_SYSKEYDOWN = 0x0104,
    WM_SYSKEYUP = 0x0105,
    WM_SYSCOMMAND = 0x0112,
    WM_MENUCHAR = 0x0120,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_LBUTTONDBLCLK = 0x0203,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_RBUTTONDBLCLK = 0x0206,
    WM_MBUTTONDOWN = 0x0207,
    WM_MBUTTONUP = 0x0208,
    WM_MBUTTONDBLCLK = 0x0209,
    WM_MOUSEWHEEL = 0x020A,
    WM_XBUTTONDOWN = 0x020B,
    WM_XBUTTONUP = 0x020C,
    WM_XBUTTONDBLCLK = 0x020D,
    WM_ENTERMENULOOP = 0x0211,
    WM_EXITMENULOOP = 0x0212,
    WM_ENTERSIZEMOVE = 0x0231,
    WM_EXITSIZEMOVE = 0x0232,
    WM_MOUSEHOVER = 0x02A1,
    WM_MOUSELEAVE = 0x02A3,
};
// Bit masks that can be combined: left button with Shift held is 0x1 | 0x4 = 0x5.
enum : std::uint32_t {
    MK_LBUTTON = 0x1,
    MK_RBUTTON = 0x2,
    MK_SHIFT = 0x4,
    MK_CONTROL = 0x8,
    MK_MBUTTON = 0x10,
    MK_XBUTTON1 = 0x20,
    MK_XBUTTON2 = 0x40,
};
// Button numbers, not masks: the second extra button is 2 here but 0x40 among the MK_ bits.
enum : std::uint32_t { XBUTTON1 = 1, XBUTTON2 = 2 };
inline constexpr int WHEEL_DELTA = 120;

struct WindowMessage {
    std::uint32_t message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
};

// Each half is cut to 16 bits first, so a negative low value cannot spill into the high half: (-1,
// 2) gives 0x0002FFFF, and LowWordSigned reads -1 back.
inline constexpr std::intptr_t MakeLParam(int low, int high) {
    return static_cast<std::intptr_t>(static_cast<std::uint32_t>((static_cast<std::uint32_t>(low) & 0xFFFFu) |
                                                                 ((static_cast<std::uint32_t>(high) & 0xFFFFu) << 16)));
}
inline constexpr std::int16_t LowWordSigned(std::uintptr_t value) { return static_cast<std::int16_t>(value & 0xFFFF); }
// The sign matters for wheel movement: a high word of 0xFF88 reads as -120, one WHEEL_DELTA
// backwards.
inline constexpr std::int16_t HighWordSigned(std::uintptr_t value) {
    return static_cast<std::int16_t>((value >> 16) & 0xFFFF);
}

}  // namespace sys::window
