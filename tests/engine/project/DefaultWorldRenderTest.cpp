// The default world drawn off screen: the engine started as the application starts it, the game
// level's sample scene building the world and an editor scene dressing it, probed from a fixed
// camera. The last frame is saved as "DefaultWorld.png" among the test outputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/Element.h"
#include "engine/core/CameraManager.h"
#include "engine/core/EventBits.h"
#include "engine/core/EventManager.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/World.h"
#include "engine/framework/EngineManagers.h"
#include "engine/core/FileManager.h"
#include "engine/particle/ParticleEmitter.h"
#include "engine/particle/ParticleManager.h"
#include "engine/project/DescProject.h"
#include "engine/project/ParkFile.h"
#include "engine/project/Project.h"
#include "engine/project/ProjectWorld.h"
#include "engine/project/SceneLight.h"
#include "engine/project/SceneLightObjects.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneTable.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainManager.h"
#include "engine/water/WaterManager.h"
#include "sys/gfx/TextureLoader.h"
#include "sys/os/Text.h"
#include "sys/sound/OpenAlDevice.h"
#include "sys/sound/SoundDevice.h"
#include "tests/engine/project/DefaultWorldFixture.h"
#include "tests/engine/material/MaterialFixture.h"
#include "tests/sys/gfx/OffscreenTarget.h"
#include "tests/sys/os/TempDir.h"
#include "tools/samplescene/SampleScene.h"

namespace Zelta::testing {
namespace {

struct Rgb {
    int r, g, b;
};
Rgb Channels(std::uint32_t argb) {
    return {static_cast<int>(argb >> 16 & 0xFF), static_cast<int>(argb >> 8 & 0xFF), static_cast<int>(argb & 0xFF)};
}
int Brightness(const Rgb& c) { return c.r + c.g + c.b; }

// Above the foot of the hill, below its top.
constexpr float kWaterHeight = 40.0f;

class DefaultWorldRenderTest : public DefaultWorldFixture {
protected:
    // An editor scene on the world, as the new-scene operation makes one.
    void Dress(const SampleScene::DefaultSceneOptions& options) {
        CloseScene();
        editorScene = MakeProject(L"Untitled");
        ASSERT_NE(SampleScene::AppendDefaultScene(*editorScene, options), nullptr);
        g_SceneTable = editorScene->GetSceneTable();
        ASSERT_EQ(editorScene->CreateWorld(L"World 1", L"Video #1"), world);
    }
    // Opens the park in place of the current scene, as the editor's open command does (the game
    // reads its coaster chunk there: closed here).
    void OpenPark(const std::filesystem::path& path) {
        CloseScene();
        Project::zeDescProject record;
        record.m_Name = L"Untitled";
        record.m_FileName = path.wstring();
        editorScene = std::make_unique<Project::zeProject>(&record);
        ASSERT_EQ(editorScene->GetSceneTable()->count, 1);
        ASSERT_NE(g_PendingChunkFile, nullptr);
        File::zeFileManager::GetInstance()->Close(g_PendingChunkFile);
        g_PendingChunkFile = nullptr;
        g_SceneTable = editorScene->GetSceneTable();
        ASSERT_EQ(editorScene->CreateWorld(L"World 1", L"Video #1"), world);
    }
    static std::filesystem::path SamplePark() {
        const char* data = std::getenv("ZELTA_DATA_DIR");
        return std::filesystem::path(data ? data : "") / "Tropical" / "Default.cvnprk";
    }
    static SampleScene::DefaultSceneOptions Scene() {
        SampleScene::DefaultSceneOptions options;
        options.items = 2;
        options.firstItem = {0.0f, 60.0f, -60.0f};
        options.spacing = 60.0f;
        options.itemScale = 12.0f;
        return options;
    }

