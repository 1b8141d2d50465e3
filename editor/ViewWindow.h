#pragma once
// The 3-D view as the application framework's window: its rectangles, the frame's state, its
// monitor through wxDisplay, and its drawable (the view's context) as the device's target. The
// view is a child of the main frame: it is neither moved nor closed on its own.
#include "sys/window/Window.h"

class wxWindow;

class ViewWindow final : public sys::window::IWindow {
public:
    ViewWindow(wxWindow& view, sys::gfx::IWindowTarget* target);

    bool IsVisible() const override;
    void ShowWindow(std::uint32_t command) override;
    bool IsMinimized() const override;
    bool IsMaximized() const override;
    sys::window::Rect GetClientRect() const override;
    sys::window::Rect GetWindowRect() const override;
    // A child window keeps the place its frame gives it.
    bool SetWindowPos(sys::window::ZOrder, int, int, int, int, std::uint32_t) override { return false; }
    std::uint32_t GetStyle() const override { return 0; }
    void SetStyle(std::uint32_t) override {}
    bool IsTopmost() const override { return false; }
    std::uintptr_t GetMenu() const override { return 0; }
    void SetMenu(std::uintptr_t) override {}
    sys::window::WindowPlacement GetPlacement() const override;
    void SetPlacement(const sys::window::WindowPlacement&) override {}
    // The frame's title.
    std::wstring GetText() const override;
    void SetText(const std::wstring& text) override;
    // The view goes with its frame; the engine's close request reaches the frame through the
    // view's context.
    void Close() override {}
    sys::window::MonitorHandle GetMonitor(std::uint32_t flags) const override;
    bool GetMonitorInfo(sys::window::MonitorHandle monitor, sys::window::MonitorInfo* info) const override;
    sys::window::Point ScreenToClient(sys::window::Point screen) const override;
    sys::gfx::IWindowTarget* GetTarget() override { return m_Target; }

private:
    wxWindow& m_View;
    sys::gfx::IWindowTarget* m_Target;
};
