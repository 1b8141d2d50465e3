// The quad-tree manager: its service slot, registry by name and world, reset and shut-down,
// and the statistics page it hands over.
#include <gtest/gtest.h>

#include "engine/quadtree/DescQuadTree.h"
#include "tests/engine/quadtree/QuadTreeFixture.h"

namespace Zelta::testing {
namespace {

using SPT::zeIQuadTree;
using SPT::zeQuadTree;
using SPT::zeSPTManager;

TEST_F(QuadTreeTest, InitPublishesTheManagerAndItsStatisticsPage) {
    EXPECT_EQ(manager->GetName(), L"SPTManager");
    EXPECT_EQ(SPT::GetSPTManager(), manager);
    auto* statistics = Statistics::zeStatisticsManager::PeekInstance();
    ASSERT_NE(statistics, nullptr);
    bool handedOver = false;
    // The statistics manager hands its pages out by index, so the page is recognised by its type
    // and may stand at any place in the list.
    for (size_t i = 0; i < statistics->GetStatisticsCount(); ++i)
        handedOver |= dynamic_cast<zeSPTManager::zeSPTStatistics*>(statistics->GetStatistics(i)) != nullptr;
    EXPECT_TRUE(handedOver);

    zeIQuadTree* tree = MakeTree();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(SPT::FindSceneQuadTree(), tree);
    tree->SetFlag(true);
    // The flag is set through the interface and read back through the concrete class, hence the
    // cast.
    EXPECT_TRUE(dynamic_cast<zeQuadTree*>(tree)->GetFlag());

    manager->Shutdown();
    // After the shut-down the lookups give null; none of them may bring a new manager into being,
    // which GetInstance would do.
    EXPECT_EQ(zeSPTManager::PeekInstance(), nullptr);
    EXPECT_EQ(SPT::GetSPTManager(), nullptr);
    EXPECT_EQ(SPT::FindSceneQuadTree(), nullptr);
}

TEST_F(QuadTreeTest, TreesAreCreatedFoundAndDeletedByName) {
    zeIQuadTree* tree = manager->CreateQuadTree(L"Level", 2, 100, 100, 0, 0, 0, nullptr);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->GetName(), L"Level");
    // The name decides: a second request hands back the first tree, and the three levels and the
    // size of 50 asked for here are ignored.
    EXPECT_EQ(manager->CreateQuadTree(L"Level", 3, 50, 50, 0, 0, 0, nullptr), tree);
    EXPECT_EQ(manager->FindQuadTree(L"Level"), tree);
    // Names are matched with regard to case.
    EXPECT_EQ(manager->FindQuadTree(L"level"), nullptr);

    // Deferred: queued, null now, made by the root's next update.
    EXPECT_EQ(manager->CreateQuadTree(L"Later", 2, 100, 100, 0, 0, 1, nullptr), nullptr);
    EXPECT_EQ(manager->FindQuadTree(L"Later"), nullptr);
    root->Update();
    EXPECT_NE(manager->FindQuadTree(L"Later"), nullptr);

    // The 1 defers the deletion, so the tree can still be found until the root updates; the 0
    // further down takes effect at once.
    manager->DeleteQuadTree(tree, 1);
    EXPECT_EQ(manager->FindQuadTree(L"Level"), tree);
    root->Update();
    EXPECT_EQ(manager->FindQuadTree(L"Level"), nullptr);
    manager->DeleteQuadTree(manager->FindQuadTree(L"Later"), 0);
    EXPECT_TRUE(manager->GetQuadTrees().empty());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(QuadTreeTest, LoadWorldResetAndShutdownDeleteTheTrees) {
    // A tree belongs to the world whose name the root carries when it is made, so switching the
    // name between the two calls gives each tree a different world.
    root->SetWorldName(L"Park");
    manager->CreateQuadTree(L"Mine", 2, 100, 100, 0, 0, 0, nullptr);
    root->SetWorldName(L"Other");
    manager->CreateQuadTree(L"Theirs", 2, 100, 100, 0, 0, 0, nullptr);
    root->SetWorldName(L"Park");

    // Marks only the trees of the root's current world, so Mine goes with the next update and
    // Theirs stays.
    manager->LoadWorld(L"");
    EXPECT_NE(manager->FindQuadTree(L"Mine"), nullptr);  // until the next frame
    root->Update();
    EXPECT_EQ(manager->FindQuadTree(L"Mine"), nullptr);
    EXPECT_NE(manager->FindQuadTree(L"Theirs"), nullptr);

    // Takes the remaining tree although it belongs to another world, and does so without waiting
    // for a root update.
    manager->Reset(0);
    EXPECT_TRUE(manager->GetQuadTrees().empty());

    manager->CreateQuadTree(L"Last", 2, 100, 100, 0, 0, 0, nullptr);
    manager->LoadWorld(L"");  // queued on the root, carried out before the registry goes
    manager->Shutdown();
    // The new manager has to start with an empty registry, and the deletion queued before the
    // shut-down must have logged no error.
    manager = zeSPTManager::GetInstance();
    EXPECT_TRUE(manager->GetQuadTrees().empty());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(QuadTreeTest, ATreeGoneWhileArmedLeavesNothingToRun) {
    zeEventManager world;
    zeIQuadTree* tree = MakeTree(4, 10240, 10240, 0, 0, &world);
    ASSERT_NE(tree, nullptr);
    // Both events arm the tree, but the manager has not run yet: the deletion falls exactly
    // between the arming and the work.
    world.Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    world.Dispatch(ZE_EVENT_RENDER);
    manager->DeleteQuadTree(tree, 0);
    manager->Update(0);
    manager->Render(0);
    EXPECT_EQ(Counters().treesCulled, 0);
    // An entry left here would still lead to the deleted tree, and a later manager update or
    // render would call it.
    EXPECT_TRUE(manager->GetEventEntryList().empty());
}

// A tree made in the root's own list outlives the manager's reset, which clears the manager's
// hub, and its shut-down.
TEST_F(QuadTreeTest, ATreeOutsideTheRegistrySurvivesTheManagersResetAndShutdown) {
    zeEventManager world;
    SPT::zeDescQuadTree record;
    record.m_Name = L"Loose";
    record.m_Levels = 2;
    record.m_SizeX = record.m_SizeZ = 100;
    // Made by the root directly, so the manager has no entry for it and neither Reset nor Shutdown
    // deletes it.
    auto* tree = dynamic_cast<zeQuadTree*>(root->CreateProcess(L"zeQuadTree", &record, &world));
    ASSERT_NE(tree, nullptr);
    UseCamera([](const BoundingBox&) { return true; });

    manager->Reset(0);
    world.Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    manager->Update(0);
    // The reset has cleared the hub, so this count shows that a tree armed afterwards still
    // reaches the manager's update.
    EXPECT_EQ(Counters().treesCulled, 1);

    // The counters outlive the statistics manager that holds the page.
    Statistics::zeStatisticsManager::GetInstance()->Shutdown();
    world.Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    manager->Update(0);
    EXPECT_EQ(Counters().treesCulled, 2);

    manager->Shutdown();
    manager = nullptr;
    // The tree is still attached to the world and receives this update with no manager there to
    // arm itself with; it has to get through that without an error.
    world.Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    // The root owns this tree, so it is deleted through the root, while the world it is attached
    // to still exists.
    EXPECT_EQ(root->DeleteProcess(tree, 0), 1);
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
}  // namespace Zelta::testing
