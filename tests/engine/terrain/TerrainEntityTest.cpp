// The terrain entity and its manager on the recording device: creation, one instance per patch,
// the render chain, the seen list over the frame's passes, brush requests, switches, picking
// through the quad tree, and a car driving on the ground.
#include <gtest/gtest.h>

#include "engine/core/Element.h"
#include "engine/core/EventEntry.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/core/RenderStateManager.h"
#include "engine/framework/ControllerCar.h"
#include "engine/framework/DescControllerCar.h"
#include "engine/framework/InputManager.h"
#include "engine/material/Material.h"
#include "engine/quadtree/QuadTree.h"
#include "engine/quadtree/SPTManager.h"
#include "engine/terrain/TerrainPlatform.h"
#include "tests/engine/framework/InputFixture.h"
#include "tests/engine/terrain/TerrainFixture.h"

namespace Zelta::testing {
namespace {

using Terrain::zeTerrain;

// Runs a terrain through its life on a recording device: made from a flat map, split into one
// instance per patch, seen, drawn, picked, driven on and deleted. A render event sent to an
// instance puts it on its terrain's seen list; the manager's passes then draw that list, and the
// normal pass empties it. Brush requests are also served by such a draw, so a test must report a
// patch as seen before each normal pass that should do work. Results are read from the device's
// draw log, the shared terrain counters and the error sink.
class TerrainEntityTest : public TerrainRecordingTest {
protected:
    void SetUp() override {
        TerrainRecordingTest::SetUp();
        // 2 x 2 patches at height 10.
        map = FlatMap("ground.dds", 33, 10);
    }
    void TearDown() override {
        // Both managers are singletons that just some of the tests bring up, hence the null
        // checks. They are shut down before the base fixture takes down what it set up.
        if (auto* m = SPT::zeSPTManager::PeekInstance()) m->Shutdown();
        if (auto* m = Input::zeInputManager::PeekInstance()) m->Shutdown();
        TerrainRecordingTest::TearDown();
    }
    zeTerrain* Ground() {
        zeTerrain* terrain = MakeTerrain(L"Terrain", map);
        // An EXPECT, because a gtest ASSERT cannot be used in a function that returns a value. A
        // failure still hands null to the caller, so tests that depend on the terrain assert it
        // again.
        EXPECT_NE(terrain, nullptr);
        return terrain;
    }
    // The culling's report that a patch instance is in view.
    static void See(zeIInstance* instance) { instance->GetEventManager()->Dispatch(ZE_EVENT_RENDER); }
    // Counts the draws logged since the last ClearLog, so a test clears the log before the pass it
    // wants to measure.
    std::size_t Draws() const { return device->draws.size(); }
    // A reference to the live counters, not a snapshot: a test that wants a difference has to save
    // the earlier number itself.
    Terrain::zeTerrainCounters& Counters() { return *Terrain::TerrainCounters(); }

