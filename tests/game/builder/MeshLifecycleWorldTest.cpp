// Refreshing a mesh description on the started editor game: the scenery builder's release and
// rebuild of its items' engine objects, with the real managers and the off-screen device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Zelta.h"
#include "engine/core/Entity.h"
#include "engine/framework/EngineManagers.h"
#include "engine/framework/InputManager.h"
#include "engine/light/LightManager.h"
#include "engine/light/LightManagerPlatform.h"
#include "engine/physics/PhysicsManager.h"
#include "engine/project/InstanceObjects.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/MeshPart.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "engine/quadtree/QuadTree.h"
#include "engine/quadtree/SPTManager.h"
#include "game/core/DescGame.h"
#include "game/bridge/EditorGlobals.h"
#include "game/core/Game.h"
#include "game/builder/SceneObjectLifecycle.h"
#include "game/builder/SceneRecordBuilders.h"
#include "game/builder/SceneryBuilder.h"
#include "game/builder/ShaderPresetTable.h"
#include "tests/engine/material/MaterialFixture.h"
#include "tests/game/EditorWorldFixture.h"
#include "tests/game/ProbeFrame.h"
#include "tests/game/EditorSpies.h"
#include "tests/game/ServiceSpies.h"

namespace {

using Root = Zelta::testing::Root;

// Both tests add mesh descriptions and items to the current scene, build their engine objects
// through the scenery builder and then look at what the engine holds. The fixture publishes an
// editor service that points at the builder, so it has to be in place before a test refreshes or
// rebuilds anything. Descriptions are addressed by their index in the scene, which shifts when an
// earlier one is deleted; the second test depends on this. The first test compares engine-wide
// counts before and after many refreshes, then draws the instances to see that they are still
// usable.
class MeshLifecycleWorld : public gametest::EditorWorldTest {
protected:
    void SetUp() override {
        EditorWorldTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before the scene is touched.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_NE(Scene(), nullptr);
        builder = std::make_unique<zeSceneryBuilder>();
        editor.builderTools = builder.get();
        service = std::make_unique<spies::ScopedService<zeIEditorServices>>(&editor);
        // Drops what was reported during start-up, so a later check for an empty sink covers only
        // the test's own work.
        sink.Clear();
    }
    // Takes things down in reverse order: the service goes first because it leads to the builder,
    // and the game last. It also runs after a SetUp that stopped early, when both pointers are
    // still null and resetting them does nothing.
    void TearDown() override {
        service.reset();
        builder.reset();
        EditorWorldTest::TearDown();
    }
    Zelta::SceneRecord* Scene() const {
        return Zelta::g_SceneTable ? Zelta::g_SceneTable->scenes[Zelta::g_SceneTable->current] : nullptr;
    }

