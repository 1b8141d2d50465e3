/*
 * Builds the library pane and the context menu it shares with other trees. The constructor creates
 * the toolbar and tree, fills the tree, binds the events and lays the children out; after that
 * each size event runs Place again. Place leaves a one-pixel margin around the tree, and the paint
 * handler draws the frame in it, so the two must change together.
 */
#include "editor/Library.h"

#include <wx/artprov.h>
#include <wx/dcclient.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>

#include "sys/os/ErrorSink.h"

namespace {

// Shared by the toolbar button and the menu entry, so one handler in UseTreeMenu serves both.
constexpr int kPropertiesCommand = 22883;

}  // namespace

CLibrary::CLibrary(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxSize(240, 240), wxTAB_TRAVERSAL | wxCLIP_CHILDREN) {
    m_Toolbar = new wxToolBar(this, 15400, wxDefaultPosition, wxDefaultSize, wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER);
    m_Toolbar->AddTool(kPropertiesCommand, "Properties...",
                       wxArtProvider::GetBitmap(wxART_REPORT_VIEW, wxART_TOOLBAR, wxSize(16, 16)), "Properties...");
    m_Toolbar->Realize();
    m_Tree = new wxTreeCtrl(this, 4, wxDefaultPosition, wxDefaultSize,
                            wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxBORDER_NONE);
    auto* images = new wxImageList(16, 16, true, 3);
    // The order fixes the image numbers FillTree uses: 0 folder, 1 normal file, 2 executable file.
    for (const wxArtID& art : {wxArtID(wxART_FOLDER), wxArtID(wxART_NORMAL_FILE), wxArtID(wxART_EXECUTABLE_FILE)})
        images->Add(wxArtProvider::GetBitmap(art, wxART_OTHER, wxSize(16, 16)));
    // AssignImageList hands the list to the tree, which deletes it; SetImageList would leave that
    // to the pane.
    m_Tree->AssignImageList(images);
    FillTree();

    UseTreeMenu(this, m_Tree);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        // Skip lets the panel's default size handling run as well.
        event.Skip();
        Place();
    });
    // A one-pixel frame around the tree.
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxPaintDC dc(this);
        // One pixel larger than the tree on each side, which is the margin Place keeps free.
        const wxRect tree = m_Tree->GetRect().Inflate(1);
        dc.SetPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(tree);
    });
    m_Tree->Bind(wxEVT_SET_FOCUS, [](wxFocusEvent& event) { event.Skip(); });
    // Gives the children a first layout without waiting for a size event.
    Place();
}

void CLibrary::FillTree() {
    const wxTreeItemId root = m_Tree->AddRoot("Hello files", 0, 0);
    m_Tree->SetItemBold(root);
    const wxTreeItemId sources = m_Tree->AppendItem(root, "Source Files", 0, 0);
    for (const char* name : {"Hello.cpp", "Hello.rc", "HelloDoc.cpp", "HelloView.cpp", "MainFrm.cpp", "StdAfx.cpp"})
        m_Tree->AppendItem(sources, name, 1, 1);
    const wxTreeItemId headers = m_Tree->AppendItem(root, "Header Files", 0, 0);
    for (const char* name : {"Hello.h", "HelloDoc.h", "HelloView.h", "resource.h", "MainFrm.h", "StdAfx.h"})
        m_Tree->AppendItem(headers, name, 2, 2);
    const wxTreeItemId resources = m_Tree->AppendItem(root, "Resource Files", 0, 0);
    for (const char* name : {"Hello.ico", "Hello.rc2", "HelloDoc.ico", "Toolbar.bmp"})
        m_Tree->AppendItem(resources, name, 2, 2);
    m_Tree->Expand(root);
    m_Tree->Expand(sources);
    m_Tree->Expand(headers);
}

void CLibrary::Place() {
    const wxSize client = GetClientSize();
    const int top = m_Toolbar->GetBestSize().y;
    m_Toolbar->SetSize(0, 0, client.x, top);
    // With a 240 by 240 client area and a toolbar 26 high, the tree goes to (1, 27) at 238 by 212,
    // and its frame ends exactly at the pane's edges. The lower limit of 1 keeps the size positive
    // when the pane is smaller than its toolbar.
    m_Tree->SetSize(1, top + 1, std::max(client.x - 2, 1), std::max(client.y - top - 2, 1));
}

// The tree's handler keeps both pointers, so owner must live as long as the tree can raise menu
// events.
void UseTreeMenu(wxWindow* owner, wxTreeCtrl* tree) {
    const auto properties = [](wxCommandEvent&) {
        sys::os::ShowMessage({L"Properties...", L"", sys::os::MessageIcon::None, sys::os::MessageButtons::Ok});
    };
    owner->Bind(wxEVT_TOOL, properties, kPropertiesCommand);
    owner->Bind(wxEVT_MENU, properties, kPropertiesCommand);
    tree->Bind(wxEVT_TREE_ITEM_MENU, [owner, tree](wxTreeEvent& event) {
        // The event may carry no item, and then the selection stays as it is.
        if (event.GetItem().IsOk()) tree->SelectItem(event.GetItem());
        tree->SetFocus();
        wxMenu menu;
        menu.Append(wxID_ANY, "&Open");
        menu.Append(wxID_ANY, "Open &With....");
        menu.Append(wxID_ANY, "&Compile");
        menu.AppendSeparator();
        menu.Append(wxID_ANY, "Cu&t\tCtrl+X");
        menu.Append(wxID_ANY, "&Copy\tCtrl+C");
        menu.Append(wxID_ANY, "&Remove");
        menu.AppendSeparator();
        menu.Append(kPropertiesCommand, "&Properties...");
        // PopupMenu returns only when the menu has closed, so the menu can be a local object.
        owner->PopupMenu(&menu);
    });
}
