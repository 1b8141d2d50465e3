// Choosing a joint's target part along the cursor ray, on the engine root's pick calls with
// instances that answer the pick query at a set distance.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EventBits.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/core/Zelta.h"
#include "engine/project/InstanceObjects.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/MeshPart.h"
#include "engine/project/PhysicsJoint.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "game/bridge/EditorGlobals.h"
#include "game/builder/PartPicking.h"
#include "game/builder/SceneRecordBuilders.h"
#include "game/editing/ViewEditingMath.h"
#include "tests/engine/core/EngineFixture.h"
#include "tests/game/EditorSpies.h"
#include "tests/game/ServiceSpies.h"

namespace {

using Zelta::Vec3;

// Answers the pick query of its instance with a hit `distance` along the root's ray on `part`,
// keeping a nearer hit already written.
class PartAnswer : public Zelta::zeProcess {
public:
    PartAnswer(Zelta::zeIInstance* instance, float distance, std::int32_t part)
        : distance(distance), part(part) {
        instance->GetEventManager()->RegisterEvent(Zelta::ZE_EVENT_PICK,
                                                   Zelta::zeDelegate::Make<&PartAnswer::OnPick>(this), this, 0,
                                                   Zelta::kUnlimitedLifetime, 0.0f, -1, true);
        instance->GetEventManager()->Dispatch(Zelta::ZE_EVENT_HOUSEKEEPING);
    }
    void OnPick(std::uint32_t) {
        Zelta::IZelta* root = Zelta::GetZelta();
        const Zelta::zePickRay& ray = *root->GetPickRay();
        Vec3 direction = ray.end - ray.start;
        Zelta::Vec3Normalize(direction, direction);
        const Zelta::zePickResult& current = *root->GetPickResult();
        if (current.hit == 1 && current.distance <= distance) return;
        Zelta::zePickResult hit;
        hit.hit = 1;
        hit.position = ray.start + direction * distance;
        hit.distance = distance;
        hit.part = part;
        root->SetPickResult(hit);
    }
    float distance;
    std::int32_t part;
};

class PartPicking : public Zelta::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Zelta::testing::Root::GetInstance()->Initialise();
        table.scenes[0] = &scene;
        table.count = 1;
        table.current = 0;
        Zelta::g_SceneTable = &table;
        editor.builderTools = &builder;
        g_pHoverPart = nullptr;
        g_JointTargetParts.clear();
        // The joint's own item stands off the ray.
        Owner();
    }
    void TearDown() override {
        Zelta::g_SceneTable = nullptr;
        g_pHoverPart = nullptr;
        g_JointTargetParts.clear();
        answers.clear();
        for (Zelta::SceneItem* item : scene.items) {
            item->m_Objects->m_Instance = nullptr;
            delete item;
        }
        scene.items.clear();
        for (Zelta::MeshDesc* desc : scene.meshDescs) FreeMeshDesc(desc);
        scene.meshDescs.clear();
        instances.clear();
        EngineTest::TearDown();
    }
    Zelta::MeshDesc& NewDesc(const wchar_t* name) {
        auto* desc = new Zelta::MeshDesc();
        desc->m_Name = name;
        for (int p = 0; p < 3; ++p) desc->AddPart();
        scene.meshDescs.push_back(desc);
        return *desc;
    }
    // An instance with three elements whose box spans the centre ray `distance` ahead; it answers
    // the pick on `part`.
    Zelta::zeInstance* Instance(float distance, std::int32_t part) {
        instances.push_back(std::make_unique<Zelta::zeInstance>(L"Box", Vec3(1, 1, 1), Vec3(0, 0, 0), 1,
                                                                 Vec3(0, 0, distance)));
        Zelta::zeInstance* instance = instances.back().get();
        Zelta::zeIGroup* group = instance->CreateGroup(L"Parts");
        for (int e = 0; e < 3; ++e)
            group->CreateElement(L"Part", Vec3(0, 0, 0), Vec3(0, 0, 0), Zelta::BoundingBox{}, Vec3(0, 0, 0),
                                 Vec3(1, 1, 1), Vec3(0, 0, 0));
        *instance->GetBoundingBox() = Zelta::BoundingBox{{-5, -5, distance - 5}, {5, 5, distance + 5}};
        if (distance > 0) answers.push_back(std::make_unique<PartAnswer>(instance, distance, part));
        return instance;
    }
    Zelta::SceneItem* Item(std::int32_t desc, Zelta::zeIInstance* instance) {
        auto* item = new Zelta::SceneItem();
        item->m_MeshDescIndex = desc;
        item->m_Objects->m_Instance = instance;
        scene.items.push_back(item);
        return item;
    }
    // Item 0 of description 0 with one joint on its part 0, selected; its box is behind the eye.
    void Owner() {
        Zelta::MeshDesc& desc = NewDesc(L"Swing");
        desc.m_SelectedPart = 0;
        desc.m_PartList[0]->m_JointList.push_back(std::make_unique<Zelta::PhysicsJoint>());
        desc.m_PartList[0]->m_SelectedJoint = 0;
        Item(0, Instance(-1000.0f, 0));
        scene.SetCurrentMeshDesc(0);
        scene.selectedItem = 0;
    }
    Zelta::PhysicsJoint& Joint() { return *scene.meshDescs[0]->m_PartList[0]->m_JointList[0]; }
    Zelta::zeIElement* ElementOf(std::size_t item, int part) {
        return scene.items[item]->m_Objects->m_Instance->GetGroup(0)->GetElement(part);
    }
    std::int32_t Pass(bool pressed, bool overView = true) {
        return UpdatePartPickingWith(ray, pressed, overView, picking);
    }

    Zelta::SceneTable table;
    Zelta::SceneRecord scene;
    std::vector<std::string> calls;
    spies::BuilderToolsSpy builder{&calls};
    spies::EditorServicesSpy editor;
    spies::ScopedService<zeIEditorServices> editorService{&editor};
    std::vector<std::unique_ptr<Zelta::zeInstance>> instances;
    std::vector<std::unique_ptr<PartAnswer>> answers;
    zeView::zeCursorRay ray = zeView::CursorRay(Vec3(0, 0, 0), Vec3(0, 0, 1), Vec3(0, 1, 0), 1.0f, 0.5f, 0.5f);
    std::uint8_t picking = 1;
};

