/*
 * Opens a connection to the display that DISPLAY names and returns it as an untyped shared
 * pointer, whose deleter closes it when the last holder lets go.
 */
#include "editor/DisplayCheck.h"

#include <X11/Xlib.h>

#include <cstdlib>

#include "sys/os/Text.h"

std::shared_ptr<void> HoldXDisplay(std::wstring& reason) {
    const char* name = std::getenv("DISPLAY");
    // An empty DISPLAY counts as unset.
    if (!name || !*name) {
        reason = L"No display: DISPLAY is not set, and the editor needs an X display (or xvfb-run)";
        return nullptr;
    }
    Display* display = XOpenDisplay(name);
    if (!display) {
        reason = L"No display: the X display \"" + sys::os::Utf8ToWide(name) + L"\" does not answer";
        return nullptr;
    }
    return std::shared_ptr<void>(display, [](void* held) { XCloseDisplay(static_cast<Display*>(held)); });
}
