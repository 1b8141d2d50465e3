// The ride props turning on a stage drawn off screen: the engine's managers started as the
// application starts them, a Ferris wheel and a windmill built from one cube under their part
// names, stepped a second of frames at a frame factor of 1 on the manual clock. The first and
// last frames are kept as PNG among the test outputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Element.h"
#include "engine/core/EventManager.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/framework/EngineManagers.h"
#include "engine/material/MaterialManager.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/static/StaticMesh.h"
#include "engine/physics/PhysicsManagerPlatform.h"
#include "game/rideprops/Ferris.h"
#include "game/core/Game.h"
#include "game/play/Objective.h"
#include "game/core/Placement.h"
#include "game/play/PlayMode.h"
#include "game/play/StageFactories.h"
#include "game/rideprops/Windmill.h"
#include "sys/gfx/TextureLoader.h"
#include "tests/engine/material/MaterialFixture.h"
#include "tests/game/GameFixture.h"
#include "tests/game/RideCube.h"
#include "tests/game/ProbeFrame.h"
#include "tests/sys/gfx/OffscreenTarget.h"

namespace {

using Zelta::Vec3;
using Zelta::testing::Root;

// A screen rectangle [x0, x1) x [y0, y1) in pixels.
struct ScreenBox {
    std::uint32_t x0, y0, x1, y1;
};

class RidePropsRender : public Zelta::testing::MaterialGLTest {
protected:
    static constexpr std::size_t kFerrisFlag = 4, kWindmillFlag = 5;
    static constexpr float kWheelSize = 18.0f;  // the wheel's cube, scaled so its turn shows at 64 pixels

    void SetUp() override {
        MaterialGLTest::SetUp();
        if (HasFatalFailure()) return;
        UseOwnFolder();
        Zelta::GetZeltaPlatform()->SetDevice(device);
        Zelta::GetZelta()->SetWidth(kSize);
        Zelta::GetZelta()->SetHeight(kSize);
        Root::GetInstance()->Initialise();
        ASSERT_EQ(Zelta::Framework::CreateEngineManagers(), 1);
        ASSERT_EQ(Zelta::Framework::RegisterManagerEvents(), 1);
        started = true;
        physics = Zelta::Physics::zePhysicsManager::GetInstance();

        ridetest::SaveCube(folder);
        if (HasFatalFailure()) return;
        // White and unlit, so a part shows where it stands on the black ground.
        constexpr std::uint8_t kWhite[4] = {255, 255, 255, 255};
        Write("Textures/cube.dds", Zelta::testing::MakeDds(4, 4, 1, kWhite));
        ASSERT_NE(Zelta::GetMaterialManager()->CreateMaterial(
                      L"Cube Material",
                      Zelta::zeMaterialDescription((folder / "Textures" / "cube.dds").wstring(), L"Unlit Vertex Shader",
                                                   L"Unlit Pixel Shader"),
                      0, 0, 0, nullptr),
                  nullptr);

        game = std::make_unique<zeGame>();
        // The rides' frames come with the root's, as the world's do in play.
        zeGameInspector(*game).WorldEvents() = Root::GetInstance()->GetEventManager();
        zeGameInspector(*game).ApplicationMode() = zeGame::kModeCampaign;
        g_RideStartFlags.fill(0);
        g_HUDRadar = nullptr;
        g_PointsMultiplier = 1.0f;
        Zelta::GetZelta()->SetFrameFactor(1.0f);
    }
    void TearDown() override {
        owned.clear();
        if (game) game->ClearStages();
        game.reset();
        g_RideStartFlags.fill(0);
        if (started) Zelta::Framework::DestroyEngineManagers();
        MaterialGLTest::TearDown();
    }

