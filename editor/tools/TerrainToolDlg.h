#pragma once
// The "Terrain Forming" pane's dialog: one property grid over TerrainFormingPresenter. The "Maps"
// palette refreshes it after each click.
#include <memory>

#include "editor/BaseDlg.h"
#include "editor/tools/EngineTerrainTools.h"
#include "editor/tools/TerrainFormingPresenter.h"

class PropertyGridAdapter;
class wxPropertyGrid;

class CTerrainToolDlg : public CBaseDlg {
public:
    CTerrainToolDlg(wxWindow* parent, wxWindowID id);
    ~CTerrainToolDlg() override;

    long InitDialog(std::uintptr_t wParam, std::intptr_t lParam) override;

    TerrainFormingPresenter& Presenter() { return m_Presenter; }
    PropertyGridAdapter* Grid() const { return m_GridAdapter.get(); }

private:
    void CreateGrid();
    void ShowValues();

    EngineTerrainTools m_Engine;
    TerrainFormingPresenter m_Presenter{m_Engine};
    wxPropertyGrid* m_Grid = nullptr;
    std::unique_ptr<PropertyGridAdapter> m_GridAdapter;
};
