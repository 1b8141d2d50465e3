// The palette's arithmetic: where the builders put each item's controls, how a size lays them
// out, and how the scroll bar moves the contents.
#include "editor/ThumbnailPalette.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Works through the palettes' geometry with plain numbers and no window: items go in, and
// rectangles, scroll bar states and pixel changes come out. A build call creates the controls as a
// list or a grid, and a grid build leaves the palette in a mode that later builds and layouts
// follow. Resize supplies the visible height, from which the scroll range is worked out together
// with the item count and the mode. The second palette class has the same grid but its own layout
// and scroll steps.
ThumbnailPalette WithItems(int count) {
    ThumbnailPalette palette;
    for (int i = 0; i < count; ++i) palette.Items().emplace_back(L"item " + std::to_wstring(i), L"");
    return palette;
}

TEST(ThumbnailPalette, ListBuilderPutsOneRowOfPicturesWithCaptionsBelow) {
    ThumbnailPalette palette = WithItems(3);
    const auto controls = palette.BuildList(true);
    ASSERT_EQ(controls.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Command identifiers start at 100, the base from which ThumbnailOf gets back to the
        // item's index.
        EXPECT_EQ(controls[i].command, 100 + i);
        EXPECT_EQ(controls[i].picture, (ThumbRect{10 + 100 * i, 20, 80, 80}));
        EXPECT_TRUE(controls[i].hasCaption);
        // The caption starts where the picture ends, at 20 + 80 = 100. At 95 wide it is broader
        // than the picture but still 5 pixels short of the next item, 100 further on.
        EXPECT_EQ(controls[i].caption, (ThumbRect{10 + 100 * i, 100, 95, 20}));
        EXPECT_EQ(controls[i].captionId, i);
        EXPECT_EQ(controls[i].text, L"item " + std::to_wstring(i));
        EXPECT_FALSE(controls[i].hasTextButton);
    }
    EXPECT_FALSE(palette.BuildList(false)[1].hasCaption);
}

TEST(ThumbnailPalette, GridBuilderMakesSixtyFourPixelRowsAndKeepsThatSizeAfterwards) {
    ThumbnailPalette palette = WithItems(3);
    const auto controls = palette.BuildGrid(true);
    ASSERT_EQ(controls.size(), 3u);
    const ThumbColour faces[] = {kThumbFaceTinted, kThumbFaceWhite, kThumbFaceTinted};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(controls[i].command, 100 + i);
        EXPECT_EQ(controls[i].picture, (ThumbRect{10, 64 * i, 64, 64}));
        EXPECT_TRUE(controls[i].hasTextButton);
        // One pixel to the right of the picture: 10 + 64 + 1 = 75.
        EXPECT_EQ(controls[i].textButton, (ThumbRect{75, 64 * i, 104, 64}));
        EXPECT_EQ(controls[i].face, faces[i]);
        EXPECT_EQ(controls[i].text, L"item " + std::to_wstring(i));
    }
    EXPECT_EQ(kThumbFaceTinted, (ThumbColour{253, 241, 249}));
    EXPECT_TRUE(palette.BuildGrid(false)[0].text.empty());
    // A later list build keeps the grid's 64-pixel buttons and steps.
    const auto list = palette.BuildList(false);
    // Item 2 lands at 10 + 128 = 138, where a palette that never built a grid puts it at 210.
    EXPECT_EQ(list[2].picture, (ThumbRect{10 + 64 * 2, 20, 64, 64}));
    EXPECT_TRUE(palette.IsGridMode());
}

