// The path-finding grid: cells of positions, obstacle marking, free positions and the search.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/ai/AIManager.h"
#include "engine/ai/FollowPath.h"
#include "engine/core/Element.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/core/Zelta.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Random.h"

namespace Zelta::AI {
namespace {

// World x and z of a cell's centre.
Vec3 Centre(int column, int row) { return {CellCentreX(column), 0.0f, CellCentreZ(row)}; }

// Shared ground for the grid and path tests. The manager owns the paths it creates and the fixture
// owns the instances behind them, so each test works with raw pointers to both. Entity makes an
// instance and a path steering it, and Box makes an obstacle with a known world box. Both helpers
// add to nodes, which keeps the instances alive until TearDown.
class PathGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed makes the random draws, such as those of the roaming tests, the same in
        // every run.
        sys::os::SRand(5);
        ai = zeAIManager::GetInstance();
    }
    void TearDown() override {
        // The manager shuts down before the nodes are cleared, because its paths were handed raw
        // pointers to those instances. Clearing first would leave the paths pointing at freed
        // memory during the shutdown.
        if (auto* m = zeAIManager::PeekInstance()) m->Shutdown();
        nodes.clear();
        if (auto* root = ::Zelta::Zelta::PeekInstance()) root->Shutdown();
    }
    zeFollowPath* Entity(const std::wstring& name, Vec3 at, Vec3 facing = {1, 0, 0}) {
        auto node = std::make_unique<zeInstance>(name, Vec3(1, 1, 1), Vec3(0, 0, 0), 1, at);
        node->SetDirection(facing.x, facing.y, facing.z);
        auto* path =
            dynamic_cast<zeFollowPath*>(ai->CreateFollowPath(name, &settings, node.get(), nullptr, 0, nullptr));
        // Only the owning pointer moves into the vector. The instance stays at its address, so the
        // raw pointer given to the path above holds even when the vector grows.
        nodes.push_back(std::move(node));
        return path;
    }
    // An instance of one element covering the world box.
    zeInstance* Box(Vec3 low, Vec3 high) {
        auto instance = std::make_unique<zeInstance>(L"box", Vec3(1, 1, 1), Vec3(0, 0, 0), 1, Vec3(0, 0, 0));
        // The element gets a box centred on its own origin and is then moved to the centre.
        // Corners (0, 0, 0) and (20, 2, 10) give centre (10, 1, 5) and half (10, 1, 5), so the
        // local box runs from -half to +half.
        const Vec3 centre = (low + high) * 0.5f, half = (high - low) * 0.5f;
        zeIElement* element = instance->CreateGroup(L"g")->CreateElement(
            L"e", centre, {0, 0, 0}, BoundingBox{half * -1.0f, half}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0});
        Mat4 at;
        MatrixTranslation(at, centre);
        // The matrix has to be set before UpdateBoundingBox, which works out the world box that
        // MarkObstacle is tested against.
        element->SetWorldMatrix(at);
        element->UpdateBoundingBox();
        nodes.push_back(std::move(instance));
        return nodes.back().get();
    }

    sys::os::RecordingErrorSink sink;
    // Declared after sink because members are built in order and this one takes a reference to it.
    // Both exist before SetUp runs, so errors raised while the manager is made are recorded too.
    sys::os::ScopedErrorSink scopedSink{sink};
    zeAIManager* ai = nullptr;
    zeFollowPathSettings settings;
    std::vector<std::unique_ptr<zeInstance>> nodes;
};