    std::wstring map;
};

TEST_F(TerrainEntityTest, ATerrainGetsItsGroupShadersAndOneInstancePerPatch) {
    for (const wchar_t* name :
         {L"Terrain Vertex Shader", L"Terrain Pixel Shader", L"Terrain Vertex Shader 3", L"Terrain Pixel Shader 3"})
        EXPECT_NE(GetMaterialManager()->FindShader(name), nullptr) << name;
    zeTerrain* terrain = Ground();
    ASSERT_NE(dynamic_cast<Terrain::zeTerrainPlatform*>(terrain), nullptr);
    EXPECT_EQ(manager->FindTerrain(L"Terrain"), terrain);
    EXPECT_EQ(Counters().terrainsTotal, 1);
    ASSERT_EQ(terrain->GetGroupCount(), 1);
    zeTerrain::zeTerrainGroup* group = terrain->GetGroup(0);
    EXPECT_EQ(group->GetMaterial(), GetMaterialManager()->FindMaterial(kMaterial));
    zeITerrainMeshData* data = manager->FindTerrainMeshData(L"Terrain MD");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(group->GetTerrainMeshData(), data);
    EXPECT_EQ(terrain->GetTerrainMeshData(), data);
    EXPECT_EQ(group->GetReflect(), 1);
    EXPECT_EQ(group->GetRefract(), 1);

    std::vector<zeIInstance*> made;
    ASSERT_EQ(terrain->CreateInstances(L"Terrain Instance", {}, {}, 0, &made), 1);
    ASSERT_EQ(made.size(), 4u);
    EXPECT_EQ(terrain->GetInstanceCount(), 4);
    EXPECT_EQ(Counters().instancesTotal, 4);
    for (std::int32_t n = 0; n < 4; ++n) {
        zeIInstance* instance = made[static_cast<std::size_t>(n)];
        // An instance's name is its patch number in decimal, and its place in the list is the same
        // number. PatchNumber below turns such a name back into the index.
        EXPECT_EQ(instance->GetName(), std::to_wstring(n));
        EXPECT_EQ(terrain->GetInstance(n), instance);
        const BoundingBox& box = *data->GetPatchBounds(n);
        const BoundingBox& got = *instance->GetBoundingBox();
        EXPECT_EQ(got.min.x, box.min.x) << n;
        EXPECT_EQ(got.max.z, box.max.z) << n;
        // The map is flat at height 10, so the top of each patch's box must be 10 as well.
        EXPECT_EQ(got.max.y, 10.0f) << n;
        ASSERT_EQ(instance->GetGroupCount(), 1);
        EXPECT_EQ(instance->GetGroup(0)->GetName(), std::to_wstring(n) + L" Group 0");
        ASSERT_EQ(instance->GetGroup(0)->GetElementCount(), 1);
    }
    EXPECT_EQ(zeTerrain::PatchNumber(L"10000"), 10000);
    // The whole name has to be a number: trailing letters give -1 rather than 12.
    EXPECT_EQ(zeTerrain::PatchNumber(L"12a"), -1);
    EXPECT_TRUE(Errors().empty());

    // The terrain goes with its mesh data and instances.
    ASSERT_EQ(manager->DeleteTerrain(terrain, 0), 1);
    EXPECT_EQ(manager->FindTerrain(L"Terrain"), nullptr);
    EXPECT_EQ(manager->FindTerrainMeshData(L"Terrain MD"), nullptr);
    EXPECT_EQ(Counters().terrainsTotal, 0);
    EXPECT_EQ(Counters().instancesTotal, 0);
}

TEST_F(TerrainEntityTest, WithoutRecordOrMaterialThereIsNoGround) {
    // A null creation record yields no object and exactly one logged error.
    EXPECT_EQ(GetZelta()->CreateProcess(L"zeTerrain", nullptr, nullptr, manager->GetTerrainList()), nullptr);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], L"Terrain constructor error");

    // A material that cannot be found does not stop creation. The terrain exists but has no group,
    // and therefore no mesh data, and the calls below must cope with that.
    auto* bare =
        dynamic_cast<zeTerrain*>(manager->CreateTerrain(L"Bare", map, L"No Such Material", L"", L"", 0, nullptr));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetGroupCount(), 0);
    std::vector<zeIInstance*> made;
    bare->CreateInstances(L"", {}, {}, 0, &made);
    EXPECT_TRUE(made.empty());
    zePickResult result;
    // Pick returns a result that can be read even without ground; the miss is told by `hit` being
    // 0, not by a null pointer.
    EXPECT_EQ(bare->Pick(&result, {{3, 100, 2}, {3, -100, 2}})->hit, 0);
    // Starts at -1 so that the 0 expected below proves the call writes the height even when it
    // reports failure.
    float height = -1, slope = 0;
    EXPECT_EQ(bare->GetHeightAt(&height, &slope, 0, 0), 0);
    EXPECT_EQ(height, 0.0f);
    EXPECT_EQ(bare->GetTerrainMeshData(), nullptr);
    // Drops whatever the calls above logged, so the count below belongs to the deletion alone.
    sink.Clear();
    // The address of the pick result serves as a pointer that is no instance of this terrain. The
    // lookup may compare it but must not follow it. An unknown instance is logged, yet the call
    // still returns 1.
    EXPECT_EQ(bare->DeleteInstance(reinterpret_cast<zeIInstance*>(&result)), 1);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], L"Unable to find instance to delete");
}

