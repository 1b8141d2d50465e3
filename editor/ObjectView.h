#pragma once
// The object view pane: the current scene as a tree (ObjectTree's outline) under a root "Mesh
// Objects". The frame rebuilds it after every change of the scene; choosing an entry selects that
// description or scene item as a click in the view would.
#include <cstdint>

#include <wx/panel.h>

#include "editor/ObjectTree.h"

class wxTreeCtrl;
class wxTreeEvent;
class wxTreeItemId;

class CObjectView : public wxPanel {
public:
    CObjectView(wxWindow* parent, wxWindowID id);

    // Builds the tree afresh from the scene table; without one the tree is left as it is.
    // Returns 1.
    int RebuildTree();
    // The tree's images (16 pixels wide; entries use image 0, selected ones image 2); on creation
    // and when the application look changes.
    void ReloadImages();
    wxTreeCtrl* GetTree() const { return m_Tree; }
    int Rebuilds() const { return m_Rebuilds; }
    // What a chosen entry calls (the game's SelectSceneItem unless replaced).
    void SetSelector(SelectSceneItemFn select) { m_Select = std::move(select); }

private:
    void AddBranch(const ObjectTreeNode& node, const wxTreeItemId& parent);
    void Place();
    void OnSelectionChanged(wxTreeEvent& event);

    wxTreeCtrl* m_Tree = nullptr;
    SelectSceneItemFn m_Select;
    int m_Rebuilds = 0;
};
