/*
 * Shows the terrain settings in a grid that is created by the first InitDialog() to find a scene
 * table. Until then both grid pointers are null.
 */
#pragma once
// The "Terrain Properties" pane's dialog: one property grid over TerrainPropertiesPresenter.
#include <memory>

#include "editor/BaseDlg.h"
#include "editor/tools/EngineTerrainTools.h"
#include "editor/tools/TerrainPropertiesPresenter.h"

class PropertyGridAdapter;
class wxPropertyGrid;

class CTerrainPropDlg : public CBaseDlg {
public:
    CTerrainPropDlg(wxWindow* parent, wxWindowID id);
    // Defined in the .cpp, where PropertyGridAdapter is complete, as the unique_ptr needs.
    ~CTerrainPropDlg() override;

    long InitDialog(std::uintptr_t wParam, std::intptr_t lParam) override;

    TerrainPropertiesPresenter& Presenter() { return m_Presenter; }
    PropertyGridAdapter* Grid() const { return m_GridAdapter.get(); }

private:
    void CreateGrid();
    void ShowValues();

    // Must stay declared before m_Presenter, which is initialised from it.
    EngineTerrainTools m_Engine;
    TerrainPropertiesPresenter m_Presenter{m_Engine};
    wxPropertyGrid* m_Grid = nullptr;
    std::unique_ptr<PropertyGridAdapter> m_GridAdapter;
};
