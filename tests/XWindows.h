#pragma once
// Top-level windows of the X display found by their titles, for window tests that look for a
// program's window on the screen (a child process's included).
#include <functional>
#include <optional>
#include <string>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace x_windows {

struct FoundWindow {
    Window window = 0;
    long pid = 0;  // the process the window's program says it is; 0 when it says nothing
};

// The first window below `under` titled `title`.
inline std::optional<FoundWindow> FindTitled(Display* display, Window under, const std::string& title) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, under, &root, &parent, &children, &count)) return std::nullopt;
    std::optional<FoundWindow> found;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            if (title == name) {
                FoundWindow window{children[i], 0};
                Atom type = 0;
                int format = 0;
                unsigned long items = 0, after = 0;
                unsigned char* data = nullptr;
                if (XGetWindowProperty(display, children[i], XInternAtom(display, "_NET_WM_PID", False), 0, 1, False,
                                       XA_CARDINAL, &type, &format, &items, &after, &data) == 0 &&
                    data && items == 1)
                    window.pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
                if (data) XFree(data);
                found = window;
            }
            XFree(name);
        }
        if (!found) found = FindTitled(display, children[i], title);
    }
    if (children) XFree(children);
    return found;
}

}  // namespace x_windows
