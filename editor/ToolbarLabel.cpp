/*
 * Paints a button face with a colour field on it and turns a mouse click into a tool command. The
 * mouse handler keeps the hover and pressed flags and asks for a repaint; Draw reads those flags
 * and takes the colour from the shared tool state at that moment, so the label holds no copy of
 * it.
 */
#include "editor/ToolbarLabel.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/renderer.h>
#include <wx/settings.h>

namespace {

constexpr int kFieldInset = 8;

unsigned char Component(float value) {
    const float scaled = value * 255.0f;
    if (!(scaled > 0.0f)) return 0;  // also not a number
    // The limit comes before the cast, which is undefined for a float out of range: 2.0 gives 255,
    // and 0.5 gives 127.5, cut to 127.
    return static_cast<unsigned char>(std::min(scaled, 255.0f));
}

}  // namespace

CToolbarLabel::CToolbarLabel(wxWindow* parent, int command, const EditorToolState& tools, int slot, const wxSize& size)
    : wxControl(parent, wxID_ANY, wxDefaultPosition, size, wxBORDER_NONE),
      m_Command(command),
      m_Tools(tools),
      m_Slot(slot),
      m_Size(size) {
    // wxAutoBufferedPaintDC in OnPaint needs this style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(size);
    SetToolTip(wxString::Format("Diffuse %d", std::clamp(slot, 0, 2) + 1));
    Bind(wxEVT_PAINT, &CToolbarLabel::OnPaint, this);
    for (const auto& type : {wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW, wxEVT_LEFT_DOWN, wxEVT_LEFT_DCLICK, wxEVT_LEFT_UP})
        Bind(type, &CToolbarLabel::OnMouse, this);
}

wxColour CToolbarLabel::FieldColour(const float (&rgba)[4]) {
    return wxColour(Component(rgba[0]), Component(rgba[1]), Component(rgba[2]));
}

wxColour CToolbarLabel::GetFieldColour() const { return FieldColour(m_Tools.diffuseColour[std::clamp(m_Slot, 0, 2)]); }

void CToolbarLabel::Draw(wxDC& dc, const wxRect& rect) {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.DrawRectangle(rect);
    // As the toolbar draws its buttons, but never greyed: the label shows a colour, not a command.
    int flags = 0;
    if (m_Hover) flags |= wxCONTROL_CURRENT;
    if (m_Pressed && m_Hover) flags |= wxCONTROL_PRESSED;
    if (flags) wxRendererNative::Get().DrawPushButton(this, dc, rect, flags);
    wxRect field = rect;
    field.Deflate(kFieldInset);
    // A 24 pixel label leaves an 8 pixel field; at 16 or less nothing remains to draw.
    if (field.IsEmpty()) return;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(GetFieldColour()));
    dc.DrawRectangle(field);
}

void CToolbarLabel::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    Draw(dc, GetClientRect());
}

void CToolbarLabel::OnMouse(wxMouseEvent& event) {
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_ENTER_WINDOW) {
        m_Hover = true;
    } else if (type == wxEVT_LEAVE_WINDOW) {
        m_Hover = false;
    } else if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK) {
        // The second press of a double click arrives as a DCLICK, so quick repeated clicks each
        // send a command.
        m_Pressed = true;
        m_Hover = true;
    } else if (type == wxEVT_LEFT_UP) {
        const bool click = m_Pressed && GetClientRect().Contains(event.GetPosition());
        m_Pressed = false;
        if (click) {
            // Carries m_Command instead of the window's identifier; as a command event it climbs
            // through the parents until handled.
            wxCommandEvent command(wxEVT_TOOL, m_Command);
            command.SetEventObject(this);
            HandleWindowEvent(command);
        }
    }
    Refresh();
}