// The expected cells fit column = (x + 2555) / 10 and row = (z + 1275) / 10, cut toward zero. x =
// 0 gives 255.5 and so column 255. x = -2560 gives -0.5, which truncates to 0 and still counts as
// inside, while -2566 gives -1.1 and falls outside. At the upper end 2564.9 is column 511 and 2565
// would be 512, one too many.
TEST_F(PathGridTest, PositionsFallInCellsByTruncation) {
    struct Case {
        float x, z;
        bool inside;
        int column, row;
    };
    const Case cases[] = {
        {-2555, -1275, true, 0, 0}, {2564.9f, 1284.9f, true, 511, 255},
        {2565, 0, false, 0, 0},     {-2560, -1280, true, 0, 0},
        {-2566, 0, false, 0, 0},    {0, 1285, false, 0, 0},
        {NAN, 0, false, 0, 0},      {0, INFINITY, false, 0, 0},
        {0, 0, true, 255, 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
        // Starts at a cell that no case expects, so an answer of inside without a written cell
        // would show up.
        zeCell cell{-7, -7};
        EXPECT_EQ(CellOf(c.x, c.z, cell), c.inside);
        if (c.inside) {
            EXPECT_EQ(cell.column, c.column);
            EXPECT_EQ(cell.row, c.row);
        }
    }
    // A position outside the grid, or one that is not a number, is answered as taken, so callers
    // never get a free cell that does not exist.
    EXPECT_EQ(ai->IsPositionFree({NAN, 0, 0}, 0), 0);
    EXPECT_EQ(ai->IsPositionFree({9000, 0, 0}, 1), 0);
}

// A box marks two layers: the footprint holds the cells under the box itself, and the clearance
// holds a square round its centre that is larger by a margin of 10. With the truncation above, x
// from -11.18 to 31.18 becomes columns 254 to 258, and z from -16.18 to 26.18 becomes rows 125 to
// 130.
TEST_F(PathGridTest, MarkingFillsTheFootprintAndTheGrownClearanceSquare) {
    // x 0 … 20, z 0 … 10: columns 255 … 257, rows 127 … 128.
    zeInstance* box = Box({0, 0, 0}, {20, 2, 10});
    const BoundingBox& world = *box->GetGroup(0)->GetElement(0)->GetWorldBoundingBox();
    ASSERT_FLOAT_EQ(world.min.x, 0.0f);
    ASSERT_FLOAT_EQ(world.max.z, 10.0f);
    // The fourth argument is the key written into the cells, and the last one selects marking (0)
    // or clearing (1).
    ai->MarkObstacle(box, nullptr, 0, 9, 0);
    // r = sqrt(10² + 5²) + 10 = 21.18: x −11.18 … 31.18, z −16.18 … 26.18.
    for (int r = 120; r < 136; ++r)
        for (int c = 248; c < 264; ++c) {
            // The loops run several cells past the grown square on each side, so a mark that
            // spills over is caught as well as one that is missing.
            SCOPED_TRACE(testing::Message() << c << ", " << r);
            const bool foot = c >= 255 && c <= 257 && r >= 127 && r <= 128;
            const bool grown = c >= 254 && c <= 258 && r >= 125 && r <= 130;
            EXPECT_EQ(ai->GetFootprint(c, r), foot ? 9 : 0);
            EXPECT_EQ(ai->GetClearance(c, r), grown ? 9 : 0);
        }
    ai->MarkObstacle(box, nullptr, 0, 9, 1);
    EXPECT_EQ(ai->GetFootprint(256, 128), 0);
    EXPECT_EQ(ai->GetClearance(254, 125), 0);
}

// Cells hold a single key per layer, so a later mark overwrites an earlier one, and clearing
// removes only cells that still carry the key it is given.
TEST_F(PathGridTest, ClearingAKeyLeavesOtherKeysAndRectanglesAreClipped) {
    const Vec3 point = Centre(100, 100);
    ai->MarkObstacle(nullptr, &point, 0, 7, 0);
    // The box is flat in z, so its footprint is row 99, columns 99 to 101. Half its length is 10,
    // which makes the clearance square reach 20 from the centre: columns 98 to 102 and rows 97 to
    // 101. That includes both points marked with key 7.
    zeInstance* box = Box({CellCentreX(99), 0, CellCentreZ(99)}, {CellCentreX(101), 1, CellCentreZ(99)});
    ai->MarkObstacle(box, nullptr, 0, 5, 0);
    EXPECT_EQ(ai->GetClearance(100, 100), 5);  // the grown square covers the point
    const Vec3 again = Centre(100, 101);
    // Marked after the box, so here key 7 replaces key 5 in the clearance layer and must survive
    // the clearing of key 5 on the next line.
    ai->MarkObstacle(nullptr, &again, 0, 7, 0);
    ai->MarkObstacle(box, nullptr, 0, 5, 1);
    EXPECT_EQ(ai->GetFootprint(100, 100), 7);  // the footprint of key 7 is untouched
    EXPECT_EQ(ai->GetFootprint(100, 101), 7);
    EXPECT_EQ(ai->GetClearance(100, 101), 7);
    EXPECT_EQ(ai->GetFootprint(99, 99), 0);

    // A box over the grid's corner fills what lies inside.
    zeInstance* corner = Box({-2600, 0, -1300}, {-2540, 1, -1260});
    // The box spans columns up to 1 and rows up to 1, since (-2540 + 2555) / 10 = 1.5 and (-1260 +
    // 1275) / 10 = 1.5. The part with negative indices is dropped instead of being written before
    // the start of the grid.
    ai->MarkObstacle(corner, nullptr, 0, 3, 0);
    EXPECT_EQ(ai->GetFootprint(0, 0), 3);
    EXPECT_EQ(ai->GetFootprint(1, 1), 3);
    EXPECT_EQ(ai->GetFootprint(2, 2), 0);
    const Vec3 outside{9000, 0, 9000};
    // Marking a point off the grid is not an error: the call still answers 1.
    EXPECT_EQ(ai->MarkObstacle(nullptr, &outside, 0, 3, 0), 1);
}

TEST_F(PathGridTest, IsPositionFreeReadsTheBlockAndOthersReservations) {
    const Vec3 corner{-2555, 0, -1275};
    // The second argument is how many cells to look at on each side, so 1 reads a 3 × 3 block.
    // This position is in cell (0, 0), where most of the block lies off the grid, and those
    // missing cells do not count as taken.
    EXPECT_EQ(ai->IsPositionFree(corner, 1), 1);
    const Vec3 diagonal = Centre(1, 1);
    ai->MarkObstacle(nullptr, &diagonal, 0, 4, 0);
    EXPECT_EQ(ai->IsPositionFree(corner, 1), 0);
    EXPECT_EQ(ai->IsPositionFree(corner, 0), 1);
    ai->MarkObstacle(nullptr, &diagonal, 0, 4, 1);
    const Vec3 beyond = Centre(2, 2);
    ai->MarkObstacle(nullptr, &beyond, 0, 4, 0);
    EXPECT_EQ(ai->IsPositionFree(corner, 1), 1);  // outside the 3 × 3 block

    // Another entity's reservation counts while it lies at most one unit behind its clock.
    zeFollowPath* walker = Entity(L"walker", Centre(40, 40));
    zeFollowPath* asker = Entity(L"asker", Centre(10, 10));
    // Reservations need both steps: FindRoute stores the cells of the route, and BuildPath turns
    // them into timed waypoints that other entities can see.
    ASSERT_EQ(ai->FindRoute(*walker, Centre(40, 40), Centre(46, 40), 1), kRouteFound);
    walker->BuildPath();
    // Cell (43, 40) is three cells along the walker's route, so it is reserved for a time ahead of
    // the walker's clock, which has not moved yet. The asker is refused, though no obstacle is
    // marked there.
    EXPECT_EQ(ai->IsPositionFree(Centre(43, 40), 0, asker), 0);
    EXPECT_EQ(ai->IsPositionFree(Centre(43, 40), 0, walker), 1);  // its own do not count
    EXPECT_EQ(ai->IsPositionFree(Centre(43, 42), 0, asker), 1);
}

TEST_F(PathGridTest, SearchAnswers) {
    struct Case {
        const char* what;
        void (*arrange)(zeAIManager&);
        Vec3 start, goal;
        int avoid;
        int answer;
    };
    // A point obstacle fills footprint and clearance of its one cell. With avoid set to 1 that
    // blocks a goal or a start on it, while 0 lets the search end there. A start and goal in one
    // cell, or a goal off the grid, give kNoRoute rather than kRouteBlocked, so callers can tell
    // an impossible request from an occupied place.
    const Case cases[] = {
        {"same cell", nullptr, Centre(10, 10), Centre(10, 10) + Vec3(3, 0, 3), 1, kNoRoute},
        {"open", nullptr, Centre(10, 10), Centre(30, 20), 1, kRouteFound},
        {"goal in a clearance area, avoiding",
         [](zeAIManager& m) {
             const Vec3 p = Centre(30, 20);
             m.MarkObstacle(nullptr, &p, 0, 6, 0);
         },
         Centre(10, 10), Centre(30, 20), 1, kRouteBlocked},
        {"goal in a clearance area, not avoiding",
         [](zeAIManager& m) {
             const Vec3 p = Centre(30, 20);
             m.MarkObstacle(nullptr, &p, 0, 6, 0);
         },
         Centre(10, 10), Centre(30, 20), 0, kRouteFound},
        {"start inside an obstacle",
         [](zeAIManager& m) {
             const Vec3 p = Centre(10, 10);
             m.MarkObstacle(nullptr, &p, 0, 6, 0);
         },
         Centre(10, 10), Centre(30, 20), 1, kRouteBlocked},
        {"outside the grid", nullptr, Centre(10, 10), Vec3(9000, 0, 0), 1, kNoRoute},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The obstacles of one case must not reach the next, as several cases share the same start
        // and goal.
        ai->ClearGrid();
        if (c.arrange) c.arrange(*ai);
        zeFollowPath* e = Entity(L"searcher", c.start);
        EXPECT_EQ(ai->FindRoute(*e, c.start, c.goal, c.avoid), c.answer);
        ai->DestroyFollowPath(e, 0);
    }
}

TEST_F(PathGridTest, TheRouteRunsGoalFirstThroughNeighbouringCells) {
    zeFollowPath* e = Entity(L"e", Centre(10, 10));
    ASSERT_EQ(ai->FindRoute(*e, Centre(10, 10), Centre(30, 14), 1), kRouteFound);
    const int count = e->RouteCount();
    // Each step changes the column by at most one, so getting from column 10 to column 30 takes at
    // least 20 steps. With both end cells stored, that is 21 entries.
    ASSERT_GE(count, 21);
    EXPECT_EQ(e->Route()[0], (zeCell{30, 14}));
    EXPECT_EQ(e->Route()[static_cast<size_t>(count - 1)], (zeCell{10, 10}));
    for (int k = 1; k < count; ++k) {
        // Successive entries must touch by a side or a corner and must differ, so the route has
        // neither jumps nor repeated cells.
        const zeCell a = e->Route()[static_cast<size_t>(k - 1)], b = e->Route()[static_cast<size_t>(k)];
        EXPECT_LE(std::abs(a.column - b.column), 1);
        EXPECT_LE(std::abs(a.row - b.row), 1);
        EXPECT_FALSE(a == b);
    }
    EXPECT_EQ(e->GetClock(), 0.0f);
}

TEST_F(PathGridTest, DiagonalsBetweenCornerTouchingObstaclesAreRefused) {
    // Obstacles at (11, 10) and (10, 11): the step (10, 10) → (11, 11) would cut between them.
    for (const zeCell c : {zeCell{11, 10}, zeCell{10, 11}}) {
        const Vec3 p = Centre(c.column, c.row);
        ai->MarkObstacle(nullptr, &p, 0, 6, 0);
    }
    zeFollowPath* e = Entity(L"e", Centre(10, 10));
    ASSERT_EQ(ai->FindRoute(*e, Centre(10, 10), Centre(12, 12), 1), kRouteFound);
    const int count = e->RouteCount();
    for (int k = 1; k < count; ++k) {
        const zeCell a = e->Route()[static_cast<size_t>(k - 1)], b = e->Route()[static_cast<size_t>(k)];
        // The route is stored goal first, so b is the cell left and a the one entered. The second
        // pair of parentheses keeps the commas inside the braces from splitting the macro's
        // argument.
        EXPECT_FALSE((a == zeCell{11, 11} && b == zeCell{10, 10}));
        EXPECT_EQ(ai->GetClearance(b.column, b.row), 0);
    }
    // The direct way (10, 10), (11, 11), (12, 12) would have three entries, so more than three
    // proves a detour.
    EXPECT_GT(count, 3);  // went round
}

// Round an obstacle straight between start and goal the two ways are equally long. The first
// expansion puts (10, 9) and then (10, 11) in the heap with equal estimates; a cell sifting up
// passes a parent of an equal estimate, so the later one, below, is taken first and the route
// goes below.
TEST_F(PathGridTest, HeapTiesSendTheRouteRoundTheLaterSide) {
    const Vec3 block = Centre(11, 10);
    ai->MarkObstacle(nullptr, &block, 0, 6, 0);
    zeFollowPath* e = Entity(L"e", Centre(10, 10));
    ASSERT_EQ(ai->FindRoute(*e, Centre(10, 10), Centre(12, 10), 1), kRouteFound);
    const int count = e->RouteCount();
    // At least four entries means two or more cells between the ends, so the loop below really
    // checks the side taken.
    ASSERT_GE(count, 4);
    EXPECT_EQ(e->Route()[0], (zeCell{12, 10}));
    EXPECT_EQ(e->Route()[static_cast<size_t>(count - 1)], (zeCell{10, 10}));
    for (int k = 1; k < count - 1; ++k) EXPECT_EQ(e->Route()[static_cast<size_t>(k)].row, 11) << k;
}

TEST_F(PathGridTest, AnEntityLeavesItsOwnClearanceArea) {
    // The start stands in the grown area (key 6, footprint free) of an obstacle beside it.
    zeInstance* box = Box({CellCentreX(50) - 2, 0, CellCentreZ(50) - 2}, {CellCentreX(50) + 2, 1, CellCentreZ(50) + 2});
    ai->MarkObstacle(box, nullptr, 0, 6, 0);
    ASSERT_EQ(ai->GetClearance(49, 50), 6);
    ASSERT_EQ(ai->GetFootprint(49, 50), 0);
    zeFollowPath* e = Entity(L"e", Centre(49, 50));
    // Standing in clearance alone does not block the start, unlike standing on a footprint.
    // Otherwise an entity that came close to an obstacle could never walk away from it.
    EXPECT_EQ(ai->FindRoute(*e, Centre(49, 50), Centre(40, 50), 1), kRouteFound);
}

TEST_F(PathGridTest, AnEnclosedGoalExhaustsTheSearchCap) {
    // A ring of obstacle around the goal: the search floods until it has visited 5000 positions.
    for (int k = -5; k <= 5; ++k)
        for (const zeCell c : {zeCell{200 + k, 95}, zeCell{200 + k, 105}, zeCell{195, 100 + k}, zeCell{205, 100 + k}}) {
            const Vec3 p = Centre(c.column, c.row);
            ai->MarkObstacle(nullptr, &p, 0, 6, 0);
        }
    // The ring is closed, 11 cells on a side, and the start lies 50 columns from the goal with
    // open ground all round. Without a cap the search would go on over the rest of the 512 × 256
    // grid before giving up.
    zeFollowPath* e = Entity(L"e", Centre(150, 100));
    EXPECT_EQ(ai->FindRoute(*e, Centre(150, 100), Centre(200, 100), 1), kNoRoute);
    // A long open diagonal stays under it.
    EXPECT_EQ(ai->FindRoute(*e, Centre(10, 10), Centre(240, 240), 1), kRouteFound);
}

}  // namespace
}  // namespace Zelta::AI

