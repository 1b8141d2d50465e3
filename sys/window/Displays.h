#pragma once
// The displays as the graphics object needs them: the first display's modes, its desktop mode
// and monitor. Without a display (headless runs) a fixed set of common modes stands in, with a
// 1920 x 1080 desktop and no monitor.
#include "sys/gfx/GLGraphics.h"

namespace sys::window {

sys::gfx::DisplaySetup QueryDisplays();
sys::gfx::DisplaySetup HeadlessDisplays();

}  // namespace sys::window