TEST_F(TerrainEntityTest, TheRenderChainRunsInItsOrder) {
    zeTerrain* terrain = Ground();
    auto* data = dynamic_cast<zeTerrainMeshDataPlatform*>(terrain->GetTerrainMeshData());
    zeIRenderStateManager* states = RenderState::zeRenderStateManager::GetInstance();
    zeIMaterial* material = GetMaterialManager()->FindMaterial(kMaterial);
    struct Step {
        const char* what;
        zeDelegate handler;
    };
    // The expected handlers in calling order. State changes sit between the push and the pop so
    // they do not leak into later drawing, and they must be applied before the draw to affect it.
    const Step steps[] = {
        {"push states", zeDelegate::Make<&zeIRenderStateManager::PushStates>(states)},
        {"material", zeDelegate::Make<&Material::zeMaterial::OnRender>(dynamic_cast<Material::zeMaterial*>(material))},
        {"mesh data set-up", zeDelegate::Make<&zeTerrainMeshDataPlatform::PrepareRender>(data)},
        {"cull mode and depth test", zeDelegate::Make<&zeTerrain::ApplyRenderStates>(terrain)},
        {"apply states", zeDelegate::Make<&zeIRenderStateManager::ApplyStates>(states)},
        {"draw", zeDelegate::Make<&zeTerrain::DrawGroup>(terrain)},
        {"pop states", zeDelegate::Make<&zeIRenderStateManager::PopStates>(states)},
    };
    std::vector<zeEventEntry*> chain;
    // Keeps the entries whose mask includes the render bit, in the order the terrain lists them;
    // entries for other events do not count towards the chain.
    for (zeEventEntry* entry : terrain->GetActiveEntries())
        if (entry->GetMask() & ZE_EVENT_RENDER) chain.push_back(entry);
    // An ASSERT, since the loop below indexes `steps` by the chain's length and would run past the
    // table if the chain were longer.
    ASSERT_EQ(chain.size(), std::size(steps));
    for (std::size_t i = 0; i < chain.size(); ++i) {
        EXPECT_EQ(chain[i]->GetDelegate().object, steps[i].handler.object) << steps[i].what;
        EXPECT_EQ(chain[i]->GetDelegate().function, steps[i].handler.function) << steps[i].what;
    }
    // The level choice runs on the manager's update.
    manager->Update(0);
    bool levels = false;
    // Looks for an entry whose mask is the update event alone and whose handler belongs to this
    // mesh data. Which method it calls is not compared.
    for (zeEventEntry* entry : manager->GetActiveEntries())
        levels = levels || (entry->GetMask() == ZE_EVENT_UPDATE && entry->GetDelegate().object == data);
    EXPECT_TRUE(levels);

    // Without drawing a terrain registers nothing to draw, yet has its ground.
    ASSERT_EQ(manager->SetNoRender(1), 1);
    zeTerrain* quiet = MakeTerrain(L"Quiet", map);
    ASSERT_NE(quiet, nullptr);
    for (zeEventEntry* entry : quiet->GetActiveEntries()) EXPECT_FALSE(entry->GetMask() & ZE_EVENT_RENDER);
    // The group is still made with drawing off, because the ground's heights are reached through
    // its mesh data.
    EXPECT_EQ(quiet->GetGroupCount(), 1);
}