    static Rgb At(const std::vector<std::uint32_t>& pixels, std::uint32_t x, std::uint32_t y) {
        return Channels(pixels[y * kSize + x]);
    }
    // The pixel a world point falls on.
    Rgb AtWorld(const std::vector<std::uint32_t>& pixels, const Vec3& point) const {
        return Channels(pixels[PixelOf(point)]);
    }
};

TEST_F(DefaultWorldRenderTest, DressedWorldShowsSkyGroundAndItems) {
    Dress(Scene());
    const std::vector<std::uint32_t> pixels = Frame();
    Save("DefaultWorld.png");
    // The sky sides are a light blue (120, 180, 230).
    const Rgb sky = At(pixels, 32, 1);
    EXPECT_NEAR(sky.r, 120, 25);
    EXPECT_NEAR(sky.g, 180, 25);
    EXPECT_NEAR(sky.b, 230, 25);
    // The ground's grass and dirt: earth colours, blue the least of them, unlike the sky.
    const Rgb ground = At(pixels, 5, 60);
    EXPECT_GT(ground.g, ground.b + 20);
    EXPECT_GT(ground.r, ground.b + 20);
    EXPECT_GT(Brightness(ground), 60);
    // The nearer tower, grey, where it stands: a little above its base, which the hill hides.
    const Rgb tower = AtWorld(pixels, {0.0f, 90.0f, -60.0f});
    EXPECT_LT(std::abs(tower.r - tower.g), 16);
    EXPECT_LT(std::abs(tower.g - tower.b), 16);
    EXPECT_GT(Brightness(tower), 60);
    const std::vector<std::wstring> errors = Errors();
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : sys::os::WideToUtf8(errors[0]));
}

// The scene's water, on: the surface covers the ground below its height, the sky stays.
TEST_F(DefaultWorldRenderTest, TheScenesWaterCoversTheLowGround) {
    Dress(Scene());
    const std::vector<std::uint32_t> dry = Frame();
    SampleScene::DefaultSceneOptions options = Scene();
    options.water = true;
    options.waterHeight = kWaterHeight;
    Dress(options);
    const std::vector<std::uint32_t> wet = Frame();
    Save("DefaultWorldWater.png");
    const auto changed = [&](std::uint32_t x, std::uint32_t y) { return dry[y * kSize + x] != wet[y * kSize + x]; };
    // The ground in the near corners lies below the water; the sky at the top is above it.
    EXPECT_TRUE(changed(5, 60));
    EXPECT_TRUE(changed(58, 60));
    EXPECT_FALSE(changed(32, 1));
    const Rgb surface = At(wet, 5, 60);
    EXPECT_GT(Brightness(surface), 30);
    // Closing the scene takes its water record away from the surface, which then draws nothing.
    CloseScene();
    EXPECT_EQ(Water::FindSceneWaterData(), nullptr);
    Frame();
    const std::vector<std::wstring> errors = Errors();
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : sys::os::WideToUtf8(errors[0]));
}

TEST_F(DefaultWorldRenderTest, DomeSwitchShowsTheDomeColour) {
    SampleScene::DefaultSceneOptions options = Scene();
    options.skyDome = 1;
    Dress(options);
    const std::vector<std::uint32_t> pixels = Frame();
    // The dome texture (60, 120, 200).
    const Rgb sky = At(pixels, 32, 1);
    EXPECT_NEAR(sky.r, 60, 25);
    EXPECT_NEAR(sky.g, 120, 25);
    EXPECT_NEAR(sky.b, 200, 25);
}

// At night the tower's point light brightens the ground round it, through the light map; once
// its scene is closed, the next scene's light map no longer shows it.
TEST_F(DefaultWorldRenderTest, APointLightBrightensTheGroundAtNight) {
    const auto frameBrightness = [this](bool pointLight) {
        SampleScene::DefaultSceneOptions options = Scene();
        options.time = 2400;
        options.lightRange = 200.0f;
        options.pointLight = pointLight;
        Dress(options);
        const std::vector<std::uint32_t> pixels = Frame();
        if (pointLight) Save("DefaultWorldNight.png");
        int sum = 0;
        for (std::uint32_t y = 0; y < kSize; ++y)
            for (std::uint32_t x = 0; x < kSize; ++x) sum += Brightness(At(pixels, x, y));
        return sum;
    };
    const int dark = frameBrightness(false);
    const int lit = frameBrightness(true);
    const int darkAgain = frameBrightness(false);
    EXPECT_GT(lit, dark + 500) << lit << " against " << dark;
    EXPECT_NEAR(darkAgain, dark, 100);
}

