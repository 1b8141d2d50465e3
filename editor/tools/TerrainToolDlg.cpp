/*
 * Shows the terrain forming values in a property grid and sends edits to the presenter. An edit
 * goes from the adapter's onChanged to OnText or OnNumber, and ShowValues then writes the
 * presenter's values back over what was typed. The grid and its adapter are made together on the
 * first InitDialog that finds a scene table.
 */
#include "editor/tools/TerrainToolDlg.h"

#include <wx/propgrid/propgrid.h>

#include "editor/tools/PropertyGridAdapter.h"
#include "editor/tools/ToolKit.h"
#include "engine/project/SceneTable.h"

CTerrainToolDlg::CTerrainToolDlg(wxWindow* parent, wxWindowID id) : CBaseDlg(parent, id) { wxWindowBase::InitDialog(); }

// The callback captures this dialog, so it is detached before the members it uses are destroyed.
CTerrainToolDlg::~CTerrainToolDlg() {
    if (m_GridAdapter) m_GridAdapter->onChanged = nullptr;
}

void CTerrainToolDlg::CreateGrid() {
    if (m_Grid) return;
    m_Grid = new wxPropertyGrid(this, wxID_ANY, wxPoint(1, 0), wxSize(206, 120),
                                wxBORDER_SIMPLE | wxTAB_TRAVERSAL | wxPG_HIDE_MARGIN);
    m_GridAdapter = std::make_unique<PropertyGridAdapter>(m_Grid);
    m_GridAdapter->Build(TerrainFormingPresenter::Items());
    // Starting texts: ShowValues overwrites these two only when the view carries a value for them.
    m_GridAdapter->SetText(TerrainFormingPresenter::kPlacement, L"Fixed");
    m_GridAdapter->SetText(TerrainFormingPresenter::kConstruction, L"Relative");
    m_GridAdapter->onChanged = [this](const PropertyGridAdapter::Change& change) {
        if (!Zelta::g_SceneTable || !change.item) return;
        // Options items report their choice as text; the other kinds report a number.
        if (change.item->kind == GridItemKind::Options)
            m_Presenter.OnText(change.item->data, change.text);
        else
            m_Presenter.OnNumber(change.item->data, change.number);
        // What was stored (clamped) is what the grid shows.
        ShowValues();
    };
}

long CTerrainToolDlg::InitDialog(std::uintptr_t wParam, std::intptr_t lParam) {
    CBaseDlg::InitDialog(wParam, lParam);
    if (!Zelta::g_SceneTable) return 1;
    // Must come before the lines below: ShowValues does nothing without the adapter, and m_Grid is
    // dereferenced.
    CreateGrid();
    ShowValues();
    m_Grid->Enable();
    Refresh();
    return 1;
}

void CTerrainToolDlg::ShowValues() {
    if (!m_GridAdapter) return;
    DialogRefreshScope refreshing;
    using P = TerrainFormingPresenter;
    const P::View view = m_Presenter.Values();
    // An absent placement or construction leaves the grid's present text standing, while the five
    // numbers are written each time.
    if (view.placement) m_GridAdapter->SetText(P::kPlacement, *view.placement);
    if (view.construction) m_GridAdapter->SetText(P::kConstruction, *view.construction);
    m_GridAdapter->SetNumber(P::kStep, view.step);
    m_GridAdapter->SetNumber(P::kMin, view.minimum);
    m_GridAdapter->SetNumber(P::kMax, view.maximum);
    m_GridAdapter->SetNumber(P::kScaleX, view.scaleX);
    m_GridAdapter->SetNumber(P::kScaleZ, view.scaleZ);
}
