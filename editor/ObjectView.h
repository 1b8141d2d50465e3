#pragma once
// The object view pane: the tree of the scene's objects (its class tree). The frame rebuilds it
// after every change of the scene; what it lists comes with the object view itself.
#include <wx/panel.h>

class wxTreeCtrl;

class CObjectView : public wxPanel {
public:
    CObjectView(wxWindow* parent, wxWindowID id);

    // Builds the tree afresh. Until the object view lists the scene, the tree stays empty.
    void RebuildTree();
    wxTreeCtrl* GetTree() const { return m_Tree; }
    int Rebuilds() const { return m_Rebuilds; }

private:
    wxTreeCtrl* m_Tree = nullptr;
    int m_Rebuilds = 0;
};
