#pragma once
// Where a tool palette puts its items, and how large it is, as plain arithmetic that tests run
// without a window. A palette lays its buttons out in a fixed number of columns, or, in the
// standard layout, in one row like an ordinary toolbar. Both keep a 5-pixel border on every side.
#include <span>
#include <vector>

struct PaletteItem {
    int width = 0;         // what the item needs across: a button its column width, a control its own
    bool control = false;  // a control (a combo box) rather than a button
    bool wrapped = false;  // set by WrapPalette: a new row begins after this item
};

struct PaletteRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const PaletteRect&) const = default;
};

struct PaletteSize {
    int width = 0;
    int height = 0;
    bool operator==(const PaletteSize&) const = default;
};

struct PaletteMetrics {
    int columns = 1;
    int columnWidth = 24;
    int rowHeight = 24;
};

inline constexpr int kPaletteBorder = 5;

// Wraps the items to `width`: an item that would reach past it starts a new row, unless it
// already starts one, and the item before it gets the wrap mark. The last item never has it.
void WrapPalette(std::span<PaletteItem> items, int width);
// The rows the wrap marks make; 0 for no items.
int PaletteRowCount(std::span<const PaletteItem> items);

// The column layout: with W = columns x column width, (W + 10) x (rows x row height + 10),
// the rows being those of the items wrapped to W (the items' marks are set).
PaletteSize ColumnPaletteSize(const PaletteMetrics& metrics, std::span<PaletteItem> items);
// The column layout's item rectangles, from the client corner (left, top), following the items'
// wrap marks: a button fills one column and one row; a control is 100 pixels wide, drawn 5 to the
// left of its column and 5 down. Each item, control or not, moves the next one a column on.
std::vector<PaletteRect> ColumnPaletteLocations(const PaletteMetrics& metrics, std::span<const PaletteItem> items,
                                                int left, int top);

// The standard layout: every item in one row at its own width; (sum of widths + 10) x (row
// height + 10).
PaletteSize RowPaletteSize(const PaletteMetrics& metrics, std::span<const PaletteItem> items);
std::vector<PaletteRect> RowPaletteLocations(const PaletteMetrics& metrics, std::span<const PaletteItem> items,
                                             int left, int top);
