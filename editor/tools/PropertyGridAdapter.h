#pragma once
// A wxPropertyGrid built from a table of GridItemSpec and driven by item data, the way every tool
// pane's grid is: categories collapsed, numbers with spin buttons and the item's typing filter,
// option lists with or without free text, colours ("no colour" until set) and checks. Values are
// written only when they differ from what the item shows, so a refresh does not mark or re-send
// anything; a change the user makes reaches `onChanged` with the item's description.
#include <functional>
#include <string>
#include <vector>

#include <wx/colour.h>

#include "editor/tools/GridItems.h"

class wxPGProperty;
class wxPropertyGrid;
class wxPropertyGridEvent;
class wxVariant;
class wxWindow;

class PropertyGridAdapter {
public:
    // grid: not owned; its changes are bound to this adapter, which must outlive its events.
    // events: the window the grid sends its events to (a wxPropertyGridManager sends them from
    // itself); the grid when null.
    explicit PropertyGridAdapter(wxPropertyGrid* grid, wxWindow* events = nullptr);

    void Build(const std::vector<GridItemSpec>& items);
    wxPropertyGrid* Grid() const { return m_Grid; }
    wxPGProperty* Find(std::int32_t data) const;

    // Each returns whether it wrote (the value differed). An item of another kind is untouched.
    bool SetNumber(std::int32_t data, long value);
    bool SetText(std::int32_t data, const std::wstring& text);
    bool SetColour(std::int32_t data, const wxColour& colour);
    bool SetCheck(std::int32_t data, bool on);
    void SetOptions(std::int32_t data, const std::vector<std::wstring>& options);

    long GetNumber(std::int32_t data) const;
    std::wstring GetText(std::int32_t data) const;
    wxColour GetColour(std::int32_t data) const;  // invalid while "no colour"

    // Alphabetic: categories hidden and items sorted by name; else back to the categories.
    void SetAlphabetic(bool alphabetic);
    bool IsAlphabetic() const { return m_Alphabetic; }

    // A user's change: the item and its new value (number, text or colour as the kind says).
    struct Change {
        const GridItemSpec* item = nullptr;
        long number = 0;
        std::wstring text;
        wxColour colour;
        bool check = false;
    };
    std::function<void(const Change&)> onChanged;

    static wxColour ColourOf(const wxVariant& value);

private:
    void OnChanged(wxPropertyGridEvent& event);
    bool Write(wxPGProperty* property, const wxVariant& value);

    wxPropertyGrid* m_Grid;
    std::vector<GridItemSpec> m_Items;
    bool m_Alphabetic = false;
};
