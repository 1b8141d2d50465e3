/*
 * Drives static meshes from creation to the recorded draw calls, without a real graphics device. A
 * render event sent to an instance puts it into its mesh's draw queue, UpdateLOD picks levels and
 * draws what is queued, and OnRenderPass or the manager's Render also empties the queue; most
 * tests follow that path and compare the queue, the counters or the device's record. Pass flags
 * live on the shared engine root, so tests that raise one lower it again. Other tests cover
 * picking, quad tree placement, pass options, material changes, point lights and the slot table.
 */
#include <algorithm>
#include <fstream>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Element.h"
#include "engine/core/EventEntry.h"
#include "engine/core/EventBits.h"
#include "engine/core/Group.h"
#include "engine/core/MaterialDescription.h"
#include "engine/core/ShaderRegisters.h"
#include "engine/light/LightManagerPlatform.h"
#include "engine/light/LightMap.h"
#include "engine/material/Material.h"
#include "engine/mesh/MeshLODDescription.h"
#include "engine/mesh/InstanceSlots.h"
#include "engine/mesh/MeshPartDescription.h"
#include "engine/mesh/static/StaticMeshPlatform.h"
#include "engine/quadtree/QuadTree.h"
#include "engine/quadtree/SPTManager.h"
#include "sys/gfx/ImageIO.h"
#include "tests/engine/mesh/PassOptionCases.h"
#include "tests/engine/mesh/StaticMeshFixture.h"

namespace Zelta::Mesh::testing {
namespace {

// Adds to the base fixture both managers, a material "Wood" and the file "Models\Square.stm",
// which the tests use for nearly every level.
class StaticMeshEntityTest : public StaticMeshTest {
protected:
    void SetUp() override {
        StaticMeshTest::SetUp();
        // Materials come first: a part whose material cannot be found gets no mesh group, so
        // "Wood" has to exist before a test calls Make.
        GetMaterialManager()->Init();
        manager = GetMeshManager();
        manager->Init();
        ASSERT_NE(GetMaterialManager()->CreateMaterial(L"Wood", zeMaterialDescription{}, 0, 0, 0, nullptr), nullptr);
        // A unit square facing up, centred on the origin.
        zeStaticMeshFile square;
        // Corners at -1 and 1 make the half-width 1, so an instance's box reaches its scale to
        // either side of its position.
        for (const Vec3& p : {Vec3{-1, 0, -1}, Vec3{-1, 0, 1}, Vec3{1, 0, 1}, Vec3{1, 0, -1}}) {
            zeMeshVertex v;
            v.position = p;
            square.vertices.push_back(v);
        }
        // For the first triangle the edges (0, 0, 2) and (2, 0, 2) have the cross product (0, 4,
        // 0), which is how the winding faces up.
        square.indices = {0, 1, 2, 0, 2, 3};
        WriteStm(L"Models\\Square.stm", square);
        // Drops what the set-up logged, so that tests comparing the whole error list see their own
        // messages.
        sink.Clear();
    }
    void TearDown() override {
        // The light manager exists in tests that asked for it; it is shut down before the meshes
        // and materials, which the base class handles.
        if (auto* lights = Light::zeLightManager::PeekInstance()) lights->Shutdown();
        // The descriptions are freed while meshes may still exist, so nothing in the mesh
        // manager's shutdown may read them.
        parts.clear();
        StaticMeshTest::TearDown();
    }

    // Builds a mesh of one part. Each pair in levels is the distance from which a level applies
    // and the file it loads, nearest first. The result is null if the manager returns nothing or
    // another kind of mesh, so tests that go on to use it should check it.
    zeStaticMesh* Make(const std::wstring& name, std::vector<std::pair<float, std::wstring>> levels,
                       const std::wstring& material = L"Wood", MeshDesc* desc = nullptr) {
        auto part = std::make_unique<zeMeshPartDescription>();
        for (auto& [distance, file] : levels) part->m_Levels.emplace_back(distance, std::vector<std::wstring>{file});
        part->m_Material = material;
        // The pointer is passed on as it is, and desc remains the caller's object.
        part->m_UserData = desc;
        // Moving the unique_ptr on the next line changes the owner and not the object's address,
        // so this raw pointer stays good for the call after it.
        std::vector<zeMeshPartDescription*> list{part.get()};
        parts.push_back(std::move(part));
        return dynamic_cast<zeStaticMesh*>(manager->CreateStaticMeshParts(name, list, 0, nullptr));
    }
    // Copies the calls out, so that a later clear of the device's record leaves the result alone.
    std::vector<sys::gfx::DrawCall> Draws() const {
        std::vector<sys::gfx::DrawCall> out;
        for (const auto& d : device->draws) out.push_back(d.call);
        return out;
    }

    zeIMeshManager* manager = nullptr;
    // Owns the descriptions handed to the manager until TearDown, so they stay valid throughout
    // the test body.
    std::vector<std::unique_ptr<zeMeshPartDescription>> parts;
};

TEST_F(StaticMeshEntityTest, ConstructionNamesTheLevelDataAndInstancesNameTheirGroupsAndElements) {
    zeStaticMesh* mesh = Make(L"Bench", {{0.0f, L"Models\\Square.stm"}, {50.0f, L"Models\\Square.stm"}});
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetMeshGroupCount(), 1);
    // The data of a level is named after the mesh, the level's index and " MD": level 1 of "Bench"
    // is "Bench1 MD". Two levels loading the same file still get data of their own.
    EXPECT_NE(manager->FindStaticMeshData(L"Bench0 MD"), nullptr);
    EXPECT_NE(manager->FindStaticMeshData(L"Bench1 MD"), nullptr);
    EXPECT_EQ(manager->FindStaticMeshData(L"Bench1 MD")->GetSwitchDistance(), 50.0f);

