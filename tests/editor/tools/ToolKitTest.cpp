// The tool-pane kit without a window: the refresh flag, the up-down step in the C locale, swatches,
// the add-entry list, the background phase and typed grid numbers.
#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <string>

#include "editor/tools/GridItems.h"
#include "editor/tools/PaletteContents.h"
#include "editor/tools/ToolKit.h"

namespace {

// The flag is one global, so the nested scope matters: when the inner scope ends it must leave the
// flag at 1, not clear it to 0. The value stays 1 rather than rising with depth after the inner
// scope has come and gone, and only the outermost scope's end brings it back to 0.
TEST(ToolKit, RefreshScopeSetsTheFlagForItsLifetime) {
    // A flag left set by an earlier test would make every later check here meaningless, so the
    // test stops at once.
    ASSERT_EQ(g_bRefreshingDialogs, 0);
    {
        DialogRefreshScope refreshing;
        EXPECT_EQ(g_bRefreshingDialogs, 1);
        {
            DialogRefreshScope inner;  // a control refilled inside a page's refresh
        }
        EXPECT_EQ(g_bRefreshingDialogs, 1) << "the outer refresh still runs";
    }
    EXPECT_EQ(g_bRefreshingDialogs, 0);
}

// value - delta x step, clamped; the up arrow is delta -1.
TEST(ToolKit, UpDownStepsAndClamps) {
    // Worked through: -1.0 - (-1 x 0.1) = -0.9; 9.95 + 0.1 = 10.05, cut to the high limit 10; 3 -
    // (-5 x 2) = 13, so a delta of several lines moves by all of them in one call.
    const struct {
        double value;
        int delta;
        double step, low, high, expected;
    } cases[] = {
        {-1.0, -1, 0.1, -10, 10, -0.9},  // up
        {-1.0, 1, 0.1, -10, 10, -1.1},   // down
        {9.95, -1, 0.1, -10, 10, 10.0},  // held at the top
        {-10, 1, 1, -10, 10, -10},       // and at the bottom
        {3, -5, 2, 0, 100, 13},          // a delta of several lines
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // 0.1 has no exact binary form, so the result is compared within a tolerance.
        EXPECT_NEAR(UpDownStep(c.value, c.delta, c.step, c.low, c.high), c.expected, 1e-9);
    }
    // The width of 5 pads the four characters of -0.9 with one leading space.
    EXPECT_EQ(FormatField("%5.1f", UpDownStep(-1.0, -1, 0.1, -10, 10)), L" -0.9");
}

// Fields print and read with a point whatever the process locale says.
TEST(ToolKit, FieldsUseTheCLocale) {
    // Copied into a string because later setlocale calls may overwrite the buffer the returned
    // pointer refers to.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    // setlocale returns null and changes nothing when a locale is not installed, so the second
    // name is tried only if the first fails.
    const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    // 2.25 is exact in binary, a true tie, and rounds to the even digit: 2.2, padded to five
    // characters.
    EXPECT_EQ(FormatField("%5.1f", 2.25), L"  2.2");
    EXPECT_EQ(FormatField("%.3f", -0.5), L"-0.500");
    double value = 0;
    EXPECT_TRUE(ParseField(L"1.5", value));
    EXPECT_EQ(value, 1.5);
    // The locale belongs to the whole process, so it is put back before the test goes on; the
    // checks above are EXPECTs, which do not return early and skip this.
    std::setlocale(LC_NUMERIC, before.c_str());
    if (!comma) GTEST_LOG_(INFO) << "no comma locale installed: checked in the C locale only";
    // The whole text must be one finite number: trailing characters are refused, and so are "nan"
    // and "inf", which the C library's own parsers accept.
    for (const wchar_t* bad : {L"", L"abc", L"1.5x", L"nan", L"inf"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseField(bad, value));
    }
}

TEST(ToolKit, SwatchesAreTheStoredColourTimes255Truncated) {
    // 0.5 x 255 = 127.5 gives 127, where rounding would give 128.
    EXPECT_EQ(SwatchOf(0.5f, 1.0f, 0.0f), (SwatchColour{127, 255, 0}));
    EXPECT_EQ(SwatchOf(0.999f, 0.004f, 0.2f), (SwatchColour{254, 1, 51}));
    // Outside 0..1: held to the ends, never wrapped.
    EXPECT_EQ(SwatchOf(2.0f, -0.5f, std::numeric_limits<float>::quiet_NaN()), (SwatchColour{255, 0, 0}));
}

TEST(ToolKit, AddEntryListEndsInItsAddItemAndRenamesTo49Characters) {
    const AddEntryList list(L"<Add Emitter Description>");
    EXPECT_EQ(list.Texts({L"Emitter Description # 0", L"Smoke"}),
              (std::vector<std::wstring>{L"Emitter Description # 0", L"Smoke", L"<Add Emitter Description>"}));
    EXPECT_EQ(list.Texts({}), (std::vector<std::wstring>{L"<Add Emitter Description>"}));
    // The second argument counts the real entries without the add item, so with two entries index
    // 2 is the add item. An index of -1 must not match.
    EXPECT_TRUE(AddEntryList::IsAddItem(2, 2));
    EXPECT_FALSE(AddEntryList::IsAddItem(1, 2));
    EXPECT_FALSE(AddEntryList::IsAddItem(-1, 2));
    const std::wstring typed(60, L'x');
    EXPECT_EQ(AddEntryList::RenameText(typed).size(), kMaxEntryName);
    // The caret goes to the end of the text as kept, 49 after the cut, not to 60 where typing
    // stopped.
    EXPECT_EQ(AddEntryList::CaretAfterRename(typed), 49u);
    EXPECT_EQ(AddEntryList::RenameText(L"Sparks"), L"Sparks");
    EXPECT_EQ(AddEntryList::CaretAfterRename(L"Sparks"), 6u);
}

TEST(ToolKit, BackgroundPhaseRepeatsEvery128Pixels) {
    // Each row scrolls 8 pixels: 20 x 8 = 160, less 128 leaves 32. A negative row keeps its sign,
    // so -1 gives -8 and not 120.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 8}, {16, 0}, {20, 32}, {-1, -8}};
    for (const auto& [rows, phase] : cases) {
        SCOPED_TRACE(rows);
        EXPECT_EQ(BackgroundPhase(rows), phase);
    }
}

// A typed number is refused unless it is one number of the item's characters; it is held to 32
// bits, so 50000 stays 50000.
TEST(GridItems, TypedNumbersAreRefusedOrHeldTo32Bits) {
    GridItemSpec item;
    item.validChars = L"-0123456789.";
    GridItemSpec positive;
    positive.validChars = L"0123456789";
    // "1e5" fails on a character outside the set, while "1-2" and "." use only permitted
    // characters yet are not one number. 12.7 loses its fraction, and values beyond 32 bits stop
    // at the nearest limit.
    const struct {
        const GridItemSpec* item;
        const wchar_t* text;
        bool accepted;
        std::int32_t value;
    } cases[] = {
        {&item, L"150", true, 150},
        {&item, L"-90", true, -90},
        {&item, L"50000", true, 50000},
        {&item, L"12.7", true, 12},
        {&item, L"99999999999", true, std::numeric_limits<std::int32_t>::max()},
        {&item, L"-99999999999", true, std::numeric_limits<std::int32_t>::min()},
        {&item, L"", false, 0},
        {&item, L"abc", false, 0},
        {&item, L"1e5", false, 0},
        {&item, L"1-2", false, 0},
        {&item, L".", false, 0},
        {&positive, L"-5", false, 0},
        {&positive, L"25", true, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::int32_t value = 0;
        EXPECT_EQ(ParseGridNumber(c.text, *c.item, value), c.accepted);
        // The value is compared only after acceptance, so what a refused call leaves in it is not
        // fixed by this test.
        if (c.accepted) {
            EXPECT_EQ(value, c.value);
        }
    }
}

TEST(PaletteContents, TrackAndSupportButtonsInOrder) {
    const auto& track = TrackPaletteContents();
    // The size is asserted first because the checks below index up to 19.
    ASSERT_EQ(track.size(), 20u);
    EXPECT_STREQ(track[0].caption, L"Lift 100");
    EXPECT_STREQ(track[0].imagePath, track[1].imagePath);  // the two lifts share a picture
    EXPECT_STREQ(track[4].caption, L"Straight");
    EXPECT_STREQ(track[19].caption, L"Up Turn Left");
    EXPECT_STREQ(track[19].imagePath, L"Common/Track/s1_i_17.dds");
    const auto& support = SupportPaletteContents();
    ASSERT_EQ(support.size(), 17u);
    EXPECT_STREQ(support[16].caption, L"Cone 4 Beam");
    EXPECT_STREQ(support[16].imagePath, L"Common/Support/sup_i_20.dds");

    // Having a toolbar and having it enabled are separate answers: "Station" has one that is
    // disabled, while "Maps" has none and must also report not enabled.
    const struct {
        const wchar_t* caption;
        bool has, enabled;
    } panes[] = {{L"Track", true, true},       {L"Support", true, true},        {L"Properties", true, true},
                 {L"Station", true, false},    {L"Train Old", true, false},     {L"Architectural", true, false},
                 {L"Maps", false, false},      {L"Path Library", false, false}, {L"Animation Editor", true, false}};
    for (const auto& p : panes) {
        SCOPED_TRACE(p.caption);
        EXPECT_EQ(HasPaneToolbar(p.caption), p.has);
        EXPECT_EQ(PaneToolbarEnabled(p.caption), p.enabled);
    }
}

}  // namespace
