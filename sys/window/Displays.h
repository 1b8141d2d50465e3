#pragma once
// The displays as the graphics object needs them: the first display's modes, its desktop mode
// and monitor. Without a display (headless runs) a fixed set of common modes stands in, with a
// 1920 x 1080 desktop and no monitor.
#include "sys/gfx/GLGraphics.h"
#include "sys/window/Window.h"

namespace sys::window {

sys::gfx::DisplaySetup QueryDisplays();
sys::gfx::DisplaySetup HeadlessDisplays();

// Reads displays as they are now (0 the primary): the desktop mode, and the rectangle and work
// area on the virtual screen. False without a display server or such a display; nothing stands
// in, nor does the made-up screen of SDL's off-screen driver. It holds SDL's video from its first
// read until it goes, so reading every frame costs no connection to the display server; without
// one it does not try again.
class DisplayReader {
public:
    DisplayReader() = default;
    ~DisplayReader();
    DisplayReader(const DisplayReader&) = delete;
    DisplayReader& operator=(const DisplayReader&) = delete;

    bool DesktopMode(std::uint32_t display, sys::gfx::DisplayMode* mode);
    bool Info(std::uint32_t display, MonitorInfo* info);

private:
    bool Ready();

    bool tried_ = false, held_ = false;
};

// The rectangle and work area of a display while SDL's video runs.
bool DisplayInfoOf(int display, MonitorInfo* info);

}  // namespace sys::window
