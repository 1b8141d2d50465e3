#include "editor/GamePane.h"

#include <wx/event.h>
#include <wx/sizer.h>

#include "editor/Properties.h"
#include "editor/scenery/MeshDlg.h"
#include "editor/tools/ToolPane.h"
#include "engine/project/SceneTable.h"
#include "game/bridge/EditorArguments.h"

CGamePane::CGamePane(wxWindow* parent, wxWindowID id) : CDockablePane(parent, id) {
    Bind(wxEVT_SET_FOCUS, &CGamePane::OnSetFocus, this);
    Bind(wxEVT_CHILD_FOCUS, &CGamePane::OnChildFocus, this);
}

void CGamePane::PaneFocused() {
    if (m_bOnFocus) m_OnFocus(0);
}

void CGamePane::PaneShown(bool shown) {
    if (m_OnShown) m_OnShown(shown);
    // Without a scene there is nothing for the game to switch.
    if (!Zelta::g_SceneTable || m_OnShow.IsEmpty()) return;
    if (!shown) {
        if (!m_ReportHiding) return;
        if (m_ShowMode) *m_ShowMode = 0;
    }
    ShowRecord record;
    record.mode = m_ShowMode;
    m_OnShow(reinterpret_cast<std::intptr_t>(&record));
}

void CGamePane::OnSetFocus(wxFocusEvent& event) {
    event.Skip();
    PaneFocused();
}

// A click into the pane's dialog focuses one of its controls, not the pane.
void CGamePane::OnChildFocus(wxChildFocusEvent& event) {
    event.Skip();
    PaneFocused();
}

CDockablePane* CreateToolPane(wxWindow* parent, wxWindowID id, std::string_view paneClass) {
    if (paneClass == "CProperties") return new CProperties(parent, id);
    if (paneClass == "CMesh") return CreateMeshPane(parent, id);
    if (paneClass == "CTrack" || paneClass == "CSupport") {
        auto* pane = new CGamePane(parent, id);
        pane->SetToolbar(new CPaneToolBar(pane, true));
        // Their four buttons answer and do nothing; nothing reaches the frame.
        pane->Bind(wxEVT_TOOL, [](wxCommandEvent&) {}, kPaneCategorized, kPaneEvents);
        return pane;
    }
    if (paneClass == "CNode") {
        auto* pane = new CGamePane(parent, id);
        pane->SetToolbar(new CPaneToolBar(pane, true, kNodeToolbarResource, kNodeToolbarHighColourBitmap));
        // "Close": the all-zero node command, which toggles the current coaster's closed circuit.
        pane->Bind(
            wxEVT_TOOL,
            [pane](wxCommandEvent&) {
                const NodeCommandRecord close{};
                pane->m_OnCommand(reinterpret_cast<std::intptr_t>(&close));
            },
            kNodeClose);
        return pane;
    }
    for (std::string_view game : {"CMeshBuilder", "CLight"})
        if (paneClass == game) return new CGamePane(parent, id);
    auto* pane = new CDockablePane(parent, id);
    if (paneClass == "CParticle") {
        // Its four buttons answer and do nothing.
        pane->SetToolbar(new CPaneToolBar(pane, true));
        pane->Bind(wxEVT_TOOL, [](wxCommandEvent&) {}, kPaneCategorized, kPaneEvents);
        return pane;
    }
    // The pivot pane keeps a toolbar's band free at its top, with no toolbar in it.
    if (paneClass == "CPivot") pane->GetSizer()->AddSpacer(20);
    // The other palettes show the toolbar with no handler: disabled.
    if (paneClass == "CStation" || paneClass == "CTrain" || paneClass == "CRide" || paneClass == "CAudio" ||
        paneClass == "CMotion")
        pane->SetToolbar(new CPaneToolBar(pane, false));
    return pane;
}
