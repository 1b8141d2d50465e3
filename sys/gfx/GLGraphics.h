#pragma once
// The graphics object of this machine: one adapter, the GL device, HAL only. Formats, depth
// formats and multisample levels come from GL's own answers on an off-screen context; the display
// modes, the desktop and the monitor come from the caller (the window layer knows the displays).
#include <vector>

#include "sys/gfx/CapabilityTable.h"

namespace sys::gfx {

struct DisplaySetup {
    std::vector<DisplayMode> modes;
    DisplayMode desktop;
    MonitorHandle monitor = 0;
};

// Probes GL and builds the table; false when no GL 4.5 context can be made.
bool ProbeGLCapabilities(const DisplaySetup& displays, CapabilityTable* table);
// The graphics object over the probed table; null when there is no usable GL.
IGraphics* CreateGLGraphics(const DisplaySetup& displays);

}  // namespace sys::gfx