    // A part mesh of the cube with one instance "<name> #0" at `scale` and `elements` elements.
    void Part(const std::wstring& name, const Vec3& scale = {1, 1, 1}, int elements = 1) {
        Zelta::Mesh::zeIStaticMesh* mesh =
            Zelta::GetMeshManager()->CreateStaticMesh(name, L"Models\\Cube.stm", L"Cube Material", nullptr, 0, nullptr);
        ASSERT_NE(mesh, nullptr);
        Zelta::zeIInstance* instance = mesh->CreateInstance(name + L" #0", {0, 0, 0}, scale, {0, 0, 0}, 0);
        Zelta::zeIGroup* group = instance->GetGroup(0);
        for (int e = group->GetElementCount(); e < elements; ++e)
            group->CreateElement(L"Part " + std::to_wstring(e), {0, 0, 0}, {0, 0, 0}, {}, {0, 0, 0}, {1, 1, 1},
                                 {0, 0, 0});
    }
    template <class Ride>
    Ride* Shown(zeGame::zeObjective* objective, const Vec3& at, const Vec3& scale = {1, 1, 1}) {
        EXPECT_NE(objective, nullptr);
        if (!objective) return nullptr;
        owned.emplace_back(objective);
        auto* ride = dynamic_cast<Ride*>(objective->m_Instances.front());
        EXPECT_NE(ride, nullptr);
        if (!ride) return nullptr;
        zeGame::zePlacement placement;
        placement.m_Position = at;
        placement.m_Triple = scale;
        ride->Reset(nullptr, &placement);
        objective->m_Hidden = 0;
        objective->ShowInstances();
        return ride;
    }
    // One engine frame of 1/30 s: the rides' and the managers' updates.
    void Step() {
        clock.Advance(33334);
        Root::GetInstance()->Update();
    }
    std::vector<std::uint32_t> Frame(const std::string& png) {
        std::vector<std::uint32_t> pixels = probe::DrawInstances(device, parts);
        Save(png);
        return pixels;
    }
    void Save(const std::string& name) {
        std::filesystem::path outputs =
            (previousCurrent.empty() ? std::filesystem::current_path() : previousCurrent) / "test_outputs";
        if (const char* set = std::getenv("ZELTA_TEST_OUTPUT_DIR")) outputs = set;
        std::filesystem::create_directories(outputs);
        sys::gfx::ISurface* back = nullptr;
        ASSERT_EQ(device->GetBackBuffer(0, 0, sys::gfx::D3DBACKBUFFER_TYPE_MONO, &back), S_OK);
        EXPECT_EQ(sys::gfx::TextureLoader::SaveSurfaceToFile(outputs / name, sys::gfx::ImageFileFormat::Png, back),
                  S_OK);
        back->Release();
    }
    // The pixels the box round `centre` of half-sizes `half` covers.
    ScreenBox BoxAround(const Vec3& centre, const Vec3& half) const {
        Zelta::Mat4 viewProjection;
        sys::math::MatrixMultiply(&viewProjection, view, projection);
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (int i = 0; i < 8; ++i) {
            const Vec3 corner{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z};
            Vec3 clip;
            sys::math::Vec3TransformCoord(&clip, centre + corner, viewProjection);
            const float x = (clip.x + 1.0f) * 0.5f * kSize, y = (1.0f - clip.y) * 0.5f * kSize;
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
        const auto clamp = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, float(kSize))); };
        return {clamp(std::floor(x0)), clamp(std::floor(y0)), clamp(std::ceil(x1)), clamp(std::ceil(y1))};
    }
    static int Changed(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, const ScreenBox& box) {
        int n = 0;
        for (std::uint32_t y = box.y0; y < box.y1; ++y)
            for (std::uint32_t x = box.x0; x < box.x1; ++x) n += a[y * kSize + x] != b[y * kSize + x];
        return n;
    }

    bool started = false;
    Zelta::Physics::zePhysicsManager* physics = nullptr;
    std::unique_ptr<zeGame> game;
    std::vector<std::unique_ptr<zeGame::zeObjective>> owned;
    std::vector<Zelta::zeIInstance*> parts;
    Zelta::Mat4 view, projection;
};

TEST_F(RidePropsRender, AStartedFerrisWheelTurnsASecondOfFramesBesideAWindmill) {
    // The wheel's hub, the 9 elements of its main part and its gondola bodies; a windmill to the
    // right whose fan turns on its own flag.
    Part(L"FerrisWheel", {1, 1, 1}, 9);
    Part(L"FerrisWheelL", {kWheelSize, kWheelSize, kWheelSize});
    Part(L"FerrisBaseL", {10, 4, 10});
    for (int m = 0; m < 9; ++m)
        physics->CreateBox(L"FerrisWheel #0 PhysicsBox 0 " + std::to_wstring(m), {1, 1, 1}, 1.0f, 1, nullptr, 0,
                           nullptr);
    Part(L"WM");
    Part(L"WindmillFan01");
    zeGame::zeStageFactories& factories = game->GetStageFactories();
    auto* ferris = Shown<zeGame::zeFerris>(factories.CreateFerrisRide(*game, 1), {0, 0, 0});
    auto* mill = Shown<zeGame::zeWindmill>(factories.CreateWindmill(1, {}, *game), {70, 20, 0}, {5, 5, 5});
    ASSERT_TRUE(ferris && mill);
    ASSERT_EQ(ferris->m_PhysicsBodies.size(), 8u);
    parts = {ferris->m_MainInstance, ferris->m_WheelPart, ferris->m_BasePart, mill->m_MainInstance,
             mill->m_FanInstance};
    g_RideStartFlags[kFerrisFlag] = 1;
    g_RideStartFlags[kWindmillFlag] = 1;

    const Vec3 hub = ferris->m_WheelPart->GetPosition();
    probe::LookAt(hub + Vec3{30, 0, -150}, hub + Vec3{30, 0, 0}, {0, 1, 0}, 1.0f, view, projection);
    Step();
    const std::vector<std::uint32_t> first = Frame("RidePropsFirst.png");
    const float fanAtFirst = mill->m_Fan;
    for (int frame = 1; frame < 60; ++frame) Step();
    const std::vector<std::uint32_t> last = Frame("RidePropsLast.png");

    // 60 frames of 0.01: the angle in float steps, as the ride adds it up.
    RecordProperty("WheelAngle", std::to_string(ferris->m_WheelAngle));
    EXPECT_NEAR(ferris->m_WheelAngle, 0.6f, 1e-5f);
    EXPECT_NE(mill->m_Fan, fanAtFirst);

    // The wheel's cube turns about the axis towards the camera: its corners stay within its
    // diagonal across, its depth.
    const float reach = kWheelSize * std::sqrt(2.0f);
    const ScreenBox wheel = BoxAround(hub, {reach, reach, kWheelSize});
    ASSERT_GT(wheel.x1, wheel.x0);
    ASSERT_GT(wheel.y1, wheel.y0);
    int lit = 0;
    for (std::uint32_t y = wheel.y0; y < wheel.y1; ++y)
        for (std::uint32_t x = wheel.x0; x < wheel.x1; ++x) lit += (first[y * kSize + x] & 0xFFFFFF) != 0;
    EXPECT_GT(lit, 50) << "the wheel is drawn";
    EXPECT_GT(Changed(first, last, wheel), 30) << "the wheel turned";
    // The base stands still: nothing changes below the wheel's box.
    EXPECT_EQ(Changed(first, last, {wheel.x0, wheel.y1, wheel.x1, kSize}), 0);
}

}  // namespace
