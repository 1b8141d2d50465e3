#pragma once
// The dialog of the "Animation Library" and "Joint Library" panes: a library page placed 7 pixels
// in and 20 down, moved up 8 pixels per step of the dialog's scroll position.
#include <climits>
#include <cstdint>

#include "editor/BaseDlg.h"

class CLibraryPageDlg;

class CLibraryToolDlg : public CBaseDlg {
public:
    static constexpr int kPageLeft = 7, kPageTop = 20, kPixelsPerStep = 8;
    // The page's top for a scroll position of the dialog.
    static constexpr int PageTop(int scrollPosition) { return kPageTop - kPixelsPerStep * scrollPosition; }

    CLibraryToolDlg(wxWindow* parent, wxWindowID id);

    CLibraryPageDlg* LibraryPage() const { return m_LibraryPage; }
    // Places the page for the dialog's scroll position, keeping its size.
    void FollowScroll(int scrollPosition);
    int ScrollPosition() const { return m_ScrollPosition; }

    // The first call initialises the base; with a scene, SetUp runs once, then Refresh.
    long InitDialog(std::uintptr_t wParam, std::intptr_t lParam) override;
    bool IsSetUp() const { return m_SetUp != 0; }

protected:
    virtual void SetUp() {}
    // Every initialisation with a scene; ends the tool dialogs' refresh and repaints.
    virtual void RefreshPages();
    // The page ends above this line of the dialog (what lies below is the dialog's own).
    int m_PageBottomLimit = INT_MAX;

private:
    void PlacePage();

    std::uint8_t m_SetUp = 0;
    CLibraryPageDlg* m_LibraryPage;
    int m_ScrollPosition = 0;
};
