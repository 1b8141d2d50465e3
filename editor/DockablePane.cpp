#include "editor/DockablePane.h"

#include <wx/sizer.h>

#include "editor/BaseDlg.h"

CDockablePane::CDockablePane(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxSize(240, 240), wxTAB_TRAVERSAL | wxCLIP_CHILDREN) {
    SetSizer(new wxBoxSizer(wxVERTICAL));
}

void CDockablePane::SetDialog(wxWindow* dialog) {
    if (m_Dialog) GetSizer()->Detach(m_Dialog);
    m_Dialog = dialog;
    if (dialog) GetSizer()->Add(dialog, 1, wxEXPAND);
    Layout();
}

CBaseDlg* CDockablePane::GetToolDialog() const { return dynamic_cast<CBaseDlg*>(m_Dialog); }
