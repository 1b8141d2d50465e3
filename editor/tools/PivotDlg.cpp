/*
 * Lays out three labelled fields at fixed places in the constructor. InitDialog then creates the
 * engine objects once, at the first call that finds a scene, and refreshes the window at each such
 * call.
 */
#include "editor/tools/PivotDlg.h"

#include <wx/statbox.h>
#include <wx/stattext.h>

#include "editor/tools/ToolKit.h"
#include "editor/tools/ToolWidgets.h"
#include "engine/core/Zelta.h"
#include "engine/material/MaterialManager.h"
#include "engine/mesh/MeshManager.h"
#include "engine/project/SceneTable.h"

CPivotDlg::CPivotDlg(wxWindow* parent, wxWindowID id) : CBaseDlg(parent, id) {
    new wxStaticBox(this, kGroup, L"Pivot Position", wxPoint(4, 4), wxSize(190, 104));
    const struct {
        const wchar_t* label;
        int labelId, editId;
    } kRows[] = {{L"X", 1110, kEditX}, {L"Y", 1230, kEditY}, {L"Z", 1233, kEditZ}};
    for (std::size_t i = 0; i < m_Fields.size(); ++i) {
        // The rows start at 26, 52 and 78, each label 4 pixels lower than its field.
        const int y = 26 + 26 * static_cast<int>(i);
        new wxStaticText(this, kRows[i].labelId, kRows[i].label, wxPoint(14, y + 4));
        m_Fields[i] = new CUpDownField(this, kRows[i].editId, 1.0, -1e9, 1e9, "%g");
        m_Fields[i]->SetPosition(wxPoint(40, y));
        m_Fields[i]->SetSize(wxSize(140, 24));
    }
    wxWindowBase::InitDialog();
}

long CPivotDlg::InitDialog(std::uintptr_t wParam, std::intptr_t lParam) {
    CBaseDlg::InitDialog(wParam, lParam);
    // Leaving here keeps m_SetUp at 0, so the setup is still done by a later call once a scene
    // exists.
    if (!Zelta::g_SceneTable) return 1;
    if (!m_SetUp) {
        // Their accessors make them on first use.
        Zelta::GetZelta();
        Zelta::GetMaterialManager();
        Zelta::GetMeshManager();
        m_SetUp = 1;
    }
    g_bRefreshingDialogs = 0;
    Refresh();
    return 1;
}
