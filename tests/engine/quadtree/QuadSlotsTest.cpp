/*
 * Checks a list of boxes with a state for each, whose scan returns the first slot, from a given
 * index on, that may meet a query box. The first test puts the same slots into the list and a
 * plain vector and compares the scan with a simple loop from every start. The second erases and
 * rewrites slots and checks that boxes and results still match by index.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/quadtree/QuadSlots.h"

namespace {

using Zelta::BoundingBox;
using Zelta::SPT::zeQuadSlot;
using Zelta::SPT::zeQuadSlots;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The scan's meaning, one slot at a time.
std::size_t NextMayMeetPlain(const std::vector<zeQuadSlot>& slots, std::size_t from, const BoundingBox& r) {
    for (std::size_t i = from; i < slots.size(); ++i) {
        const BoundingBox& b = slots[i].box;
        // The state comes before the box: a slot not in kTest stops the scan wherever its box
        // lies.
        if (slots[i].state != zeQuadSlot::kTest) return i;
        // The tests ask for "not clear" because comparisons with NaN are false, so a NaN box stops
        // the scan. A box that only touches also stops it, since 5.5 > 5.5 is false.
        if (!(b.min.x > r.max.x) && !(b.max.x < r.min.x) && !(b.min.y > r.max.y) && !(b.max.y < r.min.y) &&
            !(b.min.z > r.max.z) && !(b.max.z < r.min.z))
            return i;
    }
    return slots.size();
}

BoundingBox UnitAt(float x, float z) { return {{x, 0, z}, {x + 1, 1, z + 1}}; }

TEST(QuadSlotsTest, ScanStopsWhereThePlainTestDoes) {
    const BoundingBox reach{{4.5f, -1, -0.5f}, {5.5f, 2, 0.5f}};
    // Runs of clear boxes around the one that meets, a slot of each other state and a NaN box,
    // at places on both sides of the packed blocks' edges.
    struct Case {
        const char* name;
        std::size_t count;
        std::size_t special;  // where the slot that stops the scan stands
        zeQuadSlot slot;
    };
    const Case cases[] = {
        {"meets in the first block", 20, 5, {UnitAt(5, 0), zeQuadSlot::kTest}},
        {"meets at a block's last lane", 20, 7, {UnitAt(5, 0), zeQuadSlot::kTest}},
        {"meets in the tail", 19, 17, {UnitAt(5, 0), zeQuadSlot::kTest}},
        {"touches the reach's side", 20, 9, {UnitAt(5.5f, 0), zeQuadSlot::kTest}},
        {"clear on y only", 20, 9, {{{5, 3, 0}, {6, 4, 1}}, zeQuadSlot::kTest}},
        {"clear on z only", 20, 9, {{{5, 0, 2}, {6, 1, 3}}, zeQuadSlot::kTest}},
        {"NaN box", 20, 12, {{{kNaN, kNaN, kNaN}, {kNaN, kNaN, kNaN}}, zeQuadSlot::kTest}},
        {"read from the node", 20, 11, {UnitAt(50, 0), zeQuadSlot::kReadNode}},
        {"skipped", 20, 8, {UnitAt(50, 0), zeQuadSlot::kSkip}},
        {"none", 20, 20, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<zeQuadSlot> plain;
        zeQuadSlots slots;
        for (std::size_t i = 0; i < c.count; ++i) {
            // Ordinary boxes start at x = 10 or more, clear of the reach that ends at 5.5. A
            // special index equal to count is never reached.
            const zeQuadSlot slot =
                i == c.special ? c.slot : zeQuadSlot{UnitAt(10.0f + static_cast<float>(i), 0), zeQuadSlot::kTest};
            plain.push_back(slot);
            slots.Append();
            slots.Set(i, slot);
        }
        for (std::size_t from = 0; from <= c.count; ++from)
            EXPECT_EQ(slots.NextMayMeet(from, reach), NextMayMeetPlain(plain, from, reach)) << "from " << from;
    }
}

TEST(QuadSlotsTest, SlotsKeepTheirBoxesAndOrderThroughChanges) {
    zeQuadSlots slots;
    for (int i = 0; i < 12; ++i) {
        slots.Append();
        EXPECT_EQ(slots.GetState(static_cast<std::size_t>(i)), zeQuadSlot::kReadNode);
        slots.Set(static_cast<std::size_t>(i), {UnitAt(static_cast<float>(i), 0), zeQuadSlot::kTest});
    }
    // Later slots move down by one: the box from 4 to 5 is now at index 3, and the one from 5 to
    // 6, which the reach below meets, at index 4.
    slots.Erase(3);
    ASSERT_EQ(slots.size(), 11u);
    EXPECT_EQ(slots.GetBox(3).min.x, 4.0f);
    EXPECT_EQ(slots.GetBox(10).max.x, 12.0f);
    const BoundingBox reachFive{{5.2f, 0, 0}, {5.4f, 1, 1}};
    EXPECT_EQ(slots.NextMayMeet(0, reachFive), 4u);
    // A slot that leaves kTest stops the scan whatever its box was; back in kTest it is read anew.
    slots.SetState(1, zeQuadSlot::kSkip);
    EXPECT_EQ(slots.NextMayMeet(0, reachFive), 1u);
    EXPECT_EQ(slots.NextMayMeet(2, reachFive), 4u);
    slots.Set(1, {UnitAt(100, 0), zeQuadSlot::kTest});
    EXPECT_EQ(slots.NextMayMeet(0, reachFive), 4u);
    EXPECT_EQ(slots.GetBox(1).min.x, 100.0f);
}

}  // namespace
