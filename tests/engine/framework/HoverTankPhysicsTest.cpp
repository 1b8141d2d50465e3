#include <gtest/gtest.h>

#include <cmath>

#include "InputFixture.h"
#include "engine/framework/ControllerHoverTank.h"
#include "engine/physics/PhysicsManagerPlatform.h"

namespace Zelta::testing {
namespace {

// The hover tank on the real simulation: a box the controller pushes over a static triangle mesh.
class HoverTankPhysicsTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        physics = Physics::zePhysicsManager::GetInstance();
        ASSERT_NE(physics, nullptr);
        physics->Init();
    }
    void TearDown() override {
        if (auto* m = Physics::zePhysicsManager::PeekInstance()) m->Shutdown();
        InputTest::TearDown();
    }
    Physics::zePhysicsManager* physics = nullptr;
};

TEST_F(HoverTankPhysicsTest, DrivesABoxOverAMeshWithoutFallingThrough) {
    // A 200 × 200 ground at height 0, in the simulation's z-up order, two triangles facing up.
    const float ground[] = {-100, -100, 0, -100, 100, 0, 100, 100, 0, 100, -100, 0};
    const std::uint16_t triangles[] = {0, 1, 2, 0, 2, 3};  // as the engine winds the quad
    ASSERT_NE(physics->CreateMesh(L"ground", ground, 4, triangles, 6, 1.0f, 0, nullptr, 0, nullptr), nullptr);
    zeIPhysicsBox* body = physics->CreateBox(L"tank", {2, 1, 3}, 5.0f, 1, nullptr, 0, nullptr);
    ASSERT_NE(body, nullptr);
    body->SetPosition(0, 1, 0);

    zeInputManager* input = Manager();
    ASSERT_NE(::Zelta::Camera::zeCameraManager::GetInstance()->CreateCamera(
                  L"Camera 1", {0, 0, 0}, {0, 0, 0}, 1.0f, 1000.0f, 1.0471976f, 4.0f / 3.0f, 0, nullptr),
              nullptr);
    zeIController* tank = input->CreateControllerHoverTank(L"Tank", 0, body, nullptr, nullptr, nullptr, 0, nullptr);
    ASSERT_NE(tank, nullptr);
    Pad().m_LeftStickY = 1.0f;
    float lowest = body->GetPosition().y;
    for (int frame = 0; frame < 60; ++frame) {
        clock.AdvanceSeconds(1.0 / 30);
        root->GetSystemStopWatch()->GetElapsed();
        tank->Update();
        physics->Update();
        lowest = std::min(lowest, body->GetPosition().y);
    }
    const Vec3 end = body->GetPosition();
    // The drive leans into the ground and the contacts are soft, so the box sinks a little; it
    // never passes the ground's plane.
    EXPECT_GT(lowest, 0.1f) << "the box's centre rests 0.5 above the ground";
    EXPECT_LT(end.y, 1.0f);
    EXPECT_GT(std::hypot(end.x, end.z), 0.5f) << "the tank moved";
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
}  // namespace Zelta::testing