    std::unique_ptr<zeSceneryBuilder> builder;
    spies::EditorServicesSpy editor;
    std::unique_ptr<spies::ScopedService<zeIEditorServices>> service;
};

// The totals are compared as one value, so a single check catches a leak or a loss in any of them.
struct Counts {
    std::int32_t instances, lights, bodies, animations, objects, filed;
    bool operator==(const Counts&) const = default;
};

// The nodes filed in the scene's quad tree, over all its cells.
std::int32_t FiledNodes() {
    auto* tree = dynamic_cast<Zelta::SPT::zeQuadTree*>(Zelta::SPT::FindSceneQuadTree());
    // Without a quad tree the result is -1, which fails the check for at least three filed nodes
    // instead of passing as an empty tree.
    if (!tree) return -1;
    std::size_t count = 0;
    for (const Zelta::SPT::zeQuadCell& cell : tree->GetCells()) count += cell.objects.size();
    return static_cast<std::int32_t>(count);
}

// Fifty refreshes of a description whose three items each carry a light and a box body leave as
// many instances, lights, bodies and animations as one build made, and the items shown.
TEST_F(MeshLifecycleWorld, RepeatedRefreshesKeepTheEngineCounts) {
    Zelta::SceneRecord& scene = *Scene();
    const ShaderPresetTable presets;
    const std::int32_t sceneIndex = Zelta::g_SceneTable->current;
    ASSERT_EQ(AddMeshDescription(presets, sceneIndex, L"Lifecycle Box", 0, -1, -1, -1, L"Models\\BoxUnit.stm"), 0);
    // A new description is appended, so its index is the count less one.
    const std::int32_t d = scene.GetMeshDescCount() - 1;
    Zelta::MeshDesc& desc = *scene.meshDescs[static_cast<std::size_t>(d)];
    ASSERT_EQ(AddPartLight(sceneIndex, d, 0), 0);
    desc.m_PartList[0]->m_Weight = 101.0f;  // a static box body
    for (int i = 0; i < 3; ++i) {
        auto* item = new Zelta::SceneItem();
        // An item refers to its description by index and by id, and both are set here.
        item->m_MeshDescIndex = d;
        item->m_MeshDescId = desc.m_Id;
        item->m_Name = L"Lifecycle Box #" + std::to_wstring(i);
        item->m_Position = Zelta::Vec3(100.0f * static_cast<float>(i), 0, 0);
        item->m_Scale = Zelta::Vec3(1, 1, 1);
        scene.items.push_back(item);
    }
    ASSERT_EQ(builder->RecreateMeshDescriptionObjects(d), 0);
    ASSERT_NE(desc.m_Mesh, nullptr);

    auto* physics = dynamic_cast<Zelta::Physics::zePhysicsManager*>(Zelta::GetPhysicsManager());
    ASSERT_NE(physics, nullptr);
    // Reads the mesh pointer afresh on each call, since a refresh may leave the description with
    // another mesh. A missing mesh counts as -1, which can't equal the first count.
    auto counts = [&] {
        return Counts{desc.m_Mesh ? desc.m_Mesh->GetInstanceCount() : -1,
                      static_cast<std::int32_t>(Zelta::Light::GetLightManager()->GetPointList().size()),
                      static_cast<std::int32_t>(physics->GetBoxList()->size()),
                      Zelta::GetZelta()->GetAnimationCount(), static_cast<std::int32_t>(desc.m_InstanceObjects.size()),
                      FiledNodes()};
    };
    const Counts first = counts();
    // Lights, bodies and filed nodes are counted over the whole world, which may hold others, so
    // three is only a lower bound. The object list belongs to this description and must be exactly
    // three.
    EXPECT_GE(first.instances, 3);
    EXPECT_EQ(first.objects, 3);
    EXPECT_GE(first.lights, 3);
    EXPECT_GE(first.bodies, 3);
    EXPECT_GE(first.filed, 3) << "the items are in the quad tree";

    // A current description and a selected item are set so that the checks after the loop can tell
    // whether a refresh disturbs the selection.
    scene.SetCurrentMeshDesc(d);
    scene.selectedItem = 1;
    // Repeating makes small leaks add up: one light left behind per item would give 150 extra
    // after fifty rounds.
    for (int r = 0; r < 50; ++r) RefreshMeshDescription(d);
    EXPECT_EQ(counts(), first);
    EXPECT_EQ(scene.GetCurrentMeshDesc(), d);
    EXPECT_EQ(scene.selectedItem, 1);
    std::vector<Zelta::zeIInstance*> built;
    for (Zelta::SceneItem* item : scene.items)
        if (item->m_MeshDescIndex == d) {
            EXPECT_NE(item->m_Objects->m_Instance, nullptr);
            built.push_back(item->m_Objects->m_Instance);
        }
    EXPECT_TRUE(sink.Texts().empty());

    // The rebuilt items still draw: the first box fills the middle of the frame; where none was
    // placed the frame stays black.
    Zelta::Mat4 view, projection;
    probe::LookAt({0, 1.5f, -3}, {0, 0, 0}, {0, 1, 0}, 1.0f, view, projection);
    std::vector<std::uint32_t> pixels = probe::DrawInstances(device, built);
    // Guards the indexing of the middle pixel below.
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kSize * kSize));
    // The mask drops the top byte and keeps the 24 bits of colour, so an opaque black pixel still
    // counts as black.
    EXPECT_NE(pixels[kSize / 2 * kSize + kSize / 2] & 0xFFFFFFu, 0u) << "the first box";
    // The same downward view, moved 600 back. The line of sight falls 1.5 over 3 units, so at z =
    // 0, where the boxes stand, it is at y = -300 and passes far below them.
    probe::LookAt({0, 1.5f, -603}, {0, 0, -600}, {0, 1, 0}, 1.0f, view, projection);
    pixels = probe::DrawInstances(device, built);
    EXPECT_EQ(pixels[kSize / 2 * kSize + kSize / 2] & 0xFFFFFFu, 0u) << "empty ground";
}

