#pragma once
// The Properties pane: its pane toolbar and two property grids, page 0 empty and page 1 the
// selected coaster's settings, one shown at a time. The coaster grid is a thin view over
// CoasterPropertiesPresenter: a refresh writes what the presenter shows (only values that differ),
// a change goes to the presenter, which hands the block to the game, and the grid then shows the
// stored value. "Categorized" and "Alphabetic" switch both grids.
#include <array>
#include <functional>
#include <memory>

#include "editor/GamePane.h"
#include "editor/PropertyPages.h"
#include "editor/tools/CoasterPropertiesPresenter.h"

class wxCommandEvent;
class wxPropertyGridManager;
class PropertyGridAdapter;

class CProperties : public CGamePane {
public:
    static constexpr int kPageCount = 2;

    CProperties(wxWindow* parent, wxWindowID id);
    ~CProperties() override;

    // The page already shown: nothing. Another: the rest hidden, that one shown and the values
    // refreshed. An index outside the pages is ignored.
    void ShowPage(int page);
    int GetShownPage() const { return m_Switch.ShownPage(); }
    wxWindow* GetPage(int page) const;
    wxPropertyGridManager* GetGrid(int page) const;
    // What a page change refreshes besides the grid's values.
    void SetRefresh(std::function<void()> refresh) { m_Refresh = std::move(refresh); }

    // The block the grid edits and the lists the game reads.
    Zelta::zeCoasterSettings& Settings() { return m_Presenter.m_Settings; }
    CoasterPropertiesPresenter& Presenter() { return m_Presenter; }
    PropertyGridAdapter& CoasterGrid() { return *m_Coaster; }
    // Only on page 1: the block's values into the coaster grid.
    void RefreshPropertyValues();
    // The car mesh options from the current scene.
    void RefreshCarMeshLists();

    // Both grids alphabetic or by category, the toolbar's two buttons checked to match.
    void SetAlphabetic(bool alphabetic);
    bool IsAlphabetic() const;

private:
    void OnToolbar(wxCommandEvent& event);

    std::array<wxPropertyGridManager*, kPageCount> m_Grids{};
    std::array<std::unique_ptr<PropertyGridAdapter>, kPageCount> m_Adapters;
    PropertyGridAdapter* m_Coaster = nullptr;
    CoasterPropertiesPresenter m_Presenter;
    std::function<void()> m_Refresh;
    PropertyPageSwitch m_Switch;
};
