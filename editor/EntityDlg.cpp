#include "editor/EntityDlg.h"

CEntityDlg::CEntityDlg(wxWindow* parent, wxWindowID id, std::int32_t kind, std::wstring subLibrary)
    : CBaseDlg(parent, id), m_Kind(kind), m_SubLibrary(std::move(subLibrary)) {
    SetBackgroundColour(*wxWHITE);
}
