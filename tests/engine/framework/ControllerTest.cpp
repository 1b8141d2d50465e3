/*
 * Tests the input controllers that move cameras, gliders, vehicles and a walking figure. Each
 * controller is made by the input manager's factory and wired to fakes for nodes, bodies, terrain
 * and picking; a test then sets pad values or keys, runs updates and reads what the controller
 * wrote into the fakes or the camera. Expected numbers are per update, so the number of updates
 * matters. The first-person tests extend the common fixture with a scripted floor and wall.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "InputFixture.h"
#include "engine/framework/ControllerCar.h"
#include "engine/framework/ControllerFirstPerson.h"
#include "engine/framework/ControllerGlider.h"
#include "engine/framework/ControllerHoverTank.h"
#include "engine/framework/ControllerLinkedNode.h"
#include "engine/framework/ControllerMath.h"

namespace Zelta::testing {
namespace {

using namespace sys::input;
using Input::zeController;
using Input::zeControllerCar;
using Input::zeControllerFirstPerson;
using Input::zeControllerGlider;
using Input::zeControllerHoverTank;
using Input::zeControllerLinkedNode;
using Input::Normalized;

constexpr float kPi = 3.14159265f;

class ControllerTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        manager = Manager();
        camera = MakeCamera();
        ASSERT_NE(camera, nullptr);
    }
    // Makes a linked-node camera controller of the given kind on the fixture's node. The cast
    // yields null if the factory returns nothing or another type.
    zeControllerLinkedNode* Follow(int kind, const Vec3& offset = {}, const Vec3& angles = {},
                                   zeITerrain* terrain = nullptr) {
        return dynamic_cast<zeControllerLinkedNode*>(
            manager->CreateControllerLinkedNode(L"Follow", 0, kind, &node, offset.x, offset.y, offset.z, angles.x,
                                                angles.y, angles.z, terrain, 0, nullptr));
    }
    // Builds a car or a hover tank on the shared body. Two vehicles made in one test therefore
    // push the same body.
    template <class T>
    T* Vehicle(const wchar_t* name, zeITerrain* terrain = nullptr) {
        zeIController* c;
        if constexpr (std::is_same_v<T, zeControllerCar>)
            c = manager->CreateControllerCar(name, 0, &body, terrain, nullptr, nullptr, 0, nullptr);
        else
            c = manager->CreateControllerHoverTank(name, 0, &body, terrain, nullptr, nullptr, 0, nullptr);
        return dynamic_cast<T*>(c);
    }
    // For tests that depend on engine time, such as the jump; the others call Update directly and
    // leave the clock alone.
    void Frame(zeIController* controller, double seconds = 1.0 / 30) {
        clock.AdvanceSeconds(seconds);
        root->GetSystemStopWatch()->GetElapsed();  // the engine time the controllers read
        controller->Update();
    }

    zeInputManager* manager = nullptr;
    zeICamera* camera = nullptr;
    FakeNode node;
    FakeBody body;
    FakeTerrain terrain;
};

TEST_F(ControllerTest, RideAlongClampsTheManualLook) {
    struct Case {
        float lx, ly, yaw, pitch;
    };
    for (const Case c : {Case{1, 0, kPi / 2, 0}, {-1, 0, -kPi / 2, 0}, {0, 1, 0, 0.3926991f}, {0, -1, 0, -kPi / 2}}) {
        auto* follow = Follow(0);
        ASSERT_NE(follow, nullptr);
        Pad().m_LeftStickX = c.lx;
        Pad().m_LeftStickY = c.ly;
        // Forty updates are enough to run into the limit, so the angle read is the clamp and not a
        // partial turn. Yaw stops at a quarter turn either way, pitch at an eighth of pi one way
        // and half of pi the other.
        for (int i = 0; i < 40; ++i) follow->Update();
        EXPECT_FLOAT_EQ(follow->GetCameraAngles().x, c.yaw) << c.lx << "," << c.ly;
        EXPECT_FLOAT_EQ(follow->GetCameraAngles().y, c.pitch) << c.lx << "," << c.ly;
        // The next case needs a fresh controller whose angles start at zero.
        manager->DeleteController(follow, 0);
    }
}

TEST_F(ControllerTest, RigidAttachAndTheHeightFloor) {
    node.position = {10, 50, 0};
    node.direction = {1, 0, 0};
    // The offset is turned with the node: facing +x, 10 behind x = 10 is x = 0, and 2 above y = 50
    // is 52.
    auto* attach = Follow(7, {0, 2, -10});
    attach->Update();
    EXPECT_EQ(camera->GetPosition(), (Vec3{0, 52, 0}));
    EXPECT_EQ(*camera->GetDirection(), (Vec3{1, 0, 0}));
    // The offset would put the camera at y = -98, so the floor takes over.
    node.position = {10, -100, 0};
    attach->Update();
    EXPECT_EQ(camera->GetPosition().y, -1.0f) << "without height source or pick manager the floor is -1";
    manager->DeleteController(attach, 0);

    terrain.height = 10.0f;
    auto* kept = Follow(7, {0, 2, -10}, {}, &terrain);
    kept->Update();
    EXPECT_EQ(camera->GetPosition().y, 15.0f) << "terrain height + 5";
    // A null node: the step does nothing.
    kept->SetLinkedNode(nullptr);
    camera->SetPosition(1, 2, 3);
    EXPECT_EQ(kept->Update(), 1);
    EXPECT_EQ(camera->GetPosition(), (Vec3{1, 2, 3}));
}

TEST_F(ControllerTest, OrbitNeverDropsBelowThirtyFive) {
    terrain.height = 10.0f;
    auto* orbit = Follow(1, {}, {0, 0.5f, 0}, &terrain);
    Pad().m_LeftStickY = -1.0f;  // pitch the camera up, which swings it down under the node
    float lowest = 1e9f;
    for (int i = 0; i < 40; ++i) {
        orbit->Update();
        // The minimum over all updates is taken, because the camera must not dip below the limit
        // on its way either.
        lowest = std::min(lowest, camera->GetPosition().y);
    }
    EXPECT_EQ(lowest, 35.0f);
}

TEST_F(ControllerTest, OrbitYawWrapsWithoutAJump) {
    // High enough that a camera at distance 20 stays clear of the height limit, which would
    // otherwise disturb the position.
    node.position = {0, 100, 0};
    const float start = 2 * kPi - 0.05f;
    auto* orbit = Follow(1, {}, {start, 0, 0});
    orbit->SetCameraAngles(start, 0, 0);
    orbit->Update();
    const Vec3 before = camera->GetPosition();
    Pad().m_LeftStickX = 1.0f;
    orbit->Update();
    const float yaw = orbit->GetCameraAngles().x;
    EXPECT_GE(yaw, 0.0f);
    EXPECT_NEAR(yaw, 0.05f, 1e-4f);
    // The turn from 2 pi - 0.05 to 0.05 is 0.1, which moves the camera about 20 * 0.1 = 2 units. A
    // wrap that jumped would give a far larger distance.
    EXPECT_LT(sys::math::Vec3Length(camera->GetPosition() - before), 2.1f) << "a 0.1 turn at distance 20";
}

TEST_F(ControllerTest, HeightProbeSources) {
    auto* follow = Follow(0);
    // With neither terrain nor a pick manager the probe falls back to -1, and it does so again
    // below when the pick finds nothing.
    EXPECT_EQ(follow->HeightProbe(0, 0, 0), -1.0f);
    PickResponder picker;
    picker.answer = [](const PickResponder::Query&) { return Hit({0, 3, 0}); };
    follow->SetPickEventManager(&picker.hub);
    // The picked height 3 plus the same margin of 5 that is added to a terrain height.
    EXPECT_EQ(follow->HeightProbe(1, 2, 3), 8.0f);
    ASSERT_EQ(picker.queries.size(), 1u);
    EXPECT_EQ(picker.queries[0].mode, 0);
    // The probe ray is vertical, from 1000 above the given point to 1000 below it: 2 + 1000 = 1002
    // and 2 - 1000 = -998.
    EXPECT_EQ(picker.queries[0].ray.start, (Vec3{1, 1002, 3}));
    EXPECT_EQ(picker.queries[0].ray.end, (Vec3{1, -998, 3}));
    picker.answer = [](const PickResponder::Query&) { return zePickResult{}; };
    EXPECT_EQ(follow->HeightProbe(1, 2, 3), -1.0f);
}

TEST_F(ControllerTest, AimPickingColoursAndFillsThePad) {
    FakeMarker marker;
    FakeNode cursor;
    PickResponder picker;
    auto* tank = dynamic_cast<zeControllerHoverTank*>(
        manager->CreateControllerHoverTank(L"Tank", 0, &body, nullptr, &cursor, &marker, 0, nullptr));
    ASSERT_NE(tank, nullptr);
    tank->SetPickEventManager(&picker.hub);

    struct Case {
        std::optional<zePickResult> answer;
        Vec4 colour;
        int hit;
        bool vectorWritten;
    };
    // The answers are a miss and then results whose third argument is 1, 0 and 2. Only 1 counts as
    // a hit, colours the marker red and passes its value 7 on. With 0 the marker turns blue and
    // with 2 white; both leave the aim vector alone and report value 0 although the result carries
    // 9.
    const Case cases[] = {
        {std::nullopt, {1, 1, 1, 1}, 0, true},
        {Hit({1, 2, 3}, {0, 1, 0}, 1, 7), {1, 0, 0, 1}, 1, true},
        {Hit({4, 5, 6}, {0, 1, 0}, 0, 9), {0, 0, 1, 1}, 0, false},
        {Hit({4, 5, 6}, {0, 1, 0}, 2, 9), {1, 1, 1, 1}, 0, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        picker.answer = [&](const PickResponder::Query&) { return c.answer.value_or(zePickResult{}); };
        // A value the controller would not write, so an untouched vector can be told from a
        // written one.
        Pad().m_AimVector[2] = -5.0f;
        Pad().m_AimValid = 0;
        EXPECT_EQ(tank->AimPicking(), 1);
        ASSERT_FALSE(marker.colours.empty());
        EXPECT_EQ(marker.colours.back(), c.colour);
        EXPECT_EQ(Pad().m_AimValid, 1);
        EXPECT_EQ(Pad().m_AimHit, c.hit);
        // Aiming queries in mode 1, while the height probe uses mode 0.
        EXPECT_EQ(picker.queries.back().mode, 1);
        // The screen point (400, 300) is the middle of 800 x 600: straight ahead.
        EXPECT_FLOAT_EQ(Pad().m_AimVector[2], c.vectorWritten ? 1000.0f : -5.0f);
        if (c.hit) {
            EXPECT_EQ(Pad().m_AimHitValue, 7);
            EXPECT_EQ(Pad().m_AimHitPosition[2], 3.0f);
        } else {
            EXPECT_EQ(Pad().m_AimHitValue, 0);
        }
    }
    const size_t coloured = marker.colours.size();
    tank->SetAimEnabled(0);
    tank->AimPicking();
    tank->SetAimEnabled(1);
    tank->SetAimMarker(nullptr);
    tank->AimPicking();
    EXPECT_EQ(marker.colours.size(), coloured) << "no marker or aiming off: nothing";

    tank->SetScreenPoint(300.7f, 200.2f);
    // The cursor gets the whole part of the point less 128 on both axes: 300 - 128 = 172 and 200 -
    // 128 = 72. Below, 10.9 and 5.5 give -118 and -123.
    EXPECT_EQ(cursor.position, (Vec3{172, 72, 0}));
    tank->SetScreenPoint(10.9f, 5.5f);
    EXPECT_EQ(cursor.position, (Vec3{-118, -123, 0}));
    tank->SetCursorEntity(nullptr);
    tank->SetScreenPoint(1, 1);
    // Without a cursor entity the point is still stored; the old cursor keeps its two recorded
    // positions.
    EXPECT_EQ(tank->GetScreenPoint(), (Vec2{1, 1}));
    EXPECT_EQ(cursor.positions.size(), 2u);
}

TEST_F(ControllerTest, GliderTurnsAtMostAsAtSeventyAndSlowMotion) {
    struct Case {
        float speed;
        bool slow;
        float yaw, step;
    };
    // Distance covered in one update per unit of speed, about 0.0489; speed 70 thus moves about
    // 3.42, and about 1.14 in slow motion.
    const float unit = 1.4666667f / 30.0f;
    // Speeds 100 and 70 share the yaw of 0.07, so the turn is capped at the speed-70 rate while
    // the distance still grows. Slow motion scales the distance by 0.333 but the turn by 0.666, to
    // about 0.0466, so the glider turns more tightly for the distance it covers.
    for (const Case c : {Case{100, false, 0.07f, 100 * unit},
                         {70, false, 0.07f, 70 * unit},
                         {70, true, 0.5f * 0.01f * 0.333f * 2.0f * 70 * 0.2f, 70 * unit * 0.333f}}) {
        SCOPED_TRACE(c.speed);
        FakeNode glided;
        auto* glider = dynamic_cast<zeControllerGlider*>(
            manager->CreateControllerGlider(L"Glider", 0, &glided, nullptr, 0, nullptr));
        ASSERT_NE(glider, nullptr);
        glider->SetSpeed(c.speed);
        glider->SetSlowMotion(c.slow);
        Pad().m_LeftStickX = 0.5f;
        glider->Update();
        // A yaw of zero faces +z, so x comes first in atan2.
        EXPECT_NEAR(std::atan2(glided.direction.x, glided.direction.z), c.yaw, 1e-5f);
        EXPECT_NEAR(sys::math::Vec3Length(glided.position), c.step, 1e-5f);
        manager->DeleteController(glider, 0);
    }
}

TEST_F(ControllerTest, StraightFlightReadsNoInput) {
    auto* glider =
        dynamic_cast<zeControllerGlider*>(manager->CreateControllerGlider(L"Glider", 0, &node, nullptr, 0, nullptr));
    glider->SetSpeed(30);
    glider->SetStraight(true);
    Pad().m_LeftStickX = 1.0f;
    Pad().m_LeftStickY = 1.0f;
    Pad().m_LeftTrigger = 1000.0f;
    glider->Update();
    EXPECT_EQ(node.direction, (Vec3{0, 0, 1}));
    EXPECT_EQ(node.up, (Vec3{0, 1, 0}));
    EXPECT_FLOAT_EQ(node.position.z, 30 * 1.4666667f / 30.0f);
    glider->SetGliderNode(nullptr);
    EXPECT_EQ(glider->Update(), 1);
}

TEST_F(ControllerTest, VehicleSpeedFromTheLeftStick) {
    struct Case {
        float lx, ly, car, tank;
    };
    body.position = {0, 100, 0};
    auto* car = Vehicle<zeControllerCar>(L"Car");
    auto* tank = Vehicle<zeControllerHoverTank>(L"Tank");
    // A deflection of 0.24 is swallowed by the dead zone, and a full one leaves 0.76: 50 * 0.76 =
    // 38 for the car and 100 * 0.76 = 76 for the tank. The car follows the stick's y axis with its
    // sign, so the diagonal gives 38 * 0.8 = 30.4; the tank uses the stick's length and is never
    // negative here.
    for (const Case c : {Case{0, 0.24f, 0, 0},
                         {0.24f, 0, 0, 0},
                         {0, 1, 38, 76},
                         {0, -1, -38, 76},
                         {0.6f, 0.8f, 50 * 0.76f * 0.8f, 76}}) {
        Pad().m_LeftStickX = c.lx;
        Pad().m_LeftStickY = c.ly;
        car->Update();
        tank->Update();
        EXPECT_NEAR(car->GetSpeed(), c.car, 1e-4f) << c.lx << "," << c.ly;
        EXPECT_NEAR(tank->GetSpeed(), c.tank, 1e-4f) << c.lx << "," << c.ly;
    }
}

TEST_F(ControllerTest, CarSteeringGrowsWithSpeed) {
    struct Case {
        float speedX, steer;
    };
    // The steering angle is 0.2 * speed / 20 and stops growing at speed 40: 20 gives 0.2, while 40
    // and 80 both give 0.4.
    for (const Case c : {Case{0, 0}, {20, 0.2f}, {40, 0.4f}, {80, 0.4f}}) {
        // A fresh body, so that the forces and the pose left by the previous case do not carry
        // over.
        body = FakeBody{};
        body.position = {0, 100, 0};
        body.velocity = {c.speedX, 0, 0};
        auto* car = Vehicle<zeControllerCar>(L"Car");
        Pad().m_RightStickX = -1.0f;  // keyboard and mouse: the shaped value is +1
        car->Update();
        EXPECT_NEAR(car->GetSteer(), c.steer, 1e-6f) << c.speedX;
        if (c.speedX == 0) {
            EXPECT_EQ(car->GetBodyDirection(), (Vec3{0, 0, 1})) << "a stationary car does not turn";
        }
        manager->DeleteController(car, 0);
    }
    // With a game controller the steering input loses the 0.24 dead zone and is turned round.
    manager->SetDeviceKind(kInputDeviceController);
    body.velocity = {40, 0, 0};
    auto* car = Vehicle<zeControllerCar>(L"Car");
    Pad().m_RightStickX = 1.0f;
    car->Update();
    // A full stick of 1 becomes -0.76, and speed 40 doubles the 0.2, which gives -0.304.
    EXPECT_NEAR(car->GetSteer(), 2 * -0.76f * 0.2f, 1e-6f);
}

TEST_F(ControllerTest, DragAgainstTheHorizontalVelocity) {
    body.position = {0, 100, 0};
    body.velocity = {10, 5, -20};
    auto* car = Vehicle<zeControllerCar>(L"Car");
    car->Update();
    ASSERT_EQ(body.forceLog.size(), 1u) << "no drive force at rest, only the drag";
    // The horizontal axes are treated separately, with the square of the speed over 100 against
    // the motion: 10 gives -1 and -20 gives +4. The vertical speed adds nothing, so the purely
    // vertical motion below logs no force at all.
    EXPECT_FLOAT_EQ(body.forceLog[0].x, -1.0f);
    EXPECT_EQ(body.forceLog[0].y, 0.0f);
    EXPECT_FLOAT_EQ(body.forceLog[0].z, 4.0f);
    body.ClearForces();
    body.velocity = {0, 5, 0};
    car->Update();
    EXPECT_TRUE(body.forceLog.empty());
}

TEST_F(ControllerTest, BoostDrainsInOneHundredFiftyFramesAndRefillsInThreeHundred) {
    body.position = {0, 100, 0};
    auto* tank = Vehicle<zeControllerHoverTank>(L"Tank");
    input.SetKeys({'Q'});
    // A held boost takes 1/150 of the meter in each update, so after 149 updates about 0.0067 is
    // left.
    for (int i = 0; i < 149; ++i) tank->Update();
    EXPECT_GT(tank->GetBoostMeter(), 0.005f);
    tank->Update();
    EXPECT_NEAR(tank->GetBoostMeter(), 0.0f, 1e-5f);
    body.ClearForces();
    // Two more updates with the key still held. Repeated float subtraction need not end at exactly
    // zero, hence the tolerances here.
    tank->Update();
    tank->Update();
    EXPECT_LE(tank->GetBoostMeter(), 1e-5f);
    EXPECT_LE(body.forceLog.size(), 1u) << "no boost force once the meter is empty";

    input.SetKeys({});
    tank->Update();
    const float refill = tank->GetBoostMeter();
    // With the update above this makes 299 steps of 1/300, one short of a full meter.
    for (int i = 0; i < 298; ++i) tank->Update();
    EXPECT_LT(tank->GetBoostMeter(), 1.0f);
    tank->Update();
    EXPECT_NEAR(tank->GetBoostMeter(), 1.0f, 1e-4f);
    EXPECT_NEAR(refill, 0.0033333334f, 1e-5f);
    EXPECT_EQ(tank->GetUserScale(), tank->GetBoostMeter());
}

// Counts the logged forces that are exactly the jump push of (0, 20, 0), leaving out drive and
// drag forces.
int UpwardPushes(const FakeBody& body) {
    int count = 0;
    for (const Vec3& f : body.forceLog) count += f == Vec3{0, 20, 0};
    return count;
}

TEST_F(ControllerTest, JumpOnlyFromTheGround) {
    terrain.height = 0.0f;
    terrain.ray = Hit({0, 0, 0});
    body.position = {0, 4, 0};
    auto* tank = Vehicle<zeControllerHoverTank>(L"Tank", &terrain);
    input.SetKeys({'E'});
    Frame(tank, 0.1);  // grounded: the jump starts
    EXPECT_EQ(UpwardPushes(body), 0);
    // The key stays down for another 1.2 seconds, so the end of the pushes is due to the time
    // limit and not to a release.
    for (int i = 0; i < 12; ++i) Frame(tank, 0.1);
    EXPECT_NEAR(root->GetTime(), 1.3f, 1e-3f);
    EXPECT_GE(UpwardPushes(body), 8);
    EXPECT_LE(UpwardPushes(body), 10) << "only within one second of the start";

    // Airborne: a fresh press does nothing until the tank is on the ground again.
    input.SetKeys({});
    // A frame with the key up, so that the next press is a new one.
    Frame(tank, 0.1);
    // Neither a height nor a ray hit is left, so nothing can ground the tank.
    terrain.height.reset();
    terrain.ray = zePickResult{};
    body.position = {0, 50, 0};
    body.ClearForces();
    input.SetKeys({'E'});
    for (int i = 0; i < 5; ++i) Frame(tank, 0.1);
    EXPECT_EQ(UpwardPushes(body), 0);
    terrain.height = 0.0f;
    terrain.ray = Hit({0, 0, 0});
    body.position = {0, 4, 0};
    // The key is still held from the air. The first grounded frame only starts the jump and the
    // second gives the single push.
    Frame(tank, 0.1);
    Frame(tank, 0.1);
    EXPECT_EQ(UpwardPushes(body), 1);
}

TEST_F(ControllerTest, GroundFollowingAndClamp) {
    body.position = {0, 20, 0};
    terrain.ray = Hit({0, 8, 0}, {0, 0, 1});  // 12 below: out of reach
    auto* car = Vehicle<zeControllerCar>(L"Car", &terrain);
    car->Update();
    EXPECT_EQ(body.contacts, 0);
    EXPECT_EQ(car->GetGroundNormal(), (Vec3{0, 1, 0})) << "the normal is kept";
    EXPECT_EQ(car->IsGrounded(), 0);

    // The slanted normal lets the test tell that the hit's normal was taken over. A gap of 6 is
    // reported as a contact depth of 4.
    terrain.ray = Hit({0, 14, 0}, {0, 0.6f, 0.8f});  // 6 below
    car->Update();
    EXPECT_EQ(body.contacts, 1);
    EXPECT_FLOAT_EQ(body.lastContactDepth, 4.0f);
    EXPECT_EQ(car->GetGroundNormal(), (Vec3{0, 0.6f, 0.8f}));
    EXPECT_EQ(car->IsGrounded(), 1);

    terrain.ray = zePickResult{};
    // The ray now misses, so grounding here comes from the height clamp alone: 17 + 4 = 21 lifts
    // the body from 20.
    terrain.height = 17.0f;
    car->Update();
    EXPECT_EQ(body.position.y, 21.0f) << "clamped at height + 4";
    EXPECT_EQ(car->IsGrounded(), 1);
    // Above the limit of 21 the clamp does not pull the body down, and without a ray hit the car
    // is airborne.
    body.position.y = 30;
    car->Update();
    EXPECT_EQ(body.position.y, 30.0f);
    EXPECT_EQ(car->IsGrounded(), 0);

    // A null body: the motion does nothing.
    auto* loose = dynamic_cast<zeControllerCar*>(
        manager->CreateControllerCar(L"Loose", 0, nullptr, &terrain, nullptr, nullptr, 0, nullptr));
    EXPECT_EQ(loose->Update(), 1);
}

// A failed terrain ray test is reported once, not every frame, and again only after a frame
// whose test worked; those frames go on without ground contact.
TEST_F(ControllerTest, TerrainCollisionErrorIsReportedOnce) {
    body.position = {0, 5, 0};
    zePickResult failed = Hit({0, 0, 0});
    // The value 2 marks a ray test that failed, as opposed to a hit or a miss.
    failed.hit = 2;
    terrain.ray = failed;
    auto* tank = Vehicle<zeControllerHoverTank>(L"Tank", &terrain);
    for (int i = 0; i < 5; ++i) tank->Update();
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], L"WARNING - THERE WAS AN ERROR IN THE TERRAIN COLLISION");
    EXPECT_EQ(body.contacts, 0);
    // A plain miss is a test that worked, so the next failure is reported again. The two failing
    // updates that follow add one error, which makes two in all.
    terrain.ray = zePickResult{};
    tank->Update();
    terrain.ray = failed;
    tank->Update();
    tank->Update();
    EXPECT_EQ(Errors().size(), 2u);
}

class FirstPersonTest : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        body.position = {0, 1, 0};
        // The third component is the height: half of 2 below the body's y of 1 puts the feet at 0.
        body.size = {1, 1, 2};
        walker = dynamic_cast<zeControllerFirstPerson*>(
            manager->CreateControllerFirstPerson(L"Walker", 0, &body, nullptr, nullptr, nullptr, 0, nullptr));
        ASSERT_NE(walker, nullptr);
        walker->SetPickEventManager(&picker.hub);
        // One callback answers both kinds of query and tells them apart by the ray: a floor ray
        // changes in y, a wall ray is level. Wall queries are counted so that a test can let only
        // the first few of a frame hit.
        picker.answer = [this](const PickResponder::Query& q) {
            const bool floorQuery = q.ray.start.y != q.ray.end.y;
            if (floorQuery) return floorY ? Hit({q.ray.start.x, *floorY, q.ray.start.z}) : zePickResult{};
            ++wallQueries;
            if (wall && (wallHitsPerFrame < 0 || wallQueries <= wallHitsPerFrame)) return Hit({}, *wall);
            return zePickResult{};
        };
    }
    void Step() {
        wallQueries = 0;
        walker->Update();
    }

    zeControllerFirstPerson* walker = nullptr;
    PickResponder picker;
    // An empty value means there is no floor, so the walker finds nothing below it.
    std::optional<float> floorY = 0.0f;
    std::optional<Vec3> wall;
    // A negative value lets every wall query hit for as long as a wall is set.
    int wallHitsPerFrame = -1;
    int wallQueries = 0;
};

TEST_F(FirstPersonTest, HeadOnWallStops) {
    EXPECT_EQ(walker->GetPosition(), (Vec3{0, 0, 0})) << "the feet are half the height below the box";
    wall = Vec3{0, 0, -1};
    Pad().m_LeftStickY = 1.0f;
    Step();
    // The factor is 1 minus the 16th power of the cosine between the motion and the wall normal.
    // Head-on the cosine is 1, so the factor is 0 and all speed is lost.
    EXPECT_EQ(walker->GetLastSlideFactor(), 0.0f);
    EXPECT_EQ(walker->GetSpeed(), 0.0f);
    EXPECT_EQ(walker->GetPosition(), (Vec3{0, 0, 0}));
    EXPECT_EQ(body.velocity, (Vec3{0, 0, 0}));
}

TEST_F(FirstPersonTest, SlidesAlongAWallAtFortyFiveDegrees) {
    wall = Normalized(Vec3{-1, 0, -1});
    wallHitsPerFrame = 1;  // the second, narrower attempt gets through
    Pad().m_LeftStickY = 1.0f;
    Step();
    // At 45 degrees the cosine is about 0.7071 and its 16th power 1/256, so the factor is about
    // 0.9961 and hardly any speed is lost.
    EXPECT_NEAR(walker->GetLastSlideFactor(), 1.0f - std::pow(std::sqrt(0.5f), 16.0f), 1e-6f);
    // The first update from rest reaches 3, which is 0.3 of the way to the full speed of 10,
    // before the factor is applied.
    EXPECT_NEAR(walker->GetSpeed(), 3.0f * walker->GetLastSlideFactor(), 1e-5f);
    const Vec3 p = walker->GetPosition();
    EXPECT_LT(p.x, 0.0f) << "along the wall, not into it";
    EXPECT_GT(p.z, 0.0f);
    // Motion along the wall is at right angles to its normal, so the dot product must vanish.
    EXPECT_NEAR(Vec3Dot(Normalized(Vec3{p.x, 0, p.z}), *wall), 0.0f, 1e-5f);
    // The two box queries: radius 1.1, then 1.1 × 0.99.
    std::vector<float> radii;
    for (const auto& q : picker.queries)
        if (q.ray.start.y == q.ray.end.y) radii.push_back((q.box.max.x - q.box.min.x) / 2);
    ASSERT_EQ(radii.size(), 2u);
    EXPECT_FLOAT_EQ(radii[0], 1.1f);
    EXPECT_FLOAT_EQ(radii[1], 1.089f);
    EXPECT_EQ(picker.queries[0].boxUsed, 1);
    // The box setting lives in the root and would otherwise change later picks made by others.
    EXPECT_EQ(root->IsPickBoxUsed(), 0) << "box picking is switched off again";
}

TEST_F(FirstPersonTest, FloorSnapOrFall) {
    // Slightly below the feet, which start at 0: within reach, so the walker is set on the floor
    // instead of falling.
    floorY = -0.05f;
    Step();
    EXPECT_FLOAT_EQ(walker->GetPosition().y, -0.05f);
    EXPECT_EQ(walker->IsGrounded(), 1);
    EXPECT_EQ(walker->GetFallSpeed(), 0.0f);

    floorY = -0.25f;  // 0.2 below the feet
    Step();
    const float gravity = root->GetGravity();
    EXPECT_EQ(walker->IsGrounded(), 0);
    // The first falling update adds gravity to a fall speed of 0 and moves the feet down by that
    // same amount.
    EXPECT_FLOAT_EQ(walker->GetFallSpeed(), gravity);
    EXPECT_FLOAT_EQ(walker->GetPosition().y, -0.05f - gravity);
    EXPECT_FLOAT_EQ(body.position.y, walker->GetPosition().y);
}

TEST_F(FirstPersonTest, SpeedDecaysWhenTheStickIsReleased) {
    Pad().m_LeftStickY = 1.0f;
    for (int i = 0; i < 40; ++i) Step();
    // Exact equality holds because the speed snaps to its target when the remaining step is small;
    // otherwise it would only approach 10.
    EXPECT_EQ(walker->GetSpeed(), 10.0f);
    Pad().m_LeftStickY = 0.0f;
    Step();
    // Each update closes 0.3 of the gap to the target of 0: 10 - 3 = 7, then 7 - 2.1 = 4.9.
    EXPECT_FLOAT_EQ(walker->GetSpeed(), 7.0f);
    Step();
    EXPECT_FLOAT_EQ(walker->GetSpeed(), 4.9f);
    // The next step would be 0.3 of the current speed, so any speed left standing must still allow
    // a step of about 0.01; the factor 0.99 allows for rounding. From 4.9 the speed gets low
    // enough to snap after some 14 updates, well within the 30.
    for (int i = 0; i < 30 && walker->GetSpeed() != 0; ++i) {
        EXPECT_GE(walker->GetSpeed() * 0.3f, 0.01f * 0.99f) << "a step below 0.01 snaps instead";
        Step();
    }
    EXPECT_EQ(walker->GetSpeed(), 0.0f);
}

}  // namespace
}  // namespace Zelta::testing