    zeIInstance* a = mesh->CreateInstance(L"A", {10, 0, 0}, {1, 1, 1}, {0, 0, 0}, 3);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->GetGroupCount(), 1);
    zeIGroup* group = a->GetGroup(0);
    EXPECT_EQ(group->GetName(), L"A Group 0");
    ASSERT_EQ(group->GetElementCount(), 3);
    EXPECT_EQ(group->GetElement(2)->GetName(), L"A Group 0 Element 2");
    EXPECT_EQ(mesh->FindInstance(L"A"), a);
    auto* statistics = zeMeshManager::GetInstance()->GetStatistics();
    EXPECT_EQ(statistics->m_StaticMeshes.instancesTotal, 1);

    // Deleting an instance the mesh does not own also returns 1. The logged error and the
    // unchanged count are what tell the two outcomes apart.
    zeInstance stranger(L"S", {1, 1, 1}, {0, 0, 0}, 1, {0, 0, 0});
    EXPECT_EQ(mesh->DeleteInstance(&stranger), 1);
    ASSERT_EQ(Errors(), std::vector<std::wstring>{L"Unable to find instance to delete"});
    EXPECT_EQ(mesh->GetInstanceCount(), 1);
    EXPECT_EQ(mesh->DeleteInstance(a), 1);
    EXPECT_EQ(statistics->m_StaticMeshes.instancesTotal, 0);
}

// Rides pair the instances of several meshes by index: a deletion anywhere leaves the others in
// the order they were made.
TEST_F(StaticMeshEntityTest, DeletingInstancesInAnyOrderKeepsTheRestInTheOrderMade) {
    zeStaticMesh* mesh = Make(L"Bench", {{0.0f, L"Models\\Square.stm"}});
    ASSERT_NE(mesh, nullptr);
    auto* statistics = zeMeshManager::GetInstance()->GetStatistics();
    // Oldest first, newest first and two mixed orders, so that removals at the front, the back and
    // in the middle are met at different lengths.
    const std::vector<std::vector<int>> orders = {{0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}, {2, 0, 4, 1, 3}, {1, 3, 0, 2, 4}};
    for (const std::vector<int>& order : orders) {
        SCOPED_TRACE(::testing::PrintToString(order));
        std::vector<zeIInstance*> made;
        for (int i = 0; i < 5; ++i)
            made.push_back(mesh->CreateInstance(L"I" + std::to_wstring(i), {static_cast<float>(i), 0, 0}, {1, 1, 1},
                                                {0, 0, 0}, 1));
        // The model to compare with: std::erase closes the gap and keeps the order. Deleting 2
        // first must leave 0, 1, 3, 4; filling the gap with the last entry would give 0, 1, 4, 3.
        std::vector<zeIInstance*> left = made;
        for (int k : order) {
            EXPECT_EQ(mesh->DeleteInstance(made[static_cast<std::size_t>(k)]), 1);
            std::erase(left, made[static_cast<std::size_t>(k)]);
            std::vector<zeIInstance*> listed;
            for (std::int32_t i = 0; i < mesh->GetInstanceCount(); ++i) listed.push_back(mesh->GetInstance(i));
            EXPECT_EQ(listed, left);
            // The counter is checked after each deletion, and it reaches 0 before the next order
            // starts with new instances of the same names.
            EXPECT_EQ(statistics->m_StaticMeshes.instancesTotal, static_cast<std::int32_t>(left.size()));
        }
    }
    EXPECT_TRUE(Errors().empty());
}

