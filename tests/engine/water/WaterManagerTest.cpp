// The water manager and its objects on the recording device: start-up resources, the "zeWater"
// creator, the entries armed by the manager's flag, the two passes (targets, clears, pass flags,
// camera and clip plane while the scene draws), the registers given back, and the lifecycle.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "engine/core/EventBits.h"
#include "engine/core/EventEntry.h"
#include "engine/core/Process.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/ShaderRegisters.h"
#include "engine/core/ZeltaPlatform.h"
#include "engine/material/ShaderPlatform.h"
#include "engine/material/TexturePlatform.h"
#include "engine/terrain/TerrainManager.h"
#include "engine/water/DescWater.h"
#include "engine/water/XBoxSample.h"
#include "sys/gfx/Texture.h"
#include "tests/engine/water/WaterFixture.h"

namespace Zelta::testing {
namespace {

using namespace sys::gfx;
using Water::zeWaterPlatform;

// What the scene saw while a water pass drew it: one record per pass.
struct PassSeen {
    zeEventMask mask;
    std::int32_t reflectionPass, refractionPass;
    // A copy, because the camera has its own view matrix back by the time a test looks.
    Mat4 view;
    std::uint32_t clipping;
    float plane[4];
    Viewport viewport;
    float pixelC0[4];
};

// Plays the scene: it draws nothing and records the device and engine state at the moment a pass
// event reaches it. The device's draw log therefore holds the water surface alone.
class PassProbe : public zeProcess {
public:
    PassProbe() { m_Name = L"Pass probe"; }
    // Nothing is registered here; the fixture ties OnPass to the terrain manager's events itself.
    int RegisterEvents(zeIEventManager*) override { return 1; }
    // One method serves both pass events, and the mask it is called with tells them apart. Records
    // are appended in the order of the passes, so their index in `seen` shows which pass ran
    // first.
    int OnPass(std::uint32_t mask) {
        PassSeen s{};
        s.mask = mask;
        s.reflectionPass = GetZelta()->IsReflectionPass();
        s.refractionPass = GetZelta()->IsRefractionPass();
        s.view = *Camera::zeCameraManager::GetInstance()->GetCurrentCamera()->GetViewMatrix();
        m_Device->GetRenderState(D3DRS_CLIPPLANEENABLE, &s.clipping);
        m_Device->GetClipPlane(0, s.plane);
        m_Device->GetViewport(&s.viewport);
        m_Device->GetPixelShaderConstantF(0, s.pixelC0, 1);
        seen.push_back(s);
        return 1;
    }
    std::vector<PassSeen> seen;
    sys::gfx::IDevice* m_Device = nullptr;
};

class WaterManagerTest : public WaterRecordingTest {
protected:
    // The base set-up supplies the device, the shader and bump files and the camera, so it runs
    // before the manager starts and before Look moves that camera.
    void SetUp() override {
        WaterRecordingTest::SetUp();
        manager = StartManager();
        Look({0, 6, -20}, {0, 0, 10});
        settings = WaterSettings();
        // A level other than 0 tells a mirror at the water's height apart from one at y = 0.
        settings.m_HeightLevel = 1.0f;
        probe.m_Device = device;
        // The scene the passes draw: a probe on the terrain manager's two pass events.
        auto* terrains = Terrain::zeTerrainManager::GetInstance();
        for (zeEventMask mask : {ZE_EVENT_RENDER_REFLECTION, ZE_EVENT_RENDER_REFRACTION})
            terrains->RegisterEvent(mask, zeDelegate::Make<&PassProbe::OnPass>(&probe), &probe, mask,
                                    kUnlimitedLifetime, 0.0f, -1, true);
        terrains->Dispatch(ZE_EVENT_HOUSEKEEPING);
        // Drops what the set-up logged, so a test counts its own errors from zero.
        sink.Clear();
    }
    void TearDown() override {
        // The terrain manager was given a delegate to the probe, a member of this fixture, so it
        // is shut down before the fixture is destroyed. The base then shuts down the water
        // manager, while `settings` and `hub` still exist.
        if (auto* terrains = Terrain::zeTerrainManager::PeekInstance()) terrains->Shutdown();
        WaterRecordingTest::TearDown();
    }

