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
#include "game/DescGame.h"
#include "game/Game.h"
#include "game/SceneObjectLifecycle.h"
#include "game/SceneRecordBuilders.h"
#include "game/SceneryBuilder.h"
#include "game/ShaderPresetTable.h"
#include "tests/engine/material/MaterialFixture.h"
#include "tests/game/EditorWorldFixture.h"
#include "tests/game/EditorSpies.h"
#include "tests/game/ServiceSpies.h"

namespace {

using Root = Zelta::testing::Root;

// Runs on the game that EditorWorldTest starts and adds a real zeSceneryBuilder, reached through
// an editor services spy in the service slot. The lifecycle functions under test thus do their
// real work.
class MeshLifecycleWorld : public gametest::EditorWorldTest {
protected:
    void SetUp() override {
        EditorWorldTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so without
        // this check the lines below would run with no started game.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_NE(Scene(), nullptr);
        builder = std::make_unique<zeSceneryBuilder>();
        editor.builderTools = builder.get();
        service = std::make_unique<spies::ScopedService<zeIEditorServices>>(&editor);
        // Drops the messages that starting the game produced, so the test's last check sees those
        // of its own refreshes.
        sink.Clear();
    }
    void TearDown() override {
        // The slot is emptied before the builder goes, so nothing can reach the dead builder
        // through the editor services. Both resets do nothing if SetUp returned early.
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

struct Counts {
    std::int32_t instances, lights, bodies, animations, objects;
    bool operator==(const Counts&) const = default;
};

// Fifty refreshes of a description whose three items each carry a light and a box body leave as
// many instances, lights, bodies and animations as one build made, and the items shown.
TEST_F(MeshLifecycleWorld, RepeatedRefreshesKeepTheEngineCounts) {
    Zelta::SceneRecord& scene = *Scene();
    const ShaderPresetTable presets;
    const std::int32_t sceneIndex = Zelta::g_SceneTable->current;
    // The new description goes to the end of the list, so its index is the count less one.
    ASSERT_EQ(AddMeshDescription(presets, sceneIndex, L"Lifecycle Box", 0, -1, -1, -1, L"Models\\BoxUnit.stm"), 0);
    const std::int32_t d = scene.GetMeshDescCount() - 1;
    Zelta::MeshDesc& desc = *scene.meshDescs[static_cast<std::size_t>(d)];
    ASSERT_EQ(AddPartLight(sceneIndex, d, 0), 0);
    desc.m_PartList[0]->m_Weight = 101.0f;  // a static box body
    for (int i = 0; i < 3; ++i) {
        // The index and the id both tie an item to the description. The positions are 0, 100 and
        // 200 along x.
        auto* item = new Zelta::SceneItem();
        item->m_MeshDescIndex = d;
        item->m_MeshDescId = desc.m_Id;
        item->m_Name = L"Lifecycle Box #" + std::to_wstring(i);
        item->m_Position = Zelta::Vec3(100.0f * static_cast<float>(i), 0, 0);
        scene.items.push_back(item);
    }
    ASSERT_EQ(builder->RecreateMeshDescriptionObjects(d), 0);
    ASSERT_NE(desc.m_Mesh, nullptr);

    auto* physics = dynamic_cast<Zelta::Physics::zePhysicsManager*>(Zelta::GetPhysicsManager());
    ASSERT_NE(physics, nullptr);
    // Reads the values afresh on each call. A missing mesh gives -1 instances, which cannot equal
    // the first build's count.
    auto counts = [&] {
        return Counts{desc.m_Mesh ? desc.m_Mesh->GetInstanceCount() : -1,
                      static_cast<std::int32_t>(Zelta::Light::GetLightManager()->GetPointList().size()),
                      static_cast<std::int32_t>(physics->GetBoxList()->size()),
                      Zelta::GetZelta()->GetAnimationCount(), static_cast<std::int32_t>(desc.m_InstanceObjects.size())};
    };
    // The baseline. Instances, lights and bodies are checked as minimums, as their lists are not
    // limited to these three items; the object list is the description's own, so it must be
    // exactly 3.
    const Counts first = counts();
    EXPECT_GE(first.instances, 3);
    EXPECT_EQ(first.objects, 3);
    EXPECT_GE(first.lights, 3);
    EXPECT_GE(first.bodies, 3);

    scene.SetCurrentMeshDesc(d);
    scene.selectedItem = 1;
    // Repeating makes a small leak plain: one light left behind per refresh would end as 50 too
    // many.
    for (int r = 0; r < 50; ++r) RefreshMeshDescription(d);
    EXPECT_EQ(counts(), first);
    EXPECT_EQ(scene.GetCurrentMeshDesc(), d);
    EXPECT_EQ(scene.selectedItem, 1);
    for (Zelta::SceneItem* item : scene.items)
        if (item->m_MeshDescIndex == d) {
            EXPECT_NE(item->m_Objects->m_Instance, nullptr);
        }
    EXPECT_TRUE(sink.Texts().empty());
}

}  // namespace