// A light placed into the scene's light list at night: the project makes its engine light, which
// lights the ground round it through the light map and follows an edit of its record at the next
// frame; the park saved and opened again lights it as the world is built; closing the scene takes
// its light away.
TEST_F(DefaultWorldRenderTest, APlacedSceneLightLightsTheGroundAtNight) {
    SampleScene::DefaultSceneOptions options = Scene();
    options.time = 2400;
    Dress(options);
    const std::vector<std::uint32_t> dark = Frame();
    SceneRecord* scene = editorScene->GetSceneTable()->scenes[editorScene->GetSceneTable()->current];
    ASSERT_NE(scene, nullptr);
    auto* light = new zeSceneLight();
    light->name = L"Light #0";
    light->attenuation = 200.0f;
    light->description.offset = {0.0f, 100.0f, -60.0f};
    light->description.attenuation = {1.0f / 200.0f, 0.0f, 0.0f};
    scene->lights.push_back(light);
    EXPECT_EQ(editorScene->CreateLightObject(world, scene, light, nullptr), 1);
    EXPECT_EQ(SceneLightObjectCount(scene), 1);
    EXPECT_EQ(editorScene->CreateLightObject(world, scene, light, nullptr), 1);
    EXPECT_EQ(SceneLightObjectCount(scene), 1) << "one engine light per record";

    const std::vector<std::uint32_t> lit = Frame();
    Save("PlacedLightNight.png");
    // The pixel the light brightens most: well lit against the dark frame; the sky stays as it was.
    std::size_t most = 0;
    int gain = 0;
    for (std::size_t i = 0; i < lit.size(); ++i) {
        const int g = Brightness(Channels(lit[i])) - Brightness(Channels(dark[i]));
        if (g > gain) {
            gain = g;
            most = i;
        }
    }
    EXPECT_GT(gain, 60) << "the ground under the light is lit";
    EXPECT_GT(most / kSize, kSize / 4) << "below the horizon";
    EXPECT_NEAR(Brightness(At(lit, 32, 1)), Brightness(At(dark, 32, 1)), 6) << "the sky is unlit";

    // The record's colour, read live: red only. The red channel keeps the white light's gain, green
    // loses it.
    light->description.colour = {1.0f, 0.0f, 0.0f};
    const std::vector<std::uint32_t> red = Frame();
    const Rgb before = Channels(dark[most]), white = Channels(lit[most]), after = Channels(red[most]);
    ASSERT_GT(white.g - before.g, 20);
    EXPECT_NEAR(after.r, white.r, 3);
    EXPECT_LT(after.g - before.g, 4);
    EXPECT_LT(after.b - before.b, 4);

    // White again, saved and opened again: the park's light record gets its engine light as the
    // world is built and lights the ground as before.
    light->description.colour = {1.0f, 1.0f, 1.0f};
    TempDir files;
    const std::wstring path = (files.Path() / "Night.cvnprk").wstring();
    ASSERT_EQ(editorScene->SavePark(path, 1), 1);
    CloseScene();
    EXPECT_EQ(SceneLightObjectCount(scene), 0) << "the world's deletion takes its lights";
    Project::zeDescProject record;
    record.m_Name = L"Untitled";
    record.m_FileName = path;
    editorScene = std::make_unique<Project::zeProject>(&record);
    if (g_PendingChunkFile) File::zeFileManager::GetInstance()->Close(g_PendingChunkFile);
    g_PendingChunkFile = nullptr;
    g_SceneTable = editorScene->GetSceneTable();
    SceneRecord* opened = g_SceneTable->scenes[g_SceneTable->current];
    ASSERT_NE(opened, nullptr);
    ASSERT_EQ(opened->lights.size(), 1u);
    ASSERT_EQ(editorScene->CreateWorld(L"World 1", L"Video #1"), world);
    EXPECT_EQ(SceneLightObjectCount(opened), 1);
    const Rgb reopened = Channels(Frame()[most]);
    EXPECT_GT(reopened.g - before.g, 20) << "the loaded light lights the ground";
    EXPECT_NEAR(reopened.g, white.g, 3);

    CloseScene();
    EXPECT_EQ(SceneLightObjectCount(opened), 0);
}

TEST_F(DefaultWorldRenderTest, AfterDeleteWorldTheClearGreyAndTheGroundRemain) {
    Dress(Scene());
    CloseScene();
    const std::vector<std::uint32_t> pixels = Frame();
    const Rgb top = At(pixels, 32, 1);
    EXPECT_NEAR(top.r, 128, 2);
    EXPECT_NEAR(top.g, 128, 2);
    EXPECT_NEAR(top.b, 128, 2);
    // The hill's grassy foot: blue the least of its colours, unlike the grey.
    const Rgb ground = At(pixels, 5, 60);
    EXPECT_GT(ground.g, ground.b + 20);
    EXPECT_GT(ground.r, ground.b);
}

