/*
 * Draws the library page's tiled background and keeps it in step with the vertical scroll
 * position. Scroll events queue a repaint, and the paint handler asks for the current phase and
 * shifts the tiles up by it.
 */
#include "editor/tools/LibraryPageDlg.h"

#include <wx/dcbuffer.h>

#include "editor/tools/ToolKit.h"
#include "engine/project/SceneTable.h"

CLibraryPageDlg::CLibraryPageDlg(wxWindow* parent, wxWindowID id) : CBaseDlg2(parent, id) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CLibraryPageDlg::OnPaint, this);
    // Every scroll repaints the whole page, so the background follows.
    for (const wxEventType type :
         {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN,
          wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(wxEventTypeTag<wxScrollWinEvent>(type), [this](wxScrollWinEvent& event) {
            // Skipping lets the normal scroll handling run first; the queued repaint then reads
            // the position it left behind.
            event.Skip();
            if (event.GetOrientation() == wxVERTICAL) CallAfter([this] { Refresh(); });
        });
}

bool CLibraryPageDlg::OnInitDialog() {
    CBaseDlg2::OnInitDialog();
    if (!Zelta::g_SceneTable) return true;
    if (!m_BackgroundLoaded) {
        m_Background = ResourcePictureBitmap(kBackgroundBitmap);
        // Set even if the bitmap turns out invalid, so loading is tried once; OnPaint then shows
        // the plain background.
        m_BackgroundLoaded = 1;
    }
    g_bRefreshingDialogs = 0;
    Refresh();
    return true;
}

int CLibraryPageDlg::GetBackgroundPhase() const { return BackgroundPhase(Palette().ScrollPosition()); }

void CLibraryPageDlg::OnThumbnailClick(int position) { m_ThumbnailClick(position); }

void CLibraryPageDlg::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    if (!m_Background.IsOk()) return;
    const wxSize client = GetClientSize();
    const int width = m_Background.GetWidth(), height = m_Background.GetHeight();
    if (width <= 0 || height <= 0) return;
    const int phase = GetBackgroundPhase();
    // The extra 128 pixels cover the strip that the upward shift uncovers at the bottom: scroll
    // position 5 gives phase 40, so the first row starts at -40.
    for (int y = 0; y < client.y + 128; y += height)
        for (int x = 0; x < client.x; x += width) dc.DrawBitmap(m_Background, x, y - phase);
}
