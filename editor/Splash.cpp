#include "editor/Splash.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/font.h>
#include <wx/utils.h>

#include "editor/AppCommands.h"

CZeltaSplash::CZeltaSplash()
    : wxFrame(nullptr, wxID_ANY, "Zelta Designer", wxDefaultPosition, wxSize(420, 220),
              wxFRAME_NO_TASKBAR | wxBORDER_SIMPLE) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CZeltaSplash::OnPaint, this);
    CentreOnScreen();
    Show();
    // Drawn now: the start-up that follows keeps the event loop busy for seconds. The toolkit
    // maps a new window only as it handles its events, and a window not yet mapped draws nothing,
    // so they are handled here until the first paint (half a second at the most).
    for (int i = 0; i < 100 && !m_Painted; ++i) {
        wxYield();
        if (!m_Painted) wxMilliSleep(5);
    }
    Update();
    ++s_Shown;
}

void CZeltaSplash::OnPaint(wxPaintEvent&) {
    m_Painted = true;
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.GradientFillLinear(wxRect(size), wxColour(40, 90, 150), wxColour(120, 190, 240), wxSOUTH);
    dc.SetTextForeground(*wxWHITE);
    dc.SetFont(wxFontInfo(22).Bold());
    dc.DrawLabel("Zelta Designer", wxRect(0, 40, size.x, 40), wxALIGN_CENTRE);
    dc.SetFont(wxFontInfo(10));
    const wxString about = AboutText();
    dc.DrawLabel(about.BeforeFirst('\n'), wxRect(0, 90, size.x, 20), wxALIGN_CENTRE);
    dc.DrawLabel("Loading...", wxRect(0, size.y - 50, size.x, 20), wxALIGN_CENTRE);
}