    // The water keeps the address of `settings`, not a copy, so a test can edit the settings after
    // creation and see the change in the next frame. The cast gives null when no water was made.
    zeWaterPlatform* Make(const std::wstring& name = Water::kSceneWaterName) {
        return dynamic_cast<zeWaterPlatform*>(manager->CreateWater(name, &settings, 0, &hub));
    }
    // One frame as the application runs it: the world's update and render re-arm the entries,
    // the manager's post-update and post-render run them.
    void Frame() {
        // Clears and draws counted after a frame belong to that frame alone. The probe's records
        // are not part of this log and pile up until a test empties them.
        device->ClearLog();
        hub.Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
        manager->Update(0);
        device->BeginScene();
        hub.Dispatch(ZE_EVENT_RENDER);
        manager->Render(0);
        device->EndScene();
    }
    // The clears of the pass targets, by their viewport's size.
    std::vector<RecordingDevice::ClearRecord> TargetClears(std::uint32_t size) {
        // The size tells the targets apart: 1024 is the reflection, 512 the refraction, and the
        // back buffer, 64 wide, matches neither.
        std::vector<RecordingDevice::ClearRecord> out;
        for (const auto& c : device->clears)
            if (c.viewport.Width == size && c.viewport.Height == size) out.push_back(c);
        return out;
    }

    // Whether the entry is among the manager's active ones.
    bool Armed(zeIEventEntry* entry) const {
        const auto& active = manager->GetActiveEntries();
        return std::find(active.begin(), active.end(), entry) != active.end();
    }

    zeWaterManager* manager = nullptr;
    zeEventManager hub;
    zeWaterData settings;
    PassProbe probe;
};

TEST_F(WaterManagerTest, InitLoadsTheSharedResourcesAndNamesTheStatistics) {
    EXPECT_EQ(manager->GetName(), L"WaterManager");
    EXPECT_EQ(manager->GetFlag(), 1);
    EXPECT_EQ(Water::GetWaterManager(), manager);
    auto* fresnel = dynamic_cast<Material::zeTexturePlatform*>(GetMaterialManager()->FindTexture(L"Fresnel"));
    ASSERT_NE(fresnel, nullptr);
    ASSERT_NE(fresnel->GetTexture2D(), nullptr) << "the built-in resource 184 stands in for the file";
    SurfaceDesc desc;
    ASSERT_EQ(fresnel->GetTexture2D()->GetLevelDesc(0, &desc), S_OK);
    EXPECT_EQ(desc.Width, 256u);
    EXPECT_EQ(desc.Height, 256u);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    auto* vertex = dynamic_cast<Material::zeShaderPlatform*>(GetMaterialManager()->FindShader(L"Water Vertex Shader"));
    auto* pixel = dynamic_cast<Material::zeShaderPlatform*>(GetMaterialManager()->FindShader(L"Water Pixel Shader"));
    ASSERT_NE(vertex, nullptr);
    ASSERT_NE(pixel, nullptr);
    EXPECT_NE(vertex->GetVertexShader(), nullptr);
    EXPECT_NE(pixel->GetPixelShader(), nullptr);
    const auto lines = zeWaterManager::zeWaterStatistics().FormatLines();
    // Fatal, because lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, L"******************** Water Statistics ********************");
    EXPECT_EQ(lines[0].x, 10);
    EXPECT_EQ(lines[0].y, 50);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(WaterManagerTest, CreatorBuildsTheObjectWithItsTargetsAndTheLatestIsCurrent) {
    zeWaterPlatform* first = Make();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(manager->FindWater(Water::kSceneWaterName), first);
    EXPECT_EQ(first->GetName(), Water::kSceneWaterName);
    EXPECT_EQ(first->GetData(), &settings);
    EXPECT_EQ(Water::GetCurrentWater(), first);
    Water::CXBoxSample* effect = first->GetEffect();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(Water::GetCurrentEffect(), effect);
    EXPECT_FLOAT_EQ(effect->GetAspect(), 1.25f);  // a square back buffer
    for (auto [texture, size] : {std::pair{effect->GetReflection().target.texture, 1024u},
                                 std::pair{effect->GetRefraction().target.texture, 512u}}) {
        ASSERT_NE(texture, nullptr) << size;
        SurfaceDesc desc;
        texture->GetLevelDesc(0, &desc);
        EXPECT_EQ(desc.Width, size);
        // Masked, so other usage bits do not matter.
        EXPECT_EQ(desc.Usage & D3DUSAGE_RENDERTARGET, static_cast<std::uint32_t>(D3DUSAGE_RENDERTARGET));
        EXPECT_EQ(texture->GetLevelCount(), 1u);
    }
    EXPECT_EQ(effect->GetSurface().GetLoadedBumpFrames(), 17);
    ASSERT_NE(first->GetUpdateEntry(), nullptr);
    // A new water is idle: creation makes its entries, and the events of a frame arm them.
    EXPECT_FALSE(Armed(first->GetUpdateEntry()));
    EXPECT_FALSE(Armed(first->GetRenderEntry()));

    // The newest water takes over as the current one, while the first can still be found under its
    // name.
    zeWaterPlatform* second = Make(L"Water Level 2");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Water::GetCurrentWater(), second);
    EXPECT_EQ(Water::GetCurrentEffect(), second->GetEffect());
    // Asking for a name in use gives that water back.
    EXPECT_EQ(Make(), first);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(WaterManagerTest, BadCreationsGiveNoObject) {
    zeProcessList list;
    // The typed null picks the overload that takes parameters. The list stays empty, so a failed
    // creation leaves no half-built object behind.
    EXPECT_EQ(GetZelta()->CreateProcess(L"zeWater", static_cast<const zeIParameters*>(nullptr), nullptr, &list),
              nullptr);
    EXPECT_TRUE(list.empty());
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], L"Water constructor error");