// Neighbouring floats near 4500 lie about 0.0005 apart, so at the positions used below the
// tolerance allows roughly two steps of rounding.
void ExpectNearVec(const Vec3& actual, const Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

// A new instance's box stands where the instance was placed, so that a quad tree files it in the
// cell that holds it and not where the mesh was modelled; moved, it is filed by its new box.
TEST_F(StaticMeshEntityTest, ANewInstanceIsFiledWhereItStands) {
    struct Case {
        const char* what;
        Vec3 position, scale;
        BoundingBox box;
        std::int32_t column, row;  // -1: the root
    };
    // The boxes are position plus or minus scale, and flat in y because the square has no height.
    // Cells follow from leaves 1280 wide, counted from -5120: x = 100 gives 5220 / 1280, column 4,
    // and z = -1300 gives 3820 / 1280, row 2. A box across the centre lines fits in no single leaf
    // and stays at the root.
    const Case cases[] = {
        {"a path node's marker beside the centre",
         {100, 61, -1300},
         {2, 2, 2},
         {{98, 61, -1302}, {102, 61, -1298}},
         4,
         2},
        {"a far corner", {-4000, 5, 4000}, {1, 1, 1}, {{-4001, 5, 3999}, {-3999, 5, 4001}}, 0, 7},
        {"across the centre: the root", {0, 0, 0}, {1, 1, 1}, {{-1, 0, -1}, {1, 0, 1}}, -1, -1},
    };
    zeStaticMesh* mesh = Make(L"Marker", {{0.0f, L"Models\\Square.stm"}});
    ASSERT_NE(mesh, nullptr);
    auto* trees = SPT::zeSPTManager::GetInstance();
    trees->Init();
    // Four levels halve the 10240 side three times, which leaves 8 by 8 leaves of 1280.
    auto* tree = dynamic_cast<SPT::zeQuadTree*>(trees->CreateQuadTree(L"Tree", 4, 10240, 10240, 0, 0, 0, nullptr));
    ASSERT_NE(tree, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zeIInstance* instance = mesh->CreateInstance(L"I", c.position, c.scale, {0, 0, 0}, 1);
        ASSERT_NE(instance, nullptr);
        // Copied by value, since the instance's own box changes with the move below and the old
        // one is still needed for comparison. No update is called first: the box has to be right
        // straight after creation.
        const BoundingBox created = *instance->GetBoundingBox();
        ExpectNearVec(created.min, c.box.min);
        ExpectNearVec(created.max, c.box.max);
        ASSERT_EQ(tree->InsertNode(instance), 1);
        EXPECT_EQ(tree->FindNodeCell(instance), c.column < 0 ? tree->GetRoot() : tree->GetLeaf(c.column, c.row));
        // Moved, it takes its box along and is filed again by it.
        instance->SetPosition(-4500, c.position.y, -4500);
        // y is left out because the move keeps it. The box must follow SetPosition at once,
        // without a call to UpdateBoundingBox.
        const Vec3 shift = Vec3(-4500, 0, -4500) - Vec3(c.position.x, 0, c.position.z);
        ExpectNearVec(instance->GetBoundingBox()->min, created.min + shift);
        ExpectNearVec(instance->GetBoundingBox()->max, created.max + shift);
        // The tree does not have to notice the move by itself; this call files the node anew. At
        // -4500 both axes give 620 / 1280, so it lands in leaf 0, 0.
        EXPECT_EQ(tree->VerifyNodePlacement(instance), 1);
        EXPECT_EQ(tree->FindNodeCell(instance), tree->GetLeaf(0, 0));
        // The node leaves the tree before its instance is deleted, or the tree would hold a
        // pointer to a dead object.
        tree->RemoveNode(instance);
        mesh->DeleteInstance(instance);
    }
    trees->Shutdown();
    EXPECT_TRUE(Errors().empty());
}

// The mesh itself is still created, without the group, and reports itself incomplete.
// CreateInstance then answers null, so callers have to check both the mesh's state and the
// instance they get.
TEST_F(StaticMeshEntityTest, AMeshWhosePartLacksItsMaterialIsSafeAndEmpty) {
    zeStaticMesh* mesh = Make(L"Lost", {{0.0f, L"Models\\Square.stm"}}, L"NoSuchMaterial");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetMeshGroupCount(), 0);
    EXPECT_FALSE(mesh->IsComplete());
    EXPECT_EQ(mesh->CreateInstance(L"A", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 1), nullptr);
}

TEST_F(StaticMeshEntityTest, BatchesEndAtFourteenOrAtTheCopiesTheBuffersHold) {
    // Twenty elements are drawn in both cases. With 8 copies in the buffers a batch cannot exceed
    // 8, and each starts again at the first copy. With 20 copies the limit of 14 ends the first
    // batch, and the second goes on at copy 14, which is index 14 * 6 = 84.
    struct {
        std::int32_t copies;
        std::vector<std::uint32_t> batchSizes, startIndices;
    } cases[] = {
        {8, {8, 8, 4}, {0, 0, 0}},
        {20, {14, 6}, {0, 14 * 6}},
    };
    for (const auto& c : cases) {
        MeshDesc desc;
        desc.m_Copies = c.copies;
        const std::wstring name = L"Copies" + std::to_wstring(c.copies);
        zeStaticMesh* mesh = Make(name, {{0.0f, L"Models\\Square.stm"}}, L"Wood", &desc);
        ASSERT_NE(mesh, nullptr);
        zeIInstance* instance = mesh->CreateInstance(L"I", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 20);
        ASSERT_EQ(instance->GetGroup(0)->GetElementCount(), 20);
        instance->GetEventManager()->Dispatch(ZE_EVENT_RENDER);
        ASSERT_EQ(mesh->GetDrawQueue().size(), 1u);
        // Creating and queuing may have touched the device, so the record starts empty right
        // before the draws that are counted.
        device->draws.clear();
        device->BeginScene();
        mesh->UpdateLOD(0);
        device->EndScene();
        const auto draws = Draws();
        ASSERT_EQ(draws.size(), c.batchSizes.size()) << c.copies;
        for (std::size_t i = 0; i < draws.size(); ++i) {
            // A copy of the square has two triangles and four vertices, so a batch of 14 shows 28
            // primitives and 56 vertices.
            EXPECT_EQ(draws[i].primitiveCount, 2 * c.batchSizes[i]) << c.copies << " batch " << i;
            EXPECT_EQ(draws[i].numVertices, 4 * c.batchSizes[i]);
            EXPECT_EQ(draws[i].startIndex, c.startIndices[i]) << c.copies << " batch " << i;
        }
        // Deleted inside the loop, while the desc that the mesh was made with is still in scope.
        EXPECT_EQ(manager->DeleteStaticMesh(mesh, 0), 1);
    }
}

TEST_F(StaticMeshEntityTest, ADeletedInstanceLeavesTheDrawQueue) {
    zeStaticMesh* mesh = Make(L"Q", {{0.0f, L"Models\\Square.stm"}});
    zeIInstance* a = mesh->CreateInstance(L"A", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 1);
    zeIInstance* b = mesh->CreateInstance(L"B", {5, 0, 0}, {1, 1, 1}, {0, 0, 0}, 1);
    a->GetEventManager()->Dispatch(ZE_EVENT_RENDER);
    b->GetEventManager()->Dispatch(ZE_EVENT_RENDER);
    ASSERT_EQ(mesh->GetDrawQueue().size(), 2u);
    // The queue holds plain pointers, so a deletion has to take the instance out of it; otherwise
    // the next draw would follow a dangling one.
    mesh->DeleteInstance(a);
    EXPECT_EQ(mesh->GetDrawQueue(), std::vector<zeIInstance*>{b});
    device->draws.clear();
    device->BeginScene();
    mesh->UpdateLOD(0);
    device->EndScene();
    // One call remains, which belongs to b.
    EXPECT_EQ(Draws().size(), 1u);
}

