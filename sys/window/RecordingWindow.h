#pragma once
// A window for tests: keeps every property in memory and logs what was done to it. Its frame is
// AdjustWindowRect's for its style; the client origin on screen is the window position plus that
// frame.
#include <string>
#include <vector>

#include "sys/window/Window.h"

namespace sys::window {

class RecordingWindow final : public IWindow {
public:
    RecordingWindow(int clientWidth = 640, int clientHeight = 480, std::uint32_t style = WS_OVERLAPPEDWINDOW);

    std::vector<std::string> calls;
    int x = 0, y = 0;  // window rectangle's top-left on screen
    int clientWidth, clientHeight;
    std::uint32_t style;
    bool visible = true, minimized = false, maximized = false, topmost = false, closed = false;
    std::uintptr_t menu = 0;
    WindowPlacement placement;
    std::wstring text = L"View";
    // The monitor the window reports; 0 answers as none (MonitorFromWindow fails over to the
    // caller's fall-back).
    MonitorHandle monitor = 0;
    MonitorInfo monitorInfo;
    sys::gfx::IWindowTarget* target = nullptr;

    bool IsVisible() const override { return visible; }
    void ShowWindow(std::uint32_t command) override;
    bool IsMinimized() const override { return minimized; }
    bool IsMaximized() const override { return maximized; }
    Rect GetClientRect() const override { return {0, 0, clientWidth, clientHeight}; }
    Rect GetWindowRect() const override;
    bool SetWindowPos(ZOrder order, int x, int y, int cx, int cy, std::uint32_t flags) override;
    std::uint32_t GetStyle() const override { return style; }
    void SetStyle(std::uint32_t value) override;
    bool IsTopmost() const override { return topmost; }
    std::uintptr_t GetMenu() const override { return menu; }
    void SetMenu(std::uintptr_t value) override;
    WindowPlacement GetPlacement() const override { return placement; }
    void SetPlacement(const WindowPlacement& value) override;
    std::wstring GetText() const override { return text; }
    void SetText(const std::wstring& value) override { text = value; }
    void Close() override;
    MonitorHandle GetMonitor(std::uint32_t flags) const override;
    bool GetMonitorInfo(MonitorHandle handle, MonitorInfo* info) const override;
    Point ScreenToClient(Point screen) const override;
    sys::gfx::IWindowTarget* GetTarget() override { return target; }

    bool Called(const std::string& prefix) const;
};

}  // namespace sys::window