TEST_F(TerrainEntityTest, TheWaterPassesDrawTheSeenPatchesAndTheNormalPassEmptiesTheList) {
    zeTerrain* terrain = Ground();
    std::vector<zeIInstance*> made;
    terrain->CreateInstances(L"", {}, {}, 0, &made);
    IZelta* root = GetZelta();
    root->SetWaterEffects(1);
    root->SetReflectMeshes(1);
    root->SetRefractMeshes(1);
    sys::gfx::IDevice* d = device;
    d->BeginScene();

    // Patches 0 and 2, leaving a gap, so the list must hold the patches reported, in the order of
    // the reports, and not simply the first two.
    See(made[0]);
    See(made[2]);
    ASSERT_EQ(terrain->GetSeenList(), (std::vector<zeIInstance*>{made[0], made[2]}));
    EXPECT_TRUE(terrain->IsDrawScheduled());
    struct Pass {
        const char* what;
        int (zeTerrainManager::*run)(std::uint32_t);
        int reflection, refraction;
        std::uint32_t cull;
        std::size_t seenAfter;
    };
    // The order matters: the water passes leave the two seen patches in place for the passes after
    // them, while the normal pass clears them, so its repeat has nothing to draw. Reflection culls
    // the opposite winding because mirroring the view turns the triangles round.
    const Pass passes[] = {{"reflection", &zeTerrainManager::RenderReflection, 1, 0, sys::gfx::D3DCULL_CW, 2},
                           {"refraction", &zeTerrainManager::RenderRefraction, 0, 1, sys::gfx::D3DCULL_CCW, 2},
                           {"normal", &zeTerrainManager::Render, 0, 0, sys::gfx::D3DCULL_CCW, 0},
                           {"normal again", &zeTerrainManager::Render, 0, 0, sys::gfx::D3DCULL_CCW, 0}};
    for (const Pass& pass : passes) {
        device->ClearLog();
        // The root's flags tell the terrain which pass is running. They are set just around the
        // call and cleared afterwards, or the next pass would be taken for a water pass.
        root->SetReflectionPass(pass.reflection);
        root->SetRefractionPass(pass.refraction);
        (manager->*pass.run)(0);
        root->SetReflectionPass(0);
        root->SetRefractionPass(0);
        // One draw per seen patch: two for the first three passes, none once the list is empty.
        const std::size_t expected = std::string(pass.what) == "normal again" ? 0 : 2;
        ASSERT_EQ(Draws(), expected) << pass.what;
        for (const auto& draw : device->draws) EXPECT_EQ(draw.cullMode, pass.cull) << pass.what;
        EXPECT_EQ(terrain->GetSeenList().size(), pass.seenAfter) << pass.what;
    }
    EXPECT_FALSE(terrain->IsDrawScheduled());

    // The water passes draw the terrain only while its option is on.
    struct Option {
        const char* what;
        std::int32_t reflect, refract;
        std::size_t reflectionDraws, refractionDraws;
    };
    // With one patch seen, each water pass gives one draw when its option is on and none when it
    // is off.
    const Option options[] = {{"both on", 1, 1, 1, 1}, {"no reflection", 0, 1, 0, 1}, {"no refraction", 1, 0, 1, 0}};
    for (const Option& o : options) {
        g_Options.reflectTerrain = o.reflect;
        g_Options.refractTerrain = o.refract;
        // Each row needs a fresh sighting, because the normal pass that ends the row before has
        // emptied the list.
        See(made[1]);
        device->ClearLog();
        root->SetReflectionPass(1);
        manager->RenderReflection(0);
        root->SetReflectionPass(0);
        EXPECT_EQ(Draws(), o.reflectionDraws) << o.what;
        device->ClearLog();
        root->SetRefractionPass(1);
        manager->RenderRefraction(0);
        root->SetRefractionPass(0);
        EXPECT_EQ(Draws(), o.refractionDraws) << o.what;
        // Clears the list for the next row and adds one more rendered instance to the total
        // checked at the end.
        manager->Render(0);
    }
    d->EndScene();
    // Two patches in three passes make 6. The option rows then add 3 (both water passes and the
    // normal one), 2 and 2 (one water pass and the normal one), 13 in all.
    EXPECT_EQ(Counters().instancesRendered, 6 + 3 + 2 + 2);
}

