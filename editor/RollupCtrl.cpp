/*
 * Puts real windows where RollupLayout says they belong and feeds mouse, wheel and menu input back
 * into it. Each page has a frame, a caption button and the caller's window, kept in m_Pages at the
 * same index as the page in the layout. Every input follows one pattern: change m_Layout, then
 * call RecalcLayout to move the windows and repaint the strip. Page drags capture the mouse on the
 * page itself while strip drags capture it on this control, which keeps the two apart.
 */
#include "editor/RollupCtrl.h"

#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/statbox.h>
#include <wx/tglbtn.h>

namespace {

wxRect ToRect(const ThumbRect& rect) { return wxRect(rect.x, rect.y, rect.width, rect.height); }

}  // namespace

CRollupCtrl::CRollupCtrl(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size)
    : wxWindow(parent, id, position, size, wxFULL_REPAINT_ON_RESIZE, "RollupCtrl") {
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    Bind(wxEVT_PAINT, &CRollupCtrl::OnPaint, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        RecalcLayout();
    });
    Bind(wxEVT_LEFT_DOWN, &CRollupCtrl::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CRollupCtrl::OnLeftUp, this);
    Bind(wxEVT_MOTION, &CRollupCtrl::OnMotion, this);
    Bind(wxEVT_MOUSEWHEEL, &CRollupCtrl::OnWheel, this);
    Bind(wxEVT_CONTEXT_MENU, &CRollupCtrl::OnContextMenu, this);
    // Commands that are neither a menu entry nor a page are skipped, so that a parent window can
    // still handle them.
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
        if (!RunCommand(event.GetId())) event.Skip();
    });
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_DragPage = nullptr; });
}

int CRollupCtrl::InsertPage(wxWindow* page, int position) {
    PageWindows windows;
    windows.page = page;
    windows.group = new wxStaticBox(this, wxID_ANY, wxString());
    windows.caption = new wxToggleButton(this, wxID_ANY, "Properties", wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    windows.caption->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    windows.caption->SetCanFocus(false);
    // The page is looked up by its button at click time, because an index captured here would go
    // stale once another page is inserted before it.
    windows.caption->Bind(wxEVT_TOGGLEBUTTON, [this, caption = windows.caption](wxCommandEvent&) {
        for (std::size_t i = 0; i < m_Pages.size(); ++i) {
            if (m_Pages[i].caption != caption) continue;
            m_Layout.TogglePage(static_cast<int>(i));
            RecalcLayout();
            SetFocus();
            return;
        }
    });
    // The caption and frame lie under the page.
    windows.group->Lower();
    page->Raise();
    // The page's present height becomes its open height, so the page must have its final size
    // before it is inserted. The layout decides the index and m_Pages inserts at the same one,
    // which keeps both lists parallel.
    const int index = m_Layout.InsertPage(page->GetSize().y, position);
    m_Pages.insert(m_Pages.begin() + index, windows);
    HookPage(page);
    RecalcLayout();
    return index;
}

// Lets the user scroll the stack by dragging the page's own background. The handlers skip their
// events, so the page's normal mouse handling goes on.
void CRollupCtrl::HookPage(wxWindow* page) {
    auto press = [this, page](wxMouseEvent& event) {
        event.Skip();
        if (m_Layout.TotalHeight() <= GetClientSize().y) return;
        // Kept in screen coordinates because the page moves with the drag: when pointer and page
        // both move 10 pixels down, the position within the page is unchanged and the movement
        // would be lost.
        m_LastDragY = page->ClientToScreen(event.GetPosition()).y;
        m_DragPage = page;
        if (!page->HasCapture()) page->CaptureMouse();
        SetFocus();
    };
    auto release = [this, page](wxMouseEvent& event) {
        event.Skip();
        if (page->HasCapture()) page->ReleaseMouse();
        m_DragPage = nullptr;
    };
    page->Bind(wxEVT_LEFT_DOWN, press);
    page->Bind(wxEVT_MIDDLE_DOWN, press);
    page->Bind(wxEVT_LEFT_UP, release);
    page->Bind(wxEVT_MIDDLE_UP, release);
    page->Bind(wxEVT_MOTION, [this, page](wxMouseEvent& event) {
        event.Skip();
        // Exactly one of the two buttons must be down; holding both pauses the drag.
        const bool one = event.LeftIsDown() != event.MiddleIsDown();
        if (!one || m_DragPage != page || !page->HasCapture()) return;
        const int y = page->ClientToScreen(event.GetPosition()).y;
        m_Layout.DragPage(y - m_LastDragY);
        m_LastDragY = y;
        RecalcLayout();
    });
    // The sizing cursor appears just while the stack is taller than the control, the same
    // condition under which a press starts a drag.
    page->Bind(wxEVT_SET_CURSOR, [this](wxSetCursorEvent& event) {
        if (m_Layout.TotalHeight() > GetClientSize().y)
            event.SetCursor(wxCursor(wxCURSOR_SIZENS));
        else
            event.Skip();
    });
}

void CRollupCtrl::ExpandPage(int index, bool open) {
    m_Layout.ExpandPage(index, open);
    RecalcLayout();
}

void CRollupCtrl::ExpandAllPages(bool open) {
    m_Layout.ExpandAllPages(open);
    RecalcLayout();
}

// The layout's own methods already recalculate with the size they remember, but their callers drop
// the places; this call passes the current client size and applies the result.
void CRollupCtrl::RecalcLayout() {
    const wxSize client = GetClientSize();
    const std::vector<RollupPagePlace> places = m_Layout.RecalcLayout(client.x, client.y);
    for (std::size_t i = 0; i < places.size() && i < m_Pages.size(); ++i) {
        const RollupPagePlace& place = places[i];
        const PageWindows& windows = m_Pages[i];
        // SetValue sends no toggle event, so this cannot call back into the caption's handler. It
        // also resets a button whose click the layout refused.
        windows.caption->SetValue(place.captionChecked);
        windows.caption->Enable(place.captionEnabled);
        windows.group->SetSize(ToRect(place.groupBox));
        windows.group->Show();
        if (place.pageShown) windows.page->SetSize(ToRect(place.page));
        windows.caption->SetSize(ToRect(place.captionButton));
        windows.caption->Show();
    }
    // Pages are shown or hidden after all the windows have moved, so an opening page appears at
    // its final place.
    for (std::size_t i = 0; i < places.size() && i < m_Pages.size(); ++i) m_Pages[i].page->Show(places[i].pageShown);
    RefreshRect(wxRect(client.x - kRollupStripWidth, 0, kRollupStripWidth, client.y), false);
    // Paints at once instead of waiting for the event loop, so the strip keeps up with a drag.
    Update();
    if (m_Companion) m_Companion->Refresh(true);
}

// Draws the strip as a button face, a dark track and the thumb. The track starts 2 pixels down and
// is 4 shorter than the control, which matches the length Thumb scales to.
void CRollupCtrl::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxSize client = GetClientSize();
    const int left = client.x - kRollupStripWidth;
    wxRendererNative::Get().DrawPushButton(this, dc, wxRect(left, 0, kRollupStripWidth, client.y), 0);
    const RollupThumb thumb = m_Layout.Thumb();
    dc.SetPen(*wxTRANSPARENT_PEN);
    const int x = left + 2;
    const int width = kRollupStripWidth - 3;
    dc.SetBrush(*wxBLACK_BRUSH);
    dc.DrawRectangle(x, 2, width, client.y - 4);
    dc.SetBrush(wxBrush(wxColour(150, 180, 180)));
    // A long stack can make the thumb shorter than 2 pixels; its height is then held at zero.
    dc.DrawRectangle(x, thumb.start + 2, width, std::max(thumb.length - 2, 0));
}

