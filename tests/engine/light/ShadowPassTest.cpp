// Directional lights and the shadow-map pass on the recording device: scheduling by rendered
// instances, the casters drawn once per visible instance, the option, the light direction's
// clamp, the restored pass state, and the light's lifetime against its shadow entry.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Zelta.h"
#include "engine/framework/EditorOptions.h"
#include "engine/light/LispsmContext.h"
#include "engine/mesh/MeshManager.h"
#include "engine/proceduralgardens/ProceduralGardensManager.h"
#include "tests/engine/light/LightFixture.h"

namespace Zelta::testing {
namespace {

using Light::zeDirectional;

class ShadowPassTest : public LightTest<MaterialRecordingTest> {
protected:
    void SetUp() override {
        LightTest::SetUp();
        lights = StartLights(device, {0, 50, -200});
        sun = dynamic_cast<zeDirectional*>(lights->CreateDirectional(L"Sun", 1, 1, 1, 1, 0, nullptr));
        ASSERT_NE(sun, nullptr);
        casters.Subscribe(dynamic_cast<zeIEventManager*>(GetMeshManager()), ZE_EVENT_RENDER_SHADOW_MAP);
        plants.Subscribe(dynamic_cast<zeIEventManager*>(GetProceduralGardensManager()), ZE_EVENT_RENDER_SHADOW_MAP);
    }
    void TearDown() override {
        casters.ReleaseEventEntries();
        plants.ReleaseEventEntries();
        LightTest::TearDown();
    }
    // What the drawer of an instance does: dispatch its render event.
    static void Draw(zeIInstance* instance) { instance->GetEventManager()->Dispatch(ZE_EVENT_RENDER); }