// Custom scenery exported from one scene and loaded with its items into another shows its object
// where its item stands.
TEST_F(DefaultWorldRenderTest, CustomSceneryLoadedWithItemsShowsWhereItsItemStands) {
    TempDir files;
    const std::wstring path = (files.Path() / "tower.cvnscn").wstring();
    auto source = MakeProject(L"Source");
    SceneRecord* exported = SampleScene::AppendDefaultScene(*source, Scene());
    ASSERT_NE(exported, nullptr);
    exported->SetItemSelected(*exported->items[0], 1);
    ASSERT_EQ(source->SaveObjectFile(path, nullptr, 0.0f, 0.0f, 0.0f), 0);

    SampleScene::DefaultSceneOptions noItems = Scene();
    noItems.items = 0;
    Dress(noItems);
    const Vec3 where{0.0f, 90.0f, -60.0f};
    const Rgb before = AtWorld(Frame(), where);
    ASSERT_EQ(editorScene->LoadObjectFile(path, world, 1, nullptr, nullptr, nullptr, nullptr), 1);
    const std::vector<std::uint32_t> pixels = Frame();
    Save("DefaultWorldCustomScenery.png");
    // The tower's grey where the hill or the sky was.
    const Rgb tower = AtWorld(pixels, where);
    EXPECT_LT(std::abs(tower.r - tower.g), 16);
    EXPECT_LT(std::abs(tower.g - tower.b), 16);
    EXPECT_GT(Brightness(tower), 60);
    EXPECT_GT(std::abs(tower.r - before.r) + std::abs(tower.g - before.g) + std::abs(tower.b - before.b), 40)
        << before.r << " " << before.g << " " << before.b << " before";
    const std::vector<std::wstring> errors = Errors();
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : sys::os::WideToUtf8(errors[0]));
}

// An environment file of another light colour, loaded into the scene on show, relights the
// ground: the slope in view takes little of the sun, so the new light is a strong green one, and
// the pixels that showed grass grow greener.
TEST_F(DefaultWorldRenderTest, AnEnvironmentFileOfAnotherLightColourRelightsTheGround) {
    TempDir files;
    const std::wstring path = (files.Path() / "dim.cvnenv").wstring();
    auto source = MakeProject(L"Source");
    ASSERT_NE(SampleScene::AppendDefaultScene(*source, Scene()), nullptr);
    source->SetLightColour({0.1f, 0.1f, 0.1f});
    ASSERT_EQ(source->SaveEnvironmentFile(path), 0);

    Dress(Scene());
    const std::vector<std::uint32_t> before = Frame();
    ASSERT_EQ(editorScene->LoadEnvironmentFile(path, world), 1);
    const std::vector<std::uint32_t> after = Frame();
    Save("DefaultWorldDimLight.png");
    // The sunlit grass, green before, is left to the ambient light.
    int grass = 0, greenBefore = 0, greenAfter = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        const Rgb was = Channels(before[i]);
        if (was.g < was.r + 20 || was.g < was.b + 20) continue;
        ++grass;
        greenBefore += was.g;
        greenAfter += Channels(after[i]).g;
    }
    ASSERT_GT(grass, 200);
    EXPECT_LT(greenAfter, greenBefore - 15 * grass)
        << greenBefore / grass << " before, " << greenAfter / grass << " after, over " << grass << " pixels";
}