    sink.Clear();
    // Creation without a device must also leave no water registered under the name. The device is
    // put back at the end, as the tear-down still follows.
    GetZeltaPlatform()->SetDevice(nullptr);
    EXPECT_EQ(Make(), nullptr);
    EXPECT_EQ(manager->FindWater(Water::kSceneWaterName), nullptr);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], L"d3dDevice not initialized - Please call ZeltaInitDirectX");
    GetZeltaPlatform()->SetDevice(device);
}

// The error is reported when the device goes missing and then held back until a frame has run with
// a device again. Three frames without one give one error; after a good frame the next loss gives
// the second.
TEST_F(WaterManagerTest, AMissingDeviceIsReportedOncePerEpisode) {
    zeWaterPlatform* water = Make();
    ASSERT_NE(water, nullptr);
    Frame();
    GetZeltaPlatform()->SetDevice(nullptr);
    // Frame still works here because it calls the fixture's own device pointer; what is missing is
    // the device the platform hands out.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(Errors().size(), 1u);
    GetZeltaPlatform()->SetDevice(device);
    Frame();
    GetZeltaPlatform()->SetDevice(nullptr);
    Frame();
    EXPECT_EQ(Errors().size(), 2u) << "a new episode is reported again";
    GetZeltaPlatform()->SetDevice(device);
}