void CRollupCtrl::OnLeftDown(wxMouseEvent& event) {
    const wxSize client = GetClientSize();
    if (event.GetX() >= client.x - kRollupStripWidth && m_Layout.TotalHeight() > client.y) {
        // With the mouse captured, the drag goes on when the pointer leaves the narrow strip.
        if (!HasCapture()) CaptureMouse();
        m_Layout.StripPress(event.GetY());
        RecalcLayout();
    }
    event.Skip();
}

void CRollupCtrl::OnLeftUp(wxMouseEvent& event) {
    if (HasCapture()) ReleaseMouse();
    event.Skip();
}

void CRollupCtrl::OnMotion(wxMouseEvent& event) {
    // This control has the capture just after a press on the strip, so movement with the button
    // held elsewhere does not scroll.
    if (event.LeftIsDown() && HasCapture()) {
        m_Layout.StripDrag(event.GetY());
        RecalcLayout();
    }
    event.Skip();
}

void CRollupCtrl::OnWheel(wxMouseEvent& event) {
    m_Layout.Wheel(event.GetWheelRotation());
    RecalcLayout();
    event.Skip();
}

// Command 0 marks a separator. Identifiers from kRollupFirstPageCommand up are pages and get a
// check mark; the open and close commands are plain items.
std::unique_ptr<wxMenu> CRollupCtrl::MakeContextMenu() const {
    auto menu = std::make_unique<wxMenu>();
    for (const RollupMenuEntry& entry : m_Layout.ContextMenu()) {
        if (entry.command == 0) {
            menu->AppendSeparator();
        } else if (entry.command >= kRollupFirstPageCommand) {
            menu->AppendCheckItem(entry.command, entry.text)->Check(entry.checked);
        } else {
            menu->Append(entry.command, entry.text);
        }
    }
    return menu;
}

void CRollupCtrl::OnContextMenu(wxContextMenuEvent&) {
    std::unique_ptr<wxMenu> menu = MakeContextMenu();
    // PopupMenu returns once the menu is closed, so the menu can be freed at the end of this
    // function. The choice arrives at the menu handler bound in the constructor.
    PopupMenu(menu.get());
}

bool CRollupCtrl::RunCommand(int command) {
    if (!m_Layout.Command(command)) return false;
    RecalcLayout();
    return true;
}