// A scene saved as a park and opened by a new project shows the same frame; saved again from what
// was read and opened once more, the same again. So does the sample park.
TEST_F(DefaultWorldRenderTest, ASavedParkReopensToTheSameFrame) {
    TempDir files;
    Dress(Scene());
    const std::vector<std::uint32_t> built = Frame();
    const auto reopen = [&](const std::filesystem::path& path) { ASSERT_NO_FATAL_FAILURE(OpenPark(path)); };
    const auto sameFrame = [](const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            const Rgb x = Channels(a[i]), y = Channels(b[i]);
            if (std::abs(x.r - y.r) > 2 || std::abs(x.g - y.g) > 2 || std::abs(x.b - y.b) > 2) return false;
        }
        return true;
    };
    ASSERT_EQ(editorScene->SavePark((files.Path() / "Scene.cvnprk").wstring(), 1), 1);
    reopen(files.Path() / "Scene.cvnprk");
    const std::vector<std::uint32_t> opened = Frame();
    EXPECT_TRUE(sameFrame(opened, built));
    ASSERT_EQ(editorScene->SavePark((files.Path() / "Again.cvnprk").wstring(), 1), 1);
    reopen(files.Path() / "Again.cvnprk");
    EXPECT_TRUE(sameFrame(Frame(), opened));

    // The sample park of the data folder, the same way.
    const char* data = std::getenv("ZELTA_DATA_DIR");
    ASSERT_NE(data, nullptr);
    reopen(std::filesystem::path(data) / "Tropical" / "Default.cvnprk");
    const std::vector<std::uint32_t> sample = Frame();
    ASSERT_EQ(editorScene->SavePark((files.Path() / "Sample.cvnprk").wstring(), 1), 1);
    reopen(files.Path() / "Sample.cvnprk");
    EXPECT_TRUE(sameFrame(Frame(), sample));
    const std::vector<std::wstring> errors = Errors();
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : sys::os::WideToUtf8(errors[0]));
}

// The sample park heard through a loopback device in place of the machine's sound output: the
// chime its towers ring reaches a listener within its maximum distance, and nothing beyond.
class DefaultParkSoundTest : public DefaultWorldRenderTest {
protected:
    void SetUp() override {
        previousOpener = sys::sound::SetDeviceOpener([this]() -> std::unique_ptr<sys::sound::ISoundDevice> {
            auto made = sys::sound::OpenAlDevice::OpenLoopback(44100);
            loopback = made.get();
            return made;
        });
        DefaultWorldRenderTest::SetUp();
        ASSERT_NE(loopback, nullptr) << "OpenAL Soft without loopback devices";
    }
    void TearDown() override {
        DefaultWorldRenderTest::TearDown();
        sys::sound::SetDeviceOpener(std::move(previousOpener));
    }
    // RMS of both sides over the next `frames` stereo frames.
    double Level(int frames = 4410) {
        std::vector<std::int16_t> out(2 * static_cast<std::size_t>(frames));
        loopback->RenderSamples(out.data(), frames);
        double sum = 0;
        for (std::int16_t v : out) sum += double(v) * v;
        return std::sqrt(sum / static_cast<double>(out.size()));
    }

    sys::sound::DeviceOpener previousOpener;
    sys::sound::OpenAlDevice* loopback = nullptr;
};

