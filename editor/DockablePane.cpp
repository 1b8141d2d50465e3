/*
 * Stacks an optional toolbar above one dialog in a vertical sizer, the dialog taking the height
 * that is left.
 */
#include "editor/DockablePane.h"

#include <wx/sizer.h>
#include <wx/toolbar.h>

#include "editor/BaseDlg.h"

CDockablePane::CDockablePane(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxSize(240, 240), wxTAB_TRAVERSAL | wxCLIP_CHILDREN) {
    SetSizer(new wxBoxSizer(wxVERTICAL));
}

void CDockablePane::SetDialog(wxWindow* dialog) {
    // Detach only takes the old window out of the layout; it remains a child of the pane and is
    // not destroyed.
    if (m_Dialog) GetSizer()->Detach(m_Dialog);
    m_Dialog = dialog;
    if (dialog) GetSizer()->Add(dialog, 1, wxEXPAND);
    Layout();
}

void CDockablePane::SetToolbar(wxToolBar* toolbar) {
    if (m_Toolbar) GetSizer()->Detach(m_Toolbar);
    m_Toolbar = toolbar;
    // The dialog starts below it, however tall the toolkit draws it.
    if (toolbar) GetSizer()->Insert(0, toolbar, 0, wxEXPAND);
    Layout();
}

CBaseDlg* CDockablePane::GetToolDialog() const { return dynamic_cast<CBaseDlg*>(m_Dialog); }
