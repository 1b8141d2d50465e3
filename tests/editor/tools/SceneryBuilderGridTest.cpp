// The scenery builder's property grid without a window: what a typed value stores (limited,
// value and reference alike) and which operation follows, and what a refresh shows.
#include <gtest/gtest.h>

#include <cmath>

#include "editor/tools/SceneryBuilderGrid.h"

namespace {

using namespace builder_grid;
using Apply = SceneryBuilderGrid::Apply;

// The k constants serve both as an item's data value and as its index in Items(), so the table's
// order is part of the contract. The loop pins this; a reordered row would make lookups such as
// items[kHeading] read another item.
TEST(SceneryBuilderGrid, TheItemsStandInSixCategories) {
    const std::vector<GridItemSpec>& items = SceneryBuilderGrid::Items();
    ASSERT_EQ(items.size(), 15u);
    for (std::int32_t i = 0; i < 15; ++i) EXPECT_EQ(items[static_cast<std::size_t>(i)].data, i);
    EXPECT_EQ(items[kHeading].category, L"Orientation");
    EXPECT_EQ(items[kHeading].maximum, 360);
    // The item's own range is wider than what ChangeNumber stores: -20000 lies inside this minimum
    // of -100000, yet the next test expects it to be stored as -10000.
    EXPECT_EQ(items[kPositionX].minimum, -100000);
    EXPECT_EQ(items[kScaleV].description, L"Tile V");
    EXPECT_EQ(items[kPartType].options.size(), 10u);
    EXPECT_EQ(items[kPartType].options[7], L"Safety Bar/Harness");
    EXPECT_FALSE(items[kObjectType].freeText);
}

// Each typed number, limited to the builder's ranges: the value and its reference copy both take
// it (texture scales have none), and a transform follows.
TEST(SceneryBuilderGrid, TypedNumbersAreLimitedAndStoredTwice) {
    // The pointers to members let one loop cover position, rotation and scale: value and reference
    // pick the two vectors, axis picks the component within both. Heading lands in x and roll in
    // z. Limiting comes before the conversion to radians, so a heading of 450 becomes 360 and then
    // 360 * 0.017453292 = 6.2831855.
    const struct {
        std::int32_t data, typed;
        float Zelta::Vec3::*axis;
        Zelta::Vec3 BuilderState::*value;
        Zelta::Vec3 BuilderState::*reference;
        float expected;
    } cases[] = {
        {kPositionX, -20000, &Zelta::Vec3::x, &BuilderState::m_Position, &BuilderState::m_PositionRef, -10000.0f},
        {kPositionZ, 20000, &Zelta::Vec3::z, &BuilderState::m_Position, &BuilderState::m_PositionRef, 10000.0f},
        {kPositionY, 5000, &Zelta::Vec3::y, &BuilderState::m_Position, &BuilderState::m_PositionRef, 1000.0f},
        {kPositionY, -3, &Zelta::Vec3::y, &BuilderState::m_Position, &BuilderState::m_PositionRef, 0.0f},
        {kHeading, 450, &Zelta::Vec3::x, &BuilderState::m_Rotation, &BuilderState::m_RotationRef, 6.2831855f},
        {kRoll, 90, &Zelta::Vec3::z, &BuilderState::m_Rotation, &BuilderState::m_RotationRef, 90 * 0.017453292f},
        {kScaleY, 0, &Zelta::Vec3::y, &BuilderState::m_Scale, &BuilderState::m_ScaleRef, 1.0f},
        {kScaleZ, -5, &Zelta::Vec3::z, &BuilderState::m_Scale, &BuilderState::m_ScaleRef, 1.0f},
        {kScaleX, 20000, &Zelta::Vec3::x, &BuilderState::m_Scale, &BuilderState::m_ScaleRef, 10000.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        // A fresh state for each row keeps an earlier edit from hiding a component that was not
        // written.
        BuilderState state;
        EXPECT_EQ(SceneryBuilderGrid::ChangeNumber(state, c.data, c.typed), Apply::Transform);
        // The comparison is exact, not approximate, so the conversion has to stay in float with
        // the same factor that the expected values use.
        EXPECT_EQ((state.*c.value).*c.axis, c.expected);
        EXPECT_EQ((state.*c.reference).*c.axis, c.expected);
    }
    // Texture scales stay out of the table because they sit in an array, U at 0 and V at 1, and
    // have no reference copy. They share the lower limit of 1, so a typed 0 is stored as 1.
    BuilderState state;
    EXPECT_EQ(SceneryBuilderGrid::ChangeNumber(state, kScaleV, 0), Apply::Transform);
    EXPECT_EQ(state.m_TextureScale[1], 1.0f);
    EXPECT_EQ(SceneryBuilderGrid::ChangeNumber(state, kScaleU, 7), Apply::Transform);
    EXPECT_EQ(state.m_TextureScale[0], 7.0f);
    EXPECT_EQ(state.m_Scale, Zelta::Vec3(10, 10, 10)) << "tiling leaves the scale";
    EXPECT_EQ(state.m_ObjectType, 0);
}

TEST(SceneryBuilderGrid, PhysicsItemsAndUnknownTextsChangeNothing) {
    BuilderState state;
    // A part type other than the default makes a refused text that resets the field show up as a
    // failure.
    state.m_PartType = 4;
    EXPECT_EQ(SceneryBuilderGrid::ChangeNumber(state, kPhysicsType, 1), Apply::Nothing);
    EXPECT_EQ(SceneryBuilderGrid::ChangeText(state, kPhysicsGroup, L"By Mesh"), Apply::Nothing);
    EXPECT_EQ(SceneryBuilderGrid::ChangeText(state, kPartType, L"Wheel"), Apply::Nothing);
    // Texts are matched exactly, letter case included: "train" is refused here, while "Train"
    // below stores 1.
    EXPECT_EQ(SceneryBuilderGrid::ChangeText(state, kObjectType, L"train"), Apply::Nothing);
    EXPECT_EQ(state.m_PartType, 4);
    EXPECT_EQ(state.m_ObjectType, 0);
    EXPECT_EQ(SceneryBuilderGrid::ChangeText(state, kObjectType, L"Train"), Apply::PartType);
    EXPECT_EQ(state.m_ObjectType, 1);
    EXPECT_EQ(SceneryBuilderGrid::ChangeText(state, kPartType, L"Guest Stand"), Apply::PartType);
    // With ten options the indices end at 9, so the stored 10 shows that a part type code is not
    // the option's zero-based index.
    EXPECT_EQ(state.m_PartType, 10);
}

// Whole numbers truncated toward zero, angles rounded to whole degrees; values past 16 bits held.
TEST(SceneryBuilderGrid, ARefreshShowsWholeNumbersAndDegrees) {
    BuilderState state;
    // The k constants index this array too: three positions, three angles, three scales, then the
    // two texture scales.
    EXPECT_EQ(SceneryBuilderGrid::Numbers(state), (std::array<std::int32_t, 11>{0, 0, 0, 0, 0, 0, 10, 10, 10, 1, 1}));
    // Truncation turns -3.7 into -3, where rounding down would give -4. The 1e9 is held at 32767,
    // the top of a signed 16-bit number.
    state.m_Position = Zelta::Vec3(-3.7f, 2.9f, 1e9f);
    // 1.0 radian is 57.296 degrees and shows 57; 0.5 is 28.648 and shows 29, which truncation
    // would make 28. A full turn shows 360 and is not wrapped to 0.
    state.m_Rotation = Zelta::Vec3(1.0f, 0.5f, 6.2831855f);
    // Converting NaN to an integer is undefined in C++, so it has to be caught first and shows as
    // 0. The 0.2 also shows 0: a refresh does not apply the minimum of 1 that typing does.
    state.m_Scale = Zelta::Vec3(2.5f, std::nanf(""), 0.2f);
    const std::array<std::int32_t, 11> shown = SceneryBuilderGrid::Numbers(state);
    EXPECT_EQ(shown[kPositionX], -3);
    EXPECT_EQ(shown[kPositionY], 2);
    EXPECT_EQ(shown[kPositionZ], 32767);
    EXPECT_EQ(shown[kHeading], 57);
    EXPECT_EQ(shown[kPitch], 29);
    EXPECT_EQ(shown[kRoll], 360);
    EXPECT_EQ(shown[kScaleX], 2);
    EXPECT_EQ(shown[kScaleY], 0);
    EXPECT_EQ(shown[kScaleZ], 0);
    EXPECT_EQ(SceneryBuilderGrid::ObjectTypeText(1), L"Train");
    EXPECT_FALSE(SceneryBuilderGrid::ObjectTypeText(2));
    EXPECT_EQ(SceneryBuilderGrid::PartTypeText(1), L"Frame");
    EXPECT_FALSE(SceneryBuilderGrid::PartTypeText(0));
}

}  // namespace
