// The mesh pane's "General" and "Instances" pages on the started editor game: their edits reach
// the engine objects, with the real managers and the off-screen device.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Instance.h"
#include "engine/core/MathHelpers.h"
#include "engine/proceduralgardens/TreeDesc.h"
#include "engine/project/InstanceObjects.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "game/builder/MeshInstancesPage.h"
#include "game/builder/MeshSourcePage.h"
#include "game/builder/SceneObjectLifecycle.h"
#include "game/builder/SceneRecordBuilders.h"
#include "game/builder/SceneryBuilder.h"
#include "game/builder/ShaderPresetTable.h"
#include "game/placement/Veg.h"
#include "tests/game/EditorSpies.h"
#include "tests/game/EditorWorldFixture.h"
#include "tests/game/ServiceSpies.h"

namespace {

using Zelta::Vec3;

class MeshPagesWorld : public gametest::EditorWorldTest {
protected:
    void SetUp() override {
        EditorWorldTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_NE(Scene(), nullptr);
        builder = std::make_unique<zeSceneryBuilder>();
        editor.builderTools = builder.get();
        service = std::make_unique<spies::ScopedService<zeIEditorServices>>(&editor);
        sink.Clear();
    }
    void TearDown() override {
        service.reset();
        builder.reset();
        EditorWorldTest::TearDown();
    }
    Zelta::SceneRecord* Scene() const {
        return Zelta::g_SceneTable ? Zelta::g_SceneTable->scenes[Zelta::g_SceneTable->current] : nullptr;
    }
    // A box description with `count` items built, selected.
    std::int32_t Boxes(const wchar_t* name, int count) {
        Zelta::SceneRecord& scene = *Scene();
        const ShaderPresetTable presets;
        EXPECT_EQ(AddMeshDescription(presets, Zelta::g_SceneTable->current, name, 0, -1, -1, -1, L"Models\\BoxUnit.stm"), 0);
        const std::int32_t d = scene.GetMeshDescCount() - 1;
        for (int i = 0; i < count; ++i) {
            auto* item = new Zelta::SceneItem();
            item->m_MeshDescIndex = d;
            item->m_MeshDescId = scene.meshDescs[static_cast<std::size_t>(d)]->m_Id;
            item->m_Name = std::wstring(name) + L" #" + std::to_wstring(i);
            item->m_Position = Vec3(50.0f * static_cast<float>(i), 0, 0);
            item->m_Scale = Vec3(1, 1, 1);
            item->m_Kind = kTraitNone;
            scene.items.push_back(item);
        }
        EXPECT_EQ(builder->RecreateMeshDescriptionObjects(d), 0);
        scene.SetCurrentMeshDesc(d);
        return d;
    }
    Zelta::zeIInstance* InstanceOf(std::int32_t item) const {
        return Scene()->items[static_cast<std::size_t>(item)]->m_Objects->m_Instance;
    }

    std::unique_ptr<zeSceneryBuilder> builder;
    spies::EditorServicesSpy editor;
    std::unique_ptr<spies::ScopedService<zeIEditorServices>> service;
};

void ExpectNear(const Vec3& a, const Vec3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-5) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5) << what;
}

// The started park names the winds of its world after the six fixed entries, and a catalogue tree
// brings its tree definition into the vegetation list: "Spline Mesh" and "Leaf Cluster" are
// offered, and the trunk's vegetation entry is its tree. The park has no AI process: no AI list.
TEST_F(MeshPagesWorld, TheParkNamesItsWindsAndACatalogueTreesVegetation) {
    Zelta::SceneRecord& scene = *Scene();
    const std::vector<std::wstring> winds = WindEntries(scene);
    ASSERT_EQ(winds.size(), 9u);
    EXPECT_EQ(std::vector<std::wstring>(winds.begin() + 6, winds.end()),
              (std::vector<std::wstring>{L"Wind Grass", L"Wind Tree Turbulence", L"Wind Tree Bend"}));
    EXPECT_TRUE(scene.aiProcessNames.empty());
    EXPECT_FALSE(SourcePageEnables(Zelta::MeshDesc::kStaticMesh, 0, 0, 0, !scene.aiProcessNames.empty()).aiList);

    std::intptr_t oak = -1;
    const auto& vegs = inspect->VegList();
    for (std::size_t i = 0; i < vegs.size(); ++i)
        if (vegs[i] && vegs[i]->m_Name == L"Oak") oak = static_cast<std::intptr_t>(i);
    ASSERT_GE(oak, 0) << "the sample vegetation catalogue";
    const std::int32_t trunk = scene.GetMeshDescCount();
    // Loaded only: its descriptions and tree definition come, nothing waits at the cursor.
    ASSERT_EQ(game->PlaceVegetation(-1 - oak), 1);
    ASSERT_GT(scene.GetMeshDescCount(), trunk);
    ASSERT_FALSE(scene.treeDefinitions.empty());
    ASSERT_EQ(scene.vegetationNames.size(), scene.treeDefinitions.size());
    for (std::size_t t = 0; t < scene.treeDefinitions.size(); ++t)
        EXPECT_EQ(scene.vegetationNames[t], scene.treeDefinitions[t]->m_Name);
    const std::vector<std::wstring> kinds = SourceKindEntries(scene);
    ASSERT_EQ(kinds.size(), 5u);
    EXPECT_EQ(kinds[3], L"Spline Mesh");
    EXPECT_EQ(kinds[4], L"Leaf Cluster");
    const Zelta::MeshDesc& desc = *scene.meshDescs[static_cast<std::size_t>(trunk)];
    ASSERT_GE(desc.m_TreeDefinition, 0);
    EXPECT_EQ(scene.vegetationNames[static_cast<std::size_t>(desc.m_TreeDefinition)],
              scene.treeDefinitions[static_cast<std::size_t>(desc.m_TreeDefinition)]->m_Name);
    EXPECT_TRUE(SourcePageEnables(desc.m_Kind, desc.m_WindEnabled, 0, 0, false).vegetation);
}

