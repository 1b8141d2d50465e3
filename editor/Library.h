#pragma once
// The library tree pane ("Library"): a tree view under a one-button toolbar. Its tree holds a
// fixed listing; of its context menu only "Properties..." acts.
#include <wx/panel.h>

class wxTreeCtrl;
class wxToolBar;
class wxTreeEvent;

class CLibrary : public wxPanel {
public:
    CLibrary(wxWindow* parent, wxWindowID id);

    wxTreeCtrl* GetTree() const { return m_Tree; }

private:
    void FillTree();
    void Place();
    void OnContextMenu(wxTreeEvent& event);
    void OnProperties(wxCommandEvent& event);

    wxToolBar* m_Toolbar = nullptr;
    wxTreeCtrl* m_Tree = nullptr;
};
