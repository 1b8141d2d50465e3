// The single ride props on stage scenes built here: part meshes of one cube under the rides'
// names, real ODE bodies named after their instances, frames at a fixed frame factor of 1.
#include <gtest/gtest.h>
#include <ode/ode.h>

#include <cmath>
#include <cwchar>
#include <utility>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Element.h"
#include "engine/core/EventBits.h"
#include "engine/core/EventManager.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/gui/GUIManager.h"
#include "engine/material/MaterialManager.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/static/StaticMesh.h"
#include "engine/physics/PhysicsBox.h"
#include "engine/physics/PhysicsManagerPlatform.h"
#include "engine/physics/PhysicsPlatform.h"
#include "game/core/Game.h"
#include "game/core/Placement.h"
#include "game/play/Objective.h"
#include "game/play/ObjectiveGroup.h"
#include "game/play/ObjectiveInstance.h"
#include "game/play/PlayMode.h"
#include "game/play/StageFactories.h"
#include "game/rideprops/Biplane.h"
#include "game/rideprops/Castle.h"
#include "game/rideprops/DayNightDay.h"
#include "game/rideprops/DayNightNight.h"
#include "game/rideprops/Ferris.h"
#include "game/rideprops/RideFactories.h"
#include "game/rideprops/SpaceShuttle.h"
#include "sys/os/ErrorSink.h"
#include "tests/engine/gui/GUIFixture.h"
#include "tests/game/GameFixture.h"
#include "tests/game/RideCube.h"

