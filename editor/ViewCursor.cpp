/*
 * Turns the input code's screen positions into warps of the view's pointer, and its counted shows
 * and hides into cursor changes.
 */
#include "editor/ViewCursor.h"

#include <wx/cursor.h>
#include <wx/utils.h>
#include <wx/window.h>

bool ViewCursor::GetPosition(sys::input::CursorPoint* point) {
    if (!point) return false;
    const wxPoint p = wxGetMousePosition();
    *point = {p.x, p.y};
    return true;
}

bool ViewCursor::SetPosition(int x, int y) {
    if (!m_View.IsShownOnScreen()) return false;
    const wxPoint client = m_View.ScreenToClient(wxPoint(x, y));
    m_View.WarpPointer(client.x, client.y);
    return true;
}

void ViewCursor::Show(bool show) {
    const bool wasShown = m_Count >= 0;
    m_Count += show ? 1 : -1;
    const bool shown = m_Count >= 0;
    // Only crossing between -1 and 0 changes the cursor: after two hides (-2), one show leaves it
    // blank.
    if (shown != wasShown) m_View.SetCursor(shown ? wxNullCursor : wxCursor(wxCURSOR_BLANK));
}
