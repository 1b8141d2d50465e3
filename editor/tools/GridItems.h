#pragma once
// A property grid's items as data: what each item is called and described as, the integer it is
// known by to its owner's change handler, the kind of value it takes and how that value may be
// typed. The grid adapter (PropertyGridAdapter) builds a wxPropertyGrid from a table of these.
#include <cstdint>
#include <string>
#include <vector>

enum class GridItemKind {
    Number,   // a whole number with spin buttons over [minimum, maximum]
    Options,  // one of `options`, or any text when `freeText`
    Colour,   // a colour, "no colour" until the owner sets one
    Check,    // on or off
};

struct GridItemSpec {
    std::wstring category;  // the collapsed category it stands in; empty for none
    std::wstring name;
    std::wstring description;
    std::int32_t data = 0;  // the item's key for the change handler
    GridItemKind kind = GridItemKind::Number;
    std::int32_t minimum = 0, maximum = 0;
    std::wstring validChars;            // what may be typed into a number
    std::vector<std::wstring> options;  // an option list's entries
    bool freeText = false;
};

// A number typed into an item: false (refused) for text that is empty, holds characters the item
// does not allow or is not one number. The value is held to the 32-bit range; the owner's handler
// applies its own limits and the grid then shows what it stored.
bool ParseGridNumber(const std::wstring& text, const GridItemSpec& item, std::int32_t& value);

// The item of that data in a table, or null.
const GridItemSpec* FindGridItem(const std::vector<GridItemSpec>& items, std::int32_t data);
