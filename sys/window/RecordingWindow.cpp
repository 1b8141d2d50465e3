/*
 * Simulates a window with plain fields. The state-changing methods defined here append a line to
 * `calls` before they touch a field, and the queries answer from the fields, which are public and
 * can also be set directly. The window rectangle is not stored but worked out from position,
 * client size, style and menu, so a new style or menu changes it while the client size stays.
 */
#include "sys/window/RecordingWindow.h"

#include <algorithm>

namespace sys::window {

RecordingWindow::RecordingWindow(int width, int height, std::uint32_t windowStyle)
    : clientWidth(width), clientHeight(height), style(windowStyle) {
    // With the default arguments this is {0, 0, 656, 519}. Later moves leave it alone;
    // SetPlacement replaces it.
    placement.normalPosition = GetWindowRect();
}

void RecordingWindow::ShowWindow(std::uint32_t command) {
    calls.push_back("ShowWindow " + std::to_string(command));
    switch (command) {
        case SW_HIDE: visible = false; break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
            visible = true;
            minimized = true;
            maximized = false;
            break;
        case SW_MAXIMIZE:
            visible = true;
            minimized = false;
            maximized = true;
            break;
        case SW_RESTORE:
        case SW_SHOWNORMAL:
            visible = true;
            minimized = false;
            maximized = false;
            break;
        default: visible = true; break;
    }
}

Rect RecordingWindow::GetWindowRect() const {
    const Rect frame = AdjustWindowRect({0, 0, clientWidth, clientHeight}, style, menu != 0);
    return {x, y, x + frame.right - frame.left, y + frame.bottom - frame.top};
}

bool RecordingWindow::SetWindowPos(ZOrder order, int newX, int newY, int cx, int cy, std::uint32_t flags) {
    calls.push_back("SetWindowPos " + std::to_string(newX) + " " + std::to_string(newY) + " " + std::to_string(cx) +
                    " " + std::to_string(cy) + " " + std::to_string(flags));
    if (!(flags & SWP_NOMOVE)) {
        x = newX;
        y = newY;
    }
    if (!(flags & SWP_NOSIZE)) {
        const Rect frame = AdjustWindowRect({0, 0, 0, 0}, style, menu != 0);
        // cx and cy include the frame, so its size comes off first: cx 656 in an overlapped style
        // leaves 640. A size smaller than the frame gives 0, not a negative client.
        clientWidth = std::max(0, cx - (frame.right - frame.left));
        clientHeight = std::max(0, cy - (frame.bottom - frame.top));
    }
    if (order == ZOrder::Topmost) topmost = true;
    if (order == ZOrder::NotTopmost) topmost = false;
    return true;
}

void RecordingWindow::SetStyle(std::uint32_t value) {
    calls.push_back("SetStyle " + std::to_string(value));
    style = value;
}

void RecordingWindow::SetMenu(std::uintptr_t value) {
    calls.push_back("SetMenu " + std::to_string(value));
    menu = value;
}

void RecordingWindow::SetPlacement(const WindowPlacement& value) {
    calls.push_back("SetPlacement");
    placement = value;
}

void RecordingWindow::Close() {
    calls.push_back("Close");
    closed = true;
    visible = false;
}

MonitorHandle RecordingWindow::GetMonitor(std::uint32_t) const { return monitor; }

bool RecordingWindow::GetMonitorInfo(MonitorHandle handle, MonitorInfo* info) const {
    if (!info || handle == 0 || handle != monitor) return false;
    *info = monitorInfo;
    return true;
}

Point RecordingWindow::ScreenToClient(Point screen) const {
    // The frame of an empty rectangle has negative left and top, so subtracting them moves inward.
    // An overlapped window at (100, 100) without a menu has its client origin at (108, 131).
    const Rect frame = AdjustWindowRect({0, 0, 0, 0}, style, menu != 0);
    return {screen.x - (x - frame.left), screen.y - (y - frame.top)};
}

// Matches only at the start of an entry, so "SetWindowPos 1" also finds a move to x = 10.
bool RecordingWindow::Called(const std::string& prefix) const {
    return std::any_of(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
}

}  // namespace sys::window
