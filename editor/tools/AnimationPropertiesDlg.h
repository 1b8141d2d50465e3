#pragma once
// The "Properties" page of the "Animation Library" pane: a grid of the twelve animation values
// over AnimationPropertiesPresenter, on a light blue face.
#include <memory>

#include <wx/panel.h>

#include "editor/tools/AnimationPropertiesPresenter.h"

class PropertyGridAdapter;
class wxPropertyGrid;

class CAnimationPropertiesDlg : public wxPanel {
public:
    CAnimationPropertiesDlg(wxWindow* parent, wxWindowID id);
    ~CAnimationPropertiesDlg() override;

    // Without a scene nothing happens; the first call with one makes the grid, every call shows
    // the stored values. Returns true.
    bool OnInitDialog();

    AnimationPropertiesPresenter& Presenter() { return m_Presenter; }
    PropertyGridAdapter* Grid() const { return m_GridAdapter.get(); }

private:
    void CreateGrid();
    void ShowValues();

    AnimationPropertiesPresenter m_Presenter;
    wxPropertyGrid* m_Grid = nullptr;
    std::unique_ptr<PropertyGridAdapter> m_GridAdapter;
};
