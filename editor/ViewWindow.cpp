/*
 * Answers the framework's questions about its window from two wx windows. Size, position and
 * visibility come from the view itself, while the title and the minimised and maximised states
 * come from the top-level frame around it. The frame is looked up on each call; without one, both
 * states are false, the title is empty and SetText does nothing.
 */
#include "editor/ViewWindow.h"

#include <wx/display.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include "editor/WxDisplays.h"

namespace {

// The const_cast is there because wxGetTopLevelParent takes a non-const window. The result is null
// when the topmost parent is not a wxTopLevelWindow, so each caller tests it.
wxTopLevelWindow* Frame(const wxWindow& view) { return dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(const_cast<wxWindow*>(&view))); }

}  // namespace

ViewWindow::ViewWindow(wxWindow& view, sys::gfx::IWindowTarget* target) : m_View(view), m_Target(target) {}

bool ViewWindow::IsVisible() const { return m_View.IsShownOnScreen(); }

// SW_HIDE alone hides the view; every other command shows it.
void ViewWindow::ShowWindow(std::uint32_t command) { m_View.Show(command != sys::window::SW_HIDE); }

bool ViewWindow::IsMinimized() const {
    const wxTopLevelWindow* frame = Frame(m_View);
    return frame && frame->IsIconized();
}

bool ViewWindow::IsMaximized() const {
    const wxTopLevelWindow* frame = Frame(m_View);
    return frame && frame->IsMaximized();
}

sys::window::Rect ViewWindow::GetClientRect() const {
    const wxSize size = m_View.GetClientSize();
    return {0, 0, size.x, size.y};
}

sys::window::Rect ViewWindow::GetWindowRect() const {
    const wxRect r = m_View.GetScreenRect();
    // wxRect holds a size, while this rectangle holds edges: x 100 and width 640 give a right edge
    // of 740.
    return {r.x, r.y, r.x + r.width, r.y + r.height};
}

sys::window::WindowPlacement ViewWindow::GetPlacement() const {
    sys::window::WindowPlacement placement;
    placement.showCmd = IsMaximized() ? sys::window::SW_MAXIMIZE : sys::window::SW_SHOWNORMAL;
    placement.normalPosition = GetWindowRect();
    return placement;
}

std::wstring ViewWindow::GetText() const {
    const wxTopLevelWindow* frame = Frame(m_View);
    return frame ? frame->GetTitle().ToStdWstring() : std::wstring();
}

void ViewWindow::SetText(const std::wstring& text) {
    if (wxTopLevelWindow* frame = Frame(m_View)) frame->SetTitle(text);
}

sys::window::MonitorHandle ViewWindow::GetMonitor(std::uint32_t flags) const {
    int index = wxDisplay::GetFromWindow(&m_View);
    if (index == wxNOT_FOUND) {
        // A view on no display gets a handle only if the caller asked for a default; either flag
        // then leads to the primary display, or to index 0 if none reports itself primary.
        if (!(flags & (sys::window::MONITOR_DEFAULTTONEAREST | sys::window::MONITOR_DEFAULTTOPRIMARY))) return 0;
        index = 0;
        for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
            if (wxDisplay(i).IsPrimary()) index = static_cast<int>(i);
        if (wxDisplay::GetCount() == 0) return 0;
    }
    // The second display, index 1, becomes 0x3D101. The base keeps index 0 apart from the 0 that
    // means no monitor.
    return kWxMonitorBase + static_cast<sys::window::MonitorHandle>(index);
}

bool ViewWindow::GetMonitorInfo(sys::window::MonitorHandle monitor, sys::window::MonitorInfo* info) const {
    return WxMonitorInfo(monitor, info);
}

sys::window::Point ViewWindow::ScreenToClient(sys::window::Point screen) const {
    const wxPoint client = m_View.ScreenToClient(wxPoint(screen.x, screen.y));
    return {client.x, client.y};
}
