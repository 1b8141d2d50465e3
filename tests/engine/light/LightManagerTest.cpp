// The light manager on the recording device: lights by name, worlds, reset and shutdown, the
// shadow-map and light-map bindings of materials.
#include <gtest/gtest.h>

#include "engine/core/Zelta.h"
#include "engine/light/DescDirectional.h"
#include "engine/light/DescPoint.h"
#include "engine/light/HDR.h"
#include "tests/engine/light/LightFixture.h"

namespace Zelta::testing {
namespace {

using Light::zeIDirectional;
using Light::zeIPoint;

// Nothing is started in SetUp, so each test picks its own device and camera position, mostly
// through StartLights. Where a creation or deletion call takes a deferral argument, 0 acts at once
// and 1 waits for the root's update. TearDown shuts down whichever light manager exists by then,
// before the material fixture goes.
class LightManagerTest : public LightTest<MaterialRecordingTest> {};

// The two kinds of light have separate name tables: each finder returns null for a name that
// belongs to the other kind. A failed lookup is an ordinary result, not an error, which the check
// on Errors() at the end confirms.
TEST_F(LightManagerTest, LightsAreCreatedFoundAndIndexedByName) {
    LightManager* lights = StartLights(device);
    EXPECT_EQ(lights->GetName(), L"LightManager");
    zeIDirectional* sun = lights->CreateDirectional(L"Sun", 1.0f, 0.5f, 0.25f, 1.0f, 0, nullptr);
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(sun->GetColour(), (Vec4{1.0f, 0.5f, 0.25f, 1.0f}));
    // No direction was passed, so this is the starting value, and it is not normalised.
    EXPECT_EQ(sun->GetDirection(), (Vec3{1, 1, 1}));
    // Creating doubles as finding.
    EXPECT_EQ(lights->CreateDirectional(L"Sun", 0, 0, 0, 0, 0, nullptr), sun);
    zeIPoint* lamp = lights->CreatePoint(L"Lamp", 1, 0, 0, 1, 0.01f, 1, 1, 0, nullptr);
    ASSERT_NE(lamp, nullptr);
    // The three numbers after the colour are the attenuation, in the order given.
    EXPECT_EQ(lamp->GetAttenuation(), (Vec3{0.01f, 1, 1}));
    EXPECT_EQ(lamp->GetInstanceCount(), 0);
    // A point light makes no instances: the call yields null and the count stays 0. Directional
    // lights do make them, as the test without a device relies on.
    EXPECT_EQ(lamp->CreateInstance(L"i", {}, {1, 1, 1}, {}, 0), nullptr);

    EXPECT_EQ(lights->FindDirectional(L"Sun"), sun);
    EXPECT_EQ(lights->FindPoint(L"Lamp"), lamp);
    EXPECT_EQ(lights->FindDirectional(L"Lamp"), nullptr);
    EXPECT_EQ(lights->FindPoint(L"Sun"), nullptr);
    // Names are matched by case.
    EXPECT_EQ(lights->FindDirectional(L"sun"), nullptr);
    EXPECT_EQ(lights->GetDirectional(0), sun);
    // One light means 0 is the only valid index; one past the end and a negative index both give
    // null instead of reading outside the list.
    EXPECT_EQ(lights->GetDirectional(1), nullptr);
    EXPECT_EQ(lights->GetDirectional(-1), nullptr);

    EXPECT_EQ(lights->DeleteDirectional(sun, 0), 1);
    EXPECT_EQ(lights->FindDirectional(L"Sun"), nullptr);
    EXPECT_EQ(lights->DeletePoint(lamp, 0), 1);
    EXPECT_TRUE(lights->GetPointList().empty());
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// A deferred creation has no light to hand back yet, so it returns null. A caller has to look the
// light up by name after the root's update.
TEST_F(LightManagerTest, DeferredCreationAppearsWhenTheRootUpdates) {
    LightManager* lights = StartLights(device);
    EXPECT_EQ(lights->CreateDirectional(L"Sun", 1, 1, 1, 1, 1, nullptr), nullptr);
    EXPECT_EQ(lights->CreatePoint(L"Lamp", 1, 1, 1, 1, 1, 1, 1, 1, nullptr), nullptr);
    EXPECT_EQ(lights->FindDirectional(L"Sun"), nullptr);
    GetZelta()->Update();
    EXPECT_NE(lights->FindDirectional(L"Sun"), nullptr);
    EXPECT_NE(lights->FindPoint(L"Lamp"), nullptr);
}

TEST_F(LightManagerTest, ConstructorsWithoutARecordReportAndYieldNothing) {
    StartLights(device);
    struct Case {
        const wchar_t* className;
        const wchar_t* text;
    };
    // Both classes are asked for by name through the root with a null record. The cast gives the
    // null a type, so that the intended overload is called.
    for (const Case& c :
         {Case{L"zeDirectional", L"Directional constructor error"}, Case{L"zePoint", L"Point constructor error"}}) {
        // Emptying the sink in each round makes front() the message of this class and not of the
        // one before.
        sink.Clear();
        EXPECT_EQ(GetZelta()->CreateProcess(c.className, static_cast<const zeIParameters*>(nullptr)), nullptr);
        ASSERT_FALSE(sink.messages.empty()) << c.className;
        EXPECT_EQ(sink.messages.front().text, c.text);
        EXPECT_EQ(sink.messages.front().caption, L"Zelta Error");
    }
}

// A light belongs to the world whose name was set when it was created. LoadWorld queues the
// deletion of the lights of the world named now, New, and leaves those of Old alone.
TEST_F(LightManagerTest, LoadWorldQueuesOnlyTheCurrentWorldsLights) {
    LightManager* lights = StartLights(device);
    IZelta* root = GetZelta();
    root->SetWorldName(L"Old");
    lights->CreateDirectional(L"Old Sun", 1, 1, 1, 1, 0, nullptr);
    lights->CreatePoint(L"Old Lamp", 1, 1, 1, 1, 1, 1, 1, 0, nullptr);
    root->SetWorldName(L"New");
    lights->CreateDirectional(L"New Sun", 1, 1, 1, 1, 0, nullptr);
    lights->CreatePoint(L"New Lamp", 1, 1, 1, 1, 1, 1, 1, 0, nullptr);

    lights->LoadWorld();
    // Queued, not yet carried out.
    EXPECT_NE(lights->FindDirectional(L"New Sun"), nullptr);
    // The root's update carries out the queued deletions; until then the old pointers can still be
    // found by name.
    root->Update();
    EXPECT_EQ(lights->FindDirectional(L"New Sun"), nullptr);
    EXPECT_EQ(lights->FindPoint(L"New Lamp"), nullptr);
    EXPECT_NE(lights->FindDirectional(L"Old Sun"), nullptr);
    EXPECT_NE(lights->FindPoint(L"Old Lamp"), nullptr);
}

// Reset empties both light lists and the light map without waiting for an update, but the light
// map object, the shadow texture and the object-map surface must be the same pointers afterwards.
TEST_F(LightManagerTest, ResetDeletesLightsAtOnceAndKeepsTheDeviceResources) {
    LightManager* lights = StartLights(device);
    zeIPoint* lamp = lights->CreatePoint(L"Lamp", 1, 1, 1, 1, 1, 1, 1, 0, nullptr);
    lights->CreateDirectional(L"Sun", 1, 1, 1, 1, 0, nullptr);
    lights->GetLightMap()->AddLight(lamp, nullptr, nullptr, {0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    // An entry without a key light belongs to no light in the lists, so deleting the lights alone
    // would leave it behind. Reset has to clear it too.
    lights->GetLightMap()->AddLight(nullptr, nullptr, nullptr, {5, 0, 0}, {0, 0, 1}, {0, 1, 0});
    auto* map = static_cast<Light::zeLightMapPlatform*>(lights->GetLightMap());
    // The shadow texture does not exist until something is rendered, so this has to come before
    // the pointers are noted.
    lights->Render();
    sys::gfx::ITexture* shadow = lights->GetShadowTexture();
    sys::gfx::ISurface* objectMap = lights->GetObjectMapSurface();
    ASSERT_NE(shadow, nullptr);

    lights->Reset();
    EXPECT_TRUE(lights->GetDirectionalList().empty());
    EXPECT_TRUE(lights->GetPointList().empty());
    EXPECT_EQ(map->GetLightCount(), 0);
    EXPECT_EQ(lights->GetLightMap(), map);
    EXPECT_EQ(lights->GetShadowTexture(), shadow);
    EXPECT_EQ(lights->GetObjectMapSurface(), objectMap);

    // The light map was handed over again: the next update reaches it.
    lights->GetLightMap()->AddLight(nullptr, nullptr, nullptr, {5, 0, 0}, {0, 0, 1}, {0, 1, 0});
    lights->Update();
    // Position 5 lies in cell 8 and position 0 in cell 7, so the value also shows that this update
    // worked out the cell.
    EXPECT_EQ(map->GetEntry(0)->cellX, 8);
}

// The light map refers to a light by its key and its cells point at entries, so deleting the light
// must clear both. Otherwise the next update would follow a pointer to a deleted light.
TEST_F(LightManagerTest, DeletingAPointLightTakesItOutOfTheLightMap) {
    LightManager* lights = StartLights(device);
    zeIPoint* lamp = lights->CreatePoint(L"Lamp", 1, 1, 1, 1, 1, 1, 1, 0, nullptr);
    auto* map = static_cast<Light::zeLightMapPlatform*>(lights->GetLightMap());
    map->AddLight(lamp, nullptr, nullptr, {0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    // The update files the entry under a cell; before it there would be no cell pointer to clean
    // up.
    lights->Update();
    ASSERT_EQ(map->GetCell(7, 7).count, 1);
    lights->DeletePoint(lamp, 0);
    EXPECT_EQ(map->GetLightCount(), 0);
    // Checked before another update, so the deletion itself must have emptied the cell.
    EXPECT_EQ(map->GetCell(7, 7).count, 0);
    lights->Update();  // nothing left that points at the light
}

TEST_F(LightManagerTest, ShutdownDeletesTheManagerAndTheNextAccessBuildsAFreshOne) {
    LightManager* lights = StartLights(device);
    lights->CreateDirectional(L"Sun", 1, 1, 1, 1, 0, nullptr);
    ASSERT_NE(lights->GetHDR(), nullptr);
    EXPECT_NE(Light::Settings::GetInstance(), nullptr);
    lights->Shutdown();
    // PeekInstance only looks, whereas GetLightManager builds a manager when there is none, so the
    // check for null has to use the former.
    EXPECT_EQ(Light::zeLightManager::PeekInstance(), nullptr);
    EXPECT_EQ(Light::Settings::GetInstance(), nullptr);
    LightManager* fresh = Light::GetLightManager();
    EXPECT_EQ(fresh->GetDirectional(0), nullptr);
    // The fresh manager has not been through Init, so it has no light map yet.
    EXPECT_EQ(fresh->GetLightMap(), nullptr);
    // The platform pointer must have moved on to the new manager. The cast converts to the
    // interface type first, because a base pointer can differ in address from the full object.
    EXPECT_EQ(Light::zeLightManager::GetPlatform(), static_cast<Light::zeILightManagerPlatform*>(fresh));
}

TEST_F(LightManagerTest, ApplyShadowMapTakesOneStageAndTwoWithAStaticMap) {
    LightManager* lights = StartLights(device);
    zeIMaterialManager* materials = GetMaterialManager();
    // Pretends that two stages are already taken: the shadow map must go to stage 2 and leave the
    // counter at 3.
    materials->SetTextureStageCounter(2);
    EXPECT_EQ(lights->ApplyShadowMap(0), 1);
    EXPECT_EQ(materials->GetTextureStageCounter(), 3);
    EXPECT_EQ(Bound(2), lights->GetShadowTexture());
    for (auto state : {sys::gfx::D3DSAMP_MIPFILTER, sys::gfx::D3DSAMP_MINFILTER, sys::gfx::D3DSAMP_MAGFILTER}) {
        std::uint32_t value = 0;
        device->GetSamplerState(2, state, &value);
        EXPECT_EQ(value, sys::gfx::D3DTEXF_LINEAR);
    }

    Write("Textures/static.dds", MakeDds(4, 4));
    zeITexture* staticMap = materials->CreateTextureFromFile(L"Static Shadow Depth Map", L"Textures/static.dds", -1,
                                                             nullptr, 0, 0, nullptr);
    ASSERT_NE(staticMap, nullptr);
    lights->SetStaticShadowMap(staticMap);
    EXPECT_EQ(lights->GetStaticShadowMap(), staticMap);
    Mat4 light;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) light.m[r][c] = static_cast<float>(r * 4 + c);
    // Element (r, c) holds 4r + c, so every element differs and a missing transpose shows: c120
    // must read 0, 4, 8, 12 and not 0, 1, 2, 3.
    lights->SetLightMatrix(light);
    materials->SetTextureStageCounter(0);
    EXPECT_EQ(lights->ApplyShadowMap(0), 1);
    // Stage 0 holds the rendered shadow map and stage 1 the static one, hence a counter of 2.
    EXPECT_EQ(materials->GetTextureStageCounter(), 2);
    EXPECT_EQ(Bound(0), lights->GetShadowTexture());
    EXPECT_NE(Bound(1), nullptr);
    // c120..c123 hold the light matrix transposed: register c is column c.
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(VertexConstant(120 + c),
                  (std::vector<float>{light.m[0][c], light.m[1][c], light.m[2][c], light.m[3][c]}));
    lights->SetStaticShadowMap(nullptr);
}

// The counter decides the stages: the material's own texture takes 0, the light map 1 and the
// shadow map 2. A shader written for this order would sample the wrong map if it changed. The
// plain material has both switches at 0 and stops after its own texture.
TEST_F(LightManagerTest, MaterialsBindTheLightMapThenTheShadowMapAfterTheirTextures) {
    LightManager* lights = StartLights(device);
    Write("Textures/a.dds", MakeDds(4, 4));
    zeIMaterialManager* materials = GetMaterialManager();
    zeIMaterial* lit = materials->CreateMaterialTexture(L"Lit", L"Textures/a.dds", L"", L"", 1, 1, 0, nullptr);
    zeIMaterial* plain = materials->CreateMaterialTexture(L"Plain", L"Textures/a.dds", L"", L"", 0, 0, 0, nullptr);
    ASSERT_NE(lit, nullptr);
    auto* map = static_cast<Light::zeLightMapPlatform*>(lights->GetLightMap());
    ASSERT_NE(map->GetTexture(), nullptr);

    zeEventManager drawer;
    dynamic_cast<zeIProcess*>(lit)->RegisterEvents(&drawer);
    // Housekeeping goes before the render event, as in the fixture's Subscribe, so that the new
    // subscription is in place when the event arrives.
    drawer.Dispatch(ZE_EVENT_HOUSEKEEPING);
    drawer.Dispatch(ZE_EVENT_RENDER);
    EXPECT_EQ(materials->GetTextureStageCounter(), 3);
    EXPECT_EQ(Bound(1), map->GetTexture());
    EXPECT_EQ(Bound(2), lights->GetShadowTexture());

    zeEventManager other;
    dynamic_cast<zeIProcess*>(plain)->RegisterEvents(&other);
    other.Dispatch(ZE_EVENT_HOUSEKEEPING);
    other.Dispatch(ZE_EVENT_RENDER);
    EXPECT_EQ(materials->GetTextureStageCounter(), 1);
    // The event managers are locals while the materials live on until TearDown, so the
    // subscriptions are dropped here.
    drawer.Clear();
    other.Clear();
}

TEST_F(LightManagerTest, RenderUploadsTheLightMapMatrixAndClearsTheShadowMapWhite) {
    // Emptied before the start, so the count below also covers clears made while the managers
    // initialise.
    device->ClearLog();
    LightManager* lights = StartLights(device, {1000, 50, -500});
    lights->Update();
    // The shadow map is made by the first frame that draws, at the size wanted then, and cleared
    // white once.
    EXPECT_EQ(lights->GetShadowTexture(), nullptr);
    // The size has to be set before the first Render, which creates the texture. The 4096 check
    // below fails if a map was made earlier at the default.
    Light::Settings::GetInstance()->m_ShadowMapSize = 512;
    lights->Render();
    // The shadow map's clear: white, at the far depth.
    int shadowClears = 0;
    for (const auto& clear : device->clears) {
        EXPECT_NE(clear.viewport.Width, 4096u) << "a map at the settings' first size";
        if (clear.color != 0xFFFFFFFFu || clear.z != 1.0f) continue;
        ++shadowClears;
        EXPECT_EQ(clear.viewport.Width, 512u);
    }
    EXPECT_EQ(shadowClears, 1);
    device->ClearLog();
    lights->Render();
    const Mat4 m = *lights->GetLightMap()->GetMatrix();
    // Registers c143 to c146 each hold one column of the matrix, transposed like the light matrix
    // at c120.
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(VertexConstant(143 + c), (std::vector<float>{m.m[0][c], m.m[1][c], m.m[2][c], m.m[3][c]}));
    // No light casts and the map is white already; the object-map setting is off: nothing is cleared.
    EXPECT_TRUE(device->clears.empty());
}

TEST_F(LightManagerTest, HoldingF1WritesTheFourDebugImages) {
    LightManager* lights = StartLights(device);
    // The key stays down in the scripted source until the keys are set again, and Render reads it
    // from there.
    input.SetKeys({sys::input::VK_F1});
    lights->Render();
    for (const char* name : {"shadow_1_LispSM.dds", "shadow_1_LispSM.tga", "ObjectMap.dds", "ObjectMap2.dds"})
        EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
}

// StartLights is not used, since the set-up here has no device and no current camera. Lights can
// still be created and scheduled, so Render must empty the schedule even though it cannot draw;
// otherwise the frame instances would pile up frame after frame.
TEST_F(LightManagerTest, NoDeviceIsReportedOnceAndScheduledLightsStillUnschedule) {
    UseOwnFolder();
    Write("Textures/attenuation.tga", MakeTga(255));
    Start(nullptr);
    Camera::zeCameraManager::GetInstance()->Init();
    LightManager* lights = Light::GetLightManager();
    lights->Init();
    ASSERT_FALSE(sink.messages.empty());
    EXPECT_EQ(sink.messages.front().text, L"d3dDevice not initialized - Please call ZeltaInitDirectX");
    EXPECT_EQ(sink.messages.front().caption, L"Zelta Error");

    auto* sun = dynamic_cast<Light::zeDirectional*>(lights->CreateDirectional(L"Sun", 1, 1, 1, 1, 0, nullptr));
    ASSERT_NE(sun, nullptr);
    zeIInstance* instance = sun->CreateInstance(L"Sun", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 0);
    // Drops the message from Init, so the single one counted at the end was raised within the
    // three frames.
    sink.Clear();
    for (int frame = 0; frame < 3; ++frame) {
        // The render event on the instance is what schedules its light for the frame.
        instance->GetEventManager()->Dispatch(ZE_EVENT_RENDER);
        EXPECT_EQ(lights->Render(), 1);
        EXPECT_EQ(lights->ApplyShadowMap(0), 0);
        EXPECT_EQ(sun->IsScheduled(), 0);
        EXPECT_TRUE(sun->GetFrameInstances().empty());
    }
    // One box for the episode, not one a frame.
    EXPECT_EQ(sink.messages.size(), 1u);
}

}  // namespace
}  // namespace Zelta::testing
