// The light map: the grid and its edge cases, what is painted and with which constants (on the
// recording device), the lights found for a node, and the set-up's failures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Element.h"
#include "engine/project/EnvironmentRecord.h"
#include "engine/project/SceneTable.h"
#include "sys/gfx/TextureLoader.h"
#include "tests/engine/light/LightFixture.h"

namespace Zelta::testing {
namespace {

using Light::zeLightDescription;
using Light::zeLightEntry;
using Light::zeLightMap;
using Light::zeLightMapPlatform;

// The map's centre moves in steps of 50, to the nearest multiple. 74 / 50 is 1.48 and gives 50; 25
// / 50 is exactly one half and goes up to 50, and -25 goes down to -50, so both sides of zero
// behave alike.
TEST(LightMapGrid, CameraSnapsToFiftyWithHalvesAwayFromZero) {
    struct Case {
        float in, out;
    };
    for (const Case& c : {Case{24.9f, 0.0f}, Case{25.0f, 50.0f}, Case{-25.0f, -50.0f}, Case{-24.9f, 0.0f},
                          Case{74.0f, 50.0f}, Case{1000.0f, 1000.0f}})
        EXPECT_EQ(::Zelta::SnapToGrid(c.in, zeLightMap::kCameraGrid), c.out) << c.in;
}

// Positions outside the grid land in the outermost cell and are not dropped. The step from cell 0
// to cell 1 lies between -2236 and -2235, and 0 belongs to cell 7. NaN and infinity need settling
// before the conversion to an integer, which C++ leaves undefined for them.
TEST(LightMapGrid, CellsAreClampedIntoTheGrid) {
    struct Case {
        float in;
        std::int32_t cell;
    };
    for (const Case& c : {Case{-3000.0f, 0}, Case{3000.0f, 15}, Case{-2555.0f, 0}, Case{-2236.0f, 0}, Case{-2235.0f, 1},
                          Case{0.0f, 7}, Case{NAN, 0}, Case{INFINITY, 15}})
        EXPECT_EQ(zeLightMap::CellOf(c.in, 16), c.cell) << c.in;
}

TEST(LightMapData, TheFalloffTextureFadesFromTheCentre) {
    const char* data = std::getenv("ZELTA_DATA_DIR");
    // The real texture is only present with the data folder, so the test is skipped without it.
    if (!data) GTEST_SKIP() << "no data folder";
    sys::gfx::Image image;
    const auto path = std::filesystem::path(data) / "Textures" / "attenuation.tga";
    ASSERT_EQ(sys::gfx::TextureLoader::LoadImageFile(path, image), S_OK);
    ASSERT_EQ(image.info.width, 64u);
    ASSERT_EQ(image.info.format, sys::gfx::D3DFMT_A8R8G8B8);
    // Texels are four bytes, stored blue, green, red, alpha, so channel 2 is red and 3 is alpha.
    // For (32, 16, 2) the index is (16 * 64 + 32) * 4 + 2 = 4226.
    const auto at = [&image](std::uint32_t x, std::uint32_t y, std::uint32_t channel) {
        return image.levels[0].data[(static_cast<size_t>(y) * 64 + x) * 4 + channel];
    };
    EXPECT_GT(at(32, 32, 2), 250);
    EXPECT_GT(at(32, 32, 3), 250);
    // Row 16 is 16 texels from the centre and row 8 is 24, so the nearer one must be brighter.
    EXPECT_GT(at(32, 16, 2), at(32, 8, 2));
    EXPECT_EQ(at(0, 0, 2), 0);
    EXPECT_EQ(at(63, 63, 3), 0);
}

// The camera stands above the origin, so the snapped centre of the map is 0 and world positions
// can be read directly as positions relative to the map. Each test adds entries, and
// lights->Update() then places them in cells and paints them.
class LightMapTest : public LightTest<MaterialRecordingTest> {
protected:
    void SetUp() override {
        LightTest::SetUp();
        lights = StartLights(device, {0, 100, 0});
        map = static_cast<zeLightMapPlatform*>(lights->GetLightMap());
        ASSERT_TRUE(map->IsReady());
    }
    // One test points the global scene table at a local object, so the pointer is cleared before
    // the managers are shut down and could read it.
    void TearDown() override {
        g_SceneTable = nullptr;
        LightTest::TearDown();
    }
    // Adds an entry without a key light, facing along z with y up. Colour and range come from the
    // description where one is given.
    void Add(Vec3 position, const zeLightDescription* description = nullptr, zeINode* node = nullptr) {
        map->AddLight(nullptr, description, node, position, {0, 0, 1}, {0, 1, 0});
    }
    // The lights painted by one update: their placement constants.
    std::vector<std::vector<float>> Paint() {
        // Keeps a copy of the constants with each draw. Without it only the values of the last
        // light could be read, as every light overwrites the same registers.
        device->snapshotConstants = true;
        device->ClearLog();
        lights->Update();
        std::vector<std::vector<float>> painted;
        // One draw is one light, in the order the lights were added. Its placement is the four
        // floats of register c36: x, z, half-size and 1.
        for (const auto& draw : device->draws)
            painted.push_back({draw.vertexConstants.begin() + 36 * 4, draw.vertexConstants.begin() + 37 * 4});
        return painted;
    }

