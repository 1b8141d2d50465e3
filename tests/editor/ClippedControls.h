#pragma once
// Which controls of a pane a person cannot see whole: those that stick out of their parent.
#include <string>
#include <vector>

#include <wx/display.h>
#include <wx/toplevel.h>
#include <wx/window.h>

namespace editor_test {

// The shown controls of `window` (and of its children) that stick out of the right edge of their
// parent's client area (or, with `bottom`, out of its bottom too); a scrolled body counts as an
// area of its own.
inline std::vector<std::wstring> Clipped(wxWindow* window, bool bottom) {
    std::vector<std::wstring> clipped;
    const wxSize area = window->GetClientSize();
    for (wxWindow* child : window->GetChildren()) {
        if (!child->IsShown()) continue;
        const wxRect rect = child->GetRect();
        if (rect.GetRight() >= area.x || (bottom && rect.GetBottom() >= area.y))
            clipped.push_back(child->GetClassInfo()->GetClassName() + std::wstring(L" \"") +
                              child->GetLabel().ToStdWstring() + L"\" at " + std::to_wstring(rect.x) + L"," +
                              std::to_wstring(rect.y) + L" " + std::to_wstring(rect.width) + L"x" +
                              std::to_wstring(rect.height) + L" in " + std::to_wstring(area.x) + L"x" +
                              std::to_wstring(area.y));
        for (const std::wstring& inner : Clipped(child, bottom)) clipped.push_back(inner);
    }
    return clipped;
}

// Where the window's own frame (a floating pane's, or the main frame) sticks out of the screen it
// is on: empty when it lies wholly on it.
inline std::wstring OffScreen(wxWindow* window) {
    wxWindow* top = wxGetTopLevelParent(window);
    if (!top) return L"no frame";
    const int index = wxDisplay::GetFromWindow(top);
    const wxRect screen = wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetGeometry();
    const wxRect rect = top->GetScreenRect();
    if (screen.Contains(rect)) return {};
    return top->GetLabel().ToStdWstring() + L" at " + std::to_wstring(rect.x) + L"," + std::to_wstring(rect.y) + L" " +
           std::to_wstring(rect.width) + L"x" + std::to_wstring(rect.height) + L" on a screen of " +
           std::to_wstring(screen.width) + L"x" + std::to_wstring(screen.height);
}

}  // namespace editor_test