namespace Zelta::AI {
namespace {

// Adds entities that stay disabled, so a manager update does not plan for them and a test calls
// PlanTo and Move itself. The states seen in these tests are 0 while a path is being followed, 1
// on arrival at the goal, 2 at the end of a path that was cut short and 3 with no path.
class FollowPathTest : public PathGridTest {
protected:
    // Faces along +x (column) by default.
    zeFollowPath* Walker(const std::wstring& name, int column, int row, Vec3 facing = {1, 0, 0}) {
        zeFollowPath* e = Entity(name, Centre(column, row), facing);
        e->SetEnabled(0);  // planned by hand
        return e;
    }
};

// Waypoints run from start to goal, the reverse of the stored route. Time grows by 1 for a
// straight step and by about 1.414 for a diagonal one, so the ninth waypoint of the diagonal case
// has time 8 × 1.414213 = 11.31.
TEST_F(FollowPathTest, WaypointsCarryCrossingTimesAndTheGoalIsHeld) {
    struct Case {
        const char* what;
        int goalColumn, goalRow;
        Vec3 facing;
        float step;
    };
    for (const Case c : {Case{"straight", 20, 10, {1, 0, 0}, 1.0f},
                         Case{"diagonal", 18, 18, {0.70710678f, 0, 0.70710678f}, 1.414213f}}) {
        SCOPED_TRACE(c.what);
        // Large enough that the path is not cut before the goal; a small value is tried in the
        // moving test below.
        settings.lengthValue = 1000;
        zeFollowPath* e = Walker(L"walker", 10, 10, c.facing);
        ASSERT_EQ(e->PlanTo(Centre(c.goalColumn, c.goalRow)), 1);
        const int n = e->GetWaypointCount();
        ASSERT_EQ(n, c.goalColumn - 10 + 1);
        for (int k = 0; k < n; ++k) {
            const zeWaypoint& w = e->GetWaypoints()[k];
            EXPECT_EQ(w.cell, (zeCell{10 + k, 10 + (c.goalRow - 10) * k / (c.goalColumn - 10)}));
            EXPECT_NEAR(w.time, c.step * static_cast<float>(k), 1e-4f);
            // The last cell is kept as kHeld instead of a time, because the entity stays there
            // after arriving and the cell does not become free again.
            const float held = k == n - 1 ? zeFollowPath::kHeld : w.time;
            EXPECT_EQ(e->GetReservation(CellIndex(w.cell.column, w.cell.row)), held);
        }
        EXPECT_EQ(e->GetState(), 0);
        ai->DestroyFollowPath(e, 0);
    }
}

TEST_F(FollowPathTest, ALaterPlannerAvoidsCellsAnotherCrossesAtTheSameTime) {
    settings.lengthValue = 1000;
    zeFollowPath* a = Walker(L"a", 30, 40);
    a->SetEnabled(0);
    ASSERT_EQ(a->PlanTo(Centre(50, 40)), 1);
    // Both entities need ten straight steps to (40, 40), A along its row and B along its column,
    // so their times there are equal and the second one planned has to give way.
    zeFollowPath* b = Walker(L"b", 40, 30, {0, 0, 1});
    b->SetEnabled(0);
    b->PlanTo(Centre(40, 50));
    // B reaches (40, 40) at time 10, when A crosses it: B's path ends before.
    for (int k = 0; k < b->GetWaypointCount(); ++k) {
        const zeWaypoint& w = b->GetWaypoints()[k];
        const float v = a->GetPlannedReservation(CellIndex(w.cell.column, w.cell.row));
        // Zero stands for a cell that A has not reserved.
        if (v == 0.0f) continue;
        // The reservation is on A's clock, so the clock is taken off to compare it with B's times,
        // which count from the start of B's path. Gaps of one unit or less would let the two meet.
        EXPECT_GT(std::fabs(w.time - (v - a->GetClock())), 1.0f) << w.cell.column << ", " << w.cell.row;
    }
    // The whole way from row 30 to row 50 would be 21 waypoints.
    EXPECT_LT(b->GetWaypointCount(), 21);
}

TEST_F(FollowPathTest, MovingTurnsGraduallyAndArrives) {
    struct Case {
        const char* what;
        float lengthValue;
        int state;
    };
    for (const Case c : {Case{"at the goal", 1000, 1}, Case{"cut short", 6, 2}}) {
        SCOPED_TRACE(c.what);
        settings.lengthValue = c.lengthValue;
        zeFollowPath* e = Walker(L"mover", 10, 10, {0, 0, 1});  // faces +z, goal along +x
        e->SetEnabled(0);
        ASSERT_EQ(e->PlanTo(Centre(30, 10)), 1);
        e->SetSpeed(50);
        // The entity faces +z, an angle of about 1.571, and has to come round to 0. At no more
        // than 0.1 for each Move that takes at least 16 calls.
        float heading = std::atan2(1.0f, 0.0f);
        int frames = 0;
        while (e->GetState() == 0 && frames < 2000) {
            e->Move();
            ++frames;
            if (e->GetHeading() != 0.0f || frames > 1) {
                // The difference is brought into the range of half a turn either way, so that
                // passing from just above 0 to just below a full turn counts as a small step and
                // not as nearly 6.28.
                float turn = e->GetHeading() - heading;
                while (turn > 3.14159265f) turn -= 6.2831853f;
                while (turn < -3.14159265f) turn += 6.2831853f;
                // Closer than 20 to the goal the end heading change may steer the entity, so the
                // limit for ordinary turning is checked only outside that distance.
                if (e->GetRemaining() < 0 || e->GetRemaining() >= 20) {
                    EXPECT_LE(std::fabs(turn), 0.1f + 1e-5f);
                }
                heading = e->GetHeading();
            }
        }
        EXPECT_EQ(e->GetState(), c.state);
        EXPECT_LT(frames, 2000);
        ai->DestroyFollowPath(e, 0);
    }
}

// Near the goal the speed factor is the remaining distance over the slow-down distance, and the
// brake turns the entity through the end heading change to face the target (here the origin, the
// position of a target never read) as it arrives; without them it runs on at full speed and
// faces its way of travel.
TEST_F(FollowPathTest, SlowDownAndBrakeNearTheGoal) {
    struct Case {
        const char* what;
        std::int32_t slowDown, brake;
    };
    for (const Case c : {Case{"slowing and braking", 1, 1}, Case{"neither", 0, 0}}) {
        SCOPED_TRACE(c.what);
        settings.lengthValue = 1000;
        settings.slowDown = c.slowDown;
        settings.brake = c.brake;
        zeFollowPath* e = Walker(L"arriving", 10, 10);
        ASSERT_EQ(e->PlanTo(Centre(30, 10)), 1);
        e->SetSpeed(50);
        float previousFactor = 0.0f;
        int frames = 0;
        while (e->GetState() == 0 && frames < 3000) {
            e->Move();
            ++frames;
            const float remaining = e->GetRemaining();
            // With 5 units left the factor has to be 5 / 20 = 0.25. The arriving frame is left out
            // here and checked after the loop.
            if (c.slowDown && e->GetState() == 0 && remaining > 0.0f && remaining < 20.0f) {
                EXPECT_NEAR(e->GetSpeedFactor(), remaining / 20.0f, 1e-5f);
            }
            if (!c.slowDown) {
                // Without slowing down, the entity only gathers speed, until the factor reaches 1.
                EXPECT_GE(e->GetSpeedFactor(), previousFactor);
            }
            previousFactor = e->GetSpeedFactor();
        }
        ASSERT_EQ(e->GetState(), 1);
        EXPECT_EQ(e->GetRemaining(), 0.0f);
        EXPECT_EQ(e->GetSpeedFactor(), c.slowDown ? 0.0f : 1.0f);
        // The angle from the goal cell to the origin, about 0.48 here. It is moved into the range
        // from 0 to a full turn if negative. Without the brake, the entity still faces its way of
        // travel, +x, which is 0.
        const float toTarget = std::atan2(-CellCentreZ(10), -CellCentreX(30));
        const float expected = c.brake ? (toTarget < 0 ? toTarget + 6.2831853f : toTarget) : 0.0f;
        float off = e->GetHeading() - expected;
        while (off > 3.14159265f) off -= 6.2831853f;
        while (off < -3.14159265f) off += 6.2831853f;
        EXPECT_LT(std::fabs(off), 0.15f) << e->GetHeading();
        ai->DestroyFollowPath(e, 0);
    }
}

TEST_F(FollowPathTest, WithoutHideEntriesItRoamsToTheFarSideOfTheTarget) {
    settings.roamMin = 100;
    settings.roamMax = 150;
    auto target = std::make_unique<zeInstance>(L"target", Vec3(1, 1, 1), Vec3(0, 0, 0), 1, Centre(100, 100));
    auto node = std::make_unique<zeInstance>(L"node", Vec3(1, 1, 1), Vec3(0, 0, 0), 1, Centre(80, 100));
    auto* e =
        dynamic_cast<zeFollowPath*>(ai->CreateFollowPath(L"roamer", &settings, node.get(), target.get(), 0, nullptr));
    ASSERT_NE(e, nullptr);
    e->Update();
    ASSERT_EQ(e->GetState(), 0);
    const Vec3 goal = e->GetGoal(), t = target->GetPosition(), at = Centre(80, 100);
    const float d = std::sqrt((goal.x - t.x) * (goal.x - t.x) + (goal.z - t.z) * (goal.z - t.z));
    EXPECT_GE(d, 100.0f - 1e-3f);
    EXPECT_LE(d, 150.0f + 1e-3f);
    // The dot product of the two offsets from the target is at most zero when goal and entity lie
    // on opposite sides. The entity is 20 cells away toward -x, so the goal may not have a smaller
    // x than the target.
    EXPECT_LE((goal.x - t.x) * (at.x - t.x) + (goal.z - t.z) * (at.z - t.z), 0.0f);
    // The first Update chose the goal and planned the path; movement is looked for after the
    // second.
    e->Update();
    EXPECT_NE(node->GetPosition().x, at.x);  // on its way
}

// r is drawn in [0, 99.99]: an entry is chosen when the running sum of weights passes it; a
// chosen entry without cover leaves the entity where it is, no entry chosen roams.
TEST_F(FollowPathTest, HideEntriesAreChosenByWeight) {
    struct Case {
        float weight;
        int state;
    };
    settings.roamMin = settings.roamMax = 100;
    zeHideEntry entry{L"Rock", 0, 10, 5, 0};
    settings.hide[0] = &entry;
    settings.hideCount = 1;
    int n = 0;
    // With weight 0 the sum never passes r, not even r = 0, so the entity roams. With 100 it
    // passes the largest draw, 99.99, so the entry is taken every time, and as nothing here offers
    // cover the state is 3.
    for (const Case c : {Case{0.0f, 0}, Case{100.0f, 3}}) {
        SCOPED_TRACE(c.weight);
        entry.weight = c.weight;
        auto target = std::make_unique<zeInstance>(L"target", Vec3(1, 1, 1), Vec3(0, 0, 0), 1, Centre(100, 100));
        auto node = std::make_unique<zeInstance>(L"node", Vec3(1, 1, 1), Vec3(0, 0, 0), 1, Centre(80, 100));
        auto* e = dynamic_cast<zeFollowPath*>(
            ai->CreateFollowPath(L"hider " + std::to_wstring(n++), &settings, node.get(), target.get(), 0, nullptr));
        e->Update();
        EXPECT_EQ(e->GetState(), c.state);
        ai->DestroyFollowPath(e, 0);
    }
}

TEST_F(FollowPathTest, ARoamTriesTenPointsAtMost) {
    settings.roamMin = settings.roamMax = 100;
    // Every cell 8 to 12 cells from the target is taken.
    for (int r = 85; r <= 115; ++r)
        for (int c = 85; c <= 115; ++c) {
            // The roam distance is fixed at 100 units, or 10 cells. A blocked band from 8 to 12
            // cells leaves room for the rounding of positions to cells, so no angle finds a free
            // point.
            const float d = std::sqrt(static_cast<float>((c - 100) * (c - 100) + (r - 100) * (r - 100)));
            if (d < 8.0f || d > 12.0f) continue;
            const Vec3 p = Centre(c, r);
            ai->MarkObstacle(nullptr, &p, 0, 8, 0);
        }
    auto target = std::make_unique<zeInstance>(L"target", Vec3(1, 1, 1), Vec3(0, 0, 0), 1, Centre(100, 100));
    auto node = std::make_unique<zeInstance>(L"node", Vec3(1, 1, 1), Vec3(0, 0, 0), 1, Centre(99, 100));
    auto* e =
        dynamic_cast<zeFollowPath*>(ai->CreateFollowPath(L"stuck", &settings, node.get(), target.get(), 0, nullptr));
    // Seeded after the entity is made, so that only the draws of Update are counted.
    sys::os::SRand(11);
    e->Update();
    EXPECT_EQ(e->GetState(), 3);
    // r, the distance and ten angles were drawn: the next draw is the thirteenth.
    const int next = sys::os::Rand();
    sys::os::SRand(11);
    for (int k = 0; k < 12; ++k) sys::os::Rand();
    EXPECT_EQ(next, sys::os::Rand());
}

TEST_F(FollowPathTest, LoadWorldTakesTheCurrentWorldsEntitiesAndResetAllAndTheGrid) {
    auto* root = ::Zelta::Zelta::GetInstance();
    root->SetWorldName(L"World 1");
    Walker(L"one", 10, 10);
    // An entity belongs to the world that was current when it was made, so "one" stays with World
    // 1 and "two" is removed by LoadWorld. Obstacle marks have no such tie and outlive it.
    root->SetWorldName(L"World 2");
    Walker(L"two", 20, 10);
    const Vec3 p = Centre(3, 3);
    ai->MarkObstacle(nullptr, &p, 0, 4, 0);
    ai->LoadWorld();
    EXPECT_EQ(ai->GetFollowPathCount(), 2);  // deferred to the next update
    ai->Update();
    EXPECT_NE(ai->FindFollowPath(L"one"), nullptr);
    EXPECT_EQ(ai->FindFollowPath(L"two"), nullptr);
    EXPECT_EQ(ai->GetFootprint(3, 3), 4);
    // Unlike LoadWorld, Reset takes effect at once and drops the entities of all worlds together
    // with the marks.
    ai->Reset();
    EXPECT_EQ(ai->GetFollowPathCount(), 0);
    EXPECT_EQ(ai->GetFootprint(3, 3), 0);
}

TEST_F(FollowPathTest, SpeedAndConstruction) {
    zeFollowPath* e = Walker(L"w", 10, 10);
    EXPECT_FLOAT_EQ(e->GetSpeed(), 50.0f);
    e->SetSpeed(100);
    EXPECT_FLOAT_EQ(e->GetSpeed(), 100.0f);
    EXPECT_EQ(e->GetState(), 3);
    // Before any planning the goal holds kHeld as a sign that there is none.
    EXPECT_EQ(e->GetGoal().x, zeFollowPath::kHeld);
    EXPECT_EQ(ai->FindFollowPath(L"w"), e);
    // Without settings no path is made: the caller gets null and one error is reported.
    EXPECT_EQ(ai->CreateFollowPath(L"bad", nullptr, nodes.back().get(), nullptr, 0, nullptr), nullptr);
    ASSERT_EQ(sink.Texts().size(), 1u);
    EXPECT_EQ(sink.Texts()[0], L"FollowPath constructor error");
}

}  // namespace
}  // namespace Zelta::AI