namespace {

using Zelta::Vec3;
using Zelta::zeIInstance;

constexpr float kPi = 3.1415927f;

// Compares component by component, so a failure names the axis that is off. The default tolerance
// of 1e-3 leaves room for float sines and cosines at distances of around a hundred units.
void ExpectNear(const Vec3& a, const Vec3& b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// False covers more than a disabled geometry: a null body, another type of body and one without a
// platform object give false too. A test that expects false therefore needs a later check that
// expects true on the same body, as the Ferris factory test makes once the wheel is shown.
bool BodyEnabled(Zelta::zeIPhysics* body) {
    auto* physics = dynamic_cast<Zelta::Physics::zePhysics*>(body);
    return physics && physics->Platform() && dGeomIsEnabled(physics->Platform()->GetGeometry());
}

// Builds fresh managers and a game for each test. The game listens to the fixture's own event
// manager, so frames come when Tick dispatches them, or a test calls Animate on a ride itself to
// choose which vehicle it sees.
class RideProps : public Zelta::testing::GUITest {
protected:
    void SetUp() override {
        GUITest::SetUp();
        // Set before the managers start, so that messages from their start-up on reach the
        // recording sink.
        sys::os::SetErrorSink(&sink);
        Zelta::GetMaterialManager()->Init();
        Zelta::GetMeshManager()->Init();
        physics = Zelta::Physics::zePhysicsManager::GetInstance();
        physics->Init();
        // The cube has to be on disk before any scene is built, because Mesh creates its meshes
        // from Models\Cube.stm.
        ridetest::SaveCube(folder);
        if (HasFatalFailure()) return;
        Zelta::GetMaterialManager()->CreateMaterial(L"Cube Material", Zelta::zeMaterialDescription{}, 0, 0, 0, nullptr);
        game = std::make_unique<zeGame>();
        // Points the game at the fixture's events before any factory runs. The ride handlers then
        // run on Tick's dispatches.
        zeGameInspector(*game).WorldEvents() = &events;
        zeGameInspector(*game).ApplicationMode() = zeGame::kModeCampaign;
        // The globals outlive a test, so a count or start flag left by an earlier one would change
        // the results here. Checks such as one completed objective, or exactly 1500 points, rely
        // on a count of 0 and a multiplier of 1.
        g_PointsMultiplier = 1.0f;
        g_CompletedObjectives = 0;
        g_HUDRadar = nullptr;
        g_RideStartFlags.fill(0);
        // With a factor of 1 the per-frame steps can be added up by hand: a wheel at speed 0.01
        // stands at 0.03 after three frames.
        root->SetFrameFactor(1.0f);
        // Handed to Animate by the tests that need a vehicle. It is not made the game's current
        // coaster, so frames from Tick do not see it.
        vehicle = root->CreateNode(L"Glider");
    }
    void TearDown() override {
        events.Dispatch(Zelta::ZE_EVENT_HOUSEKEEPING);
        zeGameInspector(*game).GliderNode() = nullptr;
        // The objectives held by Keep are deleted while the game still exists; the stages and then
        // the game follow.
        owned.clear();
        if (game) game->ClearStages();
        game.reset();
        g_RideStartFlags.fill(0);
        if (auto* m = Zelta::Physics::zePhysicsManager::PeekInstance()) m->Shutdown();
        // The sink is a member of this fixture, so the pointer to it is withdrawn before the
        // fixture is destroyed.
        sys::os::SetErrorSink(nullptr);
        GUITest::TearDown();
    }
    // A part mesh with `instances` instances named "<name> #i", each with `elements` elements in
    // its first group.
    Zelta::Mesh::zeIStaticMesh* Mesh(const std::wstring& name, int instances = 1, int elements = 1) {
        Zelta::Mesh::zeIStaticMesh* mesh =
            Zelta::GetMeshManager()->CreateStaticMesh(name, L"Models\\Cube.stm", L"Cube Material", nullptr, 0, nullptr);
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value. The loop below tests the pointer itself, and the caller gets null back.
        EXPECT_NE(mesh, nullptr);
        for (int i = 0; mesh && i < instances; ++i) {
            zeIInstance* instance =
                mesh->CreateInstance(name + L" #" + std::to_wstring(i), {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 0);
            Zelta::zeIGroup* group = instance->GetGroup(0);
            // Counts on from the elements the cube already brings, so `elements` is a total and
            // not a number to add. With one element there and 9 asked for, it creates Part 1 to
            // Part 8.
            for (int e = group->GetElementCount(); e < elements; ++e)
                group->CreateElement(L"Part " + std::to_wstring(e), {0, 0, 0}, {0, 0, 0}, {}, {0, 0, 0}, {1, 1, 1},
                                     {0, 0, 0});
        }
        return mesh;
    }
    // The name is what ties a box to a ride: a gondola body is looked up as "<instance name>
    // PhysicsBox 0 <element>", so a different spelling here leaves the ride without that body.
    Zelta::zeIPhysicsBox* Box(const std::wstring& name) {
        return physics->CreateBox(name, {1, 1, 1}, 1.0f, 1, nullptr, 0, nullptr);
    }
    // One frame for the rides: the housekeeping event first, then the one that carries the update.
    // Three calls move a started wheel by three steps, not six.
    void Tick() {
        events.Dispatch(Zelta::ZE_EVENT_HOUSEKEEPING);
        events.Dispatch(Zelta::ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    }
    // Takes ownership and returns the same pointer, null included, so callers check the result
    // themselves. The lifetime test does not use it, because it hands its objectives to an
    // objective group.
    zeGame::zeObjective* Keep(zeGame::zeObjective* objective) {
        owned.emplace_back(objective);
        return objective;
    }
    // Recorded texts in their order, without those saying that something did not load. Tests can
    // then demand an empty list or an exact one. Notices about absent ride parts are kept apart,
    // in sink.notices.
    std::vector<std::wstring> Boxes() const {
        std::vector<std::wstring> out;
        for (const std::wstring& text : sink.Texts())
            if (text.find(L"did not load") == std::wstring::npos) out.push_back(text);
        return out;
    }

    // The scenes of the rides: one ride each unless told.
    void FerrisScene(int rides = 1, int elements = 9) {
        // `elements` applies to the main mesh alone, whose elements are the hub and the gondolas.
        // The wheel and base meshes keep the cube's own elements.
        Mesh(L"FerrisWheel", rides, elements);
        Mesh(L"FerrisWheelL", rides);
        Mesh(L"FerrisBaseL", rides);
        // Element 0 gets a box as well, although the ride must not take it. With 9 elements there
        // are 9 boxes per wheel, and the factory test can show that 8 of them are used.
        for (int j = 0; j < rides; ++j)
            for (int m = 0; m < elements; ++m)
                Box(L"FerrisWheel #" + std::to_wstring(j) + L" PhysicsBox 0 " + std::to_wstring(m));
    }
    void BiplaneScene() {
        Mesh(L"Biplane", 1, 4);
        Mesh(L"BiplaneE", 1, 3);
        for (const wchar_t* name : {L"BiplaneTower2", L"BiplaneGround", L"BiplaneTower"}) Mesh(name);
    }
    void ShuttleScene() {
        for (const wchar_t* name : {L"SRShuttle", L"SRArm", L"SRGround", L"SRSupport"}) Mesh(name);
    }
    // Five tower meshes of 8 instances make the 40 towers the castle test expects, and the 13
    // names of the last list make its 13 parts. The ground and collision meshes count towards
    // neither.
    void CastleScene() {
        Mesh(L"CastleGround");
        Mesh(L"CastleCollision");
        for (const wchar_t* name :
             {L"CastleTowerA", L"CastleTowerB", L"CastleTowerSideA", L"CastleTowerSideB", L"CastleTowerSideC"})
            Mesh(name, 8);
        for (const wchar_t* name : {L"CastleArch1", L"CastleArch2", L"CastleBridge", L"CastleFlag", L"CastleRfSlate",
                                    L"CastleColor", L"CastleGlass", L"CastleStucco", L"CastleTrim", L"CastleWallStone",
                                    L"CastleWoodBoard", L"CastleWinStain1", L"CastleWinStain2"})
            Mesh(name);
    }
    // Three instances of each part, because the dark rides place animals by instance index and the
    // tests look at indices 0 to 2.
    void DarkScene(const std::vector<std::wstring>& parts) {
        for (const std::wstring& name : parts) Mesh(name, 3);
    }

    sys::os::RecordingErrorSink sink;
    // Declared before the game and so destroyed after it, which keeps the pointer the game holds
    // valid for the game's whole life.
    Zelta::zeEventManager events;
    Zelta::Physics::zePhysicsManager* physics = nullptr;
    std::unique_ptr<zeGame> game;
    std::vector<std::unique_ptr<zeGame::zeObjective>> owned;
    Zelta::zeINode* vehicle = nullptr;
};

// ---- Factories ----

TEST_F(RideProps, ThreeWheelsMakeOneFerrisObjectiveWithTheirOwnPartsAndGondolaBodies) {
    // Three instances of each mesh must give one objective with three rides, not three objectives.
    // Ride j has to pair the parts and boxes numbered j, so a mix-up between wheels shows up in
    // the names.
    FerrisScene(3);
    zeGame::zeObjective* objective = Keep(game->GetStageFactories().CreateFerrisRide(*game, 2));
    ASSERT_NE(objective, nullptr);
    EXPECT_EQ(objective->m_Name, L"FerrisMover");
    ASSERT_EQ(objective->m_Instances.size(), 3u);
    std::vector<zeGame::zeFerris*> rides;
    for (int j = 0; j < 3; ++j) {
        SCOPED_TRACE(j);
        auto* ferris = dynamic_cast<zeGame::zeFerris*>(objective->m_Instances[j]);
        ASSERT_NE(ferris, nullptr);
        rides.push_back(ferris);
        const std::wstring n = std::to_wstring(j);
        EXPECT_EQ(ferris->m_MainInstance->GetName(), L"FerrisWheel #" + n);
        EXPECT_EQ(ferris->m_WheelPart->GetName(), L"FerrisWheelL #" + n);
        EXPECT_EQ(ferris->m_BasePart->GetName(), L"FerrisBaseL #" + n);
        EXPECT_EQ(ferris->m_Objective, objective);
        // Element 0 is the hub: boxes 1 to 8 only.
        ASSERT_EQ(ferris->m_PhysicsBodies.size(), 8u);
        // The list leaves the hub out, so box m sits at index m - 1: box 1 is at 0 and box 8 at 7.
        for (int m = 1; m <= 8; ++m)
            EXPECT_EQ(ferris->m_PhysicsBodies[m - 1],
                      physics->FindBox(L"FerrisWheel #" + n + L" PhysicsBox 0 " + std::to_wstring(m)));
        // Hidden, bodies off, until the stage shows it.
        for (zeIInstance* part : {ferris->m_MainInstance, ferris->m_WheelPart, ferris->m_BasePart})
            EXPECT_EQ(part->GetVisible(), 0);
        for (Zelta::zeIPhysics* body : ferris->m_PhysicsBodies) EXPECT_FALSE(BodyEnabled(body));
    }
    // Clearing m_Hidden and then calling ShowInstances is how these tests put a ride on stage.
    // Both the visibility of the parts and the state of the bodies have to follow.
    objective->m_Hidden = 0;
    objective->ShowInstances();
    for (zeGame::zeFerris* ferris : rides) {
        for (zeIInstance* part : {ferris->m_MainInstance, ferris->m_WheelPart, ferris->m_BasePart})
            EXPECT_EQ(part->GetVisible(), 1);
        for (Zelta::zeIPhysics* body : ferris->m_PhysicsBodies) EXPECT_TRUE(BodyEnabled(body));
    }
    EXPECT_TRUE(Boxes().empty());
}

// Every factory's objective record, and a later level file taking over the rides an earlier one
// made on the same instances (the castle makes its own every time).
TEST_F(RideProps, RideObjectivesAreHiddenWorth1500AndLaterFilesTakeTheRidesOver) {
    FerrisScene();
    BiplaneScene();
    ShuttleScene();
    CastleScene();
    DarkScene(DayRideParts());
    DarkScene(NightRideParts());
    zeGame::zeStageFactories& f = game->GetStageFactories();
    struct Case {
        const wchar_t* name;
        // The factories differ in the order of their arguments, some taking the game first and
        // some the stage number. The lambdas even this out so that one loop can run them all.
        std::function<zeGame::zeObjective*(std::int32_t)> make;
        bool reused;
    } cases[] = {
        {L"FerrisMover", [&](std::int32_t n) { return f.CreateFerrisRide(*game, n); }, true},
        {L"Biplane", [&](std::int32_t n) { return f.CreateBiplane(*game, n); }, true},
        {L"SpaceShuttle", [&](std::int32_t n) { return f.CreateSpaceShuttle(*game, n); }, true},
        {L"DayNightDay", [&](std::int32_t n) { return f.CreateDayRide(n, *game); }, true},
        {L"DayNightNight", [&](std::int32_t n) { return f.CreateNightRide(n, *game); }, true},
        {L"Castle", [&](std::int32_t n) { return f.CreateCastle(n, *game); }, false},
    };
    for (const Case& c : cases) {
        // Narrows the wide name character by character, which is enough for the plain ASCII names
        // in this table.
        SCOPED_TRACE(std::string(c.name, c.name + std::wcslen(c.name)));
        // Taken anew for each case, since the rides of earlier cases stay in the game. A ride that
        // is taken over adds one instance over both loads, the castle adds two.
        const std::size_t before = game->GetObjectiveInstances().size();
        zeGame::zeObjective* first = Keep(c.make(3));
        // The night ride's picture is there after a load that only takes the ride over.
        if (auto* picture = gui->FindPicture(L"500 Points Picture")) gui->DestroyPicture(picture, 0);
        zeGame::zeObjective* later = Keep(c.make(4));
        ASSERT_TRUE(first && later);
        // The first objective is examined after the second load too: losing its ride to the later
        // file must leave its own record alone, with its stage number still 3.
        for (auto [objective, stage] : {std::pair{first, 3}, std::pair{later, 4}}) {
            EXPECT_EQ(objective->m_Name, c.name);
            EXPECT_EQ(objective->m_Points, 1500);
            EXPECT_EQ(objective->m_SecondValue, 500);
            EXPECT_EQ(objective->m_ThirdValue, 50);
            EXPECT_EQ(objective->m_Hidden, 1);
            EXPECT_EQ(objective->m_Counted, 0);
            EXPECT_EQ(objective->m_Done, 0);
            EXPECT_EQ(objective->m_FurtherValue, stage);
            ASSERT_EQ(objective->m_Instances.size(), 1u);
        }
        // After a takeover both objectives list the same instance, but that instance points back
        // to the later one. For the castle the two lists differ and the first castle still belongs
        // to the first objective.
        EXPECT_EQ(later->m_Instances.front() == first->m_Instances.front(), c.reused);
        EXPECT_EQ(game->GetObjectiveInstances().size(), before + (c.reused ? 1u : 2u));
        EXPECT_EQ(first->m_Instances.front()->m_Objective, c.reused ? later : first);
        // The picture was destroyed between the two loads, so finding it here shows that the
        // second load made it again even though it created no new ride.
        if (std::wstring(c.name) == L"DayNightNight") {
            EXPECT_NE(gui->FindPicture(L"500 Points Picture"), nullptr);
        }
    }
    EXPECT_TRUE(Boxes().empty());
}

// With 4 elements the first wheel looks for gondola boxes 1 to 3. Box 1 exists, so it gets one
// body, and the two absent ones share a single "Physics not found". The second wheel is left out
// with a notice naming the part it lacks, while the objective is still made for the first.
TEST_F(RideProps, AMissingPartSkipsItsRideWithOneMessageAndMissingGondolasAreSaidOnce) {
    // The second wheel has no wheel part; two gondola boxes of the first are missing.
    Mesh(L"FerrisWheel", 2, 4);
    Mesh(L"FerrisWheelL", 1);
    Mesh(L"FerrisBaseL", 2);
    Box(L"FerrisWheel #0 PhysicsBox 0 1");
    zeGame::zeStageFactories& f = game->GetStageFactories();
    zeGame::zeObjective* ferris = Keep(f.CreateFerrisRide(*game, 1));
    ASSERT_NE(ferris, nullptr);
    ASSERT_EQ(ferris->m_Instances.size(), 1u);
    EXPECT_EQ(ferris->m_Instances[0]->m_PhysicsBodies.size(), 1u);
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{L"Physics not found"});
    ASSERT_EQ(sink.notices.size(), 1u);
    EXPECT_NE(sink.notices[0].find(L"FerrisWheelL"), std::wstring::npos);

    // A dark ride without one of its part meshes, and rides without any mesh, are left out.
    sink.Clear();
    std::vector<std::wstring> parts = DayRideParts();
    // Drops the last name of the list. The notice checked below has to name that part, DNDTurtle.
    parts.pop_back();
    DarkScene(parts);
    EXPECT_EQ(f.CreateDayRide(1, *game), nullptr);
    EXPECT_EQ(f.CreateBiplane(*game, 1), nullptr);
    EXPECT_EQ(f.CreateCastle(1, *game), nullptr);
    // One notice for each of the three refused rides, in the order of the calls, so the first
    // belongs to the day ride.
    ASSERT_EQ(sink.notices.size(), 3u);
    EXPECT_NE(sink.notices[0].find(L"DNDTurtle"), std::wstring::npos);
    EXPECT_TRUE(Boxes().empty());
}

// ---- Ferris ----

TEST_F(RideProps, TheFerrisWheelTurnsOnlyOnceStartedFasterAfterAHitAndWraps) {
    FerrisScene();
    zeGame::zeObjective* objective = Keep(game->GetStageFactories().CreateFerrisRide(*game, 1));
    ASSERT_NE(objective, nullptr);
    auto* ferris = dynamic_cast<zeGame::zeFerris*>(objective->m_Instances.front());
    objective->m_Hidden = 0;
    objective->ShowInstances();
    // Passed straight to OnHit, so the test does not depend on a collision taking place in the
    // physics world.
    Zelta::zeIPhysicsBox* train = Box(L"Train");
    train->SetCategoryBits(1);
    train->SetKinematic(1);
    struct Case {
        const char* name;
        bool started, hit;
        // `after3` is the angle after three frames. At 0.01 a frame that is 0.03, and at the 0.05
        // that follows a hit it is 0.15. Starting from 6.27 the sum 6.30 passes a full turn and
        // comes back as about 0.0168.
        float start, after3;
    } cases[] = {{"not started", false, false, 0.0f, 0.0f},
                 {"started", true, false, 0.0f, 0.03f},
                 {"after a hit", true, true, 0.0f, 0.15f},
                 {"wrapping", true, false, 6.27f, 6.30f - 6.2831855f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Also takes back the speed gained in the hit row; without it the wrapping row would move
        // by 0.15 instead of 0.03.
        ferris->Reset(nullptr, nullptr);
        g_RideStartFlags[4] = c.started;
        if (c.hit) {
            EXPECT_EQ(ferris->OnHit(train), 1);
        }
        // Set after Reset and the hit, so that the row's own start angle is what the three frames
        // begin from.
        ferris->m_WheelAngle = c.start;
        for (int i = 0; i < 3; ++i) Tick();
        EXPECT_NEAR(ferris->m_WheelAngle, c.after3, 1e-4f);
        EXPECT_LT(ferris->m_WheelAngle, 6.2831855f);
    }
    // Gondola k follows the hub at (k − 1) π/4 + the wheel angle.
    const float h = ferris->m_WheelAngle;
    // With the start flag off the wheel keeps its angle, so the next frame places the bodies at
    // exactly the angle read into h.
    g_RideStartFlags[4] = 0;
    Tick();
    const Vec3 hub = ferris->m_MainInstance->GetGroup(0)->GetElement(0)->GetPosition();
    for (int k = 1; k <= 8; ++k) {
        SCOPED_TRACE(k);
        // The angle h is about 0.0168 here, left by the wrapping row. Gondola 3 is then at π/2 +
        // 0.0168, which puts it about (−0.94, 53.06, 0) from the hub: nearly straight above,
        // lowered by the fixed 3.085.
        const float a = static_cast<float>(k - 1) * kPi / 4.0f + h;
        ExpectNear(ferris->m_PhysicsBodies[k - 1]->GetPosition(),
                   {hub.x + 56.156f * std::cos(a), hub.y + 56.156f * std::sin(a) - 3.085f, hub.z});
    }
}

// The factory gives no targets: such a wheel never completes. Targets given to it complete it
// once the vehicle has been near each.
TEST_F(RideProps, AFerrisCompletesOnceEveryTargetIsCollectedAndNeverWithoutTargets) {
    FerrisScene();
    zeGame::zeObjective* objective = Keep(game->GetStageFactories().CreateFerrisRide(*game, 1));
    auto* ferris = dynamic_cast<zeGame::zeFerris*>(objective->m_Instances.front());
    objective->m_Hidden = 0;
    objective->ShowInstances();
    g_RideStartFlags[4] = 1;
    const Vec3 hub = ferris->m_MainInstance->GetPosition();
    vehicle->SetPosition(hub.x, hub.y, hub.z);
    // Animate is called directly because Tick would run the ride without a vehicle. Five frames
    // right at the wheel must not count an empty target list as a finished one.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ferris->Animate(vehicle), 1);
    EXPECT_EQ(ferris->m_Done, 0);
    EXPECT_EQ(objective->m_Done, 0);
    EXPECT_EQ(g_CompletedObjectives, 0);

    Zelta::Mesh::zeIStaticMesh* targets = Mesh(L"Target", 2);
    // Target 0 stays at the origin and target 1 goes 100 units away, so the vehicle cannot be near
    // both at once.
    targets->GetInstance(1)->SetPosition(100, 0, 0);
    ferris->m_Targets = {targets->GetInstance(0), targets->GetInstance(1)};
    struct Case {
        Vec3 at;
        bool done;
    } cases[] = {{{0, 0, 5}, false}, {{100, 0, 0}, true}};
    for (const Case& c : cases) {
        vehicle->SetPosition(c.at.x, c.at.y, c.at.z);
        ferris->Animate(vehicle);
        EXPECT_EQ(ferris->m_Done, c.done);
        EXPECT_EQ(objective->m_Done, c.done);
        EXPECT_EQ(g_CompletedObjectives, c.done ? 1 : 0);
        EXPECT_EQ(ferris->m_Points, c.done ? 1500.0f : 0.0f);
        // Completion raises the speed from 0.01 to 0.05 a frame, the same speed a hit gives.
        EXPECT_EQ(ferris->m_WheelSpeed, c.done ? 0.05f : 0.01f);
    }
    EXPECT_EQ(targets->GetInstance(0)->GetVisible(), 0);
}

// ---- Biplane and shuttle ----

TEST_F(RideProps, TheBiplaneCompletesAtOnceWithHitAllOnlyWithAVehicleAndItsStart) {
    BiplaneScene();
    zeGame::zeObjective* objective = Keep(game->GetStageFactories().CreateBiplane(*game, 1));
    ASSERT_NE(objective, nullptr);
    auto* biplane = dynamic_cast<zeGame::zeBiplane*>(objective->m_Instances.front());
    objective->m_Hidden = 0;
    objective->ShowInstances();
    struct Case {
        const char* name;
        bool started;
        Zelta::zeINode* vehicle;
        bool done;
    } cases[] = {
        {"not started", false, vehicle, false}, {"no vehicle", true, nullptr, false}, {"both", true, vehicle, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_CompletedObjectives = 0;
        biplane->Reset(nullptr, nullptr);
        // Set again after the Reset of each row, so every row begins with the same request to
        // complete.
        biplane->m_HitAll = 1;
        g_RideStartFlags[7] = c.started;
        biplane->Animate(c.vehicle);
        EXPECT_EQ(biplane->m_Done, c.done);
        EXPECT_EQ(objective->m_Done, c.done);
        EXPECT_EQ(g_CompletedObjectives, c.done ? 1 : 0);
        EXPECT_EQ(biplane->m_Points, c.done ? 1500.0f : 0.0f);
        // Completing this way marks all the touch flags, and a refused attempt marks none.
        for (std::uint8_t touched : biplane->m_Touched) EXPECT_EQ(touched, c.done);
        // This flag belongs to the objective and not to the ride, so it is cleared here by hand.
        objective->m_Done = 0;
    }
    // Loaded without a current coaster: its frames leave the vehicle out.
    biplane->Reset(nullptr, nullptr);
    // Start flag 7 is still on from the last row, so the vehicle is the one condition lacking in
    // the two frames that follow.
    biplane->m_HitAll = 1;
    Tick();
    Tick();
    EXPECT_EQ(biplane->m_Done, 0);
}

TEST_F(RideProps, ALaunchedShuttleStopsAtTheBoxButKeepsLevellingOut) {
    ShuttleScene();
    zeGame::zeObjective* objective = Keep(game->GetStageFactories().CreateSpaceShuttle(*game, 1));
    ASSERT_NE(objective, nullptr);
    auto* shuttle = dynamic_cast<zeGame::zeSpaceShuttle*>(objective->m_Instances.front());
    objective->m_Hidden = 0;
    objective->ShowInstances();
    g_RideStartFlags[6] = 1;
    // Makes the shuttle launch in the first frame, without working the ride up to it. That same
    // frame also completes the ride and its objective.
    shuttle->m_LaunchAlways = 1;
    shuttle->Animate(vehicle);
    ASSERT_EQ(shuttle->m_Launched, 1);
    EXPECT_EQ(shuttle->m_Done, 1);
    EXPECT_EQ(g_CompletedObjectives, 1);

    // The arm stops, so the shuttle's element stays where its flight puts it.
    g_RideStartFlags[6] = 0;
    // One unit short of the box's edge at x = 2000, and the yaw of π/2 set next points along +x,
    // so a single frame carries the shuttle across. The tilts of 0.3 and 0.2 give it something to
    // level out afterwards.
    shuttle->m_FlightPosition = {1999.0f, 0.0f, 0.0f};
    Zelta::AnglesToDirection({kPi / 2, 0.3f, 0.2f}, shuttle->m_FlightDirection, shuttle->m_FlightUp);
    shuttle->Animate(vehicle);
    const Vec3 outside = shuttle->m_FlightPosition;
    EXPECT_GT(outside.x, 2000.0f);
    // More than enough frames: at the full 0.05 a frame the tilt of 0.3 is gone after 6.
    for (int frame = 0; frame < 40; ++frame) {
        Vec3 before;
        // The flight is kept as a direction and an up vector, so the angles have to be worked out
        // before and after each frame. The slack of 1e-5 in the comparisons covers the rounding of
        // that conversion.
        Zelta::DirectionToAngles(shuttle->m_FlightDirection, shuttle->m_FlightUp, before);
        shuttle->Animate(vehicle);
        Vec3 after;
        Zelta::DirectionToAngles(shuttle->m_FlightDirection, shuttle->m_FlightUp, after);
        // Compared exactly, because past the edge the position must not be moved at all, not even
        // by a small amount.
        EXPECT_EQ(shuttle->m_FlightPosition.x, outside.x);
        EXPECT_EQ(shuttle->m_FlightPosition.y, outside.y);
        // Each frame at most 0.05 nearer to level.
        EXPECT_LE(std::fabs(after.y), std::fabs(before.y) + 1e-5f);
        EXPECT_GE(std::fabs(after.y), std::fabs(before.y) - 0.05f - 1e-5f);
        EXPECT_LE(std::fabs(after.z), std::fabs(before.z) + 1e-5f);
    }
    Vec3 angles;
    Zelta::DirectionToAngles(shuttle->m_FlightDirection, shuttle->m_FlightUp, angles);
    EXPECT_NEAR(angles.y, 0.0f, 1e-2f);
    EXPECT_NEAR(angles.z, 0.0f, 1e-2f);
    ExpectNear(shuttle->m_MainInstance->GetGroup(0)->GetElement(0)->GetPosition(), outside);
}

// ---- Dark rides ----

TEST_F(RideProps, DarkRidePhasesSwingBetweenTheirBoundsAndCircle) {
    DarkScene(DayRideParts());
    zeGame::zeObjective* objective = Keep(game->GetStageFactories().CreateDayRide(1, *game));
    ASSERT_NE(objective, nullptr);
    auto* ride = dynamic_cast<zeGame::zeDayNightDay*>(objective->m_Instances.front());
    objective->m_Hidden = 0;
    objective->ShowInstances();
    // Eleven frames take several swings just past a turning point. Swing A gains 0.04 a frame,
    // passes π/8 at 0.40 in frame 10, and is back at 0.36 in frame 11.
    for (int frame = 0; frame < 11; ++frame) Tick();
    using P = zeGame::zeDarkRide::Phase;
    struct Case {
        P phase;
        // The wing flap repeats every four frames: 0.3, 0, −0.3, 0. Frame 11 falls on the third
        // step, as frames 3 and 7 do, hence −0.3 and already rising again. The bird circle loses
        // 0.05 a frame, which is −0.55 in all, wrapped by one full turn.
        float value;
        bool rising;
    } cases[] = {
        {P::kBirdCircle, 6.2831855f - 0.55f, true},  // below 0 once, wrapped
        {P::kWingFlap, -0.3f, true},                 // 0.3 a frame: past a bound every other frame
        {P::kDuckCircle, 6.2831855f - 0.33f, true},
        {P::kSwingA, 0.36f, false},  // reached π/8 at 0.40 in frame 10
        {P::kSwingB, 0.22f, true},
        {P::kSwingC, 0.22f, true},
        {P::kTurn, 2.2f, true},
        {P::kSwingD, 0.36f, false},
        {P::kSwingE, 0.055f, true},
        {P::kSwingF, 0.72f, false},  // reached π/4 at 0.80 in frame 10
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.phase));
        EXPECT_NEAR(ride->m_Phases[c.phase], c.value, 1e-4f);
        // The two circles and the turn run one way and do not swing between bounds, so the
        // `rising` entry in their rows is not compared.
        if (c.phase != P::kBirdCircle && c.phase != P::kDuckCircle && c.phase != P::kTurn) {
            EXPECT_EQ(ride->m_Rising[c.phase], c.rising);
        }
    }
    ride->Reset(nullptr, nullptr);
    for (std::size_t i = 0; i < P::kPhaseCount; ++i) {
        EXPECT_EQ(ride->m_Phases[i], 0.0f);
        EXPECT_EQ(ride->m_Rising[i], 1);
    }
}

TEST_F(RideProps, BirdsAndDucksCircleWhereTheirPhasesPutThem) {
    DarkScene(DayRideParts());
    zeGame::zeObjective* objective = Keep(game->GetStageFactories().CreateDayRide(1, *game));
    auto* ride = dynamic_cast<zeGame::zeDayNightDay*>(objective->m_Instances.front());
    objective->m_Hidden = 0;
    objective->ShowInstances();
    // Worked by hand: circle points centre + r (sin θ, 0, cos θ), scaled by 2, turned by the
    // placement yaw (x' = x cos ψ + z sin ψ, z' = z cos ψ − x sin ψ), moved to (10, 0, 5).
    struct Case {
        // The turned rows follow from the straight ones. Bird 1 at yaw 0 is (55.592862, 3.566133)
        // in x and z from the placement; at π/2 that becomes (3.566133, −55.592862), and adding
        // (10, 5) gives 13.566133 and −50.592862. The heading grows by the same π/2 and may pass
        // 2π, as it is compared as a direction.
        float yaw;
        std::size_t part;
        int index;
        Vec3 at;
        float heading;
    } cases[] = {
        {0.0f, zeGame::zeDayNightDay::kBirdBody, 1, {65.592862f, 94.672f, 8.566133f}, 4.4359879f},
        {0.0f, zeGame::zeDayNightDay::kDuck2, 1, {23.782001f, -0.134f, -119.01561f}, 5.2095865f},
        {kPi / 2, zeGame::zeDayNightDay::kBirdBody, 1, {13.566133f, 94.672f, -50.592862f}, 6.0067842f},
        {kPi / 2, zeGame::zeDayNightDay::kDuck2, 1, {-114.01561f, -0.134f, -8.782001f}, 6.7803828f},
    };
    for (const Case& c : cases) {
        // Part number and yaw in one number: the cast cuts π/2 down to 1, so the last digit is 0
        // for the straight rows and 1 for the turned ones.
        SCOPED_TRACE(c.part * 10 + static_cast<std::size_t>(c.yaw));
        // The placement is written into the ride directly, without Reset, which would set the
        // phases back to 0.
        ride->m_Placement.m_Position = {10, 0, 5};
        ride->m_Placement.m_Rotation = {c.yaw, 0, 0};
        ride->m_Placement.m_Triple = {2, 2, 2};
        ride->m_BaseSpeed = 0.0f;  // the phases stay where they are put
        ride->m_Phases[zeGame::zeDarkRide::kBirdCircle] = 0.5f;
        ride->m_Phases[zeGame::zeDarkRide::kDuckCircle] = 0.25f;
        ride->Animate(nullptr);
        zeIInstance* animal = ride->m_Parts[c.part]->GetInstance(c.index);
        ExpectNear(animal->GetPosition(), c.at);
        Vec3 direction, up;
        // The birds fly with a fixed pitch, while the ducks stay level on the water.
        const float pitch = c.part == zeGame::zeDayNightDay::kBirdBody ? 0.47123888f : 0.0f;
        Zelta::AnglesToDirection({c.heading, pitch, 0.0f}, direction, up);
        ExpectNear(*animal->GetDirection(), direction);
    }
}

TEST_F(RideProps, NightFoxesAndMiceStandAtTheirAnchorsAndNodTheirHeads) {
    DarkScene(NightRideParts());
    zeGame::zeObjective* objective = Keep(game->GetStageFactories().CreateNightRide(1, *game));
    ASSERT_NE(objective, nullptr);
    auto* ride = dynamic_cast<zeGame::zeDayNightNight*>(objective->m_Instances.front());
    ASSERT_NE(ride, nullptr);
    objective->m_Hidden = 0;
    objective->ShowInstances();
    using N = zeGame::zeDayNightNight;
    // The value given to swing B. With all animals at the same phase, the sign of the pitch alone
    // tells which heads nod against the others.
    constexpr float b = 0.2f;
    // Worked by hand: anchor × 2, turned by the placement yaw (at π/2, x' = z and z' = −x),
    // moved to (10, 0, 5); heads pitch with swing B, instance 1 against it.
    struct Case {
        float yaw;
        std::size_t part;
        int index;
        Vec3 at;
        // Bodies stay level whatever the swing; heads 0 and 2 take b and head 1 takes −b. Head and
        // body share an anchor: mouse head 1 at yaw 0 is (71.208, 44.484) from the placement in x
        // and z, and turned by π/2 that gives mouse body 1 at (54.484, −66.208).
        float pitch;
    } cases[] = {
        {0.0f, N::kFoxBody, 0, {-96.464f, 28.43f, 38.548f}, 0.0f},
        {0.0f, N::kFoxHead, 1, {-78.792f, 28.43f, 49.484f}, -b},
        {kPi / 2, N::kFoxHead, 2, {41.86f, 25.298f, 77.746f}, b},
        {kPi / 2, N::kFoxBody, 2, {41.86f, 25.298f, 77.746f}, 0.0f},
        {kPi / 2, N::kMouseHead, 0, {43.548f, 28.43f, -48.536f}, b},
        {kPi / 2, N::kMouseBody, 1, {54.484f, 28.43f, -66.208f}, 0.0f},
        {0.0f, N::kMouseHead, 1, {81.208f, 28.43f, 49.484f}, -b},
        {0.0f, N::kMouseBody, 2, {97.254f, 28.43f, 36.86f}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "part " << c.part << " #" << c.index << " yaw " << c.yaw);
        ride->m_Placement.m_Position = {10, 0, 5};
        ride->m_Placement.m_Rotation = {c.yaw, 0, 0};
        ride->m_Placement.m_Triple = {2, 2, 2};
        ride->m_BaseSpeed = 0.0f;  // swing B stays where it is put
        ride->m_Phases[zeGame::zeDarkRide::kSwingB] = b;
        ride->Animate(nullptr);
        zeIInstance* animal = ride->m_Parts[c.part]->GetInstance(c.index);
        ExpectNear(animal->GetPosition(), c.at);
        Vec3 direction, up;
        Zelta::AnglesToDirection({c.yaw, c.pitch, 0.0f}, direction, up);
        ExpectNear(*animal->GetDirection(), direction);
        // The direction alone would not show a roll about it, so the up vector is compared as
        // well.
        ExpectNear(*animal->GetUp(), up);
    }
}

TEST_F(RideProps, DarkRidesAcceptNoHit) {
    DarkScene(DayRideParts());
    DarkScene(NightRideParts());
    Zelta::zeIPhysicsBox* train = Box(L"Train");
    train->SetCategoryBits(1);
    train->SetKinematic(1);
    zeGame::zeStageFactories& f = game->GetStageFactories();
    for (zeGame::zeObjective* objective : {Keep(f.CreateDayRide(1, *game)), Keep(f.CreateNightRide(1, *game))}) {
        ASSERT_NE(objective, nullptr);
        zeGame::zeObjectiveInstance* ride = objective->m_Instances.front();
        // OnHit returns 1 here just as it does for the Ferris wheel, so the return value does not
        // say whether a hit counted. The untouched points and done flags do.
        EXPECT_EQ(ride->OnHit(train), 1);
        EXPECT_EQ(ride->m_Done, 0);
        EXPECT_EQ(ride->m_Points, 0.0f);
        EXPECT_EQ(objective->m_Done, 0);
    }
    EXPECT_EQ(g_CompletedObjectives, 0);
}

// ---- Castle ----

TEST_F(RideProps, CastleTowersStandByTheirRingSlotAndTheCastleNeverScores) {
    CastleScene();
    zeGame::zeObjective* objective = Keep(game->GetStageFactories().CreateCastle(1, *game));
    ASSERT_NE(objective, nullptr);
    auto* castle = dynamic_cast<zeGame::zeCastle*>(objective->m_Instances.front());
    ASSERT_EQ(castle->m_Towers.size(), 40u);
    ASSERT_EQ(castle->m_Parts.size(), 13u);
    zeGame::zePlacement placement;
    placement.m_Position = {10, 3, 20};
    // The yaw of 0.4 must not show up in the results: the castle stands at a yaw of π/2 whatever
    // it is given. The other two angles are passed on to the towers.
    placement.m_Rotation = {0.4f, 0.1f, 0.2f};
    placement.m_Triple = {1, 1, 1};
    castle->Reset(nullptr, &placement);
    // Yaw π/2: right (0, 0, −1), forward (1, 0, 0).
    struct Case {
        std::size_t tower;
        // With right and forward as above, an offset of r to the right and f forward lands at (f,
        // −r) in x and z. Tower 0 with r = −78.712 and f = −53.62 thus stands at (−53.62, +78.712)
        // from the castle.
        Vec3 at;
        float yaw;
    } cases[] = {{0, {10 - 53.62f, 3, 20 + 78.712f}, kPi / 2},
                 {9, {10 - 8.269f, 3, 20 + 78.712f}, kPi},
                 {12, {10 + 94.629f, 3, 20 - 46.43f}, 3 * kPi / 2},
                 {39, {10 - 53.77f, 3, 20 - 75.913f}, 2 * kPi}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tower);
        ExpectNear(*castle->m_Towers[c.tower]->GetInitialPosition(), c.at);
        ExpectNear(*castle->m_Towers[c.tower]->GetInitialRotation(), {c.yaw, 0.1f, 0.2f}, 1e-5f);
    }
    Zelta::zeIPhysicsBox* train = Box(L"Train");
    train->SetCategoryBits(1);
    train->SetKinematic(1);
    objective->m_Hidden = 0;
    objective->ShowInstances();
    // The castle is shown, hit and given a frame before its points are read, so a score added by
    // either the hit or the update would be seen.
    castle->OnHit(train);
    Tick();
    EXPECT_EQ(castle->m_Points, 0.0f);
}

// ---- Placements ----

// The caller's placement is never written: a second reset with it stands where the first did.
TEST_F(RideProps, ARideResetTwiceWithOnePlacementStandsStill) {
    FerrisScene();
    BiplaneScene();
    ShuttleScene();
    CastleScene();
    zeGame::zeStageFactories& f = game->GetStageFactories();
    struct Case {
        const char* name;
        zeGame::zeObjective* objective;
        // How far above the placement the main instance stands. The wheel goes from y = 5 to
        // 73.126; if the raise were written back into the caller's placement, the second reset
        // would put it at 141.252.
        float raise;
    } cases[] = {{"ferris", Keep(f.CreateFerrisRide(*game, 1)), 68.126f},
                 {"biplane", Keep(f.CreateBiplane(*game, 1)), 0.0f},
                 {"shuttle", Keep(f.CreateSpaceShuttle(*game, 1)), 0.0f},
                 {"castle", Keep(f.CreateCastle(1, *game)), 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.objective, nullptr);
        zeGame::zeObjectiveInstance* ride = c.objective->m_Instances.front();
        zeGame::zePlacement placement;
        placement.m_Position = {100, 5, -20};
        placement.m_Rotation = {0.3f, 0.1f, 0.2f};
        placement.m_Triple = {1, 1, 1};
        ride->Reset(nullptr, &placement);
        const Vec3 first = ride->m_MainInstance->GetPosition();
        ride->Reset(nullptr, &placement);
        ExpectNear(ride->m_MainInstance->GetPosition(), first, 1e-5f);
        ExpectNear(first, {100, 5 + c.raise, -20});
        // These rides replace the yaw of 0.3 by π/2 and keep the other two angles. The change is
        // made on their own copy, as the exact comparisons of the caller's values below confirm.
        ExpectNear(*ride->m_MainInstance->GetInitialRotation(), {kPi / 2, 0.1f, 0.2f}, 1e-6f);
        EXPECT_EQ(placement.m_Position.y, 5.0f);
        EXPECT_EQ(placement.m_Rotation.x, 0.3f);
    }
}

// ---- Lifetime ----

TEST_F(RideProps, NoRideHandlerRunsAfterItsStageIsCleared) {
    FerrisScene();
    BiplaneScene();
    ShuttleScene();
    CastleScene();
    DarkScene(DayRideParts());
    DarkScene(NightRideParts());
    zeGame::zeStageFactories& f = game->GetStageFactories();
    // Not passed through Keep, as these objectives go into an objective group that the game holds
    // until ClearStages.
    std::vector<zeGame::zeObjective*> objectives{f.CreateFerrisRide(*game, 1),   f.CreateBiplane(*game, 1),
                                                 f.CreateSpaceShuttle(*game, 1), f.CreateCastle(1, *game),
                                                 f.CreateDayRide(1, *game),      f.CreateNightRide(1, *game)};
    for (zeGame::zeObjective* objective : objectives) {
        ASSERT_NE(objective, nullptr);
        objective->m_Hidden = 0;
        objective->ShowInstances();
    }
    // Starts every ride, so that the frames before and after the clearing would have real work to
    // do in any handler that is called.
    g_RideStartFlags.fill(1);
    game->GetObjectiveGroups().push_back(new zeGame::zeObjectiveGroup({}, objectives, {0, 0, 0}, {0, 0, 0, 0, 0}));
    // Two frames with all six rides shown and started, so the stage is cleared after their
    // handlers have been in use and not straight after loading.
    Tick();
    Tick();
    EXPECT_EQ(game->ClearStages(), 1);
    EXPECT_TRUE(game->GetObjectiveInstances().empty());
    // The same event manager goes on dispatching after the instances are gone. A handler still
    // registered for one of them would be called here; the test asks no more than that both frames
    // run through.
    Tick();
    Tick();
}

}  // namespace
