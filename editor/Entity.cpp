/*
 * A panel that shows at most one library page at a time: the main system page, a custom page added
 * later or an optional page of pre-built tracks. Toolbar buttons arrive in OnTool, which picks a
 * Show method; that hides the other pages, records the choice in m_CustomShown and
 * m_TrackPageShown, and the right toolbar is shown, with or without the library list. Place gives
 * the pages the same area, so switching needs no new positions.
 */
#include "editor/Entity.h"

#include <algorithm>

#include <wx/artprov.h>
#include <wx/choice.h>
#include <wx/toolbar.h>

#include "editor/EntityDlg.h"
#include "editor/LibraryContents.h"
#include "editor/PrebuiltTracksDlg.h"

namespace {

constexpr int kLibraryListCommand = 42940;
constexpr int kSetEnvironmentProperties = 42949;
constexpr int kSetLightProperties = 32966;

// 0 means that the pane has no properties command; MakeToolbar then adds no button for it.
int ToggleCommand(std::int32_t resource) {
    if (resource == 2817) return kSetEnvironmentProperties;
    if (resource == 2824) return kSetLightProperties;
    return 0;
}

}  // namespace

CEntity::CEntity(wxWindow* parent, wxWindowID id, std::int32_t toolbarResource, std::int32_t bitmapResource,
                 std::function<void(int)> toggle)
    : wxPanel(parent, id, wxDefaultPosition, wxSize(240, 240), wxTAB_TRAVERSAL | wxCLIP_CHILDREN),
      m_ToolbarResource(toolbarResource),
      m_BitmapResource(bitmapResource),
      m_Toggle(std::move(toggle)) {
    if (m_ToolbarResource) {
        m_ListToolbar = MakeToolbar(true);
        m_ShortToolbar = MakeToolbar(false);
        m_ListToolbar->Hide();
    }
    m_Main = new CEntityDlg(this, 1, 0, L"");
    // Bound only once m_Main exists, because Place, which OnSize calls, uses it unchecked.
    Bind(wxEVT_SIZE, &CEntity::OnSize, this);
    Place();
}

// MakeToolbar gives the button this id and OnTool compares against it, so both have to ask here.
// Resource 2817 gives 42947, with 42948 from CustomCommand; a resource other than 2817 and 2824
// gives 42964 and 42965.
int CEntity::SystemCommand() const {
    if (m_ToolbarResource == 2817) return 42947;
    if (m_ToolbarResource == 2824) return 32967;
    return 42964;
}

int CEntity::CustomCommand() const {
    if (m_ToolbarResource == 2817) return 42948;
    if (m_ToolbarResource == 2824) return 32968;
    return 42965;
}

wxToolBar* CEntity::MakeToolbar(bool withList) {
    auto* toolbar = new wxToolBar(this, m_ToolbarResource, wxDefaultPosition, wxDefaultSize,
                                  wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER);
    const wxSize icon(16, 16);
    toolbar->AddTool(SystemCommand(), "System Libraries", wxArtProvider::GetBitmap(wxART_HARDDISK, wxART_TOOLBAR, icon),
                     "System Libraries");
    toolbar->AddTool(CustomCommand(), "Custom Libraries", wxArtProvider::GetBitmap(wxART_FOLDER, wxART_TOOLBAR, icon),
                     "Custom Libraries");
    if (withList) {
        m_List = new wxChoice(toolbar, wxID_ANY, wxDefaultPosition, wxSize(115, -1));
        toolbar->AddControl(m_List);
    }
    if (const int toggle = ToggleCommand(m_ToolbarResource)) {
        toolbar->AddTool(toggle, toggle == kSetLightProperties ? "Set Light Properties" : "Set Environment Properties",
                         wxArtProvider::GetBitmap(wxART_REPORT_VIEW, wxART_TOOLBAR, icon),
                         toggle == kSetLightProperties ? "Set Light Properties" : "Set Environment Properties");
    }
    toolbar->Realize();
    // The pane answers its own commands; they do not go on to the frame.
    toolbar->Bind(wxEVT_TOOL, &CEntity::OnTool, this);
    toolbar->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ShowSelectedCustomLibrary(); });
    return toolbar;
}

// Entry i of m_List names page i of m_Custom, so both grow together here and must keep the same
// order. After two pages are added to an empty pane, the first is still selected, index 0. The new
// page stays hidden until ShowSelectedCustomLibrary shows it.
CEntityDlg& CEntity::AddCustomDialog(const std::wstring& name, std::int32_t kind) {
    auto* dialog = new CEntityDlg(this, 1, kind, name);
    dialog->Hide();
    m_Custom.push_back(dialog);
    if (m_List) {
        m_List->Append(name);
        if (m_List->GetSelection() == wxNOT_FOUND) m_List->SetSelection(0);
    }
    Place();
    return *dialog;
}

int CEntity::SetLibraryFiles(std::vector<Zelta::zeTrainFile>* files, const EditorCallback& callback) {
    return m_Main->SetLibraryFiles(files, callback);
}

// `index` counts the pages in the order AddCustomDialog made them; with two pages, 0 and 1 are
// valid and 2 returns 0 with nothing set.
int CEntity::SetCustomLibraryFiles(std::vector<Zelta::zeTrainFile>* files, const EditorCallback& callback, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_Custom.size()) return 0;
    return m_Custom[static_cast<std::size_t>(index)]->SetLibraryFiles(files, callback);
}