TEST_F(StaticMeshEntityTest, AFrameDrawsTheQueuedInstancesOnceAndEmptiesTheQueue) {
    zeStaticMesh* mesh = Make(L"Frame", {{0.0f, L"Models\\Square.stm"}});
    zeIInstance* a = mesh->CreateInstance(L"A", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 1);
    zeIInstance* b = mesh->CreateInstance(L"B", {4, 0, 0}, {1, 1, 1}, {0, 0, 0}, 1);
    for (zeIInstance* i : {a, b}) i->GetEventManager()->Dispatch(ZE_EVENT_RENDER);
    device->draws.clear();
    device->BeginScene();
    // In contrast to a direct UpdateLOD, the manager's Render carries the mesh through the whole
    // frame and leaves its queue empty.
    manager->Render(L"");
    device->EndScene();
    EXPECT_EQ(Draws().size(), 2u);
    EXPECT_TRUE(mesh->GetDrawQueue().empty());
    // The pass entries live for one frame: nothing is drawn until the culling queues again.
    device->BeginScene();
    manager->Render(L"");
    device->EndScene();
    // The record is not cleared between the frames, so 2 here means that the second frame added
    // nothing. The render call counter agrees.
    EXPECT_EQ(Draws().size(), 2u);
    EXPECT_EQ(zeMeshManager::GetInstance()->GetStatistics()->m_StaticMeshes.renderCalls, 2);
}

TEST_F(StaticMeshEntityTest, AShadowCasterWithoutNormalPassIsQueuedAfreshEachFrame) {
    MeshDesc desc;
    desc.m_CastShadows = 1;
    // The part description says nothing of a normal pass, so the shadow map is the sole reason for
    // queuing the instance, and its drawing alone has to clear the way for the next frame.
    desc.AddPart().m_Weight = 1000.0f;  // no normal pass: only the shadow map draws it
    zeStaticMesh* mesh = Make(L"Caster", {{0.0f, L"Models\\Square.stm"}}, L"Wood", &desc);
    ASSERT_NE(mesh, nullptr);
    zeIInstance* instance = mesh->CreateInstance(L"I", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 1);
    // One frame would not show a fault in the emptying: an entry left over would make the queue 2
    // long in the second, and an instance still marked as queued would make it 0.
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        GetZelta()->Update();
        instance->GetEventManager()->Dispatch(ZE_EVENT_RENDER);
        EXPECT_EQ(mesh->GetDrawQueue().size(), 1u);
        // The flag is raised for the shadow map alone, so the next frame's Update and queuing run
        // outside the pass.
        GetZelta()->SetShadowMapPass(1);
        device->draws.clear();
        device->BeginScene();
        manager->RenderShadowMap(0);
        device->EndScene();
        GetZelta()->SetShadowMapPass(0);
        EXPECT_EQ(Draws().size(), 1u);
    }
}

TEST_F(StaticMeshEntityTest, TheLevelFollowsTheCameraDistanceExceptInCoarsePasses) {
    zeStaticMesh* mesh =
        Make(L"Lod", {{0.0f, L"Models\\Square.stm"}, {50.0f, L"Models\\Square.stm"}, {200.0f, L"Models\\Square.stm"}});
    auto* counters = &zeMeshManager::GetInstance()->GetStatistics()->m_StaticMeshes;
    // A switch distance belongs to the farther level: 49.9 still takes level 0 and exactly 50
    // takes level 1. In the shadow pass the distance of 10 is ignored and the coarsest level, 2,
    // is drawn.
    struct {
        float z;
        bool shadowPass;
        int level;
    } cases[] = {{49.9f, false, 0}, {50.0f, false, 1}, {250.0f, false, 2}, {10.0f, true, 2}};
    for (const auto& c : cases) {
        zeIInstance* instance = mesh->CreateInstance(L"I", {0, 0, c.z}, {1, 1, 1}, {0, 0, 0}, 1);
        // Brings the instance's transform and box up to date before it is queued, in the way a
        // frame's update would.
        instance->UpdateTransform();
        instance->UpdateBoundingBox();
        instance->GetEventManager()->Dispatch(ZE_EVENT_RENDER);
        // Set after the render event, so the flag bears on the choice of level and not on the
        // queuing.
        GetZelta()->SetShadowMapPass(c.shadowPass ? 1 : 0);
        // The counters add up over draws, so they are reset to make one instance show as a single
        // 1.
        for (auto& n : counters->lodCount) n = 0;
        device->BeginScene();
        mesh->UpdateLOD(0);
        device->EndScene();
        for (int k = 0; k < 3; ++k) EXPECT_EQ(counters->lodCount[k], k == c.level ? 1 : 0) << c.z << " level " << k;
        // Empties the queue, so the next case starts with its own instance alone.
        mesh->OnRenderPass(0);
        mesh->DeleteInstance(instance);
    }
    // The last case leaves the flag raised on the shared root.
    GetZelta()->SetShadowMapPass(0);
}

