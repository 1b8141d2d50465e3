// The quad tree: its cells, where objects are filed, culling and drawing against the camera, the
// frames it works in, and the pick-ray walk.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>
#include <string>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <utility>

#include "bench/AllocationCounter.h"
#include "engine/core/Creator.h"
#include "engine/core/Instance.h"
#include "engine/quadtree/DescQuadTree.h"
#include "tests/engine/quadtree/QuadTreeFixture.h"

namespace Zelta::testing {
namespace {

using SPT::zeQuadCell;
using SPT::zeQuadTree;

// A cell's extent on the ground plane.
struct Square {
    float minX, minZ, maxX, maxZ;
    // Equality is exact on all four floats, which works because the extents used here come out
    // exact in binary. A NaN member makes two squares unequal, even a square and its own copy.
    bool operator==(const Square&) const = default;
};

// A null cell becomes a square of NaNs, which equals no expected square, so a failed lookup shows
// up as a failed comparison and not as a null dereference.
Square SquareOf(const zeQuadCell* cell) {
    if (!cell) return {NAN, NAN, NAN, NAN};
    return {cell->box.min.x, cell->box.min.z, cell->box.max.x, cell->box.max.z};
}

// gtest finds this by argument-dependent lookup, so it has to stay in the same namespace as Square
// for failures to print readable extents.
void PrintTo(const Square& s, std::ostream* os) {
    *os << "(" << s.minX << ", " << s.minZ << ")-(" << s.maxX << ", " << s.maxZ << ")";
}

// Counts the cell itself, so the root has depth 1 and a leaf's depth equals the tree's number of
// levels. The cell must not be null, as its parent is read at once.
int Depth(const zeQuadCell* cell) {
    int depth = 1;
    while ((cell = cell->parent)) ++depth;
    return depth;
}

// True only for exactly one entry: an object missing from the list and an object listed twice both
// fail. Dereferences the cell, so callers check it for null first.
bool Lists(const zeQuadCell* cell, zeINode* node) {
    int count = 0;
    for (zeINode* listed : cell->objects) count += listed == node;
    return count == 1;
}

TEST_F(QuadTreeTest, CellsLeavesAndBoxesFollowTheDepthAndExtent) {
    struct Case {
        const char* what;
        std::int32_t levels, sizeX, sizeZ;
        float centreX, centreZ;
        // Each level has four times the cells of the one above: four levels give 1 + 4 + 16 + 64 =
        // 85. The leaves per side double with each level after the first, so four levels give 8,
        // and 10240 / 8 = 1280 is the leaf width.
        size_t cells;
        std::int32_t leavesPerSide;
        float leafWidth, leafDepth;
    };
    const Case cases[] = {
        {"the default world's tree", 4, 10240, 10240, 0, 0, 85, 8, 1280, 1280},
        {"one level: the root alone", 1, 100, 50, 10, 20, 1, 1, 100, 50},
        {"off the origin and oblong", 3, 400, 800, 100, -200, 21, 4, 100, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zeQuadTree* tree = MakeTree(c.levels, c.sizeX, c.sizeZ, c.centreX, c.centreZ);
        ASSERT_NE(tree, nullptr);
        ASSERT_EQ(tree->GetCells().size(), c.cells);
        ASSERT_EQ(tree->GetLeavesPerSide(), c.leavesPerSide);
        const zeQuadCell* root = tree->GetRoot();
        // The centre and full size give the corner: for the oblong case 100 - 400 / 2 = -100 in x
        // and -200 - 800 / 2 = -600 in z.
        const float minX = c.centreX - static_cast<float>(c.sizeX) / 2,
                    minZ = c.centreZ - static_cast<float>(c.sizeZ) / 2;
        EXPECT_EQ(SquareOf(root), (Square{minX, minZ, minX + c.sizeX, minZ + c.sizeZ}));
        EXPECT_EQ(root->parent, nullptr);
        for (const zeQuadCell& cell : tree->GetCells()) {
            // Splitting divides the ground plane only, so cells of every level keep the same
            // height range.
            EXPECT_EQ(cell.box.min.y, -200.0f);
            EXPECT_EQ(cell.box.max.y, 1800.0f);
        }
        // A one-level tree holds a single cell, so there are no children to look up and indices 1
        // to 4 would run past the cell list.
        if (c.levels > 1) {
            // The root's children come first after it, in quadrant order.
            const float midX = c.centreX, midZ = c.centreZ;
            // Bit 0 of the quadrant index picks the upper half in x and bit 1 the upper half in z,
            // so quadrant 2 is low x, high z.
            const Square quadrants[4] = {{minX, minZ, midX, midZ},
                                         {midX, minZ, minX + c.sizeX, midZ},
                                         {minX, midZ, midX, minZ + c.sizeZ},
                                         {midX, midZ, minX + c.sizeX, minZ + c.sizeZ}};
            for (int q = 0; q < 4; ++q) {
                // The child pointers lead into the tree's own cell list: the root is followed
                // directly by its four quadrants at indices 1 to 4.
                EXPECT_EQ(root->children[q], &tree->GetCells()[static_cast<size_t>(q) + 1]);
                EXPECT_EQ(SquareOf(root->children[q]), quadrants[q]);
                EXPECT_EQ(root->children[q]->parent, root);
            }
        }
        for (std::int32_t row = 0; row < c.leavesPerSide; ++row)
            for (std::int32_t column = 0; column < c.leavesPerSide; ++column) {
                // The column counts along x and the row along z, both from the tree's minimum
                // corner. In the default tree leaf (4, 4) therefore starts at -5120 + 4 * 1280 = 0
                // on both axes.
                const zeQuadCell* leaf = tree->GetLeaf(column, row);
                ASSERT_NE(leaf, nullptr);
                const float x = minX + static_cast<float>(column) * c.leafWidth;
                const float z = minZ + static_cast<float>(row) * c.leafDepth;
                EXPECT_EQ(SquareOf(leaf), (Square{x, z, x + c.leafWidth, z + c.leafDepth})) << column << ", " << row;
                EXPECT_EQ(Depth(leaf), c.levels);
                // A leaf has four null child pointers, which is how it differs from the cells
                // above it.
                for (const zeQuadCell* child : leaf->children) EXPECT_EQ(child, nullptr);
            }
        // One index just below the range and one just past its end: both must give null and not a
        // neighbouring leaf.
        EXPECT_EQ(tree->GetLeaf(-1, 0), nullptr);
        EXPECT_EQ(tree->GetLeaf(0, c.leavesPerSide), nullptr);
        // The 0 deletes at once instead of at the root's next update, so this tree is gone before
        // the next case builds its own.
        manager->DeleteQuadTree(tree, 0);
    }
}

TEST_F(QuadTreeTest, AMissingOrUnusableDescriptorBuildsNothing) {
    struct Case {
        const char* what;
        // When false, a null descriptor is passed and the numbers in the row play no part.
        bool record;
        std::int32_t levels, sizeX, sizeZ;
        float centreX;
    };
    // Each row with a descriptor spoils one value and keeps the others usable, so a refusal can be
    // put down to that value. Nine levels would mean 2^8 = 256 leaves per side, twice the 128 that
    // eight levels give.
    const Case cases[] = {
        {"no descriptor", false, 4, 10240, 10240, 0},
        {"no levels", true, 0, 10240, 10240, 0},
        {"deeper than 128 x 128 leaves", true, 9, 10240, 10240, 0},
        {"no width", true, 4, 0, 10240, 0},
        {"negative depth", true, 4, 10240, -10, 0},
        {"centre not a number", true, 4, 10240, 10240, NAN},
    };
    // The creator is called directly here, without the manager, so the null result and the logged
    // error come from building the tree itself.
    zeProcessCreator<zeQuadTree> creator;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, because the check below expects exactly one message and would
        // otherwise count those of earlier rows.
        sink.Clear();
        SPT::zeDescQuadTree record;
        record.m_Name = L"Tree";
        record.m_Levels = c.levels;
        record.m_SizeX = c.sizeX;
        record.m_SizeZ = c.sizeZ;
        record.m_CentreX = c.centreX;
        EXPECT_EQ(creator.Create(c.record ? &record : nullptr), nullptr);
        // Every refusal logs the same single message, whatever the cause.
        EXPECT_EQ(Errors(), std::vector<std::wstring>{L"QuadTree constructor error"});
    }
    // The manager hands out nothing either.
    EXPECT_EQ(manager->CreateQuadTree(L"Flat", 0, 100, 100, 0, 0, 0, nullptr), nullptr);
    // A failed build must leave no entry under its name, or a later lookup would hand out a tree
    // that was never made.
    EXPECT_EQ(manager->FindQuadTree(L"Flat"), nullptr);
    EXPECT_TRUE(manager->GetQuadTrees().empty());
}

TEST_F(QuadTreeTest, AnObjectGoesToTheDeepestCellHoldingItsBoxOnTheGround) {
    struct Case {
        const char* what;
        BoundingBox box;
        Square cell;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Square root{-5120, -5120, 5120, 5120};
    // Several rows turn on the grid lines. A box around x = 1280 straddles two leaves whose parent
    // spans 0 to 2560. The box reaching to x = -0.01 crosses the centre line, which is an edge of
    // every level below the root, so its deepest holder is the root. The flat box at x = 2560 fits
    // the cells on both sides within the tolerance, and the one with lower x wins, being first in
    // quadrant order.
    const Case cases[] = {
        {"inside a leaf", BoxAt(10, 10), {0, 0, 1280, 1280}},
        {"heights are not compared", {{100, -9000, 100}, {110, 9000, 110}}, {0, 0, 1280, 1280}},
        {"across two leaves: their common parent", BoxAt(1280, 100), {0, 0, 2560, 2560}},
        {"across the centre: the root", BoxAt(0, 100), root},
        {"over each side by less than 0.001: still in", {{-0.0005f, 0, 10}, {1280.0005f, 5, 20}}, {0, 0, 1280, 1280}},
        {"over by 0.01: the parent", {{-0.01f, 0, 10}, {20, 5, 20}}, root},
        {"on the line between two leaves: the first", {{2560, 0, 10}, {2560, 5, 20}}, {1280, 0, 2560, 1280}},
        {"outside the tree: the root", BoxAt(6000, 0), root},
        {"not a number: the root", {{nan, 0, nan}, {nan, 5, nan}}, root},
    };
    zeQuadTree* tree = MakeTree();
    ASSERT_NE(tree, nullptr);
    // The tree files plain pointers, so the objects are held through unique_ptr: the vector may
    // grow without changing their addresses.
    std::vector<std::unique_ptr<BoxObject>> objects;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        objects.push_back(std::make_unique<BoxObject>(L"Object", c.box));
        BoxObject* object = objects.back().get();
        EXPECT_EQ(tree->InsertNode(object), 1);
        const zeQuadCell* cell = tree->FindNodeCell(object);
        EXPECT_EQ(SquareOf(cell), c.cell);
        // Lists dereferences the cell, so a failed lookup is kept out of it; the comparison above
        // has already reported it.
        if (cell) {
            EXPECT_TRUE(Lists(cell, object));
        }
    }
    // Falling back to the root, for a box outside the tree or one that is not a number, is a
    // normal filing and logs nothing.
    EXPECT_TRUE(Errors().empty());
    // A null node is refused with 0, unlike an object outside the ground, which is accepted with
    // 1.
    EXPECT_EQ(tree->InsertNode(nullptr), 0);
}

TEST_F(QuadTreeTest, VerifyNodePlacementMovesAnObjectThatMoved) {
    zeQuadTree* tree = MakeTree();
    ASSERT_NE(tree, nullptr);
    BoxObject first(L"First", BoxAt(100, 100)), moving(L"Moving", BoxAt(200, 200)), last(L"Last", BoxAt(300, 300));
    for (BoxObject* object : {&first, &moving, &last}) tree->InsertNode(object);
    // All three boxes lie between 0 and 1280 on both axes, so they share leaf (4, 4), and this one
    // cell shows what the moves do to the neighbours.
    const zeQuadCell* start = tree->FindNodeCell(&moving);

    // Not moved: nothing changes.
    EXPECT_EQ(tree->VerifyNodePlacement(&moving), 1);
    // An object still in the right cell keeps its place in the list; taking it out and filing it
    // again would put it after the last one.
    EXPECT_EQ(start->objects, (std::vector<zeINode*>{&first, &moving, &last}));

    // The new leaf follows from the offset to the corner: (-3000 + 5120) / 1280 = 1.66 gives
    // column 1, and (4000 + 5120) / 1280 = 7.1 gives row 7.
    moving.box = BoxAt(-3000, 4000);
    EXPECT_EQ(tree->VerifyNodePlacement(&moving), 1);
    EXPECT_EQ(start->objects, (std::vector<zeINode*>{&first, &last}));
    EXPECT_EQ(tree->FindNodeCell(&moving), tree->GetLeaf(1, 7));
    EXPECT_TRUE(Lists(tree->GetLeaf(1, 7), &moving));

    // Off the tree's ground it goes where an insertion would put it.
    moving.box = BoxAt(9000, 0);
    EXPECT_EQ(tree->VerifyNodePlacement(&moving), 1);
    EXPECT_EQ(tree->FindNodeCell(&moving), tree->GetRoot());
    // The old cell must let go of the object in the same call, or it would be listed in two cells.
    EXPECT_TRUE(tree->GetLeaf(1, 7)->objects.empty());
    EXPECT_TRUE(Lists(tree->GetRoot(), &moving));

    // A second insertion moves it too, never listing it twice.
    moving.box = BoxAt(10, 10);
    EXPECT_EQ(tree->InsertNode(&moving), 1);
    EXPECT_TRUE(tree->GetRoot()->objects.empty());
    // Coming back to its first leaf, the object goes to the end of the list: its former place
    // between the other two is not remembered.
    EXPECT_EQ(start->objects, (std::vector<zeINode*>{&first, &last, &moving}));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(QuadTreeTest, AnObjectNotInTheTreeIsReportedAndLeftOut) {
    struct Case {
        const char* what;
        bool insert, removeFirst;
        // Both methods take a node and return an int, so one member pointer lets the same checks
        // run on either of them.
        int (zeQuadTree::*call)(zeINode*);
    };
    const Case cases[] = {
        {"verify, never inserted", false, false, &zeQuadTree::VerifyNodePlacement},
        {"remove, never inserted", false, false, &zeQuadTree::RemoveNode},
        {"remove twice", true, true, &zeQuadTree::RemoveNode},
        {"verify after removal", true, true, &zeQuadTree::VerifyNodePlacement},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zeQuadTree* tree = MakeTree();
        ASSERT_NE(tree, nullptr);
        BoxObject object(L"Object", BoxAt(10, 10));
        if (c.insert) tree->InsertNode(&object);
        if (c.removeFirst) {
            EXPECT_EQ(tree->RemoveNode(&object), 1);
        }
        // Clears whatever the preparation logged, so the single message expected below belongs to
        // the call under test.
        sink.Clear();
        EXPECT_EQ((tree->*c.call)(&object), 0);
        // Removal reports an unknown node with the same text as verification does.
        EXPECT_EQ(Errors(), std::vector<std::wstring>{L"Node not found in VerifyNodePlacement"});
        EXPECT_EQ(tree->FindNodeCell(&object), nullptr);
        // The failed call must not file the object as a side effect: after it every cell is still
        // empty.
        for (const zeQuadCell& cell : tree->GetCells()) EXPECT_TRUE(cell.objects.empty());
        manager->DeleteQuadTree(tree, 0);
    }
}

TEST_F(QuadTreeTest, RemoveNodeKeepsTheOrderOfTheRest) {
    zeQuadTree* tree = MakeTree();
    ASSERT_NE(tree, nullptr);
    BoxObject a(L"A", BoxAt(10, 10)), b(L"B", BoxAt(20, 20)), c(L"C", BoxAt(30, 30));
    for (BoxObject* object : {&a, &b, &c}) tree->InsertNode(object);
    EXPECT_EQ(tree->RemoveNode(&b), 1);
    // The remaining two close up without changing places, so a swap with the last entry would not
    // do for removal in general.
    EXPECT_EQ(tree->GetLeaf(4, 4)->objects, (std::vector<zeINode*>{&a, &c}));
    EXPECT_EQ(tree->FindNodeCell(&b), nullptr);
    EXPECT_TRUE(Errors().empty());
}

// The camera sees cells no bigger than a leaf that reach x >= 0 and start below z = 4000: the
// root and the levels between are culled while leaves below them are not.
bool LeafSizedEastSouth(const BoundingBox& box) {
    // The width is judged in x alone, and touching x = 0 counts as in view. The leaf from -1280 to
    // 0 therefore passes, while the next level's cells, 2560 wide, fail wherever they are.
    return box.max.x - box.min.x <= 1280 && box.max.x >= 0 && box.min.z < 4000;
}

TEST_F(QuadTreeTest, CullingJudgesEveryCellOnItsOwnAndDrawsWhatIsSeen) {
    zeQuadTree* tree = MakeTree();
    ASSERT_NE(tree, nullptr);
    UseCamera(LeafSizedEastSouth);
    struct Case {
        const char* what;
        BoundingBox box;
        int visible;
        // Draw-all skips the object's own test against the camera and nothing else: a hidden
        // object, or one in a culled cell, stays undrawn in both columns.
        bool drawn, drawnWithDrawAll;
    };
    // The object at z = 4500 starts beyond 4000, but its leaf starts at 3840 and is in view, so
    // the two draw columns differ. The two thin boxes end at x = -99, out of view as they stand.
    // Widened to its height of 1000 about x = -99.5, the tall one reaches past 0 and is drawn; the
    // low one is only half as high as it is wide and gains nothing.
    const Case cases[] = {
        {"in a leaf in view", BoxAt(10, 10), 1, true, true},
        {"in a culled leaf", BoxAt(-5000, 10), 1, false, false},
        {"in the culled root", BoxAt(0, 0), 1, false, false},
        {"hidden", BoxAt(30, 30), 0, false, false},
        {"in a leaf in view, itself out of view", BoxAt(10, 4500), 1, false, true},
        {"tall and thin: tested as wide as high", {{-100, 0, 10}, {-99, 1000, 11}}, 1, true, true},
        {"low and thin: tested as it is", {{-100, 0, 20}, {-99, 0.5f, 21}}, 1, false, true},
    };
    std::vector<std::unique_ptr<BoxObject>> objects;
    for (const Case& c : cases) {
        objects.push_back(std::make_unique<BoxObject>(L"Object", c.box));
        objects.back()->visible = c.visible;
        tree->InsertNode(objects.back().get());
    }

    EXPECT_EQ(tree->Cull(), 1);
    EXPECT_EQ(Counters().treesCulled, 1);
    // This counts the cells tested, not those found out of view: it comes to all 85 although some
    // leaves pass.
    EXPECT_EQ(Counters().cellsCulled, 85);
    for (const zeQuadCell& cell : tree->GetCells())
        EXPECT_EQ(cell.culled, LeafSizedEastSouth(cell.box) ? 0 : 1)
            << SquareOf(&cell).minX << ", " << SquareOf(&cell).minZ;
    // The root is far too wide for this camera while a leaf beneath it passes, so a culled parent
    // must not end the test of its descendants.
    EXPECT_EQ(tree->GetRoot()->culled, 1);
    EXPECT_EQ(tree->GetLeaf(4, 4)->culled, 0);

    EXPECT_EQ(tree->Render(), 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(objects[i]->Count(ZE_EVENT_RENDER), cases[i].drawn ? 1 : 0);
        // The log is emptied here so that the second drawing below is judged by its own events
        // alone.
        objects[i]->events.clear();
    }
    // Tested: the five objects of the three leaves in view.
    EXPECT_EQ(Counters().objectsTested, 5);
    // The five are two in leaf (4, 4), one of them hidden, one in leaf (4, 7) and two in leaf (3,
    // 4). The hidden object thus counts as tested. Drawn are the plain one and the tall thin one.
    EXPECT_EQ(Counters().objectsDrawn, 2);

    tree->SetDrawAll(1);
    EXPECT_EQ(tree->GetDrawAll(), 1);
    // No new culling comes before this: drawing works from the cell flags that the last Cull left
    // behind.
    tree->Render();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        // The whole event list is compared, so a second render event or one of another kind would
        // fail as well.
        EXPECT_EQ(objects[i]->events,
                  cases[i].drawnWithDrawAll ? std::vector<zeEventMask>{ZE_EVENT_RENDER} : std::vector<zeEventMask>{});
    }
}

TEST_F(QuadTreeTest, WithoutACameraNothingIsDrawn) {
    zeQuadTree* tree = MakeTree();
    ASSERT_NE(tree, nullptr);
    BoxObject object(L"Object", BoxAt(10, 10));
    tree->InsertNode(&object);
    // With draw-all on, the object's own camera test is out of the way, so what keeps it undrawn
    // is that its cell is culled.
    tree->SetDrawAll(1);
    tree->Cull();
    tree->Render();
    for (const zeQuadCell& cell : tree->GetCells()) EXPECT_EQ(cell.culled, 1);
    EXPECT_TRUE(object.events.empty());
}

TEST_F(QuadTreeTest, CullsAndDrawsOnlyInFramesWhoseWorldUpdatedAndRendered) {
    zeEventManager world;
    zeQuadTree* tree = MakeTree(4, 10240, 10240, 0, 0, &world);
    ASSERT_NE(tree, nullptr);
    // This camera accepts every box, which leaves the frame's events as the only thing that
    // decides about culling and drawing.
    UseCamera([](const BoundingBox&) { return true; });
    BoxObject object(L"Object", BoxAt(10, 10));
    tree->InsertNode(&object);
    struct Frame {
        int worldUpdates, worldRenders;
        int culls, draws;  // totals after the frame
    };
    // In the fourth frame the world renders without having updated: the draw total rises to 2
    // while the culls stay at 2, so the drawing uses the cells as last culled. In the fifth, two
    // world renders still draw once.
    const Frame frames[] = {
        {1, 1, 1, 1}, {0, 0, 1, 1}, {2, 0, 2, 1},  // a world that updates twice culls once
        {0, 1, 2, 2}, {1, 2, 3, 3},
    };
    for (size_t i = 0; i < std::size(frames); ++i) {
        SCOPED_TRACE(i);
        const Frame& f = frames[i];
        // The world's events only arm the tree; the work is done when the manager updates and
        // renders. Each manager call therefore has to follow the world events meant for it.
        for (int k = 0; k < f.worldUpdates; ++k) world.Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
        manager->Update(0);
        for (int k = 0; k < f.worldRenders; ++k) world.Dispatch(ZE_EVENT_RENDER);
        manager->Render(0);
        EXPECT_EQ(Counters().treesCulled, f.culls);
        EXPECT_EQ(object.Count(ZE_EVENT_RENDER), f.draws);
    }

    // The world's pick event walks the root's pick ray.
    root->SetPickRay({{10, 5, -100}, {10, 5, 100}});
    // Unlike culling and drawing, the pick needs no manager call after it: the walk has run by the
    // time the dispatch returns.
    world.Dispatch(ZE_EVENT_PICK);
    EXPECT_EQ(object.Count(ZE_EVENT_PICK), 1);
    EXPECT_EQ(Counters().rays, 1);
}

// One unreachable object (high above the rays) in every leaf: the enabled queries show which
// leaves a walk reached.
class RayWalkTest : public QuadTreeTest {
protected:
    // The base set-up has to run first, since making the tree depends on it. If the assertion on
    // the tree fails, gtest does not run the test body, so the tests can use the pointer
    // unchecked.
    void SetUp() override {
        QuadTreeTest::SetUp();
        tree = MakeTree();
        ASSERT_NE(tree, nullptr);
        for (std::int32_t row = 0; row < 8; ++row)
            for (std::int32_t column = 0; column < 8; ++column) {
                // The middle of the leaf: half a leaf, 640, in from the corner, then 1280 per
                // column. Column 4 gives -5120 + 640 + 5120 = 640.
                const float x = -5120 + 640 + 1280.0f * static_cast<float>(column);
                const float z = -5120 + 640 + 1280.0f * static_cast<float>(row);
                leafObjects.push_back(
                    std::make_unique<BoxObject>(L"Leaf", BoundingBox{{x - 1, 1500, z - 1}, {x + 1, 1501, z + 1}}));
                // Filed row by row, so the object of a leaf stands at index row * 8 + column.
                // Reached depends on this order to turn indices back into leaves.
                tree->InsertNode(leafObjects.back().get());
            }
    }
    // Returns the leaves asked since the last call as (column, row) pairs and sets the counts back
    // to zero. A test that makes several walks must therefore call it after each one, even when
    // the result is not needed.
    std::set<std::pair<int, int>> Reached() {
        std::set<std::pair<int, int>> reached;
        for (size_t i = 0; i < leafObjects.size(); ++i) {
            // More than one query means that a walk visited the same leaf twice.
            EXPECT_LE(leafObjects[i]->enabledQueries, 1);
            if (leafObjects[i]->enabledQueries) reached.insert({static_cast<int>(i % 8), static_cast<int>(i / 8)});
            leafObjects[i]->enabledQueries = 0;
        }
        return reached;
    }
    // Accepts its ends in either order, so a case can name the columns in the direction the ray
    // runs. The result is a set and says nothing about the order of the visits.
    static std::set<std::pair<int, int>> Row(int row, int from, int to) {
        std::set<std::pair<int, int>> cells;
        for (int column = std::min(from, to); column <= std::max(from, to); ++column) cells.insert({column, row});
        return cells;
    }

