/*
 * Shows the presenter's twelve values in a property grid that is made once a scene exists. An edit
 * travels from the grid through the adapter's callback to the presenter, and the presenter's
 * numbers are then written back to every row.
 */
#include "editor/tools/AnimationPropertiesDlg.h"

#include <wx/propgrid/propgrid.h>
#include <wx/statbox.h>

#include "editor/tools/PropertyGridAdapter.h"
#include "editor/tools/ToolKit.h"
#include "engine/project/SceneTable.h"

CAnimationPropertiesDlg::CAnimationPropertiesDlg(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxSize(206, 124)) {
    SetBackgroundColour(wxColour(191, 219, 255));
    // The grid covers the template's group box, caption and all.
    new wxStaticBox(this, 1019, L"Terra Forming", wxPoint(0, 0), wxSize(204, 122));
}

// The adapter is destroyed after this body and the child grid later still, so the callback, which
// captures this page, is cut first.
CAnimationPropertiesDlg::~CAnimationPropertiesDlg() {
    if (m_GridAdapter) m_GridAdapter->onChanged = nullptr;
}

void CAnimationPropertiesDlg::CreateGrid() {
    if (m_Grid) return;
    m_Grid = new wxPropertyGrid(this, wxID_ANY, wxPoint(1, 0), wxSize(200, 120),
                                wxBORDER_SIMPLE | wxTAB_TRAVERSAL | wxPG_HIDE_MARGIN | wxPG_BOLD_MODIFIED);
    m_GridAdapter = std::make_unique<PropertyGridAdapter>(m_Grid);
    m_GridAdapter->Build(AnimationPropertiesPresenter::Items());
    // Each item's data number is the presenter's value index, which is all that is needed to route
    // the change.
    m_GridAdapter->onChanged = [this](const PropertyGridAdapter::Change& change) {
        if (!change.item) return;
        m_Presenter.OnNumber(change.item->data, change.number);
        // What was stored (clamped) is what the grid shows.
        ShowValues();
    };
}

bool CAnimationPropertiesDlg::OnInitDialog() {
    if (!Zelta::g_SceneTable) return true;
    CreateGrid();
    {
        // Held while the rows are filled, and released before the repaint below.
        DialogRefreshScope refreshing;
        m_Grid->Enable();
        ShowValues();
    }
    Refresh();
    return true;
}

void CAnimationPropertiesDlg::ShowValues() {
    if (!m_GridAdapter) return;
    DialogRefreshScope refreshing;
    const auto shown = m_Presenter.Shown();
    for (std::int32_t i = 0; i < AnimationPropertiesPresenter::kCount; ++i)
        m_GridAdapter->SetNumber(i, shown[static_cast<std::size_t>(i)]);
}
