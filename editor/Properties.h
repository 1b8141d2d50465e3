#pragma once
// The Properties pane: its pages in page order, page 0 empty and page 1 the coaster's property
// grid, one shown at a time. Showing another page refreshes the grid's values from the settings
// the pane edits; the grid itself comes with the coaster tools.
#include <array>
#include <functional>

#include "editor/GamePane.h"
#include "editor/PropertyPages.h"

class wxPanel;

class CProperties : public CGamePane {
public:
    static constexpr int kPageCount = 2;

    CProperties(wxWindow* parent, wxWindowID id);

    // The page already shown: nothing. Another: the rest hidden, that one shown and the values
    // refreshed. An index outside the pages is ignored.
    void ShowPage(int page);
    int GetShownPage() const { return m_Switch.ShownPage(); }
    wxWindow* GetPage(int page) const;
    // What a page change refreshes (the grid's values).
    void SetRefresh(std::function<void()> refresh) { m_Refresh = std::move(refresh); }

private:
    std::array<wxPanel*, kPageCount> m_Pages{};
    std::function<void()> m_Refresh;
    PropertyPageSwitch m_Switch;
};