#include <filesystem>

#include "sys/gfx/Image.h"
#include "sys/gfx/ImageIO.h"
#include "sys/input/SystemInput.h"

namespace Zelta::AI {
namespace {

TEST_F(FollowPathTest, F2HeldWritesTheGridImage) {
    const auto folder = std::filesystem::temp_directory_path() / ("zelta_astar_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto previous = std::filesystem::current_path();
    // The image is written under a relative name, so the test moves to a folder of its own, named
    // after the process to keep parallel runs apart.
    std::filesystem::current_path(folder);
    for (const auto& [c, key] : {std::pair{zeCell{5, 5}, 201}, {zeCell{6, 5}, 202}, {zeCell{7, 5}, 9}}) {
        const Vec3 p = Centre(c.column, c.row);
        ai->MarkObstacle(nullptr, &p, 0, key, 0);
    }
    zeInstance* box =
        Box({CellCentreX(100) - 1, 0, CellCentreZ(100) - 1}, {CellCentreX(100) + 1, 1, CellCentreZ(100) + 1});
    ai->MarkObstacle(box, nullptr, 0, 9, 0);  // clearance only round (100, 100)'s footprint
    settings.lengthValue = 1000;
    zeFollowPath* e = Walker(L"w", 20, 40);
    ASSERT_EQ(e->PlanTo(Centre(40, 40)), 1);

    ai->Update();
    EXPECT_FALSE(std::filesystem::exists("astar_path.bmp"));
    // 0x71 is the virtual key code of F2. The keyboard object is shared, so the key is released
    // again after the one update that should see it.
    sys::input::SystemKeyboard().KeyDown(0x71);
    ai->Update();
    sys::input::SystemKeyboard().KeyUp(0x71);
    sys::gfx::Image image;
    // The result is only stored here. A failed ASSERT leaves the test at once, so the old folder
    // is restored and the temporary one removed before it is checked.
    const bool loaded = sys::gfx::ImageIO::LoadFile(folder / "astar_path.bmp", image);
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(loaded);
    sys::gfx::Image rgb;
    ASSERT_TRUE(image.ConvertTo(sys::gfx::D3DFMT_X8R8G8B8, rgb));
    ASSERT_EQ(rgb.Level(0, 0).width, 512u);
    ASSERT_EQ(rgb.Level(0, 0).height, 256u);
    const auto pixel = [&rgb](int c, int r) {
        const auto& level = rgb.Level(0, 0);
        const std::uint8_t* p = level.data.data() + static_cast<size_t>(r) * level.rowPitch + c * 4;
        // X8R8G8B8 lies in memory as blue, green, red and an unused byte, so the bytes are read
        // backwards to give red, green, blue.
        return std::array<int, 3>{p[2], p[1], p[0]};
    };
    EXPECT_EQ(pixel(5, 5), (std::array<int, 3>{0, 255, 255}));
    EXPECT_EQ(pixel(6, 5), (std::array<int, 3>{255, 255, 0}));
    EXPECT_EQ(pixel(7, 5), (std::array<int, 3>{0, 0, 255}));
    // The box covers one cell, shown in its footprint colour, and its diagonal neighbour has
    // clearance only and is white. Free cells are black, and the path is drawn in red, one pixel
    // wide.
    EXPECT_EQ(pixel(100, 100), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(pixel(101, 101), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(pixel(300, 200), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(pixel(20, 40), (std::array<int, 3>{255, 0, 0}));  // the path's first point
    EXPECT_EQ(pixel(30, 40), (std::array<int, 3>{255, 0, 0}));  // a segment's start
    EXPECT_EQ(pixel(30, 41), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(e->GetWaypointCount(), 21);
}

}  // namespace
}  // namespace Zelta::AI
