/*
 * Checks cameras and their manager: lookup by name, the current camera, the lens and view
 * matrices, the visible volume, and deletion. Cameras are made through the manager, and deferred
 * creation and deletion take effect when the root updates. Setters are checked for what they leave
 * alone as much as for what they change, since position, view matrix, angles and direction can be
 * set apart from each other.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EngineFixture.h"
#include "engine/core/Camera.h"
#include "engine/core/DescCamera.h"

namespace Zelta::testing {
namespace {

using Camera::zeCamera;
using Camera::zeCameraManager;

constexpr float kPi = 3.14159265f;

class CameraTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = Root::GetInstance();
        root->Initialise();
        cameras = zeCameraManager::GetInstance();
        sink.Clear();
    }
    // Near plane 1, far plane 100, a vertical field of view of 60 degrees and an aspect of 4:3;
    // the expected matrices and box results depend on these. With deferred set the call returns
    // null, and the camera appears at the next root update.
    zeICamera* Make(const std::wstring& name, int deferred = 0) {
        return cameras->CreateCamera(name, {0, 0, 0}, {0, 0, 0}, 1.0f, 100.0f, kPi / 3, 4.0f / 3.0f, deferred, nullptr);
    }
    Root* root = nullptr;
    zeCameraManager* cameras = nullptr;
};

TEST_F(CameraTest, FirstCameraBecomesCurrent) {
    EXPECT_EQ(cameras->GetCurrentCamera(), nullptr);
    zeICamera* first = Make(L"Camera 1");
    zeICamera* second = Make(L"Camera 2");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(cameras->GetCurrentCamera(), first);
    EXPECT_EQ(cameras->FindCamera(L"Camera 2"), second);
    // Names are matched with regard to case.
    EXPECT_EQ(cameras->FindCamera(L"camera 2"), nullptr);
    // Asking for a name already in use returns the existing camera instead of making a second.
    EXPECT_EQ(Make(L"Camera 2"), second);
}

TEST_F(CameraTest, FrustumTestIsConservative) {
    zeICamera* camera = Make(L"eye");
    struct Case {
        const char* name;
        BoundingBox box;
        bool visible;
    };
    // At depth 50 the view reaches 50 * tan(30 degrees), about 28.9 up and 38.5 sideways, so a box
    // starting at x = 60 is outside. The thin box has all its corners outside but crosses the
    // view, so testing corners alone would wrongly hide it.
    const Case cases[] = {
        {"in front", {{-1, -1, 5}, {1, 1, 6}}, true},
        {"behind", {{-1, -1, -6}, {1, 1, -5}}, false},
        {"beyond far", {{-1, -1, 150}, {1, 1, 160}}, false},
        {"thin box across the view", {{-100, -0.1f, 50}, {100, 0.1f, 50.1f}}, true},
        {"off to the right", {{60, -1, 50}, {70, 1, 51}}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(camera->IsInFrustum(&k.box), k.visible);
    }
    // An orthographic lens keeps the perspective volume.
    camera->SetOrthographic(1000, 1000, 1, 100);
    // This box would fit a 1000-wide orthographic view, yet it stays outside because the volume is
    // still the perspective one.
    const BoundingBox wide{{60, -1, 50}, {70, 1, 51}};
    EXPECT_FALSE(camera->IsInFrustum(&wide));
}

TEST_F(CameraTest, ProjectionRows) {
    zeICamera* camera = Make(L"eye");
    const float n = 1.0f, f = 100.0f;
    volatile float fieldOfView = kPi / 3;  // the tangent as the library computes it at run time
    const float ys = 1.0f / std::tan(fieldOfView / 2.0f);
    const float xs = ys / (4.0f / 3.0f);
    EXPECT_EQ(*camera->GetProjectionMatrix(),
              Mat4(xs, 0, 0, 0, 0, ys, 0, 0, 0, 0, f / (f - n), 1, 0, 0, -n * f / (f - n), 0));
    EXPECT_EQ(camera->IsOrthographic(), 0);

    camera->SetOrthographic(8, 4, 2, 10);
    // For width 8, height 4, near 2 and far 10: 2/8 = 0.25, 2/4 = 0.5, 1/(10 - 2) = 1/8 and 2/(2 -
    // 10) = -0.25.
    EXPECT_EQ(*camera->GetProjectionMatrix(),
              Mat4(0.25f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1.0f / 8.0f, 0, 0, 0, 2.0f / -8.0f, 1));
    EXPECT_EQ(camera->IsOrthographic(), 1);
    camera->SetPerspective(kPi / 3, 4.0f / 3.0f, 1, 100);
    EXPECT_EQ((*camera->GetProjectionMatrix())[2][3], 1.0f);
}

TEST_F(CameraTest, ViewMatrixCopyAndDirectionLeaveTheRestAlone) {
    zeICamera* camera = Make(L"eye");
    auto* concrete = dynamic_cast<zeCamera*>(camera);
    Mat4 odd;
    sys::math::MatrixTranslation(&odd, 5, 6, 7);
    // Replaces the view matrix alone; position and frustum keep their values until a setter such
    // as SetPosition rebuilds them and overwrites this matrix.
    camera->SetViewMatrix(odd);
    EXPECT_EQ(*camera->GetViewMatrix(), odd);
    EXPECT_EQ(camera->GetPosition(), (Vec3{0, 0, 0}));
    EXPECT_EQ(concrete->GetFrustum().eye, (Vec3{0, 0, 0}));
    camera->SetPosition(1, 2, 3);
    EXPECT_NE(*camera->GetViewMatrix(), odd);
    EXPECT_EQ(concrete->GetFrustum().eye.x, 1.0f);

    const Vec3 angles{0.3f, 0.2f, 0.1f};
    camera->SetRotation(&angles);
    // Sets the direction without touching the stored angles, so the two disagree until Reset
    // derives the direction from the angles again.
    camera->SetDirection(1, 0, 0);
    EXPECT_EQ(*camera->GetRotation(), angles);
    EXPECT_EQ(*camera->GetDirection(), (Vec3{1, 0, 0}));
    camera->Reset();
    Vec3 d, u;
    AnglesToDirection(angles, d, u);
    EXPECT_EQ(*camera->GetDirection(), d);
}

TEST_F(CameraTest, DestroyedCurrentCameraReadsAsNone) {
    zeICamera* first = Make(L"first");
    cameras->DeleteCamera(first, 0);
    EXPECT_EQ(cameras->GetCurrentCamera(), nullptr);

    zeICamera* second = Make(L"second");
    EXPECT_EQ(cameras->GetCurrentCamera(), second);
    // A deferred deletion leaves the camera current and usable until the root updates.
    cameras->DeleteCamera(second, 1);
    EXPECT_EQ(cameras->GetCurrentCamera(), second);
    root->Update();
    EXPECT_EQ(cameras->GetCurrentCamera(), nullptr);
    EXPECT_EQ(cameras->FindCamera(L"second"), nullptr);

    zeICamera* third = Make(L"third");
    zeICamera* fourth = Make(L"fourth");
    cameras->SetCurrentCamera(fourth);
    cameras->DeleteCamera(third, 0);  // not current: the current camera stays
    EXPECT_EQ(cameras->GetCurrentCamera(), fourth);
}

TEST_F(CameraTest, LoadWorldQueuesTheCurrentWorldsCamerasAndResetDeletesAll) {
    // Made before a world name is set, so LoadWorld leaves it in place; the two made under "Park"
    // are queued for deletion.
    Make(L"everywhere");
    root->SetWorldName(L"Park");
    Make(L"park camera");
    EXPECT_EQ(Make(L"queued", 1), nullptr);
    root->Update();
    EXPECT_NE(cameras->FindCamera(L"queued"), nullptr);

    cameras->LoadWorld();
    EXPECT_NE(cameras->FindCamera(L"park camera"), nullptr);  // queued, not yet gone
    root->Update();
    EXPECT_EQ(cameras->FindCamera(L"park camera"), nullptr);
    EXPECT_EQ(cameras->FindCamera(L"queued"), nullptr);
    EXPECT_NE(cameras->FindCamera(L"everywhere"), nullptr);

    cameras->Reset();
    EXPECT_EQ(cameras->GetCameraList()->size(), 0u);
    EXPECT_EQ(cameras->GetCurrentCamera(), nullptr);
    EXPECT_TRUE(Errors().empty());

    Make(L"last");
    cameras->Shutdown();
    EXPECT_EQ(zeCameraManager::PeekInstance(), nullptr);
}

}  // namespace
}  // namespace Zelta::testing
