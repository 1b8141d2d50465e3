// The roll-up control's stack: rolling pages open and shut, scrolling by the strip, the wheel and
// page drags, columns, and its context menu and commands.
#include "editor/RollupLayout.h"

#include <gtest/gtest.h>

namespace {

// Pages of the heights in a W x H control.
RollupLayout Stack(std::initializer_list<int> heights, int width = 222, int height = 300) {
    // The window size is set before the first page goes in, and InsertPage adds each page shut, so
    // a test opens the pages it needs itself.
    RollupLayout layout;
    layout.RecalcLayout(width, height);
    for (int h : heights) layout.InsertPage(h);
    return layout;
}

// A caption costs 23 pixels whether its page is open or shut, and an open page adds its own
// height: 69 for three shut pages, 219 once the 150 page opens.
TEST(RollupLayout, ShutPagesTakeACaptionEachAndOpeningAddsThePageHeight) {
    RollupLayout layout = Stack({100, 150, 80});
    EXPECT_EQ(layout.TotalHeight(), 3 * 23);
    layout.ExpandPage(1, true);
    EXPECT_EQ(layout.TotalHeight(), 3 * 23 + 150);
    layout.ExpandPage(1, true);  // already open
    EXPECT_EQ(layout.TotalHeight(), 3 * 23 + 150);
    // Indexes outside 0 to 2 are ignored, so the height stays at 219.
    for (int index : {-1, 3, 99}) layout.ExpandPage(index, true);
    EXPECT_EQ(layout.TotalHeight(), 3 * 23 + 150);
    layout.EnablePage(2, false);
    layout.ExpandPage(2, true);  // a disabled page stays shut
    EXPECT_FALSE(layout.Pages()[2].open);
    // Opening all pages skips the disabled one: 69 + 100 + 150 = 319, without its 80.
    layout.ExpandAllPages(true);
    EXPECT_EQ(layout.TotalHeight(), 3 * 23 + 100 + 150);
    layout.ExpandAllPages(false);
    EXPECT_EQ(layout.TotalHeight(), 3 * 23);
    EXPECT_EQ(layout.InsertPage(40, 0), 0);  // inserted before the others
    // The old first page has moved up to index 1, so an index held from before an insertion can
    // now mean another page.
    EXPECT_EQ(layout.Pages()[1].height, 100);
}

// Page 0's caption fills y 0 to 20, its page 20 to 120, and its group box ends at 122. The next
// caption starts at 23 + 100 = 123. A shut page keeps a 16 pixel group box.
TEST(RollupLayout, PlacesCaptionsGroupBoxesAndOpenPages) {
    RollupLayout layout = Stack({100, 50}, 222, 600);
    layout.ExpandPage(0, true);
    const auto places = layout.RecalcLayout(222, 600);
    ASSERT_EQ(places.size(), 2u);
    const int w = 222 - 6;
    EXPECT_EQ(places[0].captionButton, (ThumbRect{6, 0, w - 12, 20}));
    EXPECT_EQ(places[0].groupBox, (ThumbRect{2, 0, w - 3, 122}));
    EXPECT_EQ(places[0].page, (ThumbRect{6, 20, w - 12, 100}));
    EXPECT_TRUE(places[0].pageShown);
    EXPECT_TRUE(places[0].captionChecked);
    EXPECT_EQ(places[1].captionButton, (ThumbRect{6, 123, w - 12, 20}));
    EXPECT_EQ(places[1].groupBox, (ThumbRect{2, 123, w - 3, 16}));
    EXPECT_FALSE(places[1].pageShown);
    EXPECT_FALSE(places[1].captionChecked);
}

TEST(RollupLayout, AShortStackIsNeverScrolled) {
    RollupLayout layout = Stack({100, 50}, 222, 300);
    // The stack is 146 high in a 300 window, so every way of scrolling must leave the offset at 0
    // and the thumb at its full length, 300 - 4 = 296.
    layout.ExpandPage(0, true);  // 123 + 23 < 300
    layout.Wheel(-240);
    EXPECT_EQ(layout.StartOffset(), 0);
    layout.Wheel(480);
    EXPECT_EQ(layout.StartOffset(), 0);
    layout.StripPress(200);
    layout.StripDrag(250);
    layout.DragPage(-50);
    EXPECT_EQ(layout.StartOffset(), 0);
    EXPECT_EQ(layout.Thumb(), (RollupThumb{0, 296}));
}

TEST(RollupLayout, ScrollingIsClampedToTheEndOfTheStack) {
    RollupLayout layout = Stack({400, 400}, 222, 300);
    layout.ExpandAllPages(true);  // T = 846, H = 300
    ASSERT_EQ(layout.TotalHeight(), 846);
    layout.Wheel(-120);  // a notch scrolls 30 pixels
    EXPECT_EQ(layout.StartOffset(), -30);
    layout.DragPage(-10);
    EXPECT_EQ(layout.StartOffset(), -40);
    // This asks for 3000 pixels, but the offset stops at -546, where the stack's end meets the
    // window's bottom.
    layout.Wheel(-120 * 100);
    EXPECT_EQ(layout.StartOffset(), 300 - 846);  // no gap below the last page
    layout.Wheel(120 * 100);
    EXPECT_EQ(layout.StartOffset(), 0);
    // Thumb: (H - 4) x H / T long, from -(H - 4) x offset / T.
    EXPECT_EQ(layout.Thumb(), (RollupThumb{0, 296 * 300 / 846}));
    // A delta of -400 scrolls 100 pixels. In whole numbers the thumb then starts at 34 and is 104
    // long.
    layout.Wheel(-400);
    EXPECT_EQ(layout.Thumb(), (RollupThumb{296 * 100 / 846, 296 * 300 / 846}));
    // Shutting the pages again pulls the stack back.
    layout.ExpandAllPages(false);
    // The shut stack is 46 high and fits the window, so the old offset of -100 can't stand.
    EXPECT_EQ(layout.StartOffset(), 0);
}

TEST(RollupLayout, StripPressKeepsTheGrabPointOrJumpsTheNearerEnd) {
    // T = 846, H = 300, e = 296: L = 296 - 546 * 296 / 846 = 296 - 191 = 105.
    struct Case {
        const char* name;
        int offset;  // wheel-scrolled to this first
        int y;
        int grab;
    };
    const Case cases[] = {
        {"inside the thumb", 0, 50, 0 - 50 + 1},
        {"just below it", 0, 150, -105},
        {"far below it: its bottom jumps there", 0, 280, -105},
        {"above a lowered thumb: its top jumps there", -200, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RollupLayout layout = Stack({400, 400}, 222, 300);
        layout.ExpandAllPages(true);
        // The wheel moves a quarter of its delta, hence the factor 4: -800 gives -200.
        layout.Wheel(4 * c.offset);
        ASSERT_EQ(layout.StartOffset(), c.offset);
        layout.StripPress(c.y);
        EXPECT_EQ(layout.GrabOffset(), c.grab);
        // The thumb's new top, grab + y, is scaled back to stack pixels and clamped. For y = 280
        // the top is 175, giving -500; the drag to 300 would give -557 and stops at -546.
        const int expected = std::max(std::min(-((c.grab + c.y) * 846 / 296), 0), 300 - 846);
        EXPECT_EQ(layout.StartOffset(), expected);
        layout.StripDrag(c.y + 20);
        EXPECT_EQ(layout.StartOffset(), std::max(std::min(-((c.y + 20 + c.grab) * 846 / 296), 0), 300 - 846));
    }
}

TEST(RollupLayout, ColumnsStartWhenAPageWouldReachBelowTheWindow) {
    RollupLayout layout;
    layout.SetMultiColumn(true);
    layout.RecalcLayout(700, 300);
    for (int i = 0; i < 3; ++i) layout.InsertPage(200);
    layout.ExpandAllPages(true);
    // The layout is worked out again because the pages were opened after the first call. Columns
    // are 200 wide, so the captions start at 6, 206 and 406.
    const auto places = layout.RecalcLayout(700, 300);
    ASSERT_EQ(places.size(), 3u);
    EXPECT_EQ(places[0].captionButton.x, 6);
    EXPECT_EQ(places[1].captionButton.x, 206);  // 200 < 700 - 200 - 0 - 6 and 300 < 223 / 2 + 223
    EXPECT_EQ(places[1].captionButton.y, 0);
    EXPECT_EQ(places[2].captionButton.x, 406);
    EXPECT_EQ(places[0].captionButton.width, 200 - 12);
    // With one page in each column the height is that of a single column, not the sum of 669.
    EXPECT_EQ(layout.TotalHeight(), 223);
    // Too narrow for a second column: one stack.
    RollupLayout narrow;
    narrow.SetMultiColumn(true);
    narrow.RecalcLayout(300, 300);
    narrow.InsertPage(200);
    narrow.InsertPage(200);
    narrow.ExpandAllPages(true);
    // Here 200 < 300 - 200 - 0 - 6 = 94 fails, so the second page stays under the first.
    EXPECT_EQ(narrow.RecalcLayout(300, 300)[1].captionButton.x, 6);
}

TEST(RollupLayout, ContextMenuAndCommands) {
    RollupLayout layout = Stack({100, 50});
    // Page commands start at 258 plus the page's index, and the flag tells whether the page is
    // open, so only 259 is checked.
    layout.ExpandPage(1, true);
    const std::vector<RollupMenuEntry> menu{{L"Ouvrir les pages...", 256, false},
                                            {L"Fermer les pages...", 257, false},
                                            {L"", 0, false},
                                            {L"Properties", 258, false},
                                            {L"Properties", 259, true}};
    EXPECT_EQ(layout.ContextMenu(), menu);
    EXPECT_TRUE(layout.Command(256));
    EXPECT_TRUE(layout.Pages()[0].open && layout.Pages()[1].open);
    EXPECT_TRUE(layout.Command(257));
    EXPECT_FALSE(layout.Pages()[0].open || layout.Pages()[1].open);
    // A page's command toggles it: the first call opens page 1 and the second shuts it.
    EXPECT_TRUE(layout.Command(259));
    EXPECT_TRUE(layout.Pages()[1].open);
    EXPECT_TRUE(layout.Command(259));
    EXPECT_FALSE(layout.Pages()[1].open);
    // With two pages 259 is the last valid command. 260, 255 and the blank entry's 0 return false
    // and leave both pages shut, so the height is 2 * 23 = 46.
    for (int command : {260, 255, 0}) EXPECT_FALSE(layout.Command(command)) << command;
    EXPECT_EQ(layout.TotalHeight(), 46);
}

}  // namespace