// A level whose file is missing stays empty: instances that take it draw nothing, while the
// instances queued after them, at other levels, still draw.
TEST_F(StaticMeshEntityTest, ALevelWhoseFileIsMissingDrawsNothingAndHidesNoOtherInstance) {
    zeStaticMesh* mesh = Make(
        L"Holey", {{0.0f, L"Models\\Square.stm"}, {50.0f, L"Models\\Missing.stm"}, {200.0f, L"Models\\Square.stm"}});
    ASSERT_NE(mesh, nullptr);
    // The missing file is reported while the mesh is made, and creation carries on.
    EXPECT_EQ(Errors(), (std::vector<std::wstring>{L"Unable to open mesh file",
                                                   L"Static Mesh did not load: Models\\Missing.stm\n"}));
    zeIStaticMeshData* empty = manager->FindStaticMeshData(L"Holey1 MD");
    // The level's data object exists all the same, with no vertices. Code that draws a level must
    // therefore look at its contents and not just at the pointer.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetPartVertexCount(0), 0);

    struct {
        bool shadowPass;
        std::size_t draws;
    } cases[] = {
        {false, 3},  // near, missing, far, near: the missing level's instance alone is not drawn
        {true, 4},   // the shadow pass draws every instance at the coarsest level
    };
    for (const auto& c : cases) {
        std::vector<zeIInstance*> instances;
        // With switch distances of 50 and 200 these take levels 0, 1, 2 and 0. The missing level
        // comes second in the queue, so a loop that stopped at it would draw 1 instance instead of
        // 3.
        for (float z : {10.0f, 60.0f, 250.0f, 20.0f}) {
            zeIInstance* instance = mesh->CreateInstance(L"I", {0, 0, z}, {1, 1, 1}, {0, 0, 0}, 1);
            instance->UpdateTransform();
            instance->UpdateBoundingBox();
            instance->GetEventManager()->Dispatch(ZE_EVENT_RENDER);
            instances.push_back(instance);
        }
        ASSERT_EQ(mesh->GetDrawQueue().size(), 4u);
        GetZelta()->SetShadowMapPass(c.shadowPass ? 1 : 0);
        device->draws.clear();
        device->BeginScene();
        mesh->UpdateLOD(0);
        device->EndScene();
        const auto draws = Draws();
        EXPECT_EQ(draws.size(), c.draws) << c.shadowPass;
        // Two triangles a call: what is drawn is the whole square, and the empty level does not
        // show up as a call with nothing in it.
        for (const auto& d : draws) EXPECT_EQ(d.primitiveCount, 2u);
        mesh->OnRenderPass(0);
        for (zeIInstance* instance : instances) mesh->DeleteInstance(instance);
    }
    GetZelta()->SetShadowMapPass(0);
}

TEST_F(StaticMeshEntityTest, SetMaterialTakesTheFirstPartsHandlerSlots) {
    ASSERT_NE(GetMaterialManager()->CreateMaterial(L"Stone", zeMaterialDescription{}, 0, 0, 0, nullptr), nullptr);
    // The active entries refer to materials through their process interface. Casting once here
    // gives pointers that can be compared with the entries directly.
    auto* wood = dynamic_cast<zeIProcess*>(GetMaterialManager()->FindMaterial(L"Wood"));
    auto* stone = dynamic_cast<zeIProcess*>(GetMaterialManager()->FindMaterial(L"Stone"));
    // Keeps the order of the entries, since the test is about which places the new material takes.
    auto processes = [](zeStaticMesh* mesh) {
        std::vector<zeIProcess*> out;
        for (const auto* entry : mesh->GetActiveEntries()) out.push_back(entry->GetProcess());
        return out;
    };
    // With replace 1 both of Wood's entries give way to Stone. With 0 Stone still takes the same
    // two places, but Wood's two entries stay elsewhere in the list.
    struct {
        std::uint8_t replace;
        std::size_t woodEntries;
    } cases[] = {{1, 0}, {0, 2}};
    for (const auto& c : cases) {
        zeStaticMesh* mesh = Make(L"M" + std::to_wstring(c.replace), {{0.0f, L"Models\\Square.stm"}});
        const auto before = processes(mesh);
        const auto slot = std::find(before.begin(), before.end(), wood) - before.begin();
        // Covers a missing Wood as well: find then returns the end, and the slot equals the size.
        ASSERT_LT(slot + 1, static_cast<std::ptrdiff_t>(before.size()));
        mesh->SetMaterial(GetMaterialManager()->FindMaterial(L"Stone"), c.replace);
        // The list is compared as it stands after a dispatch, so this event belongs between
        // SetMaterial and the second reading.
        mesh->Dispatch(ZE_EVENT_HOUSEKEEPING);
        const auto after = processes(mesh);
        EXPECT_EQ(after[static_cast<std::size_t>(slot)], stone);
        EXPECT_EQ(after[static_cast<std::size_t>(slot) + 1], stone);
        EXPECT_EQ(static_cast<std::size_t>(std::count(after.begin(), after.end(), wood)), c.woodEntries);
        EXPECT_EQ(mesh->GetMeshGroup(0)->GetMaterial(), GetMaterialManager()->FindMaterial(L"Stone"));
    }
}

