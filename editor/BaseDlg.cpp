#include "editor/BaseDlg.h"

CBaseDlg::CBaseDlg(wxWindow* parent, wxWindowID id) : wxPanel(parent, id) {}

long CBaseDlg::InitDialog(std::uintptr_t, std::intptr_t) {
    if (!m_Initialised) {
        TransferDataToWindow();
        BuildThumbnailList(false);
        m_Initialised = 1;
    }
    return 1;
}

void CBaseDlg::BuildThumbnailList(bool) {}
