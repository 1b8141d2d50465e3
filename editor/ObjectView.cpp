#include "editor/ObjectView.h"

#include <wx/sizer.h>
#include <wx/treectrl.h>

CObjectView::CObjectView(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxSize(240, 240), wxTAB_TRAVERSAL | wxCLIP_CHILDREN) {
    m_Tree = new wxTreeCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_Tree, 1, wxEXPAND);
    SetSizer(sizer);
}

void CObjectView::RebuildTree() {
    m_Tree->DeleteAllItems();
    m_Tree->AddRoot(wxString());
    ++m_Rebuilds;
}