// The centre of the view looks 10000 units straight ahead; the right edge adds the half width.
TEST_F(PartPicking, RayReachesTenThousandUnitsThroughTheCursor) {
    const Vec3 eye(1, 2, 3);
    const struct {
        float x, y;
        Vec3 end;
    } cases[] = {
        {0.5f, 0.5f, Vec3(1, 2, 10003)},
        {1.0f, 0.5f, Vec3(1 + 10000.0f * std::tan(3.14159265f / 6.0f) * 1.5f, 2, 10003)},
        {0.5f, 0.0f, Vec3(1, 2 + 10000.0f * std::tan(3.14159265f / 6.0f), 10003)},
    };
    for (const auto& c : cases) {
        const zeView::zeCursorRay r = zeView::CursorRay(eye, Vec3(0, 0, 1), Vec3(0, 1, 0), 1.5f, c.x, c.y);
        EXPECT_EQ(r.origin, eye);
        EXPECT_NEAR(r.end.x, c.end.x, 0.5f);
        EXPECT_NEAR(r.end.y, c.end.y, 0.5f);
        EXPECT_NEAR(r.end.z, c.end.z, 0.5f);
    }
}

// Two boxes in line: the nearer is outlined (listed second, so order does not decide); a hidden
// description lets the ray through; a held button or a press outside the view binds nothing; a
// new press over the view binds and ends the picking with a rebuild.
TEST_F(PartPicking, NearerVisiblePartIsOutlinedAndANewPressBindsIt) {
    NewDesc(L"Far");
    NewDesc(L"Near");
    Item(1, Instance(300.0f, 1));
    Item(2, Instance(100.0f, 2));

    EXPECT_EQ(Pass(false), 0);
    EXPECT_EQ(g_pHoverPart, ElementOf(2, 2));
    EXPECT_EQ(picking, 1);

    scene.meshDescs[2]->m_Hidden = 1;
    Pass(false);
    EXPECT_EQ(g_pHoverPart, ElementOf(1, 1));
    scene.meshDescs[2]->m_Hidden = 0;

    EXPECT_EQ(Pass(true, false), 0);
    EXPECT_EQ(Joint().m_TargetItem, -1);
    EXPECT_TRUE(calls.empty());

    EXPECT_EQ(Pass(true), 1);
    EXPECT_EQ(Joint().m_TargetDescription, 2);
    EXPECT_EQ(Joint().m_TargetPart, 2);
    EXPECT_EQ(Joint().m_TargetItem, 2);
    EXPECT_EQ(picking, 0);
    EXPECT_EQ(g_pHoverPart, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"release objects 0", "recreate 0"}));

    // Picking again: the bound part is listed as a target and not offered; another part of the
    // same item is.
    picking = 1;
    Pass(false);
    EXPECT_EQ(g_JointTargetParts, (std::vector<Zelta::zeIElement*>{ElementOf(2, 2)}));
    EXPECT_EQ(g_pHoverPart, ElementOf(1, 1));
    answers[answers.size() - 1]->part = 0;
    Pass(false);
    EXPECT_EQ(g_pHoverPart, ElementOf(2, 0));
}