TEST_F(StaticMeshEntityTest, TheDrawDistanceDecidesQueuingAndWidensTheFarPlaneOnlyDuringThePass) {
    ::Zelta::Zelta::GetInstance()->Initialise();
    // The camera stands at the origin, so the z of an instance is its distance.
    auto* cameras = Camera::zeCameraManager::GetInstance();
    zeICamera* camera = cameras->CreateCamera(L"Eye", {0, 0, 0}, {0, 0, 0}, 1.0f, 100.0f, 1.0f, 1.0f, 0, nullptr);
    ASSERT_NE(camera, nullptr);
    cameras->SetCurrentCamera(camera);
    zeStaticMesh* mesh = Make(L"Far", {{0.0f, L"Models\\Square.stm"}});
    zeIInstance* atLimit = mesh->CreateInstance(L"AtLimit", {0, 0, 10}, {1, 1, 1}, {0, 0, 0}, 1);
    zeIInstance* beyond = mesh->CreateInstance(L"Beyond", {0, 0, 10.5f}, {1, 1, 1}, {0, 0, 0}, 1);
    for (zeIInstance* i : {atLimit, beyond}) i->UpdateTransform();
    // The limit is inclusive: 10 is queued and 10.5 is not.
    mesh->SetDrawDistance(10.0f);
    for (zeIInstance* i : {atLimit, beyond}) i->GetEventManager()->Dispatch(ZE_EVENT_RENDER);
    EXPECT_EQ(mesh->GetDrawQueue(), std::vector<zeIInstance*>{atLimit});
    // Empties the queue, so the two entries expected next come from the events below.
    mesh->OnRenderPass(0);

    // Zero stands for no limit, not for a distance at which nothing is seen.
    mesh->SetDrawDistance(0.0f);
    for (zeIInstance* i : {atLimit, beyond}) i->GetEventManager()->Dispatch(ZE_EVENT_RENDER);
    EXPECT_EQ(mesh->GetDrawQueue().size(), 2u);
    // 500 lies beyond the camera's far plane of 100. Whatever the pass does to the plane for the
    // sake of distant instances has to be undone when it returns, or other objects would be drawn
    // with the wrong projection.
    mesh->SetDrawDistance(500.0f);
    mesh->OnRenderPass(0);
    EXPECT_EQ(camera->GetFarPlane(), 100.0f);
    EXPECT_TRUE(mesh->GetDrawQueue().empty());
}

TEST_F(StaticMeshEntityTest, PickingFindsTheNearestInstanceAndHonoursThePickMode) {
    zeStaticMesh* mesh = Make(L"Floor", {{0.0f, L"Models\\Square.stm"}});
    zeIInstance* low = mesh->CreateInstance(L"Low", {0, 1, 0}, {1, 1, 1}, {0, 0, 0}, 1);
    zeIInstance* high = mesh->CreateInstance(L"High", {0, 3, 0}, {1, 1, 1}, {0, 0, 0}, 1);
    // The modes work as bits to be matched with the root's pick mode: 3 admits both instances, 2
    // admits Low alone.
    low->SetMode(2);
    high->SetMode(1);
    // The frame's update places the elements.
    low->UpdateTransform();
    high->UpdateTransform();
    IZelta* root = GetZelta();
    // The ray runs straight down from y = 10. It meets the square on the diagonal shared by its
    // two triangles, so a hit on an edge has to count.
    root->SetPickRay({{0.5f, 10, 0.5f}, {0.5f, -10, 0.5f}});

    // High at y = 3 is 10 - 3 = 7 away and Low at y = 1 is 9 away. With both admitted, the nearer
    // one wins although Low is asked first.
    struct {
        std::int32_t mode;
        float distance;
    } cases[] = {{3, 7.0f}, {2, 9.0f}};
    for (const auto& c : cases) {
        root->SetPickMode(c.mode);
        // The result is carried from one event to the next so that the nearest hit can win;
        // without a reset the 7 of the first case would beat the 9 of the second.
        root->SetPickResult(zePickResult{});
        low->GetEventManager()->Dispatch(ZE_EVENT_PICK);
        high->GetEventManager()->Dispatch(ZE_EVENT_PICK);
        const zePickResult* result = root->GetPickResult();
        ASSERT_EQ(result->hit, 1) << c.mode;
        EXPECT_NEAR(result->distance, c.distance, 1e-4f) << c.mode;
        EXPECT_NEAR(result->normal.y, 1.0f, 1e-5f);
        // The hit names what was hit: the mesh, the instance, its element and the element's part.
        zeIInstance* hitInstance = c.mode == 3 ? high : low;
        EXPECT_EQ(result->object, mesh);
        EXPECT_EQ(result->instance, hitInstance);
        EXPECT_EQ(result->element, hitInstance->GetGroup(0)->GetElement(0));
        EXPECT_EQ(result->part, 0);
        EXPECT_EQ(result->group, 0);
    }
    // Switches picking off for static meshes as a whole, and an instance that was hit a moment ago
    // leaves the result untouched.
    manager->SetStaticMeshPicking(0);
    root->SetPickResult(zePickResult{});
    low->GetEventManager()->Dispatch(ZE_EVENT_PICK);
    EXPECT_EQ(root->GetPickResult()->hit, 0);
}

TEST_F(StaticMeshEntityTest, TheOptionsAndTheWaterDecideThePassesAnInstanceJoins) {
    // A number of its own gives every mesh a unique name.
    int serial = 0;
    for (const PassOptionCase& c : kPassOptionCases)
        for (const bool lowFirst : {true, false}) {
            zeStaticMesh* mesh = Make(L"Options" + std::to_wstring(serial++), {{0.0f, L"Models\\Square.stm"}});
            ASSERT_NE(mesh, nullptr);
            // Shadows are switched on for the group, so the cases differ by their options and not
            // by whether the mesh can cast.
            dynamic_cast<zeStaticMeshGroup*>(mesh->GetMeshGroup(0))->SetShadows(1);
            mesh->SetDrawDistance(c.drawDistance);
            zeIInstance* low = mesh->CreateInstance(L"Low", {0, 3, 0}, {1, 1, 1}, {0, 0, 0}, 1);
            zeIInstance* high = mesh->CreateInstance(L"High", {0, 3 + kHighAbove, 0}, {1, 1, 1}, {0, 0, 0}, 1);
            for (zeIInstance* i : {low, high}) {
                i->UpdateTransform();
                i->UpdateBoundingBox();
            }
            // Takes the underside of the low instance's box, so the box has to be up to date
            // before this line. The object stays in scope until the mesh is deleted, which covers
            // both the showing and the comparison.
            const PassOptionScene scene(c, low->GetBoundingBox()->min.y);
            // Both orders must give the same passes: the outcome may not depend on which instance
            // happens to be queued first.
            ShowInOrder(low, high, lowFirst);
            // Names are compared instead of raw values, so a failure can be read.
            EXPECT_EQ(PassNames(JoinedPasses(mesh)), PassNames(c.staticJoins)) << c.what << Order(lowFirst);
            EXPECT_EQ(manager->DeleteStaticMesh(mesh, 0), 1);
        }
}