    LightManager* lights = nullptr;
    zeLightMapPlatform* map = nullptr;
};

TEST_F(LightMapTest, OneLightIsPaintedWithItsPlacementAndColour) {
    // The light direction, ambient colour and fog range are given values of their own, so the
    // checks at the end can tell whether painting put these registers back.
    States()->SetLightDirection(0.25f, -1.0f, 0.5f);
    States()->SetAmbientColour({0.1f, 0.2f, 0.3f, 1.0f});
    States()->SetFogRange(100.0f, 900.0f);
    zeLightDescription description;
    description.colour = {1.0f, 0.5f, 0.25f};
    description.attenuation = {0.01f, 1, 1};  // range 100
    Add({256, 0, -512}, &description);
    device->snapshotConstants = true;
    device->ClearLog();
    lights->Update();
    // Exactly one draw, so index 0 below is the light added above.
    ASSERT_EQ(device->draws.size(), 1u);
    const auto& c = device->draws[0].vertexConstants;
    EXPECT_FLOAT_EQ(c[36 * 4 + 0], 0.125f);  // 256 / 2048
    EXPECT_FLOAT_EQ(c[36 * 4 + 1], -0.25f);  // -512 / 2048
    EXPECT_FLOAT_EQ(c[36 * 4 + 2], 100.0f / 2048.0f);
    EXPECT_FLOAT_EQ(c[36 * 4 + 3], 1.0f);
    EXPECT_EQ(std::vector<float>(c.begin() + 66 * 4, c.begin() + 67 * 4), (std::vector<float>{1, 0.5f, 0.25f, 1}));
    // Painting ends by setting the shared registers again.
    EXPECT_EQ(VertexConstant(1), (std::vector<float>{1.0f, 0.5f, 0.99f, 0.005f}));
    const auto registers = [](const Vec4* v) { return std::vector<float>{v->x, v->y, v->z, v->w}; };
    EXPECT_EQ(VertexConstant(0), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(VertexConstant(2), registers(States()->GetLightDirection()));
    EXPECT_EQ(VertexConstant(4), registers(States()->GetAmbientColour()));
    EXPECT_EQ(VertexConstant(5), registers(States()->GetFogRange()));
    // The matrix maps world to the map around the snapped camera.
    const Mat4 m = *map->GetMatrix();
    // The map spans 4096 units around the snapped camera: x = 2048 lands on 1, z = -2048 on 0, and
    // the height passes through unchanged.
    Vec4 p;
    sys::math::Vec4Transform(&p, Vec4{2048, 7, -2048, 1}, m);
    EXPECT_FLOAT_EQ(p.x, 1.0f);
    EXPECT_FLOAT_EQ(p.y, 7.0f);
    EXPECT_FLOAT_EQ(p.z, 0.0f);
}

// Five lights go in and one comes out. The two at 2047 and 2048 share the camera's height, so
// their distance is purely along z and the limit is tested to the unit.
TEST_F(LightMapTest, WhatIsNotPainted) {
    zeLightDescription perObject;
    perObject.perObject = 1;
    Add({0, 100, 2048});   // exactly 2048 away: not painted
    Add({0, -100000, 0});  // hidden
    Add({0, -10000, 0});   // hidden
    Add({10, 0, 0}, &perObject);
    Add({0, 100, 2047});  // 2047 away, level with the camera
    const auto painted = Paint();
    ASSERT_EQ(painted.size(), 1u);
    // Identifies the survivor by its z: 2047 / 2048 belongs to the last light only.
    EXPECT_FLOAT_EQ(painted[0][1], 2047.0f / 2048.0f);
}

// The range is 1 / attenuation, held within 5120 either way. 0.01 gives 100; 1e-5 gives 100000,
// which is cut to 5120, a half-size of 2.5. Zero and NaN also end at 5120, while a negative sign
// is kept, so -0.0 gives -5120.
TEST_F(LightMapTest, EveryRangeIsPaintedAndNoneReachesBeyondTheGrid) {
    // The quad's half-size is range / 2048; the grid spans 16 cells of 320 units.
    struct Case {
        const char* what;
        float attenuation;
        float halfSize;
    };
    const Case cases[] = {
        {"range 100", 0.01f, 100.0f / 2048.0f},
        {"no finite range (attenuation 0)", 0.0f, 5120.0f / 2048.0f},
        {"range beyond the grid", 1e-5f, 5120.0f / 2048.0f},
        {"attenuation not a number", NAN, 5120.0f / 2048.0f},
        {"negative range: a mirrored quad", -0.01f, -100.0f / 2048.0f},
        {"negative zero", -0.0f, -5120.0f / 2048.0f},
    };
    // Sized once before the loop: the map is handed pointers to the elements, which growth of the
    // vector would move.
    std::vector<zeLightDescription> descriptions(std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        descriptions[i].attenuation = {cases[i].attenuation, 1, 1};
        Add({static_cast<float>(10 * i), 0, 0}, &descriptions[i]);
    }
    const auto painted = Paint();
    // None of the odd ranges may drop its light, and the equal counts let painted[i] be matched
    // with cases[i].
    ASSERT_EQ(painted.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_FLOAT_EQ(painted[i][2], cases[i].halfSize) << cases[i].what;
        for (float value : painted[i]) EXPECT_TRUE(std::isfinite(value)) << cases[i].what;
    }
}

// The scene's time decides whether anything is painted: nothing at 1200, but lights at 1800.
// FindLights does not depend on painting, so objects can still be lit one by one.
TEST_F(LightMapTest, DaytimeScenesPaintNothingButPerObjectLightsAreStillFound) {
    EnvironmentRecord environment{};
    environment.time = 1200;
    SceneRecord scene;
    scene.environment = &environment;
    SceneTable table;
    table.scenes[0] = &scene;
    table.count = 1;
    // The map reads the time through this global. The record is a local that the test changes in
    // place, and TearDown clears the pointer.
    g_SceneTable = &table;

    zeLightDescription perObject;
    perObject.perObject = 1;
    const zeLightDescription recorded;
    Add({0, 0, 0});
    Add({10, 0, 0}, &perObject);
    Add({5, 0, 0}, &recorded);
    EXPECT_TRUE(Paint().empty());
    environment.time = 1800;
    // The light without a record and the recorded one are painted; the per-object light is left
    // out at any hour.
    EXPECT_EQ(Paint().size(), 2u);

    zeInstance node(L"N", {1, 1, 1}, {0, 0, 0}, 1, {0, 0, 0});
    node.SetBoundingBox({{-10, 0, -10}, {10, 5, 10}});
    std::vector<zeLightEntry*> found;
    map->FindLights(&node, found);
    // The light without a record and the per-object one; a painted light with a record is not.
    EXPECT_EQ(found.size(), 2u);
}

// The reach is the box's radius on the ground plus the light's range: sqrt(10 * 10 + 10 * 10) =
// 14.14, plus 10, makes 24.14. The light at 20 is inside and the one at 25 is not. Both sit in
// cell 8, beside the node's cell 7, so the search has to include neighbours.
TEST_F(LightMapTest, FindLightsLooksAtTheNineCellsAroundTheNodeWithinReach) {
    zeLightDescription near;
    near.perObject = 1;
    near.attenuation = {0.1f, 1, 1};  // range 10
    Add({25, 0, 0}, &near);           // 25 from the centre: reach 14.14 + 10 is short of it
    Add({20, 0, 0}, &near);           // within reach
    Add({700, 0, 0});                 // two cells away: never looked at
    // Lights get their cells in the update; a search before it would find nothing.
    lights->Update();
    zeInstance node(L"N", {1, 1, 1}, {0, 0, 0}, 1, {0, 0, 0});
    node.SetBoundingBox({{-10, 0, -10}, {10, 5, 10}});
    std::vector<zeLightEntry*> found;
    EXPECT_EQ(map->FindLights(&node, found), 1);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->worldPosition.x, 20.0f);
}

// An entry with a node takes its place from the node at each update, with the description's offset
// added: (-3000, 0, 3000) with up 5 and forward 10 gives y = 5 and z = 3010. Both coordinates are
// beyond the grid and are clamped to cells 0 and 15.
TEST_F(LightMapTest, LightsFollowTheirNodesAndLeaveTheirCellsWhenHidden) {
    zeInstance node(L"N", {1, 1, 1}, {0, 0, 0}, 1, {-3000, 0, 3000});
    zeLightDescription offset;
    offset.offset = {0, 5, 10};  // up 5, forward 10
    map->AddLight(nullptr, &offset, &node, {0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    lights->Update();
    zeLightEntry* entry = map->GetEntry(0);
    EXPECT_EQ(entry->cellX, 0);
    EXPECT_EQ(entry->cellZ, 15);
    EXPECT_FLOAT_EQ(entry->worldPosition.y, 5.0f);
    EXPECT_FLOAT_EQ(entry->worldPosition.z, 3010.0f);

    node.SetPosition(0, -100000, 0);
    lights->Update();
    // A cell of -1 means the entry is in no cell. The old cell must drop its pointer as well, or
    // the light would still be found where it no longer stands.
    EXPECT_EQ(entry->cellX, -1);
    EXPECT_EQ(map->GetCell(0, 15).count, 0);
    std::vector<zeLightEntry*> found;
    map->FindLights(&node, found);
    EXPECT_TRUE(found.empty());
}

// A cell holds 100 entries. The 101 lights are 0.01 apart, from 0 to 1, so all of them want cell
// (7, 7). The last one gets cell -1 and FindLights cannot reach it there, but painting goes
// through the whole list and still includes it.
TEST_F(LightMapTest, AFullCellLeavesFurtherLightsOutOfTheGridButPaintsThem) {
    for (int i = 0; i < 101; ++i) Add({static_cast<float>(i) * 0.01f, 0, 0});
    EXPECT_EQ(Paint().size(), 101u);
    EXPECT_EQ(map->GetCell(7, 7).count, 100);
    EXPECT_EQ(map->GetEntry(100)->cellX, -1);
}

// The key of light A is used twice, giving the entries A, B, A. Removing A takes out only the
// first of them, and the others move up to give B, A.
TEST_F(LightMapTest, RemoveLightKeepsTheOrderOfTheRest) {
    Light::zeIPoint* a = lights->CreatePoint(L"A", 1, 0, 0, 1, 1, 1, 1, 0, nullptr);
    Light::zeIPoint* b = lights->CreatePoint(L"B", 0, 1, 0, 1, 1, 1, 1, 0, nullptr);
    map->AddLight(a, nullptr, nullptr, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});
    map->AddLight(b, nullptr, nullptr, {2, 0, 0}, {0, 0, 1}, {0, 1, 0});
    map->AddLight(a, nullptr, nullptr, {3, 0, 0}, {0, 0, 1}, {0, 1, 0});
    lights->Update();
    // The key light gives colour and attenuation to an entry without a record.
    EXPECT_EQ(map->GetEntry(1)->colour, (Vec3{0, 1, 0}));
    Light::zeIPoint* unknown = lights->CreatePoint(L"C", 1, 1, 1, 1, 1, 1, 1, 0, nullptr);
    // A key that is not in the map still returns 1, so the result does not tell whether anything
    // was removed.
    EXPECT_EQ(map->RemoveLight(unknown), 1);
    EXPECT_EQ(map->GetLightCount(), 3);
    map->RemoveLight(a);
    ASSERT_EQ(map->GetLightCount(), 2);
    EXPECT_EQ(map->GetEntry(0)->key, b);
    EXPECT_EQ(map->GetEntry(1)->key, a);
    // The entries changed places in the list, so the cell's pointers must have followed: it holds
    // the two that remain, in list order, and no stale third one.
    const auto& cell = map->GetCell(7, 7);
    ASSERT_EQ(cell.count, 2);
    EXPECT_EQ(cell.entries[0], map->GetEntry(0));
    EXPECT_EQ(cell.entries[1], map->GetEntry(1));
}

// A light moved by its key is painted, found and hidden where it now stands; the others stay.
TEST_F(LightMapTest, AMovedLightIsPaintedWhereItNowStands) {
    Light::zeIPoint* a = lights->CreatePoint(L"A", 1, 0, 0, 1, 1, 1, 1, 0, nullptr);
    Light::zeIPoint* b = lights->CreatePoint(L"B", 0, 1, 0, 1, 1, 1, 1, 0, nullptr);
    map->AddLight(a, nullptr, nullptr, {0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    map->AddLight(b, nullptr, nullptr, {2, 0, 0}, {0, 0, 1}, {0, 1, 0});
    lights->Update();
    EXPECT_EQ(map->GetCell(7, 7).count, 2);

    // Moving only changes the entry's stored placement. The following update, run by Paint,
    // recomputes its cell and paints it at the new spot.
    EXPECT_EQ(map->MoveLight(a, {1024, 0, -512}, {1, 0, 0}, {0, 0, 1}), 1);
    const auto painted = Paint();
    ASSERT_EQ(painted.size(), 2u);
    EXPECT_FLOAT_EQ(painted[0][0], 0.5f) << "1024 / 2048";
    EXPECT_FLOAT_EQ(painted[0][1], -0.25f);
    EXPECT_FLOAT_EQ(painted[1][0], 2.0f / 2048.0f) << "the other light stays";
    EXPECT_EQ(map->GetEntry(0)->worldDirection, (Vec3{1, 0, 0}));
    EXPECT_EQ(map->GetEntry(0)->cellX, 11) << "it changed cells";
    // The old cell keeps only light B.
    EXPECT_EQ(map->GetCell(7, 7).count, 1);

    map->MoveLight(a, {0, -100000, 0}, {0, 0, 1}, {0, 1, 0});
    EXPECT_EQ(Paint().size(), 1u) << "moved to the hidden height";
    Light::zeIPoint* unknown = lights->CreatePoint(L"C", 1, 1, 1, 1, 1, 1, 1, 0, nullptr);
    // An unknown key returns 1 here too and leaves the entries as they were.
    EXPECT_EQ(map->MoveLight(unknown, {5, 0, 5}, {0, 0, 1}, {0, 1, 0}), 1);
    EXPECT_EQ(map->GetEntry(1)->position, (Vec3{2, 0, 0}));
}

// Sets ZELTA_DEBUG_DUMP_DIR for one scope (unset for an empty path) and puts the old value back.
class DumpFolderSwitch {
public:
    explicit DumpFolderSwitch(const std::filesystem::path& folder) {
        // The value is copied, because the pointer from getenv may not outlive the setenv below.
        // The flag tells a variable that was unset from one that was set but empty.
        if (const char* old = std::getenv(kName)) old_ = old, had_ = true;
        if (folder.empty()) unsetenv(kName);
        else setenv(kName, folder.c_str(), 1);
    }
    // Restores exactly the earlier state, including unset, so the setting does not leak into later
    // tests.
    ~DumpFolderSwitch() {
        if (had_) setenv(kName, old_.c_str(), 1);
        else unsetenv(kName);
    }
    // A copy would restore the variable a second time, possibly after another switch had changed
    // it.
    DumpFolderSwitch(const DumpFolderSwitch&) = delete;
    DumpFolderSwitch& operator=(const DumpFolderSwitch&) = delete;

private:
    static constexpr const char* kName = "ZELTA_DEBUG_DUMP_DIR";
    std::string old_;
    bool had_ = false;
};

TEST_F(LightMapTest, TheVolumeIsDumpedOnlyIntoTheDebugDumpFolder) {
    const std::filesystem::path dumps = folder / "dumps";
    std::filesystem::create_directory(dumps);
    // Removes any dump from the map made in SetUp, so that its absence below says something about
    // the new map alone.
    std::filesystem::remove(folder / "vol_lm.dds");
    {
        // Without the switch the start writes nothing into the working folder, the user's.
        DumpFolderSwitch off({});
        // The constructor does the whole set-up, the dump included, so the variable has to be set
        // before the object exists.
        zeLightMapPlatform quiet;
        EXPECT_TRUE(quiet.IsReady());
        EXPECT_FALSE(std::filesystem::exists(folder / "vol_lm.dds"));
        EXPECT_TRUE(std::filesystem::is_empty(dumps));
    }
    {
        DumpFolderSwitch on(dumps);
        zeLightMapPlatform dumping;
        EXPECT_TRUE(dumping.IsReady());
        EXPECT_TRUE(std::filesystem::is_regular_file(dumps / "vol_lm.dds"));
        // Four slices of 256 by 256 are 262144 bytes at one byte a texel, and the file must be
        // larger still because of its header.
        EXPECT_GT(std::filesystem::file_size(dumps / "vol_lm.dds"), 4u * 256u * 256u);
        EXPECT_FALSE(std::filesystem::exists(folder / "vol_lm.dds"));
    }
}

// The first argument is the slice and the other two are the place within it, with the centre at
// 127 and 128. Texel 64 is nearer to it than 32 and so brighter, and slices 1 and 2 are alike.
TEST_F(LightMapTest, TheVolumeFallsOffFromItsCentreAndF5WritesTheMap) {
    // Slices 0 and 3 are black but for the centre; the middle slices fall off smoothly.
    EXPECT_EQ(zeLightMapPlatform::VolumeTexel(0, 0, 0), 0);
    EXPECT_EQ(zeLightMapPlatform::VolumeTexel(1, 127, 127), 254);
    EXPECT_GT(zeLightMapPlatform::VolumeTexel(1, 64, 127), zeLightMapPlatform::VolumeTexel(1, 32, 127));
    EXPECT_EQ(zeLightMapPlatform::VolumeTexel(3, 0, 128), 0);
    EXPECT_EQ(zeLightMapPlatform::VolumeTexel(1, 10, 127), zeLightMapPlatform::VolumeTexel(2, 10, 127));

    // The function keys have consecutive codes, so F1 + 4 is F5.
    input.SetKeys({sys::input::VK_F1 + 4});
    lights->Update();
    EXPECT_TRUE(std::filesystem::exists(folder / "lm.dds"));
    EXPECT_TRUE(std::filesystem::exists(folder / "lm.bmp"));
}

TEST_F(LightMapTest, AVolumeDumpThatCannotBeWrittenLeavesTheMapReady) {
    // A folder where the dump goes: the save fails, the map is made all the same.
    DumpFolderSwitch on(folder);
    // An existing file of this name would stop the directory from being created, and the save
    // would then succeed.
    std::filesystem::remove(folder / "vol_lm.dds");
    std::filesystem::create_directory(folder / "vol_lm.dds");
    zeLightMapPlatform second;
    EXPECT_TRUE(second.IsReady());
    EXPECT_NE(second.GetVolume(), nullptr);
    // The directory is still there, so the failed save did not replace it.
    EXPECT_TRUE(std::filesystem::is_directory(folder / "vol_lm.dds"));
}

// The map switches the render target and blending before it begins its scene. When the begin
// fails, both must be put back, or the rest of the frame would draw into the light map.
TEST_F(LightMapTest, AFailedBeginGivesTheDeviceBack) {
    Add({0, 0, 0});
    sys::gfx::ISurface* before = nullptr;
    // GetRenderTarget adds a reference, which is why both surfaces are released further down.
    device->GetRenderTarget(0, &before);
    // Already inside a scene: the light map's own BeginScene fails.
    ASSERT_EQ(device->BeginScene(), S_OK);
    device->ClearLog();
    lights->Update();
    EXPECT_TRUE(device->draws.empty());
    sys::gfx::ISurface* after = nullptr;
    device->GetRenderTarget(0, &after);
    EXPECT_EQ(after, before);
    // Starts at 1, so the 0 expected below can only have come from the device.
    std::uint32_t blend = 1;
    device->GetRenderState(sys::gfx::D3DRS_ALPHABLENDENABLE, &blend);
    EXPECT_EQ(blend, 0u);
    // Closes the scene opened above, so that the map's own begin succeeds in the next update.
    device->EndScene();
    before->Release();
    after->Release();
    // The next frame paints again.
    device->ClearLog();
    lights->Update();
    EXPECT_EQ(device->draws.size(), 1u);
}

// A map whose set-up failed still exists and accepts lights. Its update returns 1 without drawing,
// so callers need not check IsReady first.
TEST_F(LightMapTest, AMissingFalloffTextureIsReportedAndNothingIsPainted) {
    // The working map from SetUp goes first, so that CreateLightMap has to load the texture again
    // after the file is removed.
    lights->DeleteLightMap();
    std::filesystem::remove(folder / "Textures" / "attenuation.tga");
    sink.Clear();
    lights->CreateLightMap();
    auto* broken = static_cast<zeLightMapPlatform*>(lights->GetLightMap());
    ASSERT_FALSE(sink.messages.empty());
    EXPECT_EQ(sink.messages.front().text, L"Texture did not load: Textures/attenuation.tga\n");
    EXPECT_EQ(sink.messages.front().caption, L"Zelta Error");
    EXPECT_FALSE(broken->IsReady());
    broken->AddLight(nullptr, nullptr, nullptr, {0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    device->ClearLog();
    EXPECT_EQ(broken->UpdateLights(0), 1);
    EXPECT_TRUE(device->draws.empty());
}

}  // namespace
}  // namespace Zelta::testing