// A child instance's description is the first whose mesh made it; a child of no description is
// no candidate.
TEST_F(PartPicking, ChildInstanceTakesTheFirstDescriptionOfItsMesh) {
    int meshA = 0, meshB = 0;
    auto* mesh = reinterpret_cast<Zelta::zeIEntity*>(&meshA);
    NewDesc(L"Parent");
    NewDesc(L"Child").m_Mesh = mesh;
    NewDesc(L"Same mesh").m_Mesh = mesh;
    Zelta::zeInstance* parent = Instance(-500.0f, 0);
    Zelta::zeInstance* child = Instance(150.0f, 1);
    parent->AddChildInstance(child);
    Item(1, parent);

    child->SetOwnerEntity(reinterpret_cast<Zelta::zeIEntity*>(&meshB));
    Pass(false);
    EXPECT_EQ(g_pHoverPart, nullptr);

    child->SetOwnerEntity(mesh);
    EXPECT_EQ(Pass(true), 1);
    EXPECT_EQ(Joint().m_TargetDescription, 2);
    EXPECT_EQ(Joint().m_TargetPart, 1);
    EXPECT_EQ(Joint().m_TargetItem, 1);
    parent->RemoveChildInstance(child);
}

// Targets outside the lists are skipped, never followed; without a current joint nothing changes.
TEST_F(PartPicking, BadTargetsAndMissingJointsAreSkipped) {
    NewDesc(L"Far");
    Item(1, Instance(300.0f, 1));
    auto& joints = scene.meshDescs[0]->m_PartList[0]->m_JointList;
    for (const auto& [desc, part, item] : std::vector<std::array<std::int32_t, 3>>{{1, 7, 1}, {1, 0, 9}, {1, 0, -5}}) {
        joints.push_back(std::make_unique<Zelta::PhysicsJoint>());
        joints.back()->m_TargetDescription = desc;
        joints.back()->m_TargetPart = part;
        joints.back()->m_TargetItem = item;
    }
    Pass(false);
    EXPECT_TRUE(g_JointTargetParts.empty());
    EXPECT_EQ(g_pHoverPart, ElementOf(1, 1));

    auto* marker = reinterpret_cast<Zelta::zeIElement*>(&picking);
    g_pHoverPart = marker;
    scene.meshDescs[0]->m_PartList[0]->m_SelectedJoint = 12;
    EXPECT_EQ(Pass(true), 0);
    EXPECT_EQ(g_pHoverPart, marker);
    scene.meshDescs[0]->m_PartList[0]->m_SelectedJoint = 0;
    scene.selectedItem = -1;
    EXPECT_EQ(Pass(true), 0);
    EXPECT_EQ(g_pHoverPart, marker);
    g_pHoverPart = nullptr;
}

}  // namespace