TEST_F(StaticMeshEntityTest, SceneryDetailSetsTheFinestLevelOutsideTheCoarsePasses) {
    zeStaticMesh* three = Make(
        L"Three", {{0.0f, L"Models\\Square.stm"}, {50.0f, L"Models\\Square.stm"}, {200.0f, L"Models\\Square.stm"}});
    zeStaticMesh* two = Make(L"Two", {{0.0f, L"Models\\Square.stm"}, {50.0f, L"Models\\Square.stm"}});
    auto* counters = &zeMeshManager::GetInstance()->GetStatistics()->m_StaticMeshes;
    // The expected level is the coarser of two: the one for the distance, and the level count - 1
    // - detail, held within the list. Three levels at detail 1 give 3 - 1 - 1 = 1, so an instance
    // 10 away takes level 1 and one 250 away still takes level 2. Two levels at detail 0 give 1.
    // Detail -4 would give 6 and ends at 2, and 9 would give -7 and ends at 0.
    struct {
        zeStaticMesh* mesh;
        std::int32_t detail;
        float z;
        bool reflection;
        int level;
    } cases[] = {
        {three, 2, 10.0f, false, 0},  {three, 2, 60.0f, false, 1}, {three, 1, 10.0f, false, 1},
        {three, 1, 250.0f, false, 2}, {three, 0, 10.0f, false, 2}, {two, 0, 10.0f, false, 1},
        {three, 2, 10.0f, true, 2},  // the reflection takes the coarsest level whatever the detail
        {three, -4, 10.0f, false, 2}, {three, 9, 10.0f, false, 0},  // outside the list: its nearer end
    };
    for (const auto& c : cases) {
        g_Options.sceneryDetail = c.detail;
        // Raised before the render event here, so the reflection case is queued as well as drawn
        // inside the pass.
        GetZelta()->SetReflectionPass(c.reflection ? 1 : 0);
        zeIInstance* instance = c.mesh->CreateInstance(L"I", {0, 0, c.z}, {1, 1, 1}, {0, 0, 0}, 1);
        instance->UpdateTransform();
        instance->UpdateBoundingBox();
        instance->GetEventManager()->Dispatch(ZE_EVENT_RENDER);
        for (auto& n : counters->lodCount) n = 0;
        device->BeginScene();
        c.mesh->UpdateLOD(0);
        device->EndScene();
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(counters->lodCount[k], k == c.level ? 1 : 0) << c.detail << " at " << c.z << ", level " << k;
        // Lowered before OnRenderPass, which then clears the queue as in an ordinary pass.
        GetZelta()->SetReflectionPass(0);
        c.mesh->OnRenderPass(0);
        c.mesh->DeleteInstance(instance);
    }
}

