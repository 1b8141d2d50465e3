/*
 * Translates what wxDisplay reports into the graphics and window types. QueryWxDisplays describes
 * display 0 and WxMonitorInfo any display by its handle; both count handles from kWxMonitorBase,
 * so a handle is only as lasting as the display's index.
 */
#include "editor/WxDisplays.h"

#include <algorithm>

#include <wx/display.h>

namespace {

// Every depth but 16 maps to the 32-bit format, a depth reported as 0 included.
sys::gfx::D3DFORMAT FormatOfDepth(int bitsPerPixel) {
    return bitsPerPixel == 16 ? sys::gfx::D3DFMT_R5G6B5 : sys::gfx::D3DFMT_X8R8G8B8;
}

sys::gfx::DisplayMode ModeOf(const wxVideoMode& mode) {
    sys::gfx::DisplayMode out;
    // Negative values become 0 before the cast; -1 would otherwise turn into 4294967295.
    out.Width = static_cast<std::uint32_t>(std::max(0, mode.GetWidth()));
    out.Height = static_cast<std::uint32_t>(std::max(0, mode.GetHeight()));
    out.RefreshRate = static_cast<std::uint32_t>(std::max(0, mode.GetRefresh()));
    out.Format = FormatOfDepth(mode.GetDepth());
    return out;
}

// GetRight and GetBottom name the last pixel inside: a display at 0 with width 1920 gives 1919,
// and adding 1 makes the edge exclusive.
sys::window::Rect RectOf(const wxRect& r) { return {r.GetLeft(), r.GetTop(), r.GetRight() + 1, r.GetBottom() + 1}; }

}  // namespace

sys::gfx::DisplaySetup QueryWxDisplays() {
    sys::gfx::DisplaySetup setup;
    if (wxDisplay::GetCount() == 0) return setup;
    const wxDisplay display(0u);
    const wxVideoMode current = display.GetCurrentMode();
    setup.desktop = ModeOf(current);
    // A current mode without a size is replaced by the display's geometry; the refresh rate stays
    // as ModeOf gave it.
    if (setup.desktop.Width == 0 || setup.desktop.Height == 0) {
        const wxRect geometry = display.GetGeometry();
        setup.desktop.Width = static_cast<std::uint32_t>(geometry.width);
        setup.desktop.Height = static_cast<std::uint32_t>(geometry.height);
        setup.desktop.Format = sys::gfx::D3DFMT_X8R8G8B8;
    }
    const wxArrayVideoModes modes = display.GetModes();
    for (std::size_t i = 0; i < modes.size(); ++i) {
        const sys::gfx::DisplayMode m = ModeOf(modes[i]);
        if (m.Width && m.Height) setup.modes.push_back(m);
    }
    // With a display present, the list thus holds at least the desktop mode.
    if (setup.modes.empty()) setup.modes.push_back(setup.desktop);
    setup.monitor = kWxMonitorBase;
    return setup;
}

bool WxMonitorInfo(sys::window::MonitorHandle monitor, sys::window::MonitorInfo* info) {
    if (!info || monitor < kWxMonitorBase) return false;
    const auto index = static_cast<unsigned>(monitor - kWxMonitorBase);
    // With two displays, 0x3D100 and 0x3D101 pass and 0x3D102 is refused.
    if (index >= wxDisplay::GetCount()) return false;
    const wxDisplay display(index);
    info->monitor = RectOf(display.GetGeometry());
    info->work = RectOf(display.GetClientArea());
    info->primary = display.IsPrimary();
    return true;
}