// A description queued for deletion goes before the next rebuild of another description, whose
// objects are then built at its new index; the rebuild marks the mesh objects changed for the
// editor's idle work.
TEST_F(MeshLifecycleWorld, PendingDeletesGoBeforeARebuild) {
    Zelta::SceneRecord& scene = *Scene();
    const ShaderPresetTable presets;
    const std::int32_t sceneIndex = Zelta::g_SceneTable->current;
    ASSERT_EQ(AddMeshDescription(presets, sceneIndex, L"Doomed Box", 0, -1, -1, -1, L"Models\\BoxUnit.stm"), 0);
    Zelta::MeshDesc* doomed = scene.meshDescs.back();
    ASSERT_EQ(AddMeshDescription(presets, sceneIndex, L"Kept Box", 0, -1, -1, -1, L"Models\\BoxUnit.stm"), 0);
    Zelta::MeshDesc* kept = scene.meshDescs.back();
    // With n descriptions beforehand, the doomed one sits at n and the kept one at n + 1. Deleting
    // the first moves the kept one down to n.
    const std::int32_t keptBefore = scene.GetMeshDescCount() - 1;
    auto* item = new Zelta::SceneItem();
    item->m_MeshDescIndex = keptBefore;
    item->m_MeshDescId = kept->m_Id;
    item->m_Name = L"Kept Box #0";
    scene.items.push_back(item);
    // Builds the doomed description first, so the later delete meets one that has already been
    // through a build.
    ASSERT_EQ(builder->RecreateMeshDescriptionObjects(keptBefore - 1), 0);
    const std::size_t descs = scene.meshDescs.size();

    // Cleared so that the 1 expected below can only come from the rebuild.
    g_MeshObjectsChanged = 0;
    g_PendingMeshDeletes = {doomed, doomed};
    // The index passed is the one from before the delete. The queue is emptied first, so the
    // builder has to follow the description to its new place, or it would build at an index past
    // the end.
    ASSERT_EQ(builder->RecreateMeshDescriptionObjects(keptBefore), 0);
    EXPECT_TRUE(g_PendingMeshDeletes.empty());
    EXPECT_EQ(scene.meshDescs.size(), descs - 1) << "deleted once, though queued twice";
    // The same record must now be one place lower; comparing pointers shows that it was moved and
    // not made anew.
    ASSERT_EQ(scene.meshDescs[static_cast<std::size_t>(keptBefore - 1)], kept);
    EXPECT_NE(kept->m_Mesh, nullptr);
    // The item's stored index has to follow the shift, otherwise it would point past the last
    // description.
    EXPECT_EQ(scene.items.back()->m_MeshDescIndex, keptBefore - 1);
    EXPECT_NE(scene.items.back()->m_Objects->m_Instance, nullptr);
    EXPECT_EQ(g_MeshObjectsChanged, 1);
    // The flag is global, so it is put back for the tests that run afterwards.
    g_MeshObjectsChanged = 0;
}

}  // namespace