TEST_F(TerrainEntityTest, RequestsWaitForADrawAndTheBrushGoesFirst) {
    zeTerrain* terrain = Ground();
    std::vector<zeIInstance*> made;
    terrain->CreateInstances(L"", {}, {}, 0, &made);
    // Level the whole ground up to 30.
    TerrainSettingsRecord brush;
    // Mode 2 levels towards the height of the brush's centre. From 10 a step of 50 would
    // overshoot, so the ground stops at the target of 30.
    brush.m_Construction = 2;
    brush.m_Position = {0, 30, 0};
    brush.m_Step = 50;
    // Two requests are raised together to show that one draw serves just one of them, the brush
    // stroke before the refresh.
    brush.m_Apply = 1;
    brush.m_RefreshOnly = 1;
    manager->SetBrush(brush);
    float height = 0, slope = 0;

    // No patch seen: nothing happens however often the manager renders.
    manager->Render(0);
    manager->Render(0);
    EXPECT_EQ(manager->GetBrush()->m_Apply, 1);
    terrain->GetHeightAt(&height, &slope, 0, 0);
    EXPECT_EQ(height, 10.0f);

    See(made[0]);
    manager->Render(0);
    // The stroke clears its own flag when done, while the refresh stays pending for a later draw.
    EXPECT_EQ(manager->GetBrush()->m_Apply, 0);
    EXPECT_EQ(manager->GetBrush()->m_RefreshOnly, 1);
    terrain->GetHeightAt(&height, &slope, 0, 0);
    // The height query already answers 30, so the stroke was committed and not merely made in the
    // editing grid.
    EXPECT_EQ(height, 30.0f);
    // The last normal pass emptied the seen list, so another sighting is needed. A different patch
    // will do, as the request is not tied to the patch that was seen first.
    See(made[3]);
    manager->Render(0);
    EXPECT_EQ(manager->GetBrush()->m_RefreshOnly, 0);
}

TEST_F(TerrainEntityTest, ADisabledTerrainIsNeitherDrawnNorPicked) {
    zeTerrain* terrain = Ground();
    std::vector<zeIInstance*> made;
    terrain->CreateInstances(L"", {}, {}, 0, &made);
    IZelta* root = GetZelta();
    // A vertical ray at x = 3, z = 2. The map runs from -160 to 160 on both axes, so this point
    // lies in the last patch, number 3, the one seen and picked below.
    root->SetPickRay({{3, 100, 2}, {3, -100, 2}});
    sys::gfx::IDevice* d = device;
    d->BeginScene();
    struct Case {
        const char* what;
        std::uint8_t terrain, manager;
        std::size_t draws;
        std::int32_t hit;
    };
    // Either switch alone is enough to stop both drawing and picking; both must be on for the
    // single draw and the hit.
    const Case cases[] = {{"enabled", 1, 1, 1, 1}, {"terrain disabled", 0, 1, 0, 0}, {"manager disabled", 1, 0, 0, 0}};
    for (const Case& c : cases) {
        terrain->SetEnabled(c.terrain);
        manager->SetEnabled(c.manager);
        // Reports the terrain's own switch: in the last case it still reads 1 although the manager
        // is off.
        EXPECT_EQ(terrain->IsEnabled(), c.terrain);
        device->ClearLog();
        See(made[3]);
        manager->Render(0);
        EXPECT_EQ(Draws(), c.draws) << c.what;
        // Starts from an empty result, otherwise the hit of the enabled case would still be there
        // when the disabled ones are checked.
        root->SetPickResult(zePickResult{});
        made[3]->GetEventManager()->Dispatch(ZE_EVENT_PICK);
        EXPECT_EQ(root->GetPickResult()->hit, c.hit) << c.what;
    }
    d->EndScene();
}

