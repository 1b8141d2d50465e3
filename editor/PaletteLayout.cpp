/*
 * Computes item rectangles and overall sizes for the two palette layouts, using only the numbers
 * passed in. In the column layout, WrapPalette leaves its result in the items as wrap marks, which
 * PaletteRowCount and ColumnPaletteLocations then read, so ColumnPaletteSize or WrapPalette has to
 * run before the locations are asked for. The row layout ignores the marks.
 */
#include "editor/PaletteLayout.h"

#include <cstddef>

namespace {

// A control's rectangle reaches this far right of its column's left edge.
constexpr int kControlRight = 95;

}  // namespace

void WrapPalette(std::span<PaletteItem> items, int width) {
    int x = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i].wrapped = false;
        // An item that ends exactly at the edge still fits: three items of 24 in a width of 48
        // give 24, 48, then a wrap before the third, marking the second. Testing x > 0 keeps an
        // overwide first item from marking an item before the start of the span.
        if (x > 0 && x + items[i].width > width) {
            items[i - 1].wrapped = true;
            x = 0;
        }
        x += items[i].width;
    }
}

int PaletteRowCount(std::span<const PaletteItem> items) {
    if (items.empty()) return 0;
    int rows = 1;
    for (std::size_t i = 0; i + 1 < items.size(); ++i)
        if (items[i].wrapped) ++rows;
    return rows;
}

// Two columns of 24 and three buttons 24 wide, in rows 24 high, make two rows and a palette of 58
// x 58.
PaletteSize ColumnPaletteSize(const PaletteMetrics& metrics, std::span<PaletteItem> items) {
    const int width = metrics.columnWidth * metrics.columns;
    WrapPalette(items, width);
    return {width + 2 * kPaletteBorder, PaletteRowCount(items) * metrics.rowHeight + 2 * kPaletteBorder};
}

std::vector<PaletteRect> ColumnPaletteLocations(const PaletteMetrics& metrics, std::span<const PaletteItem> items,
                                                int left, int top) {
    std::vector<PaletteRect> rects;
    rects.reserve(items.size());
    int x = left + kPaletteBorder;
    int y = top + kPaletteBorder;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].control)
            rects.push_back(
                {x - kPaletteBorder, y + kPaletteBorder, x + kControlRight, y + kPaletteBorder + metrics.rowHeight});
        else
            rects.push_back({x, y, x + metrics.columnWidth, y + metrics.rowHeight});
        // The position steps by whole columns and turns only at a mark, so stale marks would put
        // items in the wrong rows.
        if (items[i].wrapped && i + 1 < items.size()) {
            y += metrics.rowHeight;
            x = left + kPaletteBorder;
        } else {
            x += metrics.columnWidth;
        }
    }
    return rects;
}

PaletteSize RowPaletteSize(const PaletteMetrics& metrics, std::span<const PaletteItem> items) {
    int width = 0;
    for (const PaletteItem& item : items) width += item.width;
    return {width + 2 * kPaletteBorder, (items.empty() ? 0 : metrics.rowHeight) + 2 * kPaletteBorder};
}

std::vector<PaletteRect> RowPaletteLocations(const PaletteMetrics& metrics, std::span<const PaletteItem> items,
                                             int left, int top) {
    std::vector<PaletteRect> rects;
    rects.reserve(items.size());
    int x = left + kPaletteBorder;
    const int y = top + kPaletteBorder;
    for (const PaletteItem& item : items) {
        rects.push_back({x, y, x + item.width, y + metrics.rowHeight});
        x += item.width;
    }
    return rects;
}