    LightManager* lights = nullptr;
    zeDirectional* sun = nullptr;
    Counter casters;
    Counter plants;
};

TEST_F(ShadowPassTest, EveryVisibleRenderedInstanceDrawsTheCastersOnce) {
    zeIInstance* a = sun->CreateInstance(L"A", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 0);
    zeIInstance* b = sun->CreateInstance(L"B", {10, 0, 0}, {1, 1, 1}, {0, 0, 0}, 0);
    zeIInstance* hidden = sun->CreateInstance(L"C", {20, 0, 0}, {1, 1, 1}, {0, 0, 0}, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(sun->GetInstanceCount(), 3);
    EXPECT_EQ(sun->FindInstance(L"B"), b);
    EXPECT_EQ(sun->GetInstance(3), nullptr);
    EXPECT_EQ(a->GetGroup(0)->GetName(), L"A Group 0");
    EXPECT_EQ(a->GetGroup(0)->GetElement(0)->GetName(), L"A Group 0 Element 0");
    hidden->SetVisible(0);

    // Nothing rendered: no shadow pass.
    lights->Render();
    EXPECT_EQ(casters.count, 0);

    Draw(a);
    Draw(b);
    Draw(hidden);
    EXPECT_EQ(sun->IsScheduled(), 1);
    EXPECT_EQ(sun->GetFrameInstances().size(), 3u);
    lights->Render();
    EXPECT_EQ(casters.count, 2);
    EXPECT_EQ(plants.count, 2);
    EXPECT_EQ(sun->IsScheduled(), 0);
    EXPECT_TRUE(sun->GetFrameInstances().empty());

    // The entry ran once: the next render without drawing adds nothing.
    lights->Render();
    EXPECT_EQ(casters.count, 2);
    Draw(a);
    lights->Render();
    EXPECT_EQ(casters.count, 3);
}

TEST_F(ShadowPassTest, TheShadowPassStateIsBracketed) {
    zeIInstance* a = sun->CreateInstance(L"A", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 0);
    struct Seen {
        std::int32_t shadowPass = -1;
        std::uint32_t passFlag = 99;
        std::uint32_t cullMode = 0;
        Mat4 view;
    } seen;
    struct Spy : zeProcess {
        Seen* seen;
        zeIRenderStateManager* states;
        zeICamera* camera;
        void Look(std::uint32_t) {
            seen->shadowPass = GetZelta()->IsShadowMapPass();
            seen->passFlag = states->GetPassFlag();
            seen->cullMode = states->GetCullMode();
            seen->view = *camera->GetViewMatrix();
        }
    } spy;
    spy.seen = &seen;
    spy.states = States();
    spy.camera = camera;
    auto* meshes = dynamic_cast<zeIEventManager*>(GetMeshManager());
    meshes->RegisterEvent(ZE_EVENT_RENDER_SHADOW_MAP, zeDelegate::Make<&Spy::Look>(&spy), &spy, 0, kUnlimitedLifetime,
                          0.0f, -1, true);
    meshes->Dispatch(ZE_EVENT_HOUSEKEEPING);

    States()->SetPassFlag(1);
    States()->ApplyStates();
    const Mat4 cameraView = *camera->GetViewMatrix();
    Draw(a);
    lights->Render();
    EXPECT_EQ(seen.shadowPass, 1);
    EXPECT_EQ(seen.passFlag, 0u);
    EXPECT_EQ(seen.cullMode, 3u);
    EXPECT_FALSE(seen.view == cameraView);
    EXPECT_EQ(GetZelta()->IsShadowMapPass(), 0);
    States()->ApplyStates();
    EXPECT_EQ(States()->GetPassFlag(), 1u);
    EXPECT_TRUE(*camera->GetViewMatrix() == cameraView);
    spy.ReleaseEventEntries();
}

TEST_F(ShadowPassTest, WithTheOptionOffNothingIsDrawnButTheShadowMatrixIsHandedOn) {
    zeIInstance* a = sun->CreateInstance(L"A", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 0);
    Mat4 zero;
    for (auto& row : zero.m)
        for (float& v : row) v = 0.0f;
    ASSERT_TRUE(*States()->GetShadowMatrix() == zero);
    g_Options.shadows = 0;
    Draw(a);
    lights->Render();
    EXPECT_EQ(casters.count, 0);
    const Mat4 shadow = *States()->GetShadowMatrix();
    EXPECT_FALSE(shadow == zero);

    // The matrix carries camera space into the light's clip space: a point the camera sees,
    // 100 units ahead, lands inside the light's view volume.
    const Vec4 origin{0, 0, 100, 1};
    Vec4 clip;
    sys::math::Vec4Transform(&clip, origin, shadow);
    ASSERT_NE(clip.w, 0.0f);
    EXPECT_LE(std::fabs(clip.x / clip.w), 1.0f + 1e-4f);
    EXPECT_LE(std::fabs(clip.y / clip.w), 1.0f + 1e-4f);
}

// The pass reads the editor's "Shadows Enabled" every frame, and only the value 1 draws the casters.
TEST_F(ShadowPassTest, TheShadowsSettingIsTheEditorsOption) {
    zeIInstance* a = sun->CreateInstance(L"A", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 0);
    struct {
        std::int32_t option;
        int casters;
    } cases[] = {{0, 0}, {1, 1}, {2, 0}, {1, 1}, {-1, 0}, {0, 0}};
    int drawn = 0;
    for (const auto& c : cases) {
        g_Options.shadows = c.option;
        Draw(a);
        lights->Render();
        drawn += c.casters;
        EXPECT_EQ(casters.count, drawn) << c.option;
    }
}

TEST_F(ShadowPassTest, TheLightDirectionIsClampedNearTheVertical) {
    struct Case {
        Vec3 scene;    // the render-state manager's light direction
        Vec3 travels;  // the direction handed to the geometry, before its z flip
    };
    const Case cases[] = {
        {{0, 1, 0}, {0, -1, 0}},          // straight down
        {{1, 0, 0}, {-0.3f, -0.8f, 0}},   // horizontal: y held at -0.8, x at -0.3
        {{-1, 0.5f, -1}, {0, -0.8f, 0}},  // light from the other side: x and z held at 0
        {{0.1f, 2, 0.2f}, {-0.1f, -1, -0.2f}},
    };
    zeIInstance* a = sun->CreateInstance(L"A", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 0);
    for (const Case& c : cases) {
        States()->SetLightDirection(c.scene.x, c.scene.y, c.scene.z);
        Draw(a);
        lights->Render();
        const Light::Vector3d got = lights->GetLispsmContext().LightDirection;
        const double length = std::sqrt(double(c.travels.x) * c.travels.x + double(c.travels.y) * c.travels.y +
                                        double(c.travels.z) * c.travels.z);
        EXPECT_NEAR(got.x, c.travels.x / length, 1e-6) << c.scene.x;
        EXPECT_NEAR(got.y, c.travels.y / length, 1e-6) << c.scene.x;
        EXPECT_NEAR(got.z, -c.travels.z / length, 1e-6) << c.scene.x;
    }
}

// A light counting its batches.
class BatchCounter : public Light::zeDirectionalPlatform {
public:
    explicit BatchCounter(const zeIParameters* d) : zeDirectionalPlatform(d) {}
    int DrawBatch() override { return ++batches; }
    int batches = 0;
};

TEST_F(ShadowPassTest, BatchesOfEightVisibleElements) {
    const Light::zeDescDirectional record(L"Counting", 1, 1, 1, 1);
    BatchCounter light(&record);
    zeIInstance* a = light.CreateInstance(L"A", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 0);
    zeIGroup* group = a->GetGroup(0);
    const BoundingBox box{{-1, -1, -1}, {1, 1, 1}};
    for (int i = 0; i < 9; ++i) group->CreateElement(L"e", {}, {}, box, {}, {1, 1, 1}, {});
    // Ten elements; one hidden by its position, one switched off: eight count, one batch.
    group->GetElement(1)->SetPosition(0, -100000, 0);
    group->GetElement(2)->SetVisible(0);
    Draw(a);
    lights->Render();
    EXPECT_EQ(light.batches, 1);
    group->GetElement(2)->SetVisible(1);
    Draw(a);
    lights->Render();
    EXPECT_EQ(light.batches, 3);  // 8 + 1
}

TEST_F(ShadowPassTest, AnUnknownInstanceIsReportedAndAnOwnOneDeleted) {
    zeIInstance* a = sun->CreateInstance(L"A", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 0);
    zeInstance stranger(L"X", {1, 1, 1}, {0, 0, 0}, 1, {0, 0, 0});
    EXPECT_EQ(sun->DeleteInstance(&stranger), 1);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors().front(), L"Unable to find instance to delete");
    EXPECT_EQ(sink.messages.front().caption, L"Zelta Error");

    // Rendered this frame and deleted before the shadow pass: the pass must not meet it.
    Draw(a);
    EXPECT_EQ(sun->DeleteInstance(a), 1);
    EXPECT_EQ(sun->GetInstanceCount(), 0);
    lights->Render();
    EXPECT_EQ(casters.count, 0);
}

TEST_F(ShadowPassTest, ALightDeletedWhileScheduledIsNeverCalled) {
    zeIInstance* a = sun->CreateInstance(L"A", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 0);
    Draw(a);
    lights->DeleteDirectional(sun, 0);
    sun = nullptr;
    lights->Render();
    EXPECT_EQ(casters.count, 0);
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

}  // namespace
}  // namespace Zelta::testing
