#pragma once
// The light pane's dialog: the scene's lights in list 1189, the "Place Lights" check box under it
// and the property grid of the light being placed or edited. Thin over LightToolPresenter, which
// holds the light-placing state the game reads.
#include <memory>

#include "editor/BaseDlg.h"
#include "editor/tools/LightToolPresenter.h"
#include "game/bridge/EditorCallback.h"

class PropertyGridAdapter;
class wxCheckBox;
class wxComboBox;
class wxPropertyGrid;

class CLightDlg : public CBaseDlg {
public:
    static constexpr int kLightList = 1189, kPlaceLights = 1858;

    CLightDlg(wxWindow* parent, wxWindowID id);
    ~CLightDlg() override;

    // The base's one-time set-up, then the presenter's refresh. Returns 1.
    long InitDialog(std::uintptr_t wParam, std::intptr_t lParam) override;

    LightToolPresenter& Presenter() { return m_Presenter; }
    // The game's handler of the pane's showing (filled by the game).
    EditorCallback m_OnShow;

    wxComboBox* GetLightList() const { return m_List; }
    wxCheckBox* GetPlaceLights() const { return m_PlaceLights; }
    wxPropertyGrid* GetGrid() const { return m_Grid; }
    PropertyGridAdapter* GetGridAdapter() const { return m_GridAdapter.get(); }

private:
    void CreateControls();
    void ShowList();
    void ShowValues(const LightGridValues& values);

    std::unique_ptr<LightToolEngine> m_Engine;
    LightToolPresenter m_Presenter;
    std::uint8_t m_bControlsMade = 0;
    wxComboBox* m_List = nullptr;
    wxCheckBox* m_PlaceLights = nullptr;
    wxPropertyGrid* m_Grid = nullptr;
    std::unique_ptr<PropertyGridAdapter> m_GridAdapter;
};