TEST(ThumbnailPalette, LayoutPlacesRowsByTheWindowsShape) {
    struct Case {
        const char* name;
        int items;
        bool grid;
        int width, height;
        std::vector<ThumbRect> pictures;
    };
    const Case cases[] = {
        // Wider than high: rows = 300 / 100 = 3, columns = 5 / 3 = 1.
        {"wide",
         5,
         false,
         500,
         300,
         {{10, 0, 80, 80}, {10, 100, 80, 80}, {10, 200, 80, 80}, {10, 300, 80, 80}, {10, 400, 80, 80}}},
        // High: columns = 250 / 100 = 2.
        {"high",
         5,
         false,
         250,
         600,
         {{10, 0, 80, 80}, {110, 0, 80, 80}, {10, 100, 80, 80}, {110, 100, 80, 80}, {10, 200, 80, 80}}},
        // A window narrower than a step still has one column.
        {"narrow", 2, false, 50, 600, {{10, 0, 80, 80}, {10, 100, 80, 80}}},
        // Fewer items than rows: one item a row rather than none.
        {"few", 2, false, 500, 300, {{10, 0, 80, 80}, {10, 100, 80, 80}}},
        // Grid mode: one item a row, 64 apart.
        {"grid", 3, true, 800, 100, {{10, 0, 64, 64}, {10, 64, 64, 64}, {10, 128, 64, 64}}},
        {"empty", 0, false, 500, 500, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThumbnailPalette palette = WithItems(c.items);
        // Has to come before Layout, which takes the 64-pixel size and the single column from the
        // mode this build sets. List cases need no build.
        if (c.grid) palette.BuildGrid(true);
        const auto places = palette.Layout(c.width, c.height);
        ASSERT_EQ(places.size(), c.pictures.size());
        for (std::size_t i = 0; i < places.size(); ++i) {
            EXPECT_EQ(places[i].picture, c.pictures[i]) << i;
            const ThumbRect& p = c.pictures[i];
            // Both rectangles follow from the picture. An 80-pixel picture at x = 10 gets a text
            // button at 75 that is 125 wide; in grid mode the width is 64 + 45 = 109, not the 104
            // the grid builder gives.
            EXPECT_EQ(places[i].textButton, (ThumbRect{p.x + 65, p.y, p.width + 45, p.height}));
            EXPECT_EQ(places[i].caption, (ThumbRect{p.x, p.y + p.height, 95, 20}));
        }
    }
}

TEST(ThumbnailPalette, ScrollRangesFollowTheContentHeight) {
    struct Case {
        const char* name;
        int items;
        bool grid;
        int visible;
        ScrollBarState bar;
    };
    // The range is the content height less the visible height, and the second number is a tenth of
    // it. Ten list items need 700 pixels, so 200 visible leave 500 and 50; ten grid items need
    // 650, leaving 450 and 45. Contents that fit give zeros and a bar that is off.
    const Case cases[] = {
        {"list", 10, false, 200, {500, 50, 0, true}},  // 70 per item
        {"grid", 10, true, 200, {450, 45, 0, true}},   // 65 per item
        {"fits", 2, false, 300, {0, 0, 0, false}},
        {"empty", 0, false, 300, {0, 0, 0, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThumbnailPalette palette = WithItems(c.items);
        palette.Resize(c.visible);
        const auto controls = c.grid ? palette.BuildGrid(false) : palette.BuildList(false);
        EXPECT_EQ(controls.size(), static_cast<std::size_t>(c.items));
        EXPECT_EQ(palette.ScrollBar(), c.bar);
    }
}

TEST(ThumbnailPalette, ScrollRequestsMoveByTheRangeAndStopAtItsEnds) {
    // 10 list items in 200 pixels: R = 700 - 200 = 500.
    struct Step {
        // The value counts for the two thumb codes; the other steps pass 0.
        ScrollCode code;
        int value;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        // The position is the sum of all the steps, while the change is what the last step alone
        // returned.
        int position;
        int lastChange;
    };
    // A line is 500 / 100 = 5 and a page 500 / 10 = 50, both cut at the ends: after a page down
    // and a line up the position is 45, so a page up moves by -45. A thumb value of 430 becomes
    // 430 + 65 * 430 / 500 = 485 in whole numbers, which leaves 15 for the next page. The thumb
    // itself is not cut at 500: its last value gives 565.
    const Case cases[] = {
        {"line down", {{ScrollCode::LineDown, 0}}, 5, 5},
        {"page down", {{ScrollCode::PageDown, 0}}, 50, 50},
        {"line up at the top", {{ScrollCode::LineUp, 0}}, 0, 0},
        {"page up bounded by the position",
         {{ScrollCode::PageDown, 0}, {ScrollCode::LineUp, 0}, {ScrollCode::PageUp, 0}},
         0,
         -45},
        {"page down bounded by the end", {{ScrollCode::ThumbTrack, 430}, {ScrollCode::PageDown, 0}}, 500, 15},
        {"line down at the end",
         {{ScrollCode::ThumbTrack, 430}, {ScrollCode::PageDown, 0}, {ScrollCode::LineDown, 0}},
         500,
         0},
        {"thumb track", {{ScrollCode::ThumbTrack, 100}}, 113, 113},  // 100 + 65 * 100 / 500
        {"thumb position at the end", {{ScrollCode::ThumbPosition, 500}}, 565, 565},
        {"top, bottom and end-scroll are ignored",
         {{ScrollCode::PageDown, 0}, {ScrollCode::Top, 0}, {ScrollCode::Bottom, 0}, {ScrollCode::EndScroll, 0}},
         50,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThumbnailPalette palette = WithItems(10);
        palette.Resize(200);
        palette.BuildList(false);
        int change = 0;
        for (const Step& step : c.steps) change = palette.Scroll(step.code, step.value);
        EXPECT_EQ(palette.ScrollPosition(), c.position);
        EXPECT_EQ(change, c.lastChange);
        // The offset is an eighth of the position, with the fraction kept: 50 gives 6.25.
        EXPECT_FLOAT_EQ(palette.ScrollOffset(), c.position / 8.0f);
        EXPECT_EQ(palette.ScrollBar().position, c.position);
    }
}

TEST(ThumbnailPalette, NothingScrollsWithoutARangeAndResizingReturnsToTheTop) {
    ThumbnailPalette palette = WithItems(2);
    palette.Resize(500);
    palette.BuildList(false);  // R = 140 - 500 < 0: the thumb's scaling must not divide by it
    for (ScrollCode code :
         {ScrollCode::ThumbTrack, ScrollCode::ThumbPosition, ScrollCode::LineDown, ScrollCode::PageDown})
        EXPECT_EQ(palette.Scroll(code, 40), 0);
    EXPECT_EQ(palette.ScrollPosition(), 0);

    ThumbnailPalette exact = WithItems(2);
    exact.Resize(140);  // R = 0
    exact.BuildList(false);
    // A range of exactly 0 needs the same guard as a negative one, since the thumb's scaling would
    // divide by zero.
    EXPECT_EQ(exact.Scroll(ScrollCode::ThumbTrack, 7), 0);

    ThumbnailPalette tall = WithItems(10);
    tall.Resize(200);
    tall.BuildList(false);
    tall.Scroll(ScrollCode::PageDown, 0);
    // The page down had moved to 50. The new height puts that back to 0 and gives a range of 700 -
    // 300 = 400.
    tall.Resize(300);
    EXPECT_EQ(tall.ScrollPosition(), 0);
    EXPECT_EQ(tall.ScrollOffset(), 0.0f);
    EXPECT_EQ(tall.ScrollBar(), (ScrollBarState{400, 40, 0, true}));
}

TEST(ThumbnailPalette, OnlyThumbnailCommandsNameAnItem) {
    ThumbnailPalette palette = WithItems(3);
    EXPECT_EQ(palette.ThumbnailOf(100), 0);
    EXPECT_EQ(palette.ThumbnailOf(102), 2);
    // 99 and 103 are the nearest misses on either side of three items numbered 100 to 102.
    for (int command : {99, 103, 0, -5, 1000}) EXPECT_EQ(palette.ThumbnailOf(command), -1) << command;
    EXPECT_TRUE(ThumbnailPalette().BuildGrid(true).empty());
    EXPECT_TRUE(ThumbnailPalette().BuildList(true).empty());
}

TEST(ThumbnailPalette2, GridLayoutAndSixteenPixelSteps) {
    ThumbnailPalette2 palette;
    for (int i = 0; i < 3; ++i) palette.Items().emplace_back(L"c", L"p.bmp");
    const auto controls = palette.BuildGrid(true);
    EXPECT_EQ(controls[1].picture, (ThumbRect{10, 64, 64, 64}));
    EXPECT_EQ(controls[1].textButton, (ThumbRect{75, 64, 104, 64}));
    EXPECT_EQ(controls[1].text, L"c");
    EXPECT_TRUE(palette.BuildGrid(false)[1].text.empty());
    // Pictures at 80 x 80, 100 apart, two columns in a 250-pixel-wide window.
    const auto pictures = palette.Layout(250, 600);
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_EQ(pictures[1], (ThumbRect{110, 0, 80, 80}));
    EXPECT_EQ(pictures[2], (ThumbRect{10, 100, 80, 80}));

    struct Case {
        ScrollCode code;
        int value;
        int position;
        int change;
    };
    // One palette runs through all the steps, so each starts where the last one stopped. The
    // position counts units of 16 pixels within 0 to 100, and the change is the difference times
    // 16: from 1 to 40 is 39 * 16 = 624, and 250 is cut to 100, giving 60 * 16 = 960. Page codes
    // do nothing here.
    const Case steps[] = {
        {ScrollCode::LineUp, 0, 0, 0},
        {ScrollCode::LineDown, 0, 1, 16},
        {ScrollCode::ThumbTrack, 40, 40, 624},
        {ScrollCode::PageDown, 0, 40, 0},
        {ScrollCode::ThumbPosition, 250, 100, 960},
        {ScrollCode::LineDown, 0, 100, 0},
        {ScrollCode::ThumbTrack, -3, 0, -1600},
    };
    for (const Case& step : steps) {
        EXPECT_EQ(palette.Scroll(step.code, step.value), step.change);
        EXPECT_EQ(palette.ScrollPosition(), step.position);
    }
    EXPECT_TRUE(ThumbnailPalette2().BuildGrid(true).empty());
}

}  // namespace