TEST_F(DefaultParkSoundTest, TheChimeIsHeardWithinItsMaximumDistanceAndNotBeyond) {
    const char* data = std::getenv("ZELTA_DATA_DIR");
    ASSERT_NE(data, nullptr);
    const std::filesystem::path park = std::filesystem::path(data) / "Tropical" / "Default.cvnprk";
    // The towers stand on the hill at (0, 80, 0) and (30, 78, 0); the chime carries 100 units.
    struct Case {
        const char* name;
        Vec3 listener;
        bool heard;
    } cases[] = {
        {"by the first tower", {0.0f, 85.0f, -20.0f}, true},
        {"by the second tower only", {110.0f, 79.5f, 0.0f}, true},
        {"beyond both", {0.0f, 140.0f, -260.0f}, false},
        {"just beyond", {-110.0f, 81.5f, 0.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camera->SetPosition(c.listener.x, c.listener.y, c.listener.z);
        OpenPark(park);
        ASSERT_EQ(editorScene->GetFirstScene()->GetSoundCount(), 1);
        // The frames that report the towers' sounds, hand them channels and place the listener.
        for (int f = 0; f < 3; ++f) Frame();
        Level(2048);  // OpenAL's gain ramps settle
        const double level = Level();
        if (c.heard)
            EXPECT_GT(level, 50.0);
        else
            EXPECT_LT(level, 1.0);
    }
    const std::vector<std::wstring> errors = Errors();
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : sys::os::WideToUtf8(errors[0]));
}

// The sample park's fountain on the hill's top, opened as the editor opens the park and run for a
// second of frames: drops stand in the air above it, where the first frame showed none.
TEST_F(DefaultWorldRenderTest, TheSampleParksFountainShowsDropsAboveIt) {
    ASSERT_NO_FATAL_FAILURE(OpenPark(SamplePark()));
    auto* particles = Particle::zeParticleManager::PeekInstance();
    ASSERT_NE(particles, nullptr);
    ASSERT_EQ(particles->GetEmitterCount(), 1);
    const Vec3 base = SampleScene::DefaultSceneOptions().fountainPosition;

    // Close by, looking at the air above it.
    const Vec3 eye{base.x, base.y + 40.0f, base.z - 70.0f}, target{base.x, base.y + 25.0f, base.z};
    sys::math::MatrixLookAtLH(&view, eye, target, {0, 1, 0});
    camera->SetPosition(eye.x, eye.y, eye.z);
    camera->SetViewMatrix(view);
    const std::vector<std::uint32_t> first = Frame();
    std::vector<std::uint32_t> later;
    for (int f = 0; f < 30; ++f) {
        clock.AdvanceSeconds(1.0 / 30.0);
        later = Frame();
    }
    Save("DefaultParkFountain.png");

    // The drops in flight, as the emitter holds them: above the fountain's top.
    auto* fountain = dynamic_cast<Particle::zeParticleEmitter*>(particles->GetEmitter(0));
    ASSERT_NE(fountain, nullptr);
    int flying = 0;
    for (std::int32_t i = 0; i < fountain->GetSlotCount(); ++i) {
        const Particle::zeParticleGroup* slot = fountain->GetParticleGroup(i);
        if ((slot->state & Particle::zeParticleGroup::kAlive) && slot->element->GetPosition().y > base.y + 10.0f)
            ++flying;
    }
    EXPECT_GT(flying, 3);
    // And as the frame shows them: pixels of the air above the fountain that changed.
    Mat4 viewProjection;
    sys::math::MatrixMultiply(&viewProjection, view, projection);
    const auto pixelOf = [&](const Vec3& point) {
        Vec3 clip;
        sys::math::Vec3TransformCoord(&clip, point, viewProjection);
        return std::pair<int, int>{static_cast<int>((clip.x + 1.0f) * 0.5f * kSize),
                                   static_cast<int>((1.0f - clip.y) * 0.5f * kSize)};
    };
    const auto [left, top] = pixelOf({base.x - 12.0f, base.y + 60.0f, base.z});
    const auto [right, bottom] = pixelOf({base.x + 12.0f, base.y + 10.0f, base.z});
    int changed = 0;
    for (int y = std::max(top, 0); y <= std::min(bottom, static_cast<int>(kSize) - 1); ++y)
        for (int x = std::max(left, 0); x <= std::min(right, static_cast<int>(kSize) - 1); ++x) {
            const Rgb a = At(first, x, y), b = At(later, x, y);
            changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30;
        }
    EXPECT_GT(changed, 3);
    const std::vector<std::wstring> errors = Errors();
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : sys::os::WideToUtf8(errors[0]));
}

// The sample park's towers and fountain, as the editor opens the park, stand on the ground the
// terrain draws: neither buried in the hill nor floating above it.
TEST_F(DefaultWorldRenderTest, TheSampleParksTowersStandOnTheHill) {
    ASSERT_NO_FATAL_FAILURE(OpenPark(SamplePark()));
    zeITerrain* terrain = Terrain::GetTerrainManager()->FindTerrain(L"Terrain");
    ASSERT_NE(terrain, nullptr);
    int standing = 0, pathSide = 0;
    for (const SceneItem* item : editorScene->GetFirstScene()->items) {
        SCOPED_TRACE(sys::os::WideToUtf8(item->m_Name));
        float ground = 0.0f, slope = 0.0f;
        // The lamps, benches, flower beds and hedges by the default path stand on the land round
        // the park, a unit below the path's first piece.
        if (item->m_Name.starts_with(L"Street Lamp #") || item->m_Name.starts_with(L"Park Bench #") ||
            item->m_Name.starts_with(L"Flower Bed #") || item->m_Name.starts_with(L"Hedge #")) {
            EXPECT_EQ(item->m_Position.y, SampleScene::LandHeightAt(item->m_Position.x, item->m_Position.z));
            EXPECT_EQ(item->m_Position.y, 60.0f);
            ++pathSide;
            continue;
        }
        ASSERT_TRUE(terrain->GetHeightAt(&ground, &slope, item->m_Position.x, item->m_Position.z));
        EXPECT_NEAR(item->m_Position.y, ground, 0.05f);
        // On the hill, well above its foot.
        EXPECT_GT(ground, 70.0f);
        ++standing;
    }
    EXPECT_EQ(standing, 3);
    EXPECT_EQ(pathSide, 6 + 4 + 8);
}

}  // namespace
}  // namespace Zelta::testing
