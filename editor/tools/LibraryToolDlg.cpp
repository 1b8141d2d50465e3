/*
 * Hosts one library page and moves it as the dialog scrolls. Size events recompute the page's
 * place and size, while scroll events only move it, using the last stored scroll position as the
 * shared state.
 */
#include "editor/tools/LibraryToolDlg.h"

#include <algorithm>

#include "editor/tools/LibraryPageDlg.h"
#include "editor/tools/ToolKit.h"
#include "engine/project/SceneTable.h"

CLibraryToolDlg::CLibraryToolDlg(wxWindow* parent, wxWindowID id)
    : CBaseDlg(parent, id), m_LibraryPage(new CLibraryPageDlg(this, wxID_ANY)) {
    PlacePage();
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        PlacePage();
    });
    for (const wxEventType type :
         {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN,
          wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(wxEventTypeTag<wxScrollWinEvent>(type), [this](wxScrollWinEvent& event) {
            event.Skip();
            if (event.GetOrientation() == wxVERTICAL) CallAfter([this] { FollowScroll(Palette().ScrollPosition()); });
        });
}

void CLibraryToolDlg::PlacePage() {
    const wxSize client = GetClientSize();
    const int bottom = std::min(client.y, m_PageBottomLimit);
    // The height is taken from the fixed top, not the scrolled one, so scrolling never resizes the
    // page: a 400 pixel client gives 380, and scroll position 3 puts the top at -4.
    m_LibraryPage->SetSize(kPageLeft, PageTop(m_ScrollPosition), std::max(1, client.x - kPageLeft),
                           std::max(1, bottom - kPageTop));
}

void CLibraryToolDlg::FollowScroll(int scrollPosition) {
    m_ScrollPosition = scrollPosition;
    m_LibraryPage->Move(kPageLeft, PageTop(scrollPosition));
}

long CLibraryToolDlg::InitDialog(std::uintptr_t wParam, std::intptr_t lParam) {
    CBaseDlg::InitDialog(wParam, lParam);
    if (!Zelta::g_SceneTable) return 1;
    // Reached only with a scene, so a first call without one leaves the set-up for later.
    if (!m_SetUp) {
        SetUp();
        m_SetUp = 1;
    }
    RefreshPages();
    return 1;
}

void CLibraryToolDlg::RefreshPages() {
    g_bRefreshingDialogs = 0;
    Refresh();
}
