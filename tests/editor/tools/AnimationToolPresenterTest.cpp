// The "Animation Library" pane's properties without a window: the twelve values' defaults and
// what the grid shows of them, each item's clamp and unit on a typed value, and the library pane's
// page placement and background phase for a scroll position.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "editor/tools/AnimationPropertiesPresenter.h"
#include "editor/tools/LibraryToolDlg.h"
#include "editor/tools/ToolKit.h"

namespace {

using P = AnimationPropertiesPresenter;

// A presenter that has had no input holds the defaults, and Shown derives the grid's whole numbers
// from Stored, so the two arrays differ in unit but share their index.
TEST(AnimationProperties, StartWithTheirDefaultsAndShowTheAnglesOfTheStoredRadians) {
    const P presenter;
    const P::Values& stored = presenter.Stored();
    EXPECT_EQ(stored[P::kStartDuration], 60.0f);
    EXPECT_EQ(stored[P::kAngleMin], -100.0f) << "stored as radians, as listed";
    EXPECT_EQ(stored[P::kAngleMax], 100.0f);
    const auto shown = presenter.Shown();
    // -100 radians times 57.29578 is -5729.58, and the grid shows it cut toward zero; rounding
    // would give -5730.
    EXPECT_EQ(shown[P::kAngleMin], -5729);
    EXPECT_EQ(shown[P::kAngleMax], 5729);
    EXPECT_EQ(shown[P::kStartDuration], 60);
    // These defaults lie below the least that typing allows for some items, such as 1 for
    // kStartDelay, so the clamp belongs to OnNumber and must not be applied to the values at the
    // start.
    for (const std::int32_t i : {+P::kStartDelay, +P::kEndDelay, +P::kForceMaxX, +P::kStopBounciness})
        EXPECT_EQ(shown[i], 0);
}

// Each row runs clamp, then conversion, then display: -200 for kAngleMin is held to -180, stored
// as about -3.1416 radians and shown as -180 again, while 50 for kStopBounciness is stored times
// 100 as 5000 and shown as 50.
TEST(AnimationProperties, ATypedValueIsHeldToItsItemsRangeAndStoredInItsUnit) {
    const float radian = 57.2957763671875f;
    const struct {
        std::int32_t item;
        long typed;
        float stored;
        long shown;
    } cases[] = {
        {P::kStartDelay, 0, 1.0f, 1},  // a stored 0 cannot be typed back
        {P::kStartDelay, 12, 12.0f, 12},
        {P::kForceMaxX, 5000, 1000.0f, 1000},
        {P::kTargetVelocityZ, -3, 1.0f, 1},
        {P::kAngleMin, -200, -180.0f / radian, -180},
        {P::kAngleMin, 30, 0.0f, 0},
        {P::kAngleMin, -45, -45.0f / radian, -45},
        {P::kAngleMax, 200, 180.0f / radian, 180},
        {P::kAngleMax, -10, 0.0f, 0},
        {P::kStopBounciness, 50, 5000.0f, 50},
        {P::kStopBounciness, 150, 15000.0f, 150},  // beyond the spin's 100, up to 180 is kept
        {P::kStopBounciness, 400, 18000.0f, 180},
        {P::kStopBounciness, -1, 0.0f, 0},
        {P::kStartDuration, 70000, 1000.0f, 1000},  // read as a 16-bit number, 4464
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item << " typed " << c.typed);
        // A new presenter for each row keeps an earlier row's change out of the comparison with
        // the defaults below.
        P presenter;
        presenter.OnNumber(c.item, c.typed);
        EXPECT_FLOAT_EQ(presenter.Stored()[c.item], c.stored);
        EXPECT_EQ(presenter.Shown()[c.item], c.shown);
        // The others keep their values.
        P::Values others = presenter.Stored();
        // With the typed item put back to its default, one comparison of the whole array shows
        // that no other item moved.
        others[c.item] = P::Defaults()[c.item];
        EXPECT_EQ(others, P::Defaults());
    }
    // The degrees factor is a rounded float, so the angle limit meets pi only within a small
    // tolerance.
    EXPECT_NEAR(-180.0f / radian, -std::numbers::pi_v<float>, 1e-6f);
}

// The items are -1, the first index past the end and one far past it; OnNumber has to check the
// index before it uses it on the stored values.
TEST(AnimationProperties, UnknownItemsChangeNothing) {
    P presenter;
    for (std::int32_t item : {std::int32_t{-1}, std::int32_t{P::kCount}, std::int32_t{99}}) presenter.OnNumber(item, 5);
    EXPECT_EQ(presenter.Stored(), P::Defaults());
}

// The item number is also the index into Items(), which the check of spec.data holds to;
// reordering the list without the enumerators would break the lookups here.
TEST(AnimationProperties, TheGridItemsCarryTheirNamesRangesAndTypedCharacters) {
    const auto& items = P::Items();
    ASSERT_EQ(items.size(), static_cast<std::size_t>(P::kCount));
    const struct {
        std::int32_t item;
        const wchar_t* name;
        const wchar_t* description;
        std::int32_t minimum, maximum;
    } cases[] = {
        {P::kStartDelay, L"Start Delay", L"Set Start Delay", 1, 1000},
        {P::kStartDuration, L"Start Duration", L"Set Duration", 1, 1000},
        {P::kForceMaxZ, L"Force Max Z", L"Set Force Max Z", 1, 1000},
        {P::kAngleMin, L"Angle Min", L"Set Angle Min", -180, 0},
        {P::kAngleMax, L"Angle Max", L"Set Angle Max", 0, 180},
        {P::kStopBounciness, L"Stop Bounciness", L"Set Stop Bounciness", 0, 100},
    };
    for (const auto& c : cases) {
        const GridItemSpec& spec = items[static_cast<std::size_t>(c.item)];
        EXPECT_EQ(spec.data, c.item);
        EXPECT_EQ(spec.name, c.name);
        EXPECT_EQ(spec.description, c.description);
        EXPECT_EQ(spec.minimum, c.minimum);
        EXPECT_EQ(spec.maximum, c.maximum);
    }
    std::int32_t value = 0;
    // Parsing does not clamp: -200 comes through although the item's minimum is -180, and holding
    // it to the range is left to OnNumber. A minus sign is refused for an item whose minimum is
    // not negative, and so is text with trailing letters.
    EXPECT_TRUE(ParseGridNumber(L"-200", items[P::kAngleMin], value)) << "the only item whose values are negative";
    EXPECT_EQ(value, -200);
    EXPECT_FALSE(ParseGridNumber(L"-5", items[P::kStartDelay], value));
    EXPECT_FALSE(ParseGridNumber(L"5x", items[P::kAngleMax], value));
}

// The page's top is 20 - 8 * position and the phase is 8 * position modulo 128. Position 20 gives
// 20 - 160 = -140 and 160 - 128 = 32; position 16 is one full tile, so its phase is 0 again.
TEST(LibraryPanes, ThePageFollowsTheDialogsScrollAndItsBackgroundItsOwn) {
    const struct {
        int position, pageTop, phase;
    } cases[] = {{0, 20, 0}, {1, 12, 8}, {3, -4, 24}, {16, -108, 0}, {20, -140, 32}, {100, -780, 32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(CLibraryToolDlg::PageTop(c.position), c.pageTop);
        EXPECT_EQ(BackgroundPhase(c.position), c.phase);
    }
}

}  // namespace
