/*
 * Tests the fly-through camera by filling in pad values, updating the camera manager and reading
 * back position and angles. The camera moves only through the manager's update, to which it is
 * subscribed, so the tests cover what suppresses that step (inactive, paused, unsubscribed) and
 * that repeated resets do not double it. Pad values stay set between updates until a test changes
 * them.
 */
#include <gtest/gtest.h>

#include "InputFixture.h"
#include "engine/core/CameraFlyThrough.h"

namespace Zelta::testing {
namespace {

using Camera::zeCameraFlyThrough;
using Camera::zeCameraManager;

class FlyThroughTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        Manager();
        cameras = zeCameraManager::GetInstance();
        fly = dynamic_cast<zeCameraFlyThrough*>(cameras->CreateFlyThroughCamera(
            L"Fly", {0, 0, 0}, {0, 0, 0}, 1.0f, 1000.0f, 1.0471976f, 4.0f / 3.0f, 0, nullptr));
        ASSERT_NE(fly, nullptr);
    }
    zeCameraManager* cameras = nullptr;
    zeCameraFlyThrough* fly = nullptr;
};

TEST_F(FlyThroughTest, FliesFromThePadUnlessInactiveOrPaused) {
    EXPECT_EQ(cameras->GetCurrentCamera(), fly) << "the first camera becomes current";
    Pad().m_LeftTrigger = 1000.0f;
    cameras->Update();
    // A full left trigger moves the camera 5 units along its view direction in each update.
    EXPECT_EQ(fly->GetPosition(), (Vec3{0, 0, 5}));

    Pad().m_RightTrigger = 1000.0f;
    cameras->Update();
    EXPECT_EQ(fly->GetPosition(), (Vec3{0, 0, 0})) << "with both triggers the right one wins: backwards";

    fly->SetActive(0);
    Pad().m_RightStickX = 1.0f;
    cameras->Update();
    EXPECT_EQ(fly->GetPosition(), (Vec3{0, 0, 0}));
    EXPECT_EQ(fly->GetRotation()->x, 0.0f);
    fly->SetActive(1);

    root->SetPaused(1);
    // The pause request is followed by a root update before IsPaused is checked and the camera is
    // updated.
    root->Update();
    ASSERT_TRUE(root->IsPaused());
    cameras->Update();
    EXPECT_EQ(fly->GetPosition(), (Vec3{0, 0, 0}));
    EXPECT_EQ(fly->GetRotation()->x, 0.0f);
}

TEST_F(FlyThroughTest, YawAndPitchWrapOnce) {
    // One update turns by 0.1 on each axis: yaw 6.25 becomes 6.35 and wraps down to about 0.067,
    // pitch 0.05 becomes -0.05 and wraps up to about 6.233.
    Vec3 start{6.25f, 0.05f, 0};
    fly->SetRotation(&start);
    Pad().m_RightStickX = 1.0f;
    Pad().m_RightStickY = -1.0f;
    cameras->Update();
    EXPECT_NEAR(fly->GetRotation()->x, 6.35f - 6.2831855f, 1e-5f);
    EXPECT_NEAR(fly->GetRotation()->y, -0.05f + 6.2831855f, 1e-5f);
    Vec3 direction, up;
    AnglesToDirection(*fly->GetRotation(), direction, up);
    EXPECT_EQ(*fly->GetDirection(), direction) << "the orientation follows the angles";
}

TEST_F(FlyThroughTest, RepeatedResetKeepsOneSubscription) {
    fly->Reset();
    fly->Reset();
    Pad().m_LeftTrigger = 1000.0f;
    cameras->Update();
    // Two subscriptions would have moved the camera by 10 here.
    EXPECT_EQ(fly->GetPosition(), (Vec3{0, 0, 5})) << "one step a frame";
    fly->Reset();
    cameras->Update();
    EXPECT_EQ(fly->GetPosition(), (Vec3{0, 0, 10}));
    // After the manager's own reset has dropped it, a Reset subscribes again.
    cameras->ReleaseProcessEvents(fly);
    cameras->Update();
    // The trigger is still held, so standing still shows that the camera is no longer subscribed.
    EXPECT_EQ(fly->GetPosition(), (Vec3{0, 0, 10}));
    fly->Reset();
    cameras->Update();
    EXPECT_EQ(fly->GetPosition(), (Vec3{0, 0, 15}));
}

}  // namespace
}  // namespace Zelta::testing
