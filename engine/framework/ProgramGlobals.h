#pragma once
// Program-wide values the host and the game keep and the framework reads: the device the editor
// made, whether the application is active, whether the cursor is over the view, the wheel delta of
// the last forwarded mouse message and the quit request of the in-game menu.
#include <cstdint>

#include "sys/gfx/Device.h"

namespace Zelta {

// Filled by the host before the framework takes its device over; the host owns its reference.
extern sys::gfx::IDevice* g_EditorDevice;
// 1 while the application is active (starts at 1).
extern std::uint8_t g_AppActive;
// 1 while the cursor hovers over the view.
extern std::uint8_t g_MouseOverView;
// Written by D3DAppWndProc on each forwarded button or wheel message; readers clear it.
extern std::int32_t WheelDelta;
// Set by the menu action that quits; the window procedure closes on Escape while it is set.
extern std::uint8_t g_QuitRequested;
// Set by a menu's mouse handler when the cursor is on one of its controls; the game's frame update
// reads and clears it, so that a click on a menu does not also edit the scene.
extern std::uint8_t g_CursorOnMenu;

}  // namespace Zelta
