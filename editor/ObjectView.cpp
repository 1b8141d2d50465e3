/*
 * Shows the outline from BuildObjectTree in a tree control that fills the panel but for a
 * one-pixel border, and passes choices on to m_Select. Each entry carries its outline number,
 * which OnSelectionChanged resolves against the scene table as it is at that moment. RebuildTree
 * must therefore run after the scene's lists change, or an entry could select something else.
 */
#include "editor/ObjectView.h"

#include <algorithm>

#include <wx/artprov.h>
#include <wx/dcclient.h>
#include <wx/imaglist.h>
#include <wx/settings.h>
#include <wx/treectrl.h>

#include "editor/Library.h"
#include "engine/project/SceneTable.h"
#include "game/editing/SceneItemSelection.h"

namespace {

// The tree's entries carry their data as this.
class EntryData : public wxTreeItemData {
public:
    // The tree control owns these objects and deletes them with their entries.
    explicit EntryData(std::int32_t data) : data(data) {}
    std::int32_t data;
};

}  // namespace

CObjectView::CObjectView(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxSize(240, 240), wxTAB_TRAVERSAL | wxCLIP_CHILDREN),
      m_Select(
          [](std::int32_t item, std::int32_t desc, std::int32_t part) { return SelectSceneItem(item, desc, part); }) {
    m_Tree = new wxTreeCtrl(this, 4, wxDefaultPosition, wxDefaultSize,
                            wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxBORDER_NONE);
    ReloadImages();
    m_Tree->Bind(wxEVT_TREE_SEL_CHANGED, &CObjectView::OnSelectionChanged, this);
    UseTreeMenu(this, m_Tree);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        Place();
    });
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) { m_Tree->SetFocus(); });
    // Inflating by one pixel puts the outline in the margin Place leaves: in a 240 x 240 client
    // area the tree takes 238 x 238 at (1, 1) and the rectangle all 240 x 240.
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxPaintDC dc(this);
        dc.SetPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(m_Tree->GetRect().Inflate(1));
    });
    Place();
}

// The order of the art identifiers fixes the image numbers used by the entries. AssignImageList
// gives the list to the tree, which frees it, so it must not be deleted here.
void CObjectView::ReloadImages() {
    auto* images = new wxImageList(16, 16, true, 3);
    for (const wxArtID& art : {wxArtID(wxART_NORMAL_FILE), wxArtID(wxART_FOLDER), wxArtID(wxART_FOLDER_OPEN)})
        images->Add(wxArtProvider::GetBitmap(art, wxART_OTHER, wxSize(16, 16)));
    m_Tree->AssignImageList(images);
}

void CObjectView::Place() {
    const wxSize client = GetClientSize();
    // The lower bound matters: a client width of 1 would give -1, which wxWidgets reads as
    // "default size".
    m_Tree->SetSize(1, 1, std::max(client.x - 2, 1), std::max(client.y - 2, 1));
}

int CObjectView::RebuildTree() {
    // Counts calls, including those that leave the tree untouched because there is no table.
    ++m_Rebuilds;
    const std::optional<ObjectTreeNode> root = BuildObjectTree(Zelta::g_SceneTable);
    if (!root) return 1;
    m_Tree->DeleteAllItems();
    const wxTreeItemId rootId = m_Tree->AddRoot(root->label, 0, 2, new EntryData(root->data));
    for (const ObjectTreeNode& branch : root->children) AddBranch(branch, rootId);
    Place();
    return 1;
}

void CObjectView::AddBranch(const ObjectTreeNode& node, const wxTreeItemId& parent) {
    const wxTreeItemId id = m_Tree->AppendItem(parent, node.label, 0, 2, new EntryData(node.data));
    for (const ObjectTreeNode& child : node.children) AddBranch(child, id);
}

void CObjectView::OnSelectionChanged(wxTreeEvent& event) {
    const wxTreeItemId item = event.GetItem();
    // A selection event can arrive without a valid entry, for instance when the selection is
    // cleared.
    if (!item.IsOk()) return;
    const auto* data = static_cast<const EntryData*>(m_Tree->GetItemData(item));
    if (data) SelectObjectTreeEntry(Zelta::g_SceneTable, data->data, m_Select);
}
