// The view editors' arithmetic: the cursor ray, grid snapping, colour packing, the path surface of
// a picked loft group and the slope limit.
#include <gtest/gtest.h>

#include <cmath>

#include "game/editing/ViewEditingMath.h"

namespace {

using Zelta::Vec3;

TEST(ViewEditingMath, CursorRayUsesTheFixedFieldAndLength) {
    // The tangent is about 0.577, so t is about 5773.5, half the height of the view at depth
    // 10000. The cursor runs from 0 to 1 with y downwards, and the aspect widens x only: the right
    // edge at aspect 2 lands at 11547. The depth stays 10000 in the corners too, so it is measured
    // along the view direction, not along the ray.
    const float t = std::tan(0.5235987901687622f) * 10000.0f;
    const struct {
        const char* what;
        float x, y, aspect;
        Vec3 end;
    } cases[] = {
        {"centre", 0.5f, 0.5f, 1.0f, {0, 10, 10000}},
        {"right edge, wide view", 1.0f, 0.5f, 2.0f, {2 * t, 10, 10000}},
        {"top left", 0.0f, 0.0f, 1.0f, {-t, 10 + t, 10000}},
        {"bottom", 0.5f, 1.0f, 1.5f, {0, 10 - t, 10000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const zeView::zeCursorRay ray =
            zeView::CursorRay(Vec3(0, 10, 0), Vec3(0, 0, 1), Vec3(0, 1, 0), c.aspect, c.x, c.y);
        EXPECT_EQ(ray.origin.y, 10.0f);
        EXPECT_NEAR(ray.end.x, c.end.x, 0.5f);
        EXPECT_NEAR(ray.end.y, c.end.y, 0.5f);
        EXPECT_NEAR(ray.end.z, c.end.z, 0.5f);
    }
}

TEST(ViewEditingMath, GridSnapRoundsHalvesAwayFromZero) {
    // The negative halves are the telling rows: adding a half and rounding down would turn -5 into
    // 0 and -15 into -10. On a grid of 50, 124 is 2.48 steps and goes to 100, while 125 is 2.5
    // steps and goes to 150.
    const struct {
        float value, grid, snapped;
    } cases[] = {
        {0.0f, 10.0f, 0.0f},     {4.9f, 10.0f, 0.0f},     {5.0f, 10.0f, 10.0f},
        {-5.0f, 10.0f, -10.0f},  {-4.9f, 10.0f, 0.0f},    {14.9f, 10.0f, 10.0f},
        {-15.0f, 10.0f, -20.0f}, {124.0f, 50.0f, 100.0f}, {125.0f, 50.0f, 150.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Zelta::SnapToGrid(c.value, c.grid), c.snapped, 1e-4f) << c.value << " on " << c.grid;
}

TEST(ViewEditingMath, ColoursPackAsBlueGreenRed) {
    // Red sits in the lowest byte: 255 + 127 * 256 = 32767, where 0.5 * 255 = 127.5 has lost its
    // fraction.
    EXPECT_EQ(zeView::PackColour(1.0f, 0.5f, 0.0f), 32767);
    EXPECT_EQ(zeView::PackColour(0.0f, 0.0f, 1.0f), 255 * 65536);
    EXPECT_EQ(zeView::PackColour(0.999f, 0.0f, 0.0f), 254);  // truncated, not rounded
}

TEST(ViewEditingMath, PathSurfaceOfAPickedGroup) {
    // A group number does not simply count the set bits. 0x1D lacks the bit 2, yet its group 1
    // still gives code 2, as with 0x1F, while 0x01 has no group 1 and 0x08 starts at code 8.
    const struct {
        std::int32_t flags, group, code;
        const wchar_t* name;
    } cases[] = {
        {0x1F, 0, 1, L"Road"},      {0x1F, 1, 2, L"Wall"}, {0x1F, 2, 4, L"Wall Top"}, {0x1F, 3, 8, L"Sidewalk"},
        {0x1F, 4, 16, L"Sidewalk"}, {0x1F, 5, 0, L""},     {0x1D, 0, 1, L"Road"},     {0x1D, 1, 2, L"Wall"},
        {0x1D, 2, 4, L"Wall Top"},  {0x01, 1, 0, L""},     {0x08, 0, 8, L"Sidewalk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.flags << " group " << c.group);
        EXPECT_EQ(zeView::PathSurfaceCode(c.flags, c.group), c.code);
        EXPECT_STREQ(zeView::PathSurfaceName(c.code), c.name);
    }
}

TEST(ViewEditingMath, ClampSlopeLimitsTheHeightOnly) {
    const Vec3 q(0, 10, 0);
    // At 100 along the ground 20 degrees allow a rise of about 36.4, so the limits are 46.4 and
    // -26.4 around q's height of 10. Straight above q the distance is 0 and so is the allowed
    // rise; the 90 degree row shows that this limit is left out of that calculation.
    const float up20 = 10.0f + 100.0f * std::tan(20.0f / 57.2957763671875f);
    const struct {
        const char* what;
        Vec3 p;
        float limit;
        Vec3 expected;
    } cases[] = {
        {"within the limit", {100, 20, 0}, 20.0f, {100, 20, 0}},
        {"too steep upwards", {100, 100, 0}, 20.0f, {100, up20, 0}},
        {"too steep downwards", {0, -90, 100}, 20.0f, {0, 10.0f - (up20 - 10.0f), 100}},
        {"straight above takes q's height", {0, 50, 0}, 10.0f, {0, 10, 0}},
        {"90 degrees changes nothing", {0, 50, 0}, 90.0f, {0, 50, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec3 r = ClampSlope(c.p, q, c.limit);
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_NEAR(r.y, c.expected.y, 1e-3f);
        EXPECT_EQ(r.z, c.expected.z);
    }
}

TEST(ViewEditingMath, NodeHeightLimits) {
    // The height is kept between 1 and 500, and with water at 20 it is at least 23. The last line
    // passes the same level with the flag off, and the level is ignored.
    EXPECT_EQ(zeView::LimitNodeHeight(0.0f, false, 0.0f), 1.0f);
    EXPECT_EQ(zeView::LimitNodeHeight(900.0f, false, 0.0f), 500.0f);
    EXPECT_EQ(zeView::LimitNodeHeight(10.0f, true, 20.0f), 23.0f);
    EXPECT_EQ(zeView::LimitNodeHeight(10.0f, false, 20.0f), 10.0f);
}

}  // namespace

namespace {

// A node's side is its direction's level part turned a quarter about world Y: D x U for an upright
// node, the other way when upside down; near-vertical directions keep the side they had.
TEST(ViewEditingMath, NodeSideIsTheLevelDirectionTurnedAQuarter) {
    const struct {
        const char* what;
        Vec3 direction, up, side;
    } cases[] = {
        {"facing +z, upright", {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
        {"facing +x, upright", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"facing +x, upside down", {1, 0, 0}, {0, -1, 0}, {0, 0, -1}},
        {"climbing: only the level part counts", {0.6f, 0.8f, 0}, {-0.8f, 0.6f, 0}, {0, 0, 1}},
        {"not unit", {3, 0, 4}, {0, 1, 0}, {-0.8f, 0, 0.6f}},
        {"straight up keeps the old side", {0, 0.999f, 0.0447f}, {0, -0.0447f, 0.999f}, {7, 8, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The side starts as (7, 8, 9), which no turned unit vector can equal, so the
        // near-vertical row shows that nothing was written. For (3, 0, 4) the level part has
        // length 5, and the turn (-z, 0, x) gives (-0.8, 0, 0.6).
        Vec3 side(7, 8, 9);
        zeView::UpdateNodeSide(side, c.direction, c.up);
        EXPECT_NEAR(side.x, c.side.x, 1e-6f);
        EXPECT_NEAR(side.y, c.side.y, 1e-6f);
        EXPECT_NEAR(side.z, c.side.z, 1e-6f);
    }
}

}  // namespace