TEST_F(TerrainEntityTest, TheQuadTreesPickWalkFillsThePickResult) {
    zeTerrain* terrain = Ground();
    std::vector<zeIInstance*> made;
    terrain->CreateInstances(L"Terrain Instance", {}, {}, 0, &made);
    auto* trees = SPT::zeSPTManager::GetInstance();
    trees->Init();
    // The tree is created on this event manager, so a pick event dispatched here starts its walk
    // down to the patch instances.
    zeEventManager world;
    SPT::zeIQuadTree* tree = trees->CreateQuadTree(L"QuadTree Level 1", 4, 10240, 10240, 0, 0, 0, &world);
    ASSERT_NE(tree, nullptr);
    for (zeIInstance* instance : made) tree->InsertNode(instance);
    IZelta* root = GetZelta();
    // Saved because the counter keeps running; just the rays cast by the cases below are compared.
    const std::int32_t rays = Counters().raysCollided;

    struct Case {
        const char* what;
        zePickResult before;
        zePickRay ray;
        std::int32_t hit;
        float y;
    };
    zePickResult meshHit;
    // A mesh hit at y = 50, 50 along a ray that starts at y = 100. The ground at y = 10 is 90
    // along the same ray, so this mesh wins, while the copy at distance 150 loses to the ground.
    meshHit.hit = 1;
    meshHit.position = {3, 50, 2};
    meshHit.distance = 50;
    // Any non-null address will do as the mesh that was hit; it is never used as an entity here.
    meshHit.object = reinterpret_cast<zeIEntity*>(&world);
    zePickResult farMesh = meshHit;
    farMesh.distance = 150;
    // The last ray starts beyond the terrain's edge and reaches the patch east of the middle.
    const Case cases[] = {
        {"nothing hit yet", {}, {{3, 100, 2}, {3, -100, 2}}, 1, 10},
        {"a nearer mesh stays", meshHit, {{3, 100, 2}, {3, -100, 2}}, 1, 50},
        {"a farther mesh gives way", farMesh, {{3, 100, 2}, {3, -100, 2}}, 1, 10},
        {"a miss wipes nothing", meshHit, {{200, 50, 2}, {-200, -50, 2}}, 1, 50},
    };
    // The slanted last ray falls from 50 to -50 while x goes from 200 to -200. It meets height 10
    // at x = 40, about 165 from its start, so the mesh hit at 50 is kept.
    for (const Case& c : cases) {
        root->SetPickResult(c.before);
        root->SetPickRay(c.ray);
        world.Dispatch(ZE_EVENT_HOUSEKEEPING | ZE_EVENT_PICK);
        EXPECT_EQ(root->GetPickResult()->hit, c.hit) << c.what;
        // `hit` is 1 in each case, so it is the height that shows which surface won: 10 for the
        // ground, 50 for the mesh.
        EXPECT_FLOAT_EQ(root->GetPickResult()->position.y, c.y) << c.what;
    }
    // Four cases add four rays, one each. If the walk handed the ray to all four patches, the
    // difference would be 16.
    EXPECT_EQ(Counters().raysCollided - rays, 4);
    // The tree goes before the local event manager it was created on leaves scope.
    trees->DeleteQuadTree(tree, 0);
}

TEST_F(TerrainEntityTest, ACarRunsOverThisGround) {
    zeTerrain* terrain = Ground();
    FakeBody body;
    zeDescControllerCar record(L"Car", 0, &body, terrain, nullptr, nullptr);
    Input::zeControllerCar car(&record);
    struct Case {
        const char* what;
        Vec3 position;
        int contacts;
        float depth, y;
    };
    // The ground stands at 10; the car looks 20 down and is held 4 above it.
    const Case cases[] = {{"airborne", {3, 50, 2}, 0, 0, 50}, {"near the ground", {3, 12, 2}, 1, 8, 14}};
    // From y = 50 the look down ends at 30, still above the ground at 10: no contact, and the car
    // keeps its height. From 12 it ends at -8 and crosses the ground, so there is one contact and
    // the car is set to 10 + 4 = 14.
    for (const Case& c : cases) {
        body.position = c.position;
        body.contacts = 0;
        ASSERT_EQ(car.UpdateMotion(), 1);
        EXPECT_EQ(body.contacts, c.contacts) << c.what;
        // The depth is compared just where a contact is expected; the 0 in the airborne row is a
        // filler.
        if (c.contacts) {
            EXPECT_FLOAT_EQ(body.lastContactDepth, c.depth) << c.what;
        }
        EXPECT_FLOAT_EQ(body.position.y, c.y) << c.what;
    }
    // A ray that ends above the ground is no failure of the terrain.
    EXPECT_TRUE(Errors().empty());
}

