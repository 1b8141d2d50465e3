// Palette arithmetic without a window: wrapping to the column width, the column layout's size and
// placement, and the one-row standard layout.
#include "editor/PaletteLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<PaletteItem> Buttons(int count, int width = 24) { return std::vector<PaletteItem>(count, {width}); }

std::vector<bool> Marks(const std::vector<PaletteItem>& items) {
    std::vector<bool> marks;
    for (const PaletteItem& item : items) marks.push_back(item.wrapped);
    return marks;
}

TEST(PaletteLayout, ColumnsOfButtonsWrapAndSizeThePalette) {
    struct Case {
        int columns;
        int buttons;
        PaletteSize size;
        std::vector<bool> marks;
    };
    const Case cases[] = {
        {2, 5, {58, 82}, {false, true, false, true, false}},  // two to a row: 3 rows
        {1, 3, {34, 82}, {true, true, false}},
        {3, 3, {82, 34}, {false, false, false}},
        {4, 2, {106, 34}, {false, false}},  // fewer buttons than columns: one row
        {2, 0, {58, 10}, {}},
    };
    for (const Case& c : cases) {
        std::vector<PaletteItem> items = Buttons(c.buttons);
        if (!items.empty()) items.back().wrapped = true;  // a stale mark is cleared
        EXPECT_EQ(ColumnPaletteSize({c.columns, 24, 24}, items), c.size) << c.columns << " x " << c.buttons;
        EXPECT_EQ(Marks(items), c.marks) << c.columns << " x " << c.buttons;
        EXPECT_EQ(PaletteRowCount(items), (c.size.height - 10) / 24);
    }
}

TEST(PaletteLayout, ButtonsFillTheirColumnsRowByRow) {
    std::vector<PaletteItem> items = Buttons(5);
    ColumnPaletteSize({2, 24, 24}, items);
    const std::vector<PaletteRect> expected = {
        {5, 5, 29, 29}, {29, 5, 53, 29}, {5, 29, 29, 53}, {29, 29, 53, 53}, {5, 53, 29, 77}};
    EXPECT_EQ(ColumnPaletteLocations({2, 24, 24}, items, 0, 0), expected);

    // From another client corner, with other column and row sizes.
    std::vector<PaletteItem> wide = Buttons(3, 30);
    ColumnPaletteSize({2, 30, 20}, wide);
    const std::vector<PaletteRect> moved = {{15, 25, 45, 45}, {45, 25, 75, 45}, {15, 45, 45, 65}};
    EXPECT_EQ(ColumnPaletteLocations({2, 30, 20}, wide, 10, 20), moved);
}

TEST(PaletteLayout, AControlIsWiderThanItsColumnButMovesTheNextOneColumnOn) {
    // A 100-pixel combo box in a two-column palette of 24: it cannot share a row, so it gets one
    // to itself, and the button after it starts the next row.
    std::vector<PaletteItem> items = {{24}, {100, true}, {24}, {24}};
    EXPECT_EQ(ColumnPaletteSize({2, 24, 24}, items), (PaletteSize{58, 3 * 24 + 10}));
    EXPECT_EQ(Marks(items), (std::vector<bool>{true, true, false, false}));
    const std::vector<PaletteRect> expected = {{5, 5, 29, 29}, {0, 34, 100, 58}, {5, 53, 29, 77}, {29, 53, 53, 77}};
    EXPECT_EQ(ColumnPaletteLocations({2, 24, 24}, items, 0, 0), expected);

    // Where a control shares its row, the next item is one column on.
    std::vector<PaletteItem> wideColumns = {{100, true}, {24}};
    ColumnPaletteSize({2, 120, 24}, wideColumns);
    EXPECT_EQ(ColumnPaletteLocations({2, 120, 24}, wideColumns, 0, 0),
              (std::vector<PaletteRect>{{0, 10, 100, 34}, {125, 5, 245, 29}}));
}

TEST(PaletteLayout, TheStandardLayoutIsOneRow) {
    const std::vector<PaletteItem> items = {{24}, {24}, {100, true}, {24}};
    EXPECT_EQ(RowPaletteSize({2, 24, 24}, items), (PaletteSize{172 + 10, 34}));
    const std::vector<PaletteRect> expected = {{5, 5, 29, 29}, {29, 5, 53, 29}, {53, 5, 153, 29}, {153, 5, 177, 29}};
    EXPECT_EQ(RowPaletteLocations({2, 24, 24}, items, 0, 0), expected);
    EXPECT_EQ(RowPaletteSize({2, 24, 24}, {}), (PaletteSize{10, 10}));
}

}  // namespace
