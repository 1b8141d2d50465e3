#include "editor/scenery/MeshDlg.h"

#include <algorithm>

#include <wx/notebook.h>
#include <wx/sizer.h>

#include "editor/scenery/MeshInstancesView.h"
#include "editor/scenery/MeshPartsView.h"
#include "editor/scenery/MeshRenderView.h"
#include "editor/scenery/MeshSourceView.h"
#include "editor/tools/ToolPane.h"
#include "game/builder/MeshPaneCommands.h"

namespace {

constexpr int kScrollStep = 8;
constexpr int kScrollRange = 100;
// Narrower than any Mesh pane (at least 205 pixels wide) makes a page: one not sized yet.
constexpr int kUnsizedPage = 100;

PageScroll PageScrollOf(const wxScrollWinEvent& event) {
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_SCROLLWIN_LINEUP) return PageScroll::LineUp;
    if (type == wxEVT_SCROLLWIN_LINEDOWN) return PageScroll::LineDown;
    if (type == wxEVT_SCROLLWIN_PAGEUP) return PageScroll::PageUp;
    if (type == wxEVT_SCROLLWIN_PAGEDOWN) return PageScroll::PageDown;
    if (type == wxEVT_SCROLLWIN_THUMBTRACK) return PageScroll::ThumbTrack;
    if (type == wxEVT_SCROLLWIN_THUMBRELEASE) return PageScroll::ThumbPosition;
    return PageScroll::Other;
}

// The dialogs' face (red 191, green 219, blue 255).
const wxColour kMeshFace(191, 219, 255);

}  // namespace

CMeshPage::CMeshPage(wxWindow* parent, wxWindowID id) : CBaseDlg(parent, id, false), m_Content(new wxPanel(this)) {
    SetBackgroundColour(kMeshFace);
    m_Content->SetBackgroundColour(kMeshFace);
    // Bound after the base's handlers, so these run first and keep the base's thumbnail bar away.
    Bind(wxEVT_SIZE, &CMeshPage::OnSize, this);
    for (const wxEventTypeTag<wxScrollWinEvent>& type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
                             wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
                             wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(type, &CMeshPage::OnScroll, this);
}

long CMeshPage::InitDialog(std::uintptr_t, std::intptr_t) {
    m_Initialised = 1;
    ++m_Refreshes;
    FillPage();
    PlaceContent();
    return 1;
}

void CMeshPage::ScrollPage(PageScroll code, std::int32_t thumb) {
    const std::int32_t position = ScrollPagePosition(m_ScrollPosition, code, thumb);
    if (position == m_ScrollPosition) return;
    m_ScrollPosition = position;
    PlaceContent();
}

void CMeshPage::PlaceContent() {
    const wxSize client = GetClientSize();
    const wxSize best = m_Content->GetBestSize();
    // A page the tab control has not sized yet is a few pixels wide: its sections are laid out at
    // their own width until it has, never squeezed below the smallest sizes their controls can
    // be drawn at.
    const int width = client.x < kUnsizedPage ? best.x : client.x;
    const int height = std::max(client.y, best.y);
    // Steps of 8 pixels, longer where the sections are too tall for the range to reach their end.
    const int step = std::max(kScrollStep, (height - client.y + kScrollRange - 1) / kScrollRange);
    m_Content->SetSize(0, -m_ScrollPosition * step, width, height);
    m_Content->Layout();
    SetScrollbar(wxVERTICAL, m_ScrollPosition, 1, kScrollRange + 1);
}

void CMeshPage::OnSize(wxSizeEvent&) { PlaceContent(); }

void CMeshPage::OnScroll(wxScrollWinEvent& event) {
    if (event.GetOrientation() != wxVERTICAL) return;
    ScrollPage(PageScrollOf(event), event.GetPosition());
}

CMeshDlg::CMeshDlg(wxWindow* parent, wxWindowID id) : CBaseDlg(parent, id), m_Tab(new wxNotebook(this, 1141)) {
    SetBackgroundColour(kMeshFace);
    m_Pages[kGeneralTab] = new CMeshDlg_Source(m_Tab, 1);
    m_Pages[kPartsTab] = new CMeshDlg_Parts(m_Tab, 1);
    m_Pages[kRenderTab] = new CMeshDlg_Render(m_Tab, 1);
    m_Pages[kInstancesTab] = new CMeshDlg_Instance(m_Tab, 1);
    // Each page's sections are made after the page itself: laid out now, before the toolkit first
    // draws a page it has not shown yet with its controls at their first 20 x 20.
    for (CMeshPage* page : m_Pages) page->PlaceContent();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_Tab, 1, wxEXPAND | wxTOP, 5);
    SetSizer(sizer);
    // The pages are the tab control's from the start, so none shows outside it before the first
    // refresh.
    InsertTabs();
    m_Tab->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &CMeshDlg::OnPageChanged, this);
}

void CMeshDlg::InsertTabs() {
    if (m_Tab->GetPageCount() != 0) return;
    static constexpr const wchar_t* kCaptions[] = {L"General", L"Parts", L"Render", L"Instances"};
    for (std::size_t i = 0; i < m_Pages.size(); ++i) m_Tab->AddPage(m_Pages[i], kCaptions[i], i == 0);
    Layout();
}

long CMeshDlg::InitDialog(std::uintptr_t wParam, std::intptr_t lParam) {
    CBaseDlg::InitDialog(wParam, lParam);
    InsertTabs();
    ShowCurrentPage();
    return 1;
}

void CMeshDlg::SelectTab(std::int32_t index) {
    if (index >= 0 && static_cast<std::size_t>(index) < m_Tab->GetPageCount()) m_Tab->SetSelection(index);
}

CMeshPage* CMeshDlg::GetPage(std::int32_t index) const {
    return index >= 0 && index < static_cast<std::int32_t>(m_Pages.size()) ? m_Pages[static_cast<std::size_t>(index)]
                                                                              : nullptr;
}

CMeshDlg_Parts* CMeshDlg::GetPartsPage() const { return static_cast<CMeshDlg_Parts*>(m_Pages[kPartsTab]); }

bool CMeshDlg::IsPicking() const { return GetPartsPage()->m_bPicking != 0; }

void CMeshDlg::ShowCurrentPage() {
    m_CurrentTab = m_Tab->GetSelection();
    if (CMeshPage* page = GetPage(m_CurrentTab)) page->InitDialog(0, 0);
}

void CMeshDlg::OnPageChanged(wxBookCtrlEvent& event) {
    event.Skip();
    if (event.GetEventObject() == m_Tab) ShowCurrentPage();
}

CDockablePane* CreateMeshPane(wxWindow* parent, wxWindowID id) {
    auto* pane = new CDockablePane(parent, id);
    auto* toolbar = new CPaneToolBar(pane, true);
    // Only the delete has a handler in this pane.
    for (int command : {kPaneAlphabetic, kPaneProperties, kPaneEvents}) toolbar->EnableTool(command, false);
    pane->SetToolbar(toolbar);
    pane->Bind(wxEVT_TOOL, [](wxCommandEvent&) { DeleteFromMeshPane(); }, kPaneCategorized);
    return pane;
}