TEST_F(TerrainEntityTest, TheStatisticsPageCountsTotalsAndTheFramesWork) {
    zeTerrain* terrain = Ground();
    std::vector<zeIInstance*> made;
    terrain->CreateInstances(L"", {}, {}, 0, &made);
    zePickResult result;
    // The one piece of frame work in this test. It accounts for the single ray and the two
    // triangle tests on the page, while the render counts stay at 0.
    terrain->Pick(&result, {{3, 100, 2}, {3, -100, 2}});
    // The page wants a shared pointer, but the counters are not its to free, so the deleter does
    // nothing. With the default one the page's end would delete them.
    Terrain::zeTerrainManager::zeTerrainStatistics page(
        std::shared_ptr<Terrain::zeTerrainCounters>(&Counters(), [](Terrain::zeTerrainCounters*) {}));
    const std::vector<std::wstring> lines = {L"******************** Terrain Statistics ********************",
                                             L"Terrains Total: 1",
                                             L"Terrain Instances Total: 4",
                                             L"Terrains Rendered : 0",
                                             L"Terrain Instances Rendered: 0",
                                             L"Terrain Render Calls: 0",
                                             L"Terrain Triangles Rendered: 0",
                                             L"Terrain Rays Collided: 1",
                                             L"Terrain Intersect Ray Triangle Tests: 2"};
    const auto formatted = page.FormatLines();
    ASSERT_EQ(formatted.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(formatted[i].text, lines[i]);
        EXPECT_EQ(formatted[i].x, 10);
        EXPECT_EQ(formatted[i].y, i == 0 ? 50 : 80 + 20 * static_cast<int>(i));
    }
    // Reset clears the frame's work but keeps the totals, which describe objects that still exist.
    page.Reset();
    EXPECT_EQ(Counters().terrainsTotal, 1);
    EXPECT_EQ(Counters().instancesTotal, 4);
    EXPECT_EQ(Counters().raysCollided, 0);
    EXPECT_EQ(Counters().triangleTests, 0);
}

TEST_F(TerrainEntityTest, AWorldChangeAndAResetTakeTheTerrainsAlong) {
    ASSERT_NE(Ground(), nullptr);
    manager->LoadWorld(L"");
    EXPECT_NE(manager->FindTerrain(L"Terrain"), nullptr) << "deleted at the start of the next frame";
    // LoadWorld just queues the deletion, so the terrain can still be found until the queue is
    // processed. Reset, further down, removes it at once.
    GetZelta()->ProcessDeleteQueue();
    EXPECT_EQ(manager->FindTerrain(L"Terrain"), nullptr);
    EXPECT_EQ(manager->FindTerrainMeshData(L"Terrain MD"), nullptr);

    // The same names are used again, which also shows that the first terrain and its mesh data
    // left nothing in the way.
    ASSERT_NE(Ground(), nullptr);
    ASSERT_EQ(manager->Reset(0), 1);
    EXPECT_EQ(manager->FindTerrain(L"Terrain"), nullptr);
    EXPECT_EQ(manager->FindTerrainMeshData(L"Terrain MD"), nullptr);
    // The brush's shader has to be available after a Reset even though the terrains are gone.
    EXPECT_NE(manager->GetBrushVertexShader(), nullptr);
    // Made again, the terrain draws as before.
    zeTerrain* terrain = Ground();
    ASSERT_NE(terrain, nullptr);
    std::vector<zeIInstance*> made;
    terrain->CreateInstances(L"", {}, {}, 0, &made);
    sys::gfx::IDevice* d = device;
    d->BeginScene();
    device->ClearLog();
    See(made[1]);
    manager->Update(0);
    manager->Render(0);
    // One patch was seen, so one draw shows that the new terrain is wired to the manager's passes
    // again.
    EXPECT_EQ(Draws(), 1u);
    d->EndScene();
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
}  // namespace Zelta::testing