// Toggling the grid releases the items' objects before the rebuild and builds each once after it:
// the engine holds as many instances as a plain rebuild makes, and every item shows.
TEST_F(MeshPagesWorld, AGridToggleBuildsEachItemOnce) {
    const std::int32_t d = Boxes(L"Grid Box", 2);
    Zelta::MeshDesc& desc = *Scene()->meshDescs[static_cast<std::size_t>(d)];
    RefreshMeshDescription(d);
    ASSERT_NE(desc.m_Mesh, nullptr);
    const int plain = desc.m_Mesh->GetInstanceCount();
    SourceChecks checks;
    checks.castShadows = true;
    checks.grid = true;
    ASSERT_TRUE(SetSourceChecks(checks));
    EXPECT_EQ(desc.m_Copies, 2704);
    ASSERT_NE(desc.m_Mesh, nullptr);
    EXPECT_EQ(desc.m_Mesh->GetInstanceCount(), plain);
    EXPECT_EQ(desc.m_InstanceObjects.size(), 2u);
    checks.grid = false;
    ASSERT_TRUE(SetSourceChecks(checks));
    EXPECT_EQ(desc.m_Mesh->GetInstanceCount(), plain);
    for (Zelta::SceneItem* item : Scene()->items) {
        if (item->m_MeshDescIndex == d) {
            EXPECT_NE(item->m_Objects->m_Instance, nullptr);
        }
    }
    EXPECT_TRUE(sink.Texts().empty());
}

// A typed transform reaches the item's child instances and the instance, with their initial
// values; over a table of angles the edited instance, its reset and the item rebuilt from its
// record turn the same way (direction and up within 1e-5).
TEST_F(MeshPagesWorld, TransformEditsReachChildrenResetsAndRebuilds) {
    const std::int32_t d = Boxes(L"Moved Box", 2);
    Zelta::SceneRecord& scene = *Scene();
    const std::int32_t first = scene.GetItemCount() - 2, second = first + 1;
    scene.selectedItem = first;
    Zelta::zeIInstance* parent = InstanceOf(first);
    Zelta::zeIInstance* child = InstanceOf(second);
    ASSERT_NE(parent, nullptr);
    ASSERT_NE(child, nullptr);
    parent->AddChildInstance(child);
    child->SetParent(parent);
    ASSERT_TRUE(SetInstanceTransform({L"120", L"7.5", L"-40", L"200", L"100", L"50", L"30", L"0", L"0"}));
    for (Zelta::zeIInstance* instance : {parent, child}) {
        ExpectNear(instance->GetPosition(), Vec3(120, 7.5f, -40), "position");
        ExpectNear(*instance->GetInitialPosition(), Vec3(120, 7.5f, -40), "initial position");
        ExpectNear(*instance->GetScale(), Vec3(2, 1, 0.5f), "scale");
        ExpectNear(*instance->GetInitialScale(), Vec3(2, 1, 0.5f), "initial scale");
    }
    parent->RemoveChildInstance(child);
    child->SetParent(nullptr);

    const std::array<Vec3, 7> angles{Vec3(0, 0, 0),    Vec3(30, 0, 0),    Vec3(0, 45, 0),      Vec3(0, 0, 60),
                                     Vec3(10, 20, 30), Vec3(200, 300, 100), Vec3(359.9f, 1, 359)};
    for (const Vec3& a : angles) {
        SCOPED_TRACE(testing::Message() << a.x << " " << a.y << " " << a.z);
        const auto text = [](float v) { return std::to_wstring(v); };
        scene.SetCurrentMeshDesc(d);
        scene.selectedItem = first;
        ASSERT_TRUE(SetInstanceTransform({L"0", L"0", L"0", L"100", L"100", L"100", text(a.x), text(a.y), text(a.z)}));
        const Zelta::SceneItem& item = *scene.items[static_cast<std::size_t>(first)];
        Vec3 direction, up;
        Zelta::AnglesToDirection(item.m_Rotation, direction, up);
        Zelta::zeIInstance* instance = InstanceOf(first);
        ExpectNear(*instance->GetDirection(), direction, "edited direction");
        ExpectNear(*instance->GetUp(), up, "edited up");
        instance->Reset(0);
        ExpectNear(*instance->GetDirection(), direction, "reset direction");
        ExpectNear(*instance->GetUp(), up, "reset up");
        RefreshMeshDescription(d);
        instance = InstanceOf(first);
        ASSERT_NE(instance, nullptr);
        ExpectNear(*instance->GetDirection(), direction, "rebuilt direction");
        ExpectNear(*instance->GetUp(), up, "rebuilt up");
    }
    EXPECT_TRUE(sink.Texts().empty());
}

}  // namespace
