#pragma once
// The displays as wxDisplay reports them, in the forms the graphics object and the framework's
// windows take: display modes and the desktop mode of the first display, and monitor handles.
#include <cstdint>

#include "sys/gfx/GLGraphics.h"
#include "sys/window/Window.h"

// Displays are named to the framework as kWxMonitorBase + the display's index.
inline constexpr sys::window::MonitorHandle kWxMonitorBase = 0x3D100;

// The first display's modes (its current mode at least) and desktop mode, and its monitor.
sys::gfx::DisplaySetup QueryWxDisplays();
// The rectangle and work area of the display with that handle; false for an unknown handle.
bool WxMonitorInfo(sys::window::MonitorHandle monitor, sys::window::MonitorInfo* info);
