/*
 * Places a roll-up with one expanded properties page below the library page and refills that page
 * each time the pages refresh. SetUp has to come before RefreshPages, which uses the page it made.
 */
#include "editor/tools/AnimationDlg.h"

#include "editor/RollupCtrl.h"
#include "editor/tools/AnimationPropertiesDlg.h"
#include "editor/tools/ToolKit.h"

CAnimationDlg::CAnimationDlg(wxWindow* parent, wxWindowID id) : CLibraryToolDlg(parent, id) {
    // The library page stops where the roll-up starts, so it never covers it.
    m_PageBottomLimit = kRollupTop;
}

void CAnimationDlg::SetUp() {
    m_Rollup = new CRollupCtrl(this, 2, wxPoint(0, kRollupTop), wxSize(kRollupWidth, kRollupHeight));
    m_Properties = new CAnimationPropertiesDlg(m_Rollup, wxID_ANY);
    m_Rollup->ExpandPage(m_Rollup->InsertPropertiesPage(m_Properties), true);
}

void CAnimationDlg::RefreshPages() {
    {
        DialogRefreshScope refreshing;
        m_Properties->OnInitDialog();
    }
    // Cleared outright, so the repaint starts with the flag down.
    g_bRefreshingDialogs = 0;
    Refresh();
}
