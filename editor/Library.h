#pragma once
// The library tree pane ("Library"): a tree view under a one-button toolbar. Its tree holds a
// fixed listing; of its context menu only "Properties..." acts.
#include <wx/panel.h>

class wxTreeCtrl;
class wxToolBar;
class wxTreeEvent;

// The tree menu the library pane and the object view share: it selects the entry clicked, focuses
// the tree and shows "&Open" ... "&Properties..."; only "&Properties..." acts (UseTreeMenu binds it).
void UseTreeMenu(wxWindow* owner, wxTreeCtrl* tree);

class CLibrary : public wxPanel {
public:
    CLibrary(wxWindow* parent, wxWindowID id);

    wxTreeCtrl* GetTree() const { return m_Tree; }

private:
    void FillTree();
    void Place();

    wxToolBar* m_Toolbar = nullptr;
    wxTreeCtrl* m_Tree = nullptr;
};