int CEntity::SetLibraryItems(const std::vector<std::wstring>& imagePaths, const std::vector<std::wstring>& captions,
                             const EditorCallback& callback) {
    return m_Main->SetLibraryItems(imagePaths, captions, callback);
}

int CEntity::SetCustomLibraryItems(const std::vector<std::wstring>& imagePaths, const std::vector<std::wstring>& captions,
                                   const EditorCallback& callback, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_Custom.size()) return 0;
    return m_Custom[static_cast<std::size_t>(index)]->SetLibraryItems(imagePaths, captions, callback);
}

// A second call returns the existing page, so the button is not added twice.
CPrebuiltTracksDlg& CEntity::AddTrackPage() {
    if (m_Tracks) return *m_Tracks;
    m_Tracks = new CPrebuiltTracksDlg(this, 1);
    m_Tracks->Hide();
    for (wxToolBar* toolbar : {m_ListToolbar, m_ShortToolbar}) {
        if (!toolbar) continue;
        toolbar->AddTool(kTrackPageCommand, "Pre-built Tracks",
                         wxArtProvider::GetBitmap(wxART_LIST_VIEW, wxART_TOOLBAR, wxSize(16, 16)), "Pre-built Tracks");
        // The toolbar was already realized when it was made; a tool added later needs another
        // Realize to appear.
        toolbar->Realize();
    }
    Place();
    return *m_Tracks;
}

int CEntity::RefreshDialogs() {
    m_Main->InitDialog(0, 0);
    for (CEntityDlg* dialog : m_Custom) dialog->InitDialog(0, 0);
    if (m_Tracks) m_Tracks->InitDialog(0, 0);
    return 1;
}

void CEntity::ShowSystemLibraries() {
    for (CEntityDlg* dialog : m_Custom) dialog->Hide();
    if (m_Tracks) m_Tracks->Hide();
    m_Main->Show();
    m_CustomShown = false;
    m_TrackPageShown = false;
    if (m_ListToolbar) m_ListToolbar->Hide();
    if (m_ShortToolbar) m_ShortToolbar->Show();
    Place();
}

// With no list or no selection, the pages all end up hidden but m_CustomShown is still set. The
// toolbars are left alone, because a pick from the list comes from the toolbar that is already
// showing.
void CEntity::ShowSelectedCustomLibrary() {
    m_Main->Hide();
    for (CEntityDlg* dialog : m_Custom) dialog->Hide();
    if (m_Tracks) m_Tracks->Hide();
    m_TrackPageShown = false;
    const int selection = m_List ? m_List->GetSelection() : wxNOT_FOUND;
    if (selection != wxNOT_FOUND && static_cast<std::size_t>(selection) < m_Custom.size())
        m_Custom[static_cast<std::size_t>(selection)]->Show();
    m_CustomShown = true;
    Place();
}

void CEntity::ShowCustomLibraries() {
    ShowSelectedCustomLibrary();
    if (m_ListToolbar) m_ListToolbar->Show();
    if (m_ShortToolbar) m_ShortToolbar->Hide();
    Place();
}

void CEntity::ShowTrackPage() {
    if (!m_Tracks) return;
    m_Main->Hide();
    for (CEntityDlg* dialog : m_Custom) dialog->Hide();
    m_Tracks->Show();
    m_CustomShown = false;
    m_TrackPageShown = true;
    if (m_ListToolbar) m_ListToolbar->Hide();
    if (m_ShortToolbar) m_ShortToolbar->Show();
    Place();
}

// Ids are compared through the same functions that gave the buttons theirs, so the resource
// decides which ids count. The properties command goes to m_Toggle only if one was given, since
// calling an empty std::function throws.
void CEntity::OnTool(wxCommandEvent& event) {
    const int id = event.GetId();
    if (id == SystemCommand())
        ShowSystemLibraries();
    else if (id == CustomCommand())
        ShowCustomLibraries();
    else if (id == kLibraryListCommand)
        ShowSelectedCustomLibrary();
    else if (id == kTrackPageCommand)
        ShowTrackPage();
    else if (id == ToggleCommand(m_ToolbarResource) && m_Toggle)
        m_Toggle(id);
}

void CEntity::OnSize(wxSizeEvent& event) {
    event.Skip();
    Place();
}

// Hidden pages and toolbars are sized too, so the Show methods can switch by visibility alone. The
// taller toolbar counts: with heights 26 and 30 the pages are placed for 30 in both views and do
// not jump when the toolbars swap; without toolbars the height is 0.
void CEntity::Place() {
    const wxSize client = GetClientSize();
    int toolbarHeight = 0;
    for (wxToolBar* toolbar : {m_ListToolbar, m_ShortToolbar})
        if (toolbar) {
            toolbar->SetSize(0, 0, client.x, toolbar->GetBestSize().y);
            toolbarHeight = std::max(toolbarHeight, toolbar->GetBestSize().y);
        }
    const LibraryDialogPlace main = PlaceLibraryDialog(toolbarHeight, client.y);
    m_Main->SetSize(0, main.y, client.x, main.height);
    for (CEntityDlg* dialog : m_Custom) dialog->SetSize(0, main.y, client.x, main.height);
    if (m_Tracks) m_Tracks->SetSize(0, main.y, client.x, main.height);
}
