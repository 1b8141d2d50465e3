/*
 * Checks the physics manager from world set-up to shutdown: event dispatch, lookup by name,
 * pausing, contacts, friction, reset and queued creation. Tests mostly drive the engine interface
 * through the fixture's manager and its Box and Step helpers, then read ODE's own handles where
 * that interface shows too little. The engine is y-up and the ODE world z-up, so y and z change
 * places whenever a value is read straight from the library. Objects live in the manager's lists,
 * while work marked as deferred waits in the root's queues until the root updates. A step here
 * lasts 0.05 s, which the expected speeds and heights rely on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/core/EventBits.h"
#include "engine/core/StatisticsManager.h"
#include "engine/physics/DescBox.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace Zelta::testing {
namespace {

TEST_F(PhysicsTest, InitSetsTheWorldAndRegistersCreatorsAndStatistics) {
    dWorldID world = platform->GetWorld();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(platform->GetSpace(), nullptr);
    ASSERT_NE(platform->GetContactGroup(), nullptr);
    EXPECT_EQ(zePhysicsManager::GetPlatform(), static_cast<Physics::zeIPhysicsManagerPlatform*>(platform));
    EXPECT_EQ(manager->GetName(), L"PhysicsManager");
    EXPECT_EQ(GetPhysicsManager(), manager);

    dVector3 gravity;
    dWorldGetGravity(world, gravity);
    EXPECT_DOUBLE_EQ(gravity[0], 0.0);
    EXPECT_DOUBLE_EQ(gravity[1], 0.0);
    // Gravity sits on the library's third component because its z is the engine's y, the axis
    // along which boxes fall in the later tests.
    EXPECT_DOUBLE_EQ(gravity[2], -9.8);
    EXPECT_DOUBLE_EQ(dWorldGetCFM(world), 0.00001);
    EXPECT_DOUBLE_EQ(dWorldGetERP(world), 0.8);
    EXPECT_EQ(dWorldGetQuickStepNumIterations(world), 20);
    EXPECT_NE(dWorldGetAutoDisableFlag(world), 0);
    EXPECT_EQ(dWorldGetAutoDisableAverageSamplesCount(world), 10u);
    EXPECT_DOUBLE_EQ(dWorldGetLinearDamping(world), 0.00001);
    EXPECT_DOUBLE_EQ(dWorldGetAngularDamping(world), 0.005);
    EXPECT_DOUBLE_EQ(dWorldGetMaxAngularSpeed(world), 200.0);
    EXPECT_DOUBLE_EQ(dWorldGetContactMaxCorrectingVel(world), 0.1);
    EXPECT_DOUBLE_EQ(dWorldGetContactSurfaceLayer(world), 0.001);

    // The three creators, reached through the root as any class is.
    Physics::zeDescBox record(L"direct", {1, 1, 1}, 1.0f, 1, nullptr);
    // Going through the root by class name proves the creator was registered. The list passed last
    // is the one the new object belongs to, and the cast shows that the process made is a box.
    EXPECT_NE(dynamic_cast<zeIPhysicsBox*>(Root::GetInstance()->CreateProcess(L"zePhysicsBox", &record, nullptr,
                                                                              manager->GetBoxList())),
              nullptr);
    EXPECT_NE(manager->CreateCylinder(L"cylinder", 0.5f, 2.0f, 1.0f, 1, nullptr, 0, nullptr), nullptr);
    const float vertices[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const std::uint16_t indices[] = {0, 1, 2};
    EXPECT_NE(manager->CreateMesh(L"mesh", vertices, 3, indices, 3, 1.0f, 0, nullptr, 0, nullptr), nullptr);

    auto* statistics = Statistics::zeStatisticsManager::GetInstance();
    // This has to stop the test when nothing is registered, because the lookup below uses the
    // count minus one, which is no valid index for an empty manager. The physics statistics are
    // expected to be the newest entry.
    ASSERT_GE(statistics->GetStatisticsCount(), 1u);
    EXPECT_NE(dynamic_cast<zePhysicsManager::zePhysicsStatistics*>(
                  statistics->GetStatistics(statistics->GetStatisticsCount() - 1)),
              nullptr);
}

// The manager's own hub hears its render, load-world and reset events, then the reset empties it.
TEST_F(PhysicsTest, RenderLoadWorldAndResetPassTheirEventsToTheManagersHub) {
    std::vector<std::wstring> log;
    Probe probe(L"probe", &log);
    for (zeEventMask mask : {ZE_EVENT_RENDER, ZE_EVENT_LOAD_WORLD, ZE_EVENT_RESET})
        probe.Subscribe(manager, mask, mask, -1.0f, -1, false);
    // This event has no subscription, so it must leave no trace in the log. It guards against a
    // hub that passes everything on to every listener.
    manager->Dispatch(ZE_EVENT_HOUSEKEEPING);
    manager->Render();
    manager->LoadWorld();
    manager->Reset();
    manager->Render();
    // Five calls give three entries, each with its event mask in decimal: render is 4, load world
    // 2097152 and reset 64. The second render adds nothing since the reset has dropped the probe.
    // Comparing whole vectors also fixes the order.
    EXPECT_EQ(log, (std::vector<std::wstring>{L"probe:4", L"probe:2097152", L"probe:64"}));
}

TEST_F(PhysicsTest, FindAnswersOnlyTheKindAndNameAsked) {
    zeIPhysicsBox* box = Box(L"thing", {1, 1, 1}, 1);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(manager->FindBox(L"thing"), box);
    // The same name is asked of each kind, so a lookup that ignored the kind would return the box
    // here.
    EXPECT_EQ(manager->FindCylinder(L"thing"), nullptr);
    EXPECT_EQ(manager->FindMesh(L"thing"), nullptr);
    EXPECT_EQ(manager->FindBox(L"other"), nullptr);
    // With 0 as the second argument the box goes at once. The lookup straight after finds nothing,
    // without any root update in between; passing 1 queues the deletion instead.
    manager->DestroyBox(box, 0);
    EXPECT_EQ(manager->FindBox(L"thing"), nullptr);
    EXPECT_EQ(ObjectCount(), 0u);
}

TEST_F(PhysicsTest, PausedSkipsUpdatesAndStepsAndResumingKeepsTheMotion) {
    TestNode node(L"node");
    zeIPhysicsBox* box = Box(L"falling", {1, 1, 1}, 1, 1.0f, &node, manager);
    ASSERT_NE(box, nullptr);
    box->SetPosition(0, 10, 0);
    // Two steps from rest give a speed of about -0.98 (2 × 9.8 × 0.05) and a height of about
    // 9.9265, that is 10 - 0.0245 - 0.049.
    Step(2);
    const float velocityBefore = box->GetLinearVelocity().y;
    const Vec3 positionBefore = box->GetPosition();
    const Vec3 nodeBefore = node.GetPosition();
    EXPECT_LT(velocityBefore, 0.0f);
    // The library moves a body by its new velocity, so subtracting that velocity times the step
    // gives back where the last step began. With the numbers above, 9.9265 + 0.049 puts the node
    // at about 9.9755, one step behind the body.
    EXPECT_FLOAT_EQ(nodeBefore.y, positionBefore.y - velocityBefore * 0.05f) << "the node holds the last step's start";

    manager->SetPaused(1);
    EXPECT_EQ(manager->IsPaused(), 1);
    // The body is one step ahead of its node at this point. If updates still ran during the pause,
    // the node would catch up, which the check on its unchanged height would reveal.
    Step(5);
    EXPECT_FLOAT_EQ(box->GetPosition().y, positionBefore.y);
    EXPECT_FLOAT_EQ(box->GetLinearVelocity().y, velocityBefore);
    EXPECT_FLOAT_EQ(node.GetPosition().y, nodeBefore.y);

    manager->SetPaused(0);
    // One frame after resuming, the node takes the height the body had during the pause, and the
    // speed grows by a single 0.49 to about -1.47. The paused frames must not be made up for.
    Step(1);
    EXPECT_FLOAT_EQ(node.GetPosition().y, positionBefore.y) << "the update ran before the step";
    EXPECT_NEAR(box->GetLinearVelocity().y, velocityBefore - 9.8f * 0.05f, 1e-3f);
}

TEST_F(PhysicsTest, DroppedBoxFallsDownTheEngineYAndRestsOnAStaticBox) {
    zeIPhysicsBox* ground = Box(L"ground", {4, 1, 4}, 0);
    zeIPhysicsBox* box = Box(L"box", {1, 1, 1}, 1);
    ASSERT_NE(ground, nullptr);
    ASSERT_NE(box, nullptr);
    box->SetPosition(0, 5, 0);
    // Four steps lower the box by 0.0245 × (1 + 2 + 3 + 4) = 0.245, to about 4.755, so it is still
    // clear of the ground.
    Step(4);
    const Vec3 falling = box->GetPosition();
    EXPECT_LT(falling.y, 5.0f);
    EXPECT_NEAR(falling.x, 0.0f, 1e-5f);
    EXPECT_NEAR(falling.z, 0.0f, 1e-5f);
    EXPECT_LT(box->GetLinearVelocity().y, 0.0f);
    // One hundred steps are 5 s. The fall of 4 units takes about 0.9 s, which leaves plenty of
    // time to settle before the height is read.
    Step(100);
    const Vec3 rest = box->GetPosition();
    EXPECT_NEAR(rest.y, 1.0f, 0.02f) << "half the ground and half the box";
    EXPECT_NEAR(rest.x, 0.0f, 0.01f);
    EXPECT_NEAR(rest.z, 0.0f, 0.01f);
    EXPECT_NEAR(ground->GetPosition().y, 0.0f, 1e-6f);
}

TEST_F(PhysicsTest, JoinedBodiesNeverTouchAndOthersHearEachContactPoint) {
    struct Listener {
        std::vector<zeIPhysics*> heard;
        int Heard(zeIPhysics* other) {
            heard.push_back(other);
            return 1;
        }
    };
    enum class Join { None, Hinge, Fixed };
    for (Join join : {Join::None, Join::Hinge, Join::Fixed}) {
        SCOPED_TRACE(static_cast<int>(join));
        zeIPhysicsBox* a = Box(L"a", {1, 1, 1}, 1);
        zeIPhysicsBox* b = Box(L"b", {1, 1, 1}, 1);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        a->SetGravityMode(0);
        b->SetGravityMode(0);
        // Unit boxes half a unit apart overlap by 0.5 along x. With gravity off, nothing but the
        // overlap and the optional joint can matter in the step.
        b->SetPosition(0.5f, 0, 0);  // overlapping
        // The joint has to exist before the step, so that the pair is already joined when its
        // shapes are tested for collision.
        if (join == Join::Hinge) a->AddHingeJoint(b, {0.25f, 0, 0}, {0, 1, 0});
        if (join == Join::Fixed) a->AddFixedJoint(b);
        Listener onA, onB;
        a->SetCollisionCallback(zeCallback<zeIPhysics*>::Make<&Listener::Heard>(&onA));
        b->SetCollisionCallback(zeCallback<zeIPhysics*>::Make<&Listener::Heard>(&onB));
        Step(1);
        if (join == Join::None) {
            // An empty list would let the loops below pass without checking anything, so the test
            // stops here. Both sides must also hear equally often, since each point is told to
            // both.
            ASSERT_FALSE(onA.heard.empty());
            EXPECT_LE(onA.heard.size(), 4u) << "at most four points per pair and step";
            EXPECT_EQ(onA.heard.size(), onB.heard.size());
            for (zeIPhysics* other : onA.heard) EXPECT_EQ(other, b);
            for (zeIPhysics* other : onB.heard) EXPECT_EQ(other, a);
        } else {
            EXPECT_TRUE(onA.heard.empty());
            EXPECT_TRUE(onB.heard.empty());
        }
        // The callbacks point at this round's listeners, which leave scope at the closing brace,
        // so the boxes are removed first. It also frees the names a and b for the next round.
        manager->Reset();
    }
}

// Friction 2 in proportion to the load: a flat box sliding on the ground slows by about 2 g,
// whatever its mass.
TEST_F(PhysicsTest, GroundFrictionSlowsEveryBoxByTwiceGravity) {
    Box(L"ground", {40, 1, 40}, 0);
    for (float mass : {1.0f, 3.0f}) {
        SCOPED_TRACE(mass);
        zeIPhysicsBox* box = Box(L"box", {2, 0.2f, 2}, 1, mass);
        // The ground's top is at 0.5 and the box is 0.2 high, so its centre rests at 0.5 + 0.1 =
        // 0.6.
        box->SetPosition(0, 0.6f, 0);
        Step(20);  // settled
        ASSERT_NEAR(box->GetPosition().y, 0.6f, 0.05f);
        box->SetLinearVelocity(3, 0, 0);
        Step(1);
        // Friction is 2 × mass × 9.8 and the mass cancels out, so each step takes off 2 × 9.8 ×
        // 0.05 = 0.98. One step leaves 2.02, and the next two leave 0.06.
        EXPECT_NEAR(box->GetLinearVelocity().x, 3.0f - 2.0f * 9.8f * 0.05f, 0.05f);
        Step(2);
        EXPECT_NEAR(box->GetLinearVelocity().x, 0.06f, 0.05f);
        Step(2);
        // Less than one step's worth of speed is left by now. Friction may use it up but must not
        // push the box backwards.
        EXPECT_NEAR(box->GetLinearVelocity().x, 0.0f, 0.01f) << "and it stays";
        // Without this the second mass would be dropped onto the first box instead of the bare
        // ground.
        manager->DestroyBox(box, 0);
    }
}

TEST_F(PhysicsTest, ContactJointsLastOneStepAndEachPointCallsBothSides) {
    struct Listener {
        std::vector<zeIPhysics*> heard;
        int Heard(zeIPhysics* other) {
            heard.push_back(other);
            return 1;
        }
    } onGround, onBox;
    zeIPhysicsBox* ground = Box(L"ground", {4, 1, 4}, 0);
    zeIPhysicsBox* box = Box(L"box", {1, 1, 1}, 1);
    ground->SetCollisionCallback(zeCallback<zeIPhysics*>::Make<&Listener::Heard>(&onGround));
    box->SetCollisionCallback(zeCallback<zeIPhysics*>::Make<&Listener::Heard>(&onBox));
    box->SetPosition(0, 0.9f, 0);  // sunk into the ground
    // Running the collision pass by hand, without stepping the world, leaves the contact joints in
    // place to be inspected. A full step would have emptied the group before the test could look.
    dSpaceCollide(platform->GetSpace(), platform, &zePhysicsManagerPlatform::NearCallback);
    const int joints = dBodyGetNumJoints(BodyOf(box));
    EXPECT_GE(joints, 1);
    EXPECT_LE(joints, 4);
    for (int i = 0; i < joints; ++i) {
        dJointID joint = dBodyGetJoint(BodyOf(box), i);
        EXPECT_EQ(dJointGetType(joint), dJointTypeContact);
        // Static geometry has no body, and a joint to it has a null on that side. Either side may
        // be the null one, so both are accepted.
        EXPECT_EQ(dJointGetBody(joint, 0) == nullptr || dJointGetBody(joint, 1) == nullptr, true)
            << "the ground's side is the world";
    }
    // The expected list holds the other object once for each joint, so it checks the number of
    // calls and the argument of every call together.
    EXPECT_EQ(onBox.heard, std::vector<zeIPhysics*>(static_cast<std::size_t>(joints), ground));
    EXPECT_EQ(onGround.heard, std::vector<zeIPhysics*>(static_cast<std::size_t>(joints), box));
    dJointGroupEmpty(platform->GetContactGroup());
    EXPECT_EQ(dBodyGetNumJoints(BodyOf(box)), 0);
}

// What reaches the library: the surfaces of the near callback's contacts and of an added contact,
// on a record that starts zeroed whatever the memory held.
TEST_F(PhysicsTest, ContactRecordsCarryTheirModesFrictionAndNothingElse) {
    dContact collided, added;
    std::memset(&collided, 0, sizeof collided);
    // The filler bytes stand for memory with old contents. Fields that FillContact does not mean
    // to set must still come out as zero, which the checks on slip, bounce and the geometry
    // handles rely on.
    std::memset(&added, 0xAB, sizeof added);
    zePhysicsManagerPlatform::SetContactSurface(collided.surface);
    zePhysicsPlatform::FillContact(added, {1, 2, 3}, {0, 1, 0}, 0.25f, 0.1f, 0.3f, 0.7f, {4, 5, 6});
    struct Case {
        const char* name;
        const dContact& contact;
        int mode;
        // The cases hold references, so both records have to be filled in before this table is
        // read. The tolerance of 1e-7 is needed because 0.7f widened to double is about
        // 0.69999999.
        double mu, softErp, softCfm;
    } cases[] = {{"collision", collided, 0x3318, 2.0, 0.8, 0.01}, {"added", added, 0x301A, 0.7, 0.1, 0.3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.contact.surface.mode, c.mode);
        EXPECT_NEAR(c.contact.surface.mu, c.mu, 1e-7);
        EXPECT_NEAR(c.contact.surface.soft_erp, c.softErp, 1e-7);
        EXPECT_NEAR(c.contact.surface.soft_cfm, c.softCfm, 1e-7);
        EXPECT_EQ(c.contact.surface.slip1, 0.0);
        EXPECT_EQ(c.contact.surface.slip2, 0.0);
        EXPECT_EQ(c.contact.surface.bounce, 0.0);
        EXPECT_EQ(c.contact.surface.mu2, 0.0);
    }
    // The point {1, 2, 3} arrives as {1, 3, 2}. The normal and the friction direction are
    // exchanged in the same way, so the engine's up becomes the library's third component.
    EXPECT_EQ(added.geom.pos[1], 3.0);
    EXPECT_EQ(added.geom.pos[2], 2.0);
    EXPECT_EQ(added.geom.normal[2], 1.0);
    EXPECT_FLOAT_EQ(static_cast<float>(added.geom.depth), 0.25f);
    EXPECT_EQ(added.fdir1[1], 6.0);
    EXPECT_EQ(added.fdir1[2], 5.0);
    EXPECT_EQ(added.geom.g1, nullptr);
    EXPECT_EQ(added.geom.g2, nullptr);
    EXPECT_EQ(added.geom.side1, 0);
}

TEST_F(PhysicsTest, LibraryMessagesReachTheErrorSinkOnce) {
    dMessage(7, "slow step %d", 3);
    // The number and the format repeat while the argument changes from 3 to 4. The sink must still
    // hold just the first text.
    dMessage(7, "slow step %d", 4);
    EXPECT_EQ(Errors(), std::vector<std::wstring>{L"ODE message 7: slow step 3"});
}

TEST_F(PhysicsTest, ResetEmptiesTheListsAndKeepsTheWorld) {
    Box(L"a", {1, 1, 1}, 1);
    manager->CreateCylinder(L"c", 1, 1, 1, 1, nullptr, 0, nullptr);
    dWorldID world = platform->GetWorld();
    manager->Reset();
    EXPECT_EQ(ObjectCount(), 0u);
    EXPECT_EQ(platform->GetWorld(), world);
    // Stepping straight after a reset shows that no list or contact still refers to a removed
    // body.
    Step(3);  // an empty world steps
    EXPECT_NE(Box(L"again", {1, 1, 1}, 1), nullptr);
}

TEST_F(PhysicsTest, DestroyObjectsKeepsOtherWorldsAndAnUnknownNameChangesNothing) {
    Root* root = Root::GetInstance();
    zeIPhysicsBox* first = Box(L"first", {1, 1, 1}, 1);
    zeIPhysicsMesh* mesh = nullptr;
    {
        const float vertices[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        const std::uint16_t indices[] = {0, 1, 2};
        mesh = manager->CreateMesh(L"mesh", vertices, 3, indices, 3, 1.0f, 0, nullptr, 0, nullptr);
    }
    // The name is read from the process side of the box, hence the cast. The check further down
    // that it equals the root's world name explains why loading a world affects these objects.
    const std::wstring worldName = dynamic_cast<zeIProcess*>(first)->GetWorldName();
    manager->DestroyObjects(L"no such world", false);
    EXPECT_EQ(manager->GetBoxList()->size(), 1u);
    EXPECT_EQ(manager->GetMeshList()->size(), 1u);
    EXPECT_EQ(manager->FindMesh(L"mesh"), mesh);

    EXPECT_EQ(worldName, root->GetWorldName());
    manager->LoadWorld();  // the current world's bodies, queued for the root
    // The deletions are merely queued at this point, so both objects are still listed. They go
    // when the root updates, and code that runs between the two calls can still meet them.
    EXPECT_EQ(ObjectCount(), 2u);
    root->Update();
    EXPECT_EQ(ObjectCount(), 0u);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(PhysicsTest, ShutdownClosesTheWorldAndAFreshManagerMakesNothing) {
    Box(L"a", {1, 1, 1}, 1);
    manager->Shutdown();
    // Peeking reports the missing instance without making one, whereas GetInstance a few lines
    // below creates a new manager.
    EXPECT_EQ(zePhysicsManager::PeekInstance(), nullptr);
    EXPECT_EQ(GetPhysicsManager(), nullptr);

    zePhysicsManager* fresh = zePhysicsManager::GetInstance();
    ASSERT_NE(fresh, nullptr);
    // The fixture's pointer still names the manager that was shut down, so it is moved to the new
    // one before any helper uses it again.
    manager = fresh;
    // A new manager has a platform but no world until Init runs, and every way of creating an
    // object has to cope with that.
    EXPECT_EQ(zePhysicsManager::GetPlatform()->GetWorld(), nullptr);
    const float vertices[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const std::uint16_t indices[] = {0, 1, 2};
    EXPECT_EQ(fresh->CreateBox(L"b", {1, 1, 1}, 1, 1, nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(fresh->CreateCylinder(L"c", 1, 1, 1, 1, nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(fresh->CreateMesh(L"m", vertices, 3, indices, 3, 1, 0, nullptr, 0, nullptr), nullptr);
    // The root's creators outlive the world: they make nothing either.
    Physics::zeDescBox record(L"direct", {1, 1, 1}, 1.0f, 1, nullptr);
    EXPECT_EQ(Root::GetInstance()->CreateProcess(L"zePhysicsBox", &record, nullptr, fresh->GetBoxList()), nullptr);
    EXPECT_EQ(fresh->Update(), 1);
    EXPECT_EQ(ObjectCount(), 0u);
    // A second life opens the library again.
    fresh->Init();
    EXPECT_NE(fresh->CreateBox(L"b", {1, 1, 1}, 1, 1, nullptr, 0, nullptr), nullptr);
    fresh->Update();
}

TEST_F(PhysicsTest, ShutdownSettlesWhatTheRootHoldsForTheLists) {
    Root* root = Root::GetInstance();
    zeIPhysicsBox* going = Box(L"going", {1, 1, 1}, 1);
    // One deletion and one creation are left waiting in the root when the shutdown starts. Both
    // refer to lists the manager owns, so they must be settled before those lists go.
    manager->DestroyBox(going, 1);
    EXPECT_EQ(manager->CreateBox(L"coming", {1, 1, 1}, 1, 1, nullptr, 1, nullptr), nullptr);
    manager->Shutdown();
    EXPECT_EQ(root->GetDeleteQueueSize(), 0u);
    EXPECT_EQ(root->GetCreateQueueSize(), 0u);
    root->Update();  // nothing left to touch the lists that went
    EXPECT_TRUE(Errors().empty());
}

TEST_F(PhysicsTest, DeferredCreationWaitsForTheRootAndCopiesTheMesh) {
    Root* root = Root::GetInstance();
    EXPECT_EQ(manager->CreateBox(L"later", {1, 1, 1}, 1, 1, nullptr, 1, nullptr), nullptr);
    {
        std::vector<float> vertices = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        std::vector<std::uint16_t> indices = {0, 1, 2};
        EXPECT_EQ(manager->CreateMesh(L"later mesh", vertices.data(), 3, indices.data(), 3, 1, 0, nullptr, 1, nullptr),
                  nullptr);
        // Overwriting the vertices before they are freed makes a borrowed pointer visible: the
        // mesh would then be built from NaN instead of the original numbers.
        std::fill(vertices.begin(), vertices.end(), std::nanf(""));  // the caller's arrays change and go
    }
    EXPECT_EQ(ObjectCount(), 0u);
    root->Update();
    EXPECT_NE(manager->FindBox(L"later"), nullptr);
    auto* mesh = dynamic_cast<Physics::zePhysicsMesh*>(manager->FindMesh(L"later mesh"));
    ASSERT_NE(mesh, nullptr);
    // Element 3 is the x of the second vertex, 1 in the array as it was at the call.
    EXPECT_EQ(mesh->GetVertices()[3], 1.0f);
}

}  // namespace
}  // namespace Zelta::testing