    zeQuadTree* tree = nullptr;
    std::vector<std::unique_ptr<BoxObject>> leafObjects;
};

TEST_F(RayWalkTest, TheWalkReachesTheLeavesAlongTheRayAndTheirAncestorsOnce) {
    std::set<std::pair<int, int>> diagonal, column4;
    for (int i = 0; i < 8; ++i) {
        diagonal.insert({i, i});
        column4.insert({4, i});
    }
    struct Case {
        const char* what;
        Vec3 start, end;
        std::set<std::pair<int, int>> leaves;
    };
    // The columns follow from (x + 5120) / 1280, rounded down. The backwards ray runs from 7.9 to
    // 3.2, so columns 7 to 3, and z = 640 gives row 4. A start at x = -9000 lies left of the tree
    // and begins at column 0. On the diagonal, x and z reach their boundaries together, so the
    // leaves beside the corner must not be visited.
    const Case cases[] = {
        {"along x: one row only", {-5000, 0, 640}, {5000, 0, 640}, Row(4, 0, 7)},
        {"along z: one column only", {640, 0, -5000}, {640, 0, 5000}, column4},
        {"backwards, ending inside the tree", {5000, 0, 640}, {-1000, 0, 640}, Row(4, 7, 3)},
        {"through the corners: both steps at once", {-4480, 0, -4480}, {4480, 0, 4480}, diagonal},
        {"starting outside: the border leaf first", {-9000, 0, 640}, {-4000, 0, 640}, Row(4, 0, 0)},
        {"starting outside, entering", {-9000, 0, 640}, {-2000, 0, 640}, Row(4, 0, 2)},
        {"vertical: its own leaf", {10, 500, 10}, {10, -500, 10}, Row(4, 4, 4)},
        {"sloping down across one boundary", {1000, 300, 640}, {1500, -300, 640}, Row(4, 4, 5)},
    };
    // Larger than the whole tree, so no cell below the root can hold it, and it stands for the
    // ancestors that many leaves have in common.
    BoxObject atRoot(L"At the root", BoxAt(0, 0, 6000));
    atRoot.box.min.y = atRoot.box.max.y = 1600;  // never hit either
    tree->InsertNode(&atRoot);
    ASSERT_EQ(tree->FindNodeCell(&atRoot), tree->GetRoot());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reached resets the leaf objects only, so this count has to be cleared by hand for each
        // case.
        atRoot.enabledQueries = 0;
        root->SetPickRay({c.start, c.end});
        EXPECT_EQ(tree->WalkPickRay(), 1);
        EXPECT_EQ(Reached(), c.leaves);
        // The root is an ancestor of every leaf on the way, yet its objects are to be asked once
        // per walk and not once per leaf.
        EXPECT_EQ(atRoot.enabledQueries, 1);
    }
}

TEST_F(RayWalkTest, ObjectsGetThePickEventWhenTheSegmentCanReachTheirBox) {
    struct Case {
        const char* what;
        BoundingBox box;
        Vec3 start, end;
        bool enabled, boxMode;
        BoundingBox pickBox;
        bool hit;
        // Tests spent on this object alone. One is enough when the ray misses the box or the box
        // lies behind the start; a box that the ray does meet costs a second test, which settles
        // whether the segment gets that far. Hence 2 for both the hit and the box beyond the end.
        int boxTests;
    };
    const Vec3 a{-1000, 5, 640}, e{1000, 5, 640};
    const BoundingBox none{};
    // In box mode the overlap with the pick box decides and the ray does not, which is why the two
    // box-mode rows turn the usual results round. A ray of no length, or with a NaN in it, tests
    // no box at all.
    const Case cases[] = {
        {"on the segment", BoxAt(0, 640), a, e, true, false, none, true, 2},
        {"holding the end", BoxAt(1000, 640), a, e, true, false, none, true, 2},
        {"beyond the end", BoxAt(1100, 640), a, {1000, 5, 640}, true, false, none, false, 2},
        {"behind the start", BoxAt(-1100, 640), a, e, true, false, none, false, 1},
        {"beside the segment", BoxAt(0, 700), a, e, true, false, none, false, 1},
        {"disabled", BoxAt(0, 640), a, e, false, false, none, false, 0},
        {"box mode: overlapping the pick box off the ray",
         BoxAt(0, 700),
         a,
         e,
         true,
         true,
         {{-10, 0, 690}, {10, 10, 710}},
         true,
         0},
        {"box mode: on the ray, apart from the pick box",
         BoxAt(0, 640),
         a,
         e,
         true,
         true,
         {{-10, 0, 690}, {10, 10, 710}},
         false,
         0},
        {"no length", BoxAt(0, 640), {0, 5, 640}, {0, 5, 640}, true, false, none, false, 0},
        {"not a number", BoxAt(0, 640), {NAN, 5, 640}, e, true, false, none, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxObject object(L"Object", c.box);
        object.enabled = c.enabled;
        tree->InsertNode(&object);
        root->SetPickBoxUsed(c.boxMode ? 1 : 0);
        root->SetPickBox(c.pickBox.min.x, c.pickBox.min.y, c.pickBox.min.z, c.pickBox.max.x, c.pickBox.max.y,
                         c.pickBox.max.z);
        root->SetPickRay({c.start, c.end});
        // Zeroed after the filing and the pick settings, directly before the walk, so the figures
        // below belong to this walk.
        Counters() = {};
        tree->WalkPickRay();
        EXPECT_EQ(object.Count(ZE_EVENT_PICK), c.hit ? 1 : 0);
        EXPECT_EQ(Counters().objectsHit, c.hit ? 1 : 0);
        // Counts walks asked for: a ray without length and one with a NaN count too, although they
        // test nothing.
        EXPECT_EQ(Counters().rays, 1);
        // The leaf objects high above miss at the first test, if the walk reaches them at all.
        std::int32_t leafTests = 0;
        // An enabled query stands for one box test here, as these objects are enabled and fail at
        // the first. Adding them up keeps the expected total independent of how many leaves the
        // ray crosses.
        for (const auto& leaf : leafObjects) leafTests += leaf->enabledQueries;
        if (!c.boxMode) {
            EXPECT_EQ(Counters().boxTests, c.boxTests + leafTests);
        }
        // Called for its side effect: it zeroes the leaf counts, which would otherwise be added
        // into the next case's total.
        Reached();
        // The tree holds a plain pointer to this local object, so it is taken out before the end
        // of the loop body destroys it.
        tree->RemoveNode(&object);
    }
}

// An instance that logs the pick events it gets (in a log several share) and may run a step
// when picked.
class PickedInstance : public zeInstance {
public:
    // Placed at the middle of the box, then given that exact box. The log is held by reference and
    // has to outlive the instance.
    PickedInstance(const wchar_t* name, const BoundingBox& box, std::vector<std::wstring>& log)
        : zeInstance(name, {1, 1, 1}, {0, 0, 0}, 1, (box.min + box.max) * 0.5f), m_Log(log) {
        SetBoundingBox(box);
    }
    // The name is logged before the step runs, so the log shows the order of the picks even if the
    // step changes other instances. Every event, picks included, still goes on to the base class.
    int Dispatch(zeEventMask mask) override {
        if (mask == ZE_EVENT_PICK) {
            m_Log.push_back(GetName());
            if (onPick) onPick();
        }
        return zeInstance::Dispatch(mask);
    }
    std::function<void()> onPick;

private:
    std::vector<std::wstring>& m_Log;
};

// The tree keeps a copy of each filed instance's box and enabled flag for its ray walks: every
// change after filing must reach the pick as if the walk asked the instance itself.
TEST_F(RayWalkTest, AnInstancesPickFollowsChangesMadeAfterFiling) {
    const Vec3 a{-1000, 5, 640}, e{1000, 5, 640};
    struct Case {
        const char* what;
        BoundingBox filed;
        // Takes the owning pointer by reference, so that a step can destroy the instance as well
        // as change it.
        std::function<void(zeQuadTree&, std::unique_ptr<PickedInstance>&)> change;
        std::vector<std::wstring> picked;
    };
    const std::vector<std::wstring> hit{L"Held"}, none{};
    const Case cases[] = {
        {"as filed", BoxAt(0, 640), [](zeQuadTree&, auto&) {}, hit},
        {"moved off the ray within its cell", BoxAt(0, 640),
         [](zeQuadTree&, auto& held) { held->SetBoundingBox(BoxAt(0, 700)); }, none},
        {"moved onto the ray within its cell", BoxAt(0, 700),
         [](zeQuadTree&, auto& held) { held->SetBoundingBox(BoxAt(300, 640)); }, hit},
        {"moved beyond the segment's end", BoxAt(0, 640),
         [](zeQuadTree&, auto& held) { held->SetBoundingBox(BoxAt(1100, 640)); }, none},
        {"moved onto the ray in another cell and refiled", BoxAt(3000, 700),
         [](zeQuadTree& tree, auto& held) {
             // The order matters: refiling goes by the box as it is now. This one goes from column
             // 6 to column 3, where the ray passes; without the refiling it would still be listed
             // in a leaf the ray does not visit.
             held->SetBoundingBox(BoxAt(-500, 640));
             tree.VerifyNodePlacement(held.get());
         },
         hit},
        {"disabled", BoxAt(0, 640), [](zeQuadTree&, auto& held) { held->SetEnabled(0); }, none},
        {"disabled, then enabled", BoxAt(0, 640),
         [](zeQuadTree&, auto& held) {
             held->SetEnabled(0);
             held->SetEnabled(1);
         },
         hit},
        {"disabled with its parent", BoxAt(0, 640),
         [](zeQuadTree&, auto& held) {
             // The parent needs some log to refer to, and this lambda captures nothing; a static
             // one serves. The parent is never filed, so nothing is written to it.
             static std::vector<std::wstring> unused;
             PickedInstance parent(L"Parent", BoxAt(0, 3000), unused);
             parent.AddChildInstance(held.get());
             // The child is not touched directly: its flag changes through the parent, and that
             // change has to reach the tree's copy too.
             parent.SetEnabled(0);
             // Detached before the parent goes out of scope at the end of the lambda. The child
             // stays disabled, as the empty pick list shows.
             parent.RemoveChildInstance(held.get());
         },
         none},
        {"removed", BoxAt(0, 640), [](zeQuadTree& tree, auto& held) { tree.RemoveNode(held.get()); }, none},
        {"removed, moved, filed again", BoxAt(0, 700),
         [](zeQuadTree& tree, auto& held) {
             tree.RemoveNode(held.get());
             // The box changes while the instance is in no cell, so filing it again has to take a
             // fresh copy and not bring back the one from before the removal.
             held->SetBoundingBox(BoxAt(0, 640));
             tree.InsertNode(held.get());
         },
         hit},
        {"destroyed while filed", BoxAt(0, 640), [](zeQuadTree&, auto& held) { held.reset(); }, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::wstring> log;
        auto held = std::make_unique<PickedInstance>(L"Held", c.filed, log);
        // The plain address is kept because the step may empty the owning pointer; after that the
        // test does not read through it and just passes it to the tree.
        PickedInstance* filed = held.get();
        ASSERT_EQ(tree->InsertNode(filed), 1);
        c.change(*tree, held);
        root->SetPickBoxUsed(0);
        root->SetPickRay({a, e});
        tree->WalkPickRay();
        EXPECT_EQ(log, c.picked);
        // Destroyed: still listed, and taken out as ever.
        if (tree->FindNodeCell(filed)) {
            EXPECT_EQ(tree->RemoveNode(filed), 1);
        }
        Reached();
    }
}

TEST_F(RayWalkTest, PicksKeepTheFilingOrderAndSeeChangesMadeByHandlersDuringTheWalk) {
    std::vector<std::wstring> log;
    // The first two lie on the ray at z = 640 and the third beside it at z = 700, so without the
    // handler the log would be First, Second.
    PickedInstance first(L"First", BoxAt(-300, 640), log), second(L"Second", BoxAt(0, 640), log),
        third(L"Third", BoxAt(300, 700), log);
    for (zeINode* node : {static_cast<zeINode*>(&first), static_cast<zeINode*>(&second),
                          static_cast<zeINode*>(&third)})
        tree->InsertNode(node);
    // The first one picked moves the second off the ray and the third onto it.
    first.onPick = [&] {
        // Both moves stay within the cells the instances are filed in, so no refiling is needed
        // and the walk already under way must notice the new boxes by itself.
        second.SetBoundingBox(BoxAt(0, 700));
        third.SetBoundingBox(BoxAt(300, 640));
    };
    root->SetPickBoxUsed(0);
    root->SetPickRay({{-1000, 5, 640}, {1000, 5, 640}});
    tree->WalkPickRay();
    EXPECT_EQ(log, (std::vector<std::wstring>{L"First", L"Third"}));

    // In box mode too, and in filing order.
    log.clear();
    // Otherwise the handler would move the second one out of the pick box again in the middle of
    // this walk.
    first.onPick = nullptr;
    second.SetBoundingBox(BoxAt(0, 640));
    root->SetPickBoxUsed(1);
    // Spans x from -400 to 400 and z from 600 to 680, which takes in all three boxes now that the
    // third also stands at z = 640.
    root->SetPickBox(-400, 0, 600, 400, 10, 680);
    tree->WalkPickRay();
    EXPECT_EQ(log, (std::vector<std::wstring>{L"First", L"Second", L"Third"}));
    root->SetPickBoxUsed(0);
    // The instances are locals of this test, so they leave the tree before they are destroyed.
    for (zeINode* node : {static_cast<zeINode*>(&first), static_cast<zeINode*>(&second),
                          static_cast<zeINode*>(&third)})
        tree->RemoveNode(node);
}

// Thousands of items placed on one spot share a cell: one taken out leaves a gap until the gaps
// make up a quarter of the list, then they close up. The rest keep their filing order, stay
// removable and are picked in that order; the walk passes over the gaps.
TEST_F(RayWalkTest, ALongCellKeepsItsObjectsInOrderThroughRemovalsFromTheMiddle) {
    std::vector<std::wstring> log, names;
    std::vector<std::unique_ptr<PickedInstance>> held;
    for (int i = 0; i < 100; ++i) {
        names.push_back(std::to_wstring(i));
        held.push_back(std::make_unique<PickedInstance>(names.back().c_str(), BoxAt(0, 640), log));
        ASSERT_EQ(tree->InsertNode(held.back().get()), 1);
    }
    const zeQuadCell* cell = tree->FindNodeCell(held[0].get());
    ASSERT_NE(cell, nullptr);
    std::vector<zeINode*> kept;
    std::vector<std::wstring> keptNames;
    for (int i = 0; i < 100; ++i) {
        // Takes out the entries from 10 to 89 that are not multiples of three: 54 go and 46 stay.
        // That is well past a quarter of the hundred, so the list must close up along the way,
        // while both ends stay untouched.
        if (i >= 10 && i < 90 && i % 3 != 0) {
            EXPECT_EQ(tree->RemoveNode(held[i].get()), 1);
            continue;
        }
        kept.push_back(held[i].get());
        keptNames.push_back(names[i]);
    }
    std::vector<zeINode*> listed;
    // A gap is a null entry. Whoever reads a cell's list directly has to skip them, and the order
    // of the rest is the filing order.
    for (zeINode* node : cell->objects)
        if (node) listed.push_back(node);
    EXPECT_EQ(listed, kept);
    EXPECT_LT(cell->objects.size(), 100u) << "the gaps closed up on the way";

    root->SetPickBoxUsed(0);
    root->SetPickRay({{-1000, 5, 640}, {1000, 5, 640}});
    tree->WalkPickRay();
    EXPECT_EQ(log, keptNames);

    for (zeINode* node : kept) {
        // The cell has to be found for each of them even though closing the gaps has shifted their
        // positions in the list.
        EXPECT_EQ(tree->FindNodeCell(node), cell);
        EXPECT_EQ(tree->RemoveNode(node), 1);
    }
    // The list need not be empty at the end: gaps may remain, but no entry may still point to an
    // object.
    for (zeINode* node : cell->objects) EXPECT_EQ(node, nullptr);
    EXPECT_TRUE(Errors().empty());
}

// Instances moved every frame with no walk to read their notes (a piece reshaped each frame)
// allocate nothing: the notes' room grows with the filing, and past their bound they are read.
TEST_F(QuadTreeTest, NotingMovedInstancesAllocatesNothing) {
    // Where allocations are not counted, the difference would be zero whatever the tree did and
    // the test would pass without showing anything.
    if (!AllocationCounting()) GTEST_SKIP() << "the sanitizers' allocator counts nothing";
    zeQuadTree* tree = MakeTree();
    ASSERT_NE(tree, nullptr);
    std::vector<std::wstring> log;
    std::vector<std::unique_ptr<PickedInstance>> held;
    for (int i = 0; i < 50; ++i) {
        held.push_back(std::make_unique<PickedInstance>(L"Held", BoxAt(20.0f * static_cast<float>(i), 640), log));
        tree->InsertNode(held.back().get());
    }
    // Read after the filing, which is allowed to allocate; only the moves below have to do
    // without.
    const std::size_t before = AllocationCount();
    // 200 frames of 50 instances make 10,000 box changes with no walk in between, so a list of
    // notes that grew with each change would show. The boxes shift by at most 6 in z.
    for (int frame = 0; frame < 200; ++frame)
        for (std::size_t i = 0; i < held.size(); ++i)
            held[i]->SetBoundingBox(BoxAt(20.0f * static_cast<float>(i), 640.0f + static_cast<float>(frame % 7)));
    EXPECT_EQ(AllocationCount() - before, 0u);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(QuadTreeTest, AnInstanceInTwoTreesOrOutlivingItsTreeIsPickedAsItStands) {
    zeQuadTree* tree = MakeTree();
    // Covers the same ground as the first tree under another name, so that one instance can be
    // filed in both.
    auto* other = dynamic_cast<zeQuadTree*>(manager->CreateQuadTree(L"Other", 4, 10240, 10240, 0, 0, 0, nullptr));
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(other, nullptr);
    std::vector<std::wstring> log;
    PickedInstance held(L"Held", BoxAt(0, 700), log);
    tree->InsertNode(&held);
    other->InsertNode(&held);
    // Changed once, after both filings: the one change has to reach the copies that both trees
    // keep, or one of the two walks would still miss.
    held.SetBoundingBox(BoxAt(0, 640));
    root->SetPickBoxUsed(0);
    root->SetPickRay({{-1000, 5, 640}, {1000, 5, 640}});
    tree->WalkPickRay();
    other->WalkPickRay();
    EXPECT_EQ(log, (std::vector<std::wstring>{L"Held", L"Held"}));
    // The trees go first; the instance changes after them without telling anyone.
    manager->Shutdown();
    // The shut-down leaves no manager behind, so the fixture's pointer is renewed before anything
    // uses it again.
    manager = SPT::zeSPTManager::GetInstance();
    held.SetBoundingBox(BoxAt(0, 700));
    // Nothing is compared after these two calls: the point is that an instance which was filed in
    // two trees can still be changed once both are gone.
    held.SetEnabled(0);
}

TEST_F(QuadTreeTest, TheStatisticsPageListsTheCountersOnItsLines) {
    SPT::zeSPTManager::zeSPTStatistics page(manager->ShareCounters());
    // Set after the page was made, so the page must read the shared counters when it formats and
    // not a copy taken earlier. The seven values stand in the order of the lines expected below.
    Counters() = {1, 85, 12, 7, 3, 40, 2};
    const auto lines = page.FormatLines();
    const std::vector<std::pair<std::wstring, int>> expected = {
        {L"******************** SPT Statistics ********************", 50},
        {L"QuadTrees Culled: 1", 100},
        {L"QuadTree Cells Culled: 85", 120},
        {L"QuadTree Nodes Culled: 12", 140},
        {L"QuadTree Nodes Rendered: 7", 160},
        {L"iQuadTree Rays Collided: 3", 180},
        {L"QuadTree Intersect Ray BoundingBox Tests: 40", 200},
        {L"QuadTree Nodes Collided: 2", 220},
    };
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].text, expected[i].first);
        EXPECT_EQ(lines[i].x, 10);
        EXPECT_EQ(lines[i].y, expected[i].second);
    }
    // Resetting the page zeroes the counters it shares, and the lines formatted next must show
    // that.
    EXPECT_EQ(page.Reset(), 1);
    for (const auto& line : page.FormatLines()) {
        // The title at y = 50 carries no number, so it is left out.
        if (line.y > 50) {
            // The colon is part of the comparison, so that a value such as 10, which also ends in
            // 0, does not pass.
            EXPECT_EQ(line.text.substr(line.text.size() - 3), L": 0") << line.text;
        }
    }
}

}  // namespace
}  // namespace Zelta::testing
