#pragma once
// Which controls of a pane a person cannot see whole: those that stick out of their parent.
#include <string>
#include <vector>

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

}  // namespace editor_test
