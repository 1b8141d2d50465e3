#include "editor/tools/TerrainPropDlg.h"

#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>

#include "editor/tools/PropertyGridAdapter.h"
#include "editor/tools/ToolKit.h"
#include "engine/project/SceneTable.h"

CTerrainPropDlg::CTerrainPropDlg(wxWindow* parent, wxWindowID id) : CBaseDlg(parent, id) { wxWindowBase::InitDialog(); }

CTerrainPropDlg::~CTerrainPropDlg() {
    if (m_GridAdapter) m_GridAdapter->onChanged = nullptr;
}

void CTerrainPropDlg::CreateGrid() {
    if (m_Grid) return;
    m_Grid = new wxPropertyGrid(this, wxID_ANY, wxPoint(1, 0), wxSize(206, 120),
                                wxBORDER_SIMPLE | wxTAB_TRAVERSAL | wxPG_HIDE_MARGIN);
    // As wide as the pane, not wider: a fixed width cut the grid's right edge off in a pane of
    // the least width.
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_Grid, 0, wxEXPAND | wxLEFT, 1);
    SetSizer(sizer);
    m_GridAdapter = std::make_unique<PropertyGridAdapter>(m_Grid);
    m_GridAdapter->Build(TerrainPropertiesPresenter::Items());
    // "Ground Scale" is shown only: the terrain keeps the scale it was built with.
    if (wxPGProperty* ground = m_GridAdapter->Find(TerrainPropertiesPresenter::kGroundScale))
        m_Grid->SetPropertyReadOnly(ground);
    m_GridAdapter->onChanged = [this](const PropertyGridAdapter::Change& change) {
        if (!Zelta::g_SceneTable || !change.item) return;
        m_Presenter.OnChanged(change.item->data, change.number);
        // What was stored (clamped) is what the grid shows.
        ShowValues();
    };
    Layout();
}

long CTerrainPropDlg::InitDialog(std::uintptr_t wParam, std::intptr_t lParam) {
    CBaseDlg::InitDialog(wParam, lParam);
    if (!Zelta::g_SceneTable) return 1;
    CreateGrid();
    ShowValues();
    m_Grid->Enable();
    Refresh();
    return 1;
}

void CTerrainPropDlg::ShowValues() {
    if (!m_GridAdapter) return;
    DialogRefreshScope refreshing;
    const std::array<long, 5> values = m_Presenter.Values();
    for (std::size_t i = 0; i < values.size(); ++i)
        m_GridAdapter->SetNumber(TerrainPropertiesPresenter::Items()[i].data, values[i]);
}