TEST_F(WaterManagerTest, PassesClearTheirTargetsAndDrawTheSceneWithTheirFlagsSet) {
    zeWaterPlatform* water = Make();
    ASSERT_NE(water, nullptr);
    // Changed after the water was made; the next frame reads it through the stored address.
    settings.m_WaterFogColour = {0.2f, 0.5f, 1.0f};
    Frame();
    const auto reflection = TargetClears(1024);
    const auto refraction = TargetClears(512);
    ASSERT_EQ(reflection.size(), 1u);
    ASSERT_EQ(refraction.size(), 1u);
    // The reflection starts from opaque black, the refraction from the water's fog colour: 0.2 *
    // 255 = 51 = 0x33, 0.5 * 255 = 127.5 goes up to 0x80, and 1.0 gives 0xFF.
    EXPECT_EQ(reflection[0].color, 0xFF000000u);
    EXPECT_EQ(refraction[0].color, 0xFF3380FFu);  // 0.2, 0.5, 1.0 times 255, rounded
    EXPECT_EQ(reflection[0].z, 1.0f);
    EXPECT_EQ(reflection[0].flags, static_cast<std::uint32_t>(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER));
    // The refraction first, then the reflection; each with its own flag, camera and clip plane.
    ASSERT_EQ(probe.seen.size(), 2u);
    const PassSeen& under = probe.seen[0];
    const PassSeen& over = probe.seen[1];
    EXPECT_EQ(under.mask, ZE_EVENT_RENDER_REFRACTION);
    EXPECT_EQ(under.refractionPass, 1);
    EXPECT_EQ(under.reflectionPass, 0);
    EXPECT_EQ(under.viewport.Width, 512u);
    // Pixel register 0 carries the fog colour, with alpha 1, while the refracted scene draws.
    EXPECT_FLOAT_EQ(under.pixelC0[0], 0.2f);
    EXPECT_FLOAT_EQ(under.pixelC0[3], 1.0f);
    EXPECT_EQ(over.mask, ZE_EVENT_RENDER_REFLECTION);
    EXPECT_EQ(over.reflectionPass, 1);
    EXPECT_EQ(over.refractionPass, 0);
    EXPECT_EQ(over.viewport.Width, 1024u);
    for (const PassSeen& s : probe.seen) EXPECT_EQ(s.clipping, static_cast<std::uint32_t>(D3DCLIPPLANE0));
    // The refraction sees through the camera; the reflection through its mirror image in y = 1.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(under.view.m[r][c], view.m[r][c]);
    Mat4 mirror, mirrored;
    sys::math::MatrixReflect(&mirror, sys::math::Plane(0, 1, 0, -1.0f));
    // The mirror stands on the left, so a world point is reflected first and viewed afterwards: a
    // point at y = 3 becomes y = -1 before the camera transform.
    sys::math::MatrixMultiply(&mirrored, mirror, view);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(over.view.m[r][c], mirrored.m[r][c], 1e-5f);
    // A point just above y = 1.5 is kept by the reflection's plane and dropped by the refraction's.
    const auto side = [&](const PassSeen& s, const Mat4& passView, float y) {
        // With vertex shaders the device applies clip planes in clip space, so the point goes
        // through the pass's view and the projection before the dot product. A positive result is
        // on the side that is kept.
        Mat4 viewProjection;
        sys::math::MatrixMultiply(&viewProjection, passView, projection);
        sys::math::Vec4 clip;
        sys::math::Vec4Transform(&clip, sys::math::Vec4(2.0f, y, 5.0f, 1.0f), viewProjection);
        return s.plane[0] * clip.x + s.plane[1] * clip.y + s.plane[2] * clip.z + s.plane[3] * clip.w;
    };
    // Both planes cut between 1.4 and 1.6, which is above the water at 1 and not at its surface,
    // and they face opposite ways. Around that height the two passes split the scene between them.
    EXPECT_GT(side(over, mirrored, 1.6f), 0.0f);
    EXPECT_LT(side(over, mirrored, 1.4f), 0.0f);
    EXPECT_LT(side(under, view, 1.6f), 0.0f);
    EXPECT_GT(side(under, view, 1.4f), 0.0f);

    // Afterwards: flags down, camera, clip plane and viewport back, shared registers restored,
    // and the surface drawn.
    EXPECT_EQ(GetZelta()->IsReflectionPass(), 0);
    EXPECT_EQ(GetZelta()->IsRefractionPass(), 0);
    const Mat4& after = *camera->GetViewMatrix();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(after.m[r][c], view.m[r][c]);
    // Starts at 1, so a call that wrote nothing would fail the check for 0.
    std::uint32_t clipping = 1;
    device->GetRenderState(D3DRS_CLIPPLANEENABLE, &clipping);
    EXPECT_EQ(clipping, 0u);
    Viewport viewport;
    device->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 64u);
    zeIRenderStateManager* states = RenderState::zeRenderStateManager::GetInstance();
    const Vec4& light = *states->GetLightDirection();
    const Vec4& ambient = *states->GetAmbientColour();
    const Vec4& fog = *states->GetFogRange();
    // The water's draw uses these registers for its own constants. Left there, they would reach
    // the next shader that expects the shared values, so c2, c4 and c5 are compared with the
    // render state manager's light direction, ambient colour and fog range.
    const std::vector<float> c0 = VertexConstant(0), c1 = VertexConstant(1), c2 = VertexConstant(2),
                             c4 = VertexConstant(4), c5 = VertexConstant(5);
    EXPECT_EQ(c0, (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(c1, (std::vector<float>{1.0f, 0.5f, 0.99f, 0.005f}));
    EXPECT_EQ(c2, (std::vector<float>{light.x, light.y, light.z, light.w}));
    EXPECT_EQ(c4, (std::vector<float>{ambient.x, ambient.y, ambient.z, ambient.w}));
    EXPECT_EQ(c5, (std::vector<float>{fog.x, fog.y, fog.z, fog.w}));
    ASSERT_EQ(device->draws.size(), 1u);
    EXPECT_EQ(device->draws[0].call.numVertices, 1218u);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(WaterManagerTest, SettingsAndTheManagerFlagDecideWhatAFrameDoes) {
    struct Case {
        const char* what;
        std::int32_t enabled, reflect, refract;
        std::uint8_t flag;
        // Clears and scene draws are counted apart, because a pass can clear its target without
        // drawing the scene.
        std::size_t reflectionClears, refractionClears;
        std::size_t reflectionDraws, refractionDraws;
        std::size_t surfaceDraws;
    };
    // Each row gives enabled, reflect, refract and the manager's flag, then the expected clears,
    // scene draws and surface draws. A pass that is switched off still clears, so its target holds
    // no picture from an earlier frame. The row with 2 shows that a mesh switch is on at exactly
    // 1, not at any non-zero value.
    const Case cases[] = {
        {"all on", 1, 1, 1, 1, 1, 1, 1, 1, 1},
        {"reflection off: cleared, not drawn", 1, 0, 1, 1, 1, 1, 0, 1, 1},
        {"refraction off: cleared, not drawn", 1, 1, 0, 1, 1, 1, 1, 0, 1},
        {"reflect 2 is not on", 1, 2, 1, 1, 1, 1, 0, 1, 1},
        {"water disabled: targets untouched", 0, 1, 1, 1, 0, 0, 0, 0, 0},
        {"manager flag off", 1, 1, 1, 0, 0, 0, 0, 0, 0},
    };
    zeWaterPlatform* water = Make();
    ASSERT_NE(water, nullptr);
    for (const Case& c : cases) {
        settings.m_Enabled = c.enabled;
        settings.m_ReflectMeshes = c.reflect;
        settings.m_RefractMeshes = c.refract;
        // Set before the frame, because the flag decides whether the frame's events arm the
        // entries.
        manager->SetFlag(c.flag);
        probe.seen.clear();
        Frame();
        EXPECT_EQ(TargetClears(1024).size(), c.reflectionClears) << c.what;
        EXPECT_EQ(TargetClears(512).size(), c.refractionClears) << c.what;
        std::size_t reflected = 0, refracted = 0;
        // The conditional picks the counter to raise, by the event that brought the record.
        for (const PassSeen& s : probe.seen) (s.mask == ZE_EVENT_RENDER_REFLECTION ? reflected : refracted) += 1;
        EXPECT_EQ(reflected, c.reflectionDraws) << c.what;
        EXPECT_EQ(refracted, c.refractionDraws) << c.what;
        EXPECT_EQ(device->draws.size(), c.surfaceDraws) << c.what;
        // The entries run once a frame at most and are idle again afterwards.
        EXPECT_FALSE(Armed(water->GetRenderEntry())) << c.what;
    }
    // Back on, the next frame draws again.
    manager->SetFlag(1);
    // Assigned in place, so the address the water holds stays valid.
    settings = WaterSettings();
    Frame();
    EXPECT_EQ(device->draws.size(), 1u);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(WaterManagerTest, TheUnderwaterColourIsClampedAndRounded) {
    ASSERT_NE(Make(), nullptr);
    struct Case {
        std::array<float, 3> fog;
        D3DCOLOR clear;
        float c0[3];
    };
    // The second row is clamped at both ends. In the third a NaN becomes 0, and 10.4 / 255 shows
    // the difference between the two uses: the clear colour rounds it to the byte 10, 0x0A, while
    // the shader register keeps the unrounded value.
    const Case cases[] = {
        {{0.2f, 0.5f, 1.0f}, 0xFF3380FFu, {0.2f, 0.5f, 1.0f}},
        {{-0.5f, 2.0f, 0.5f}, 0xFF00FF80u, {0.0f, 1.0f, 0.5f}},
        {{std::nanf(""), 1.0f / 255.0f * 10.4f, 1.5f}, 0xFF000AFFu, {0.0f, 10.4f / 255.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        settings.m_WaterFogColour = c.fog;
        probe.seen.clear();
        Frame();
        const auto refraction = TargetClears(512);
        ASSERT_EQ(refraction.size(), 1u);
        EXPECT_EQ(refraction[0].color, c.clear) << c.fog[0] << " " << c.fog[1] << " " << c.fog[2];
        // The refraction runs first, so seen[0] is its record.
        ASSERT_FALSE(probe.seen.empty());
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(probe.seen[0].pixelC0[i], c.c0[i], 1e-6f) << i;
    }
}

TEST_F(WaterManagerTest, APassWithoutItsTargetIsSkipped) {
    zeWaterPlatform* water = Make();
    ASSERT_NE(water, nullptr);
    // As when the device could not make the reflection's target.
    water->GetEffect()->GetReflection().target.Release();
    // The pass without a target must drop out whole, with no clear and no scene draw, while the
    // other pass and the surface go on and no error is logged.
    Frame();
    EXPECT_TRUE(TargetClears(1024).empty());
    EXPECT_EQ(TargetClears(512).size(), 1u);
    ASSERT_EQ(probe.seen.size(), 1u);
    EXPECT_EQ(probe.seen[0].mask, ZE_EVENT_RENDER_REFRACTION);
    // The surface still draws, with no reflection bound.
    ASSERT_EQ(device->draws.size(), 1u);
    // The slot must be empty, not left with a texture from an earlier draw.
    EXPECT_EQ(Bound(1), nullptr);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(WaterManagerTest, ResetLoadWorldAndShutdown) {
    ASSERT_NE(Make(), nullptr);
    // Reset removes the water at once but keeps the Fresnel texture and the shaders, which were
    // loaded at start-up and which the next water needs.
    ASSERT_EQ(manager->Reset(0), 1);
    EXPECT_EQ(manager->FindWater(Water::kSceneWaterName), nullptr);
    EXPECT_EQ(Water::GetCurrentEffect(), nullptr);
    EXPECT_NE(GetMaterialManager()->FindTexture(L"Fresnel"), nullptr);
    EXPECT_NE(GetMaterialManager()->FindShader(L"Water Vertex Shader"), nullptr);
    // Made again after the reset, it draws.
    ASSERT_NE(Make(), nullptr);
    Frame();
    EXPECT_EQ(device->draws.size(), 1u);

    // Unlike Reset, LoadWorld puts the water on the delete queue, so it can still be found until
    // the queue is processed.
    manager->LoadWorld(L"");
    EXPECT_NE(manager->FindWater(Water::kSceneWaterName), nullptr) << "deleted at the start of the next frame";
    // Run by hand, since Frame does not process the delete queue.
    GetZelta()->ProcessDeleteQueue();
    EXPECT_EQ(manager->FindWater(Water::kSceneWaterName), nullptr);

    ASSERT_NE(Make(), nullptr);
    // With 0 as the second argument the water is gone when the call returns, without a pass over
    // the queue.
    ASSERT_EQ(manager->DeleteWater(manager->FindWater(Water::kSceneWaterName), 0), 1);
    EXPECT_EQ(manager->FindWater(Water::kSceneWaterName), nullptr);
    ASSERT_NE(Make(), nullptr);
    manager->Shutdown();
    // From here `manager` must not be used again, so the checks go through static and free
    // functions. TearDown peeks for the instance as well, finds none and does not shut it down
    // twice.
    EXPECT_EQ(zeWaterManager::PeekInstance(), nullptr);
    EXPECT_EQ(Water::GetWaterManager(), nullptr);
    EXPECT_EQ(Water::GetCurrentWater(), nullptr);
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
}  // namespace Zelta::testing
