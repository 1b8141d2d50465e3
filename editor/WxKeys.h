#pragma once
// The virtual-key code of a wxWidgets key event, as the program's keyboard state counts keys;
// 0 for keys the program does not know. keyCode is the event's key code (WXK_ or the upper-case
// character); rawKeyCode the toolkit's own (GDK's key value), which tells the left and right
// Shift, Ctrl and Alt apart.
#include <cstdint>

int VirtualKeyFromWxKey(int keyCode, std::uint32_t rawKeyCode);