// Point lights of the light map near an instance reach the pixel shader, at most five, as
// view-space position and fade, then colour and inverse range; the shadow-map, object-map and
// refraction passes draw without them.
TEST_F(StaticMeshEntityTest, TheLightsNearAnInstanceReachThePixelShader) {
    {
        // A small white picture is written under the test's start folder before the light manager
        // is initialised, so that a texture of this name can be found there.
        sys::gfx::Image white;
        ASSERT_TRUE(white.Allocate(sys::gfx::ImageKind::Texture2D, sys::gfx::D3DFMT_A8R8G8B8, 4, 4, 1, 1));
        for (auto& byte : white.levels[0].data) byte = 255;
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(sys::gfx::ImageIO::Save(white, sys::gfx::ImageFileFormat::Tga, bytes));
        std::filesystem::create_directories(folder / "Textures");
        // The stream is a temporary, so the file is closed and complete at the end of the
        // statement.
        std::ofstream(folder / "Textures" / "attenuation.tga", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ::Zelta::Zelta::GetInstance()->Initialise();
    auto* cameras = Camera::zeCameraManager::GetInstance();
    zeICamera* camera = cameras->CreateCamera(L"Eye", {0, 0, -10}, {0, 0, 0}, 1.0f, 1000.0f, 1.0f, 1.0f, 0, nullptr);
    ASSERT_NE(camera, nullptr);
    cameras->SetCurrentCamera(camera);
    Light::zeLightManagerPlatform* lights = Light::GetLightManager();
    lights->Init();
    Light::zeILightMap* map = lights->GetLightMap();
    ASSERT_NE(map, nullptr);
    // Lights found for meshes: per-object ones, each with its colour and range.
    std::vector<std::unique_ptr<Light::zeLightDescription>> records;
    auto add = [&](Vec3 position, Vec3 colour, float range) {
        records.push_back(std::make_unique<Light::zeLightDescription>());
        records.back()->perObject = 1;
        records.back()->colour = colour;
        // The first attenuation value is the inverse range, the number that reappears after the
        // colour in the shader constants.
        records.back()->attenuation = {1.0f / range, 1, 1};
        map->AddLight(nullptr, records.back().get(), nullptr, position, {0, 0, 1}, {0, 1, 0});
    };
    add({3, 1, 0}, {1.0f, 0.5f, 0.25f}, 10.0f);
    add({0, 2, -4}, {0.2f, 0.4f, 0.6f}, 20.0f);
    // With a range of 10 this light ends at x = 50, while the square ends at x = 1.
    add({60, 0, 0}, {1, 1, 1}, 10.0f);  // in a neighbouring cell, out of its reach
    // The lights are added first and the manager updated after them; the same order is kept when
    // more are added below.
    lights->Update();

    zeStaticMesh* mesh = Make(L"Lit", {{0.0f, L"Models\\Square.stm"}});
    zeIInstance* instance = mesh->CreateInstance(L"I", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 1);
    instance->UpdateTransform();
    instance->UpdateBoundingBox();
    instance->GetEventManager()->Dispatch(ZE_EVENT_RENDER);
    // UpdateLOD leaves the queue as it is, so one render event serves all the draws of this test,
    // and each run must record exactly one call.
    auto draw = [&] {
        device->draws.clear();
        device->BeginScene();
        mesh->UpdateLOD(0);
        device->EndScene();
        EXPECT_EQ(device->draws.size(), 1u);
    };
    // A shader register holds four floats, so count registers read back as 4 * count values.
    auto pixel = [&](std::uint32_t reg, std::uint32_t count) {
        std::vector<float> values(4 * count);
        device->GetPixelShaderConstantF(reg, values.data(), count);
        return values;
    };
    draw();
    // The count stands in the first component, and the other three are written as zeros.
    EXPECT_EQ(pixel(kRegPointLightCount, 1), (std::vector<float>{2, 0, 0, 0}));
    // The camera looks along +z from 10 units before the origin.
    EXPECT_EQ(pixel(kRegPointLightPositions, 2), (std::vector<float>{3, 1, 10, 1, 0, 2, 6, 1}));
    // Four values a light: the colour, then 1 / 10 for the first and 1 / 20 for the second.
    EXPECT_EQ(pixel(kRegPointLightColours, 2), (std::vector<float>{1.0f, 0.5f, 0.25f, 0.1f, 0.2f, 0.4f, 0.6f, 0.05f}));

    IZelta* root = GetZelta();
    // The passes differ by their setter alone, so member function pointers let one loop raise and
    // lower each flag in turn.
    const std::pair<const char*, int (IZelta::*)(std::int32_t)> skipping[] = {
        {"shadow map", &IZelta::SetShadowMapPass},
        {"object map", &IZelta::SetObjectMapPass},
        {"refraction", &IZelta::SetRefractionPass},
    };
    for (const auto& [pass, set] : skipping) {
        (root->*set)(1);
        draw();
        (root->*set)(0);
        // The count has to be written as 0, not merely left out, since the device keeps the 2 of
        // an earlier draw.
        EXPECT_EQ(pixel(kRegPointLightCount, 1)[0], 0.0f) << pass;
    }
    root->SetReflectionPass(1);
    draw();
    root->SetReflectionPass(0);
    // The passes before left a 0 in the register, so the 2 shows that this draw wrote the lights
    // again.
    EXPECT_EQ(pixel(kRegPointLightCount, 1)[0], 2.0f) << "reflection";

    // Of six lights in reach the first five found are taken.
    for (int i = 0; i < 4; ++i) add({-2.0f - static_cast<float>(i), 0, 0}, {0, 0, 1}, 10.0f);
    // Two lights from before and four new ones at x = -2, -3, -4 and -5 make six in reach.
    lights->Update();
    draw();
    EXPECT_EQ(pixel(kRegPointLightCount, 1)[0], 5.0f);
    // Register 4 holds the fifth light, the one at x = -4, so the light at -5 is the one dropped.
    // Its z of 0 is 10 in view space.
    EXPECT_EQ(pixel(kRegPointLightPositions + 4, 1), (std::vector<float>{-4, 0, 10, 1}));
    EXPECT_TRUE(Errors().empty());
}

// Forgetting an instance empties its slots, however many, and no other; slots are not reused.
TEST(InstanceSlotsTest, ForgettingEmptiesOnlyThatInstancesSlots) {
    // The stranger is never added, so forgetting it must change nothing.
    zeInstance a(L"A", {1, 1, 1}, {}, 1, {}), b(L"B", {1, 1, 1}, {}, 1, {}), stranger(L"S", {1, 1, 1}, {}, 1, {});
    zeInstanceSlots slots;
    EXPECT_EQ(slots.Add(&a), 0u);
    EXPECT_EQ(slots.Add(&b), 1u);
    // The same instance may be added more than once and gets a new slot each time; a now has 0 and
    // 2.
    EXPECT_EQ(slots.Add(&a), 2u);
    slots.Forget(&stranger);
    slots.Forget(&a);
    EXPECT_EQ(slots.Find(0), nullptr);
    EXPECT_EQ(slots.Find(1), &b);
    EXPECT_EQ(slots.Find(2), nullptr);
    // Forgetting an instance that has no slots left does no harm to the others.
    slots.Forget(&a);
    EXPECT_EQ(slots.Find(1), &b);
    // Slot 0 is empty, yet the next number is handed out. An old number therefore keeps answering
    // null and cannot come to mean another instance.
    EXPECT_EQ(slots.Add(&a), 3u);
    EXPECT_EQ(slots.Find(3), &a);
    // A number beyond the last slot gives null, just as an emptied slot does.
    EXPECT_EQ(slots.Find(4), nullptr);
    slots.Forget(&b);
    EXPECT_EQ(slots.Find(1), nullptr);
    EXPECT_EQ(slots.Find(3), &a);
}

}  // namespace
}  // namespace Zelta::Mesh::testing
