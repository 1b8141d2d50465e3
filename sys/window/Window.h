#pragma once
// A top-level or child window as the application framework handles it: shown or hidden, its
// rectangles, position and size, style, topmost state, menu and placement memory, text, close
// and monitor. The framework's own window is an SDL2 window; the editor hands in its view through
// an adapter; tests use RecordingWindow. The numbers of styles, show commands and flags keep the
// values stored files and callers compare.
#include <cstdint>
#include <string>

#include "sys/gfx/Graphics.h"
#include "sys/gfx/WindowTarget.h"

namespace sys::window {

using sys::gfx::MonitorHandle;
using sys::gfx::Rect;

struct Point {
    std::int32_t x = 0, y = 0;
};

struct MonitorInfo {
    Rect monitor;
    Rect work;
    bool primary = false;
};

// The sizes and positions a window may take; WM_GETMINMAXINFO's lParam points to one for the
// window procedure to adjust.
struct MinMaxInfo {
    Point reserved, maxSize, maxPosition, minTrackSize, maxTrackSize;
};

struct WindowPlacement {
    std::uint32_t flags = 0;
    std::uint32_t showCmd = 1;
    Point minPosition, maxPosition;
    Rect normalPosition;  // the window rectangle when neither minimized nor maximized
};

enum : std::uint32_t {
    WS_POPUP = 0x80000000u,
    WS_MINIMIZE = 0x20000000u,
    WS_VISIBLE = 0x10000000u,
    WS_MAXIMIZE = 0x01000000u,
    WS_CAPTION = 0x00C00000u,
    WS_SYSMENU = 0x00080000u,
    WS_THICKFRAME = 0x00040000u,
    WS_OVERLAPPEDWINDOW = 0x00CF0000u,
};
enum : std::uint32_t {
    SW_HIDE = 0,
    SW_SHOWNORMAL = 1,
    SW_SHOWMINIMIZED = 2,
    SW_MAXIMIZE = 3,
    SW_SHOW = 5,
    SW_MINIMIZE = 6,
    SW_RESTORE = 9,
};
enum : std::uint32_t { SWP_NOSIZE = 1, SWP_NOMOVE = 2, SWP_NOZORDER = 4, SWP_NOREDRAW = 8 };
enum : std::uint32_t { WPF_RESTORETOMAXIMIZED = 2 };
enum : std::uint32_t { MONITOR_DEFAULTTONULL = 0, MONITOR_DEFAULTTOPRIMARY = 1, MONITOR_DEFAULTTONEAREST = 2 };
enum class ZOrder { Keep, Topmost, NotTopmost };

class IWindow {
public:
    virtual ~IWindow() = default;

    virtual bool IsVisible() const = 0;
    virtual void ShowWindow(std::uint32_t command) = 0;  // SW_*
    virtual bool IsMinimized() const = 0;
    virtual bool IsMaximized() const = 0;
    // Client area from (0, 0); window rectangle in screen co-ordinates.
    virtual Rect GetClientRect() const = 0;
    virtual Rect GetWindowRect() const = 0;
    // x, y, cx, cy: the window rectangle (frame included), honouring SWP_NOMOVE / SWP_NOSIZE.
    virtual bool SetWindowPos(ZOrder order, int x, int y, int cx, int cy, std::uint32_t flags) = 0;
    virtual std::uint32_t GetStyle() const = 0;
    virtual void SetStyle(std::uint32_t style) = 0;
    virtual bool IsTopmost() const = 0;
    // 0: no menu.
    virtual std::uintptr_t GetMenu() const = 0;
    virtual void SetMenu(std::uintptr_t menu) = 0;
    virtual WindowPlacement GetPlacement() const = 0;
    virtual void SetPlacement(const WindowPlacement& placement) = 0;
    virtual std::wstring GetText() const = 0;
    virtual void SetText(const std::wstring& text) = 0;
    // The close request: the window goes away.
    virtual void Close() = 0;
    virtual MonitorHandle GetMonitor(std::uint32_t flags) const = 0;
    virtual bool GetMonitorInfo(MonitorHandle monitor, MonitorInfo* info) const = 0;
    virtual Point ScreenToClient(Point screen) const = 0;
    // What a device may present into; null when the window has no drawable of its own.
    virtual sys::gfx::IWindowTarget* GetTarget() { return nullptr; }
};

// The window rectangle around a client rectangle for a style (overlapped windows get a caption
// and a sizing border, popups none) and an optional menu bar.
Rect AdjustWindowRect(const Rect& client, std::uint32_t style, bool menu);

}  // namespace sys::window
