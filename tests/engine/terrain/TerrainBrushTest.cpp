// The brush and the object binding: the construction modes, the rectangle the walk visits, the
// placed objects the object map shows under it (rows stored bottom-up), and what a committing
// stroke writes and rebuilds.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>

#include "engine/framework/ProgramGlobals.h"
#include "engine/light/LightManager.h"
#include "engine/light/LightManagerPlatform.h"
#include "sys/gfx/Surface.h"
#include "sys/input/ScriptedInput.h"
#include "sys/input/SystemInput.h"
#include "sys/input/VirtualKeys.h"
#include "tests/engine/terrain/TerrainFixture.h"

namespace Zelta::testing {
namespace {

using Terrain::kPatchSide;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kEmpty = 1.0f;

// An object whose underside stands at `height` (world units); raise-bound ones carry 0.5 more.
float Underside(float height, bool raise) { return (1000.0f - height) / 2000.0f + (raise ? 0.5f : 0.0f); }

class TerrainBrushTest : public TerrainRecordingTest {
protected:
    void SetUp() override {
        TerrainRecordingTest::SetUp();
        sys::input::SetInputSource(&input);
        // 33 x 33 at 100; a brush of 100 x 100 at the centre walks grid columns and rows 12 .. 20.
        data = MeshData(L"MD", FlatMap("ground.dds", 33, 100));
        ASSERT_EQ(data->GetPatchCount(), 4);
        Write("white.dds", TerrainImage(4, 4, [](std::uint32_t, std::uint32_t) { return Grey(255); }));
        Write("black.dds", TerrainImage(4, 4, [](std::uint32_t, std::uint32_t) { return Grey(0); }));
        white = GetMaterialManager()->CreateTextureFromFile(L"white", L"white.dds", -1, nullptr, 0, 0, nullptr);
        black = GetMaterialManager()->CreateTextureFromFile(L"black", L"black.dds", -1, nullptr, 0, 0, nullptr);
        lights = Light::GetLightManager();
        lights->CreateObjectMap();
        ASSERT_NE(lights->GetObjectMapSurface(), nullptr);
        FillObjectMap([](std::uint32_t, std::uint32_t) { return kEmpty; });
    }
    void TearDown() override {
        g_AppActive = 1;
        sys::input::SetInputSource(nullptr);
        TerrainRecordingTest::TearDown();
    }

    // Fills the object map; `value(column, row)` with row 0 the brush rectangle's first (-z) row.
    void FillObjectMap(const std::function<float(std::uint32_t, std::uint32_t)>& value) {
        sys::gfx::ISurface* surface = lights->GetObjectMapSurface();
        sys::gfx::LockedRect locked;
        ASSERT_EQ(surface->LockRect(&locked, nullptr, 0), S_OK);
        for (std::uint32_t t = 0; t < 1024; ++t) {
            auto* row = reinterpret_cast<float*>(static_cast<std::uint8_t*>(locked.pBits) + (1023 - t) * locked.Pitch);
            for (std::uint32_t s = 0; s < 1024; ++s) row[s] = value(s, t);
        }
        surface->UnlockRect();
    }
    TerrainSettingsRecord Brush(std::int32_t mode, float step, zeITexture* image, float size = 100) {
        TerrainSettingsRecord brush;
        brush.m_Construction = mode;
        brush.m_Step = step;
        brush.m_HeightMap = image;
        brush.m_Scale = brush.m_BaseScale = {size, 0, size};
        return brush;
    }
    float Grid(int x, int z) { return data->GetHeights()[z * 33 + x]; }
    std::uint8_t Texel(int x, int z) {
        std::uint8_t* bits = nullptr;
        std::int32_t pitch = 0;
        data->LockHeightMap(&bits, &pitch);
        const std::uint8_t value = bits ? bits[z * pitch + x * 4] : 0;
        data->UnlockHeightMap();
        return value;
    }
    float Queried(int x, int z) {
        float height = 0, slope = 0;
        data->GetHeightAt(&height, &slope, (x - 16) * 10.0f, (z - 16) * 10.0f);
        return height;
    }

    sys::input::ScriptedInput input;
    zeTerrainMeshDataPlatform* data = nullptr;
    zeITexture* white = nullptr;
    zeITexture* black = nullptr;
    Light::zeLightManagerPlatform* lights = nullptr;
};

TEST_F(TerrainBrushTest, ConstructionModesTable) {
    struct Case {
        const char* what;
        std::int32_t mode;
        float step;
        bool whiteImage;
        float centreY, minimum, maximum;
        bool shift, active;
        float inside;
    };
    const Case cases[] = {
        {"relative", 1, 1, true, 0, 0, 255, false, true, 102.55f},
        {"relative capped", 1, 10, true, 0, 0, 255, false, true, 120},
        {"relative, shift lowers", 1, 1, true, 0, 0, 255, true, true, 97.45f},
        {"relative, shift while inactive", 1, 1, true, 0, 0, 255, true, false, 102.55f},
        {"relative without an image", 1, 10, false, 0, 0, 255, false, true, 100},
        {"absolute, black image", 0, 1, false, 0, 0, 255, false, true, 100},
        {"absolute towards white, capped", 0, 50, true, 0, 0, 255, false, true, 120},
        {"level up", 2, 1, false, 150, 0, 255, false, true, 101},
        {"level up stops at the target", 2, 80, false, 150, 0, 255, false, true, 150},
        {"level never lowers with a rise", 2, 1, false, 50, 0, 255, false, true, 100},
        {"level down", 2, -5, false, 50, 0, 255, false, true, 95},
        {"ceiling", 1, 10, true, 0, 0, 105, false, true, 105},
        {"floor", 1, 10, true, 0, 99, 255, true, true, 99},
    };
    for (const Case& c : cases) {
        for (int z = 0; z < 33; ++z)
            for (int x = 0; x < 33; ++x) data->GetHeights()[z * 33 + x] = 100;
        g_AppActive = c.active ? 1 : 0;
        if (c.shift)
            input.SetKeys({sys::input::VK_SHIFT});
        else
            input.SetKeys({});
        TerrainSettingsRecord brush = Brush(c.mode, c.step, c.whiteImage ? white : (c.mode == 0 ? black : nullptr));
        // No brush shown (placement 0): the request still applies.
        ASSERT_EQ(brush.m_Placement, 0);
        brush.m_Position = {0, c.centreY, 0};
        brush.m_MinHeight = c.minimum;
        brush.m_MaxHeight = c.maximum;
        manager->SetBrush(brush);
        ASSERT_EQ(data->BrushApply(0), 1);
        EXPECT_NEAR(Grid(16, 16), c.inside, 1e-4f) << c.what;
        EXPECT_NEAR(Grid(12, 20), c.inside, 1e-4f) << c.what;
        // The rectangle's outer ring and what lies beyond stay.
        for (auto [x, z] : {std::pair{11, 16}, {21, 16}, {16, 11}, {16, 21}, {0, 0}})
            EXPECT_EQ(Grid(x, z), 100.0f) << c.what << " at " << x << "," << z;
    }
}

TEST_F(TerrainBrushTest, SmoothingLeavesWhatIsCloseToItsNeighbours) {
    float* heights = data->GetHeights();
    heights[14 * 33 + 14] = 101;  // within the tolerance of its neighbours' mean
    heights[18 * 33 + 18] = 110;  // well above it
    manager->SetBrush(Brush(3, 2, nullptr));
    ASSERT_EQ(data->BrushApply(0), 1);
    EXPECT_EQ(Grid(14, 14), 101.0f);
    EXPECT_EQ(Grid(18, 18), 108.0f);
    // The vertex beside the high one: its mean (102.5) is beyond the tolerance, and it moves
    // there, no further.
    EXPECT_EQ(Grid(19, 18), 102.0f);
}

TEST_F(TerrainBrushTest, ABrushOfAThousandChangesTheInnerNinetyNineSquare) {
    zeTerrainMeshDataPlatform* wide = MeshData(L"Wide MD", FlatMap("wide.dds", 129, 0));
    manager->SetBrush(Brush(2, 1, nullptr, 1000));
    manager->GetBrush()->m_Position = {0, 50, 0};
    ASSERT_EQ(wide->BrushApply(0), 1);
    int changed = 0, firstX = 129, lastX = -1;
    for (int z = 0; z < 129; ++z)
        for (int x = 0; x < 129; ++x)
            if (wide->GetHeights()[z * 129 + x] != 0.0f) {
                ++changed;
                firstX = std::min(firstX, x);
                lastX = std::max(lastX, x);
            }
    EXPECT_EQ(changed, 99 * 99);
    EXPECT_EQ(firstX, 15);
    EXPECT_EQ(lastX, 113);
}

TEST_F(TerrainBrushTest, ARaiseBoundUndersideIsReachedExactlyInEveryMode) {
    // A raise-bound object over the brush's middle column and row; its underside stands at 125.
    FillObjectMap([](std::uint32_t s, std::uint32_t t) {
        return s >= 500 && s <= 520 && t >= 500 && t <= 520 ? Underside(125, true) : kEmpty;
    });
    for (std::int32_t mode = 0; mode < 4; ++mode) {
        for (int z = 0; z < 33; ++z)
            for (int x = 0; x < 33; ++x) data->GetHeights()[z * 33 + x] = 100;
        TerrainSettingsRecord brush = Brush(mode, 1, white);
        brush.m_Position = {0, 180, 0};
        manager->SetBrush(brush);
        ASSERT_EQ(data->BrushApply(0), 1);
        EXPECT_EQ(Grid(16, 16), 125.0f) << mode;
        EXPECT_EQ(Grid(17, 17), 125.0f) << mode;
        EXPECT_NE(Grid(15, 15), 125.0f) << mode;
    }
}

TEST_F(TerrainBrushTest, ObjectsCapTheBrushAndTheBindingByTheirFootprint) {
    // An object at texel column 512 and texel row 250 counted from the rectangle's -z side: over
    // brush columns 5 and 6 and rows 2 and 3 (grid 16, 17 by 13, 14).
    FillObjectMap(
        [](std::uint32_t s, std::uint32_t t) { return s == 512 && t == 250 ? Underside(125, false) : kEmpty; });
    for (int z = 0; z < 33; ++z)
        for (int x = 0; x < 33; ++x) data->GetHeights()[z * 33 + x] = 110;
    manager->SetBrush(Brush(1, 50, white));
    ASSERT_EQ(data->BrushApply(0), 1);
    for (int z = 12; z <= 20; ++z)
        for (int x = 12; x <= 20; ++x) {
            const bool under = (x == 16 || x == 17) && (z == 13 || z == 14);
            EXPECT_EQ(Grid(x, z), under ? 125.0f : 130.0f) << x << "," << z;
        }
    // Binding: what is above an object's underside comes down to it; nothing else moves.
    for (int z = 0; z < 33; ++z)
        for (int x = 0; x < 33; ++x) data->GetHeights()[z * 33 + x] = 200;
    manager->SetBrush(Brush(1, 50, white));
    ASSERT_EQ(data->BindingApply(0), 1);
    for (int z = 12; z <= 20; ++z)
        for (int x = 12; x <= 20; ++x) {
            const bool under = (x == 16 || x == 17) && (z == 13 || z == 14);
            EXPECT_EQ(Grid(x, z), under ? 125.0f : 200.0f) << x << "," << z;
        }
    // A raise-bound object lifts the ground to its underside.
    FillObjectMap(
        [](std::uint32_t s, std::uint32_t t) { return s == 512 && t == 250 ? Underside(230, true) : kEmpty; });
    ASSERT_EQ(data->BindingApply(0), 1);
    EXPECT_EQ(Grid(16, 13), 230.0f);
    EXPECT_EQ(Grid(15, 13), 200.0f);
}

TEST_F(TerrainBrushTest, ACommitWritesTexelsAndRebuildsEveryPatchHoldingAnEditedVertex) {
    // A brush of 20 x 20 visits one vertex: the corner (16, 16) that all four patches share.
    TerrainSettingsRecord brush = Brush(2, 50, nullptr, 20);
    brush.m_Position = {0, 140, 0};
    manager->SetBrush(brush);
    ASSERT_EQ(data->BrushApply(0), 1);
    EXPECT_EQ(Grid(16, 16), 140.0f);
    EXPECT_EQ(Texel(16, 16), 100) << "no commit: only the grid";
    EXPECT_EQ(Queried(16, 16), 100.0f);

    ASSERT_EQ(data->BrushApply(1), 1);
    EXPECT_EQ(Texel(16, 16), 140);
    EXPECT_EQ(Queried(16, 16), 140.0f);
    const int corners[4] = {16 * kPatchSide + 16, 16 * kPatchSide, 16, 0};
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(data->GetPatch(p)->heights[0][corners[p]], 140.0f) << p;
        EXPECT_EQ(data->GetPatch(p)->dirty, 0) << p;
    }

    // The last column belongs to the second patch of its row, not to the next row's first.
    brush.m_Position = {160, 300, -110};
    brush.m_MaxHeight = 300;
    manager->SetBrush(brush);
    ASSERT_EQ(data->BrushApply(1), 1);
    EXPECT_EQ(Grid(32, 5), 150.0f);
    EXPECT_EQ(data->GetPatch(1)->heights[0][5 * kPatchSide + 16], 150.0f);
    // Above 255 the grid keeps its height and the image stores the highest grey.
    for (int stroke = 0; stroke < 3; ++stroke) ASSERT_EQ(data->BrushApply(1), 1);
    EXPECT_EQ(Grid(32, 5), 300.0f);
    EXPECT_EQ(Queried(32, 5), 300.0f);
    EXPECT_EQ(Texel(32, 5), 255);
}

TEST_F(TerrainBrushTest, StrokesRemakeTheNormalsAsAWholeRebuildWould) {
    // 65 x 65: the inner patches are away from the map's edges, where a change would reach round
    // to the other side.
    data = MeshData(L"Wide MD", FlatMap("wide.dds", 65, 100));
    ASSERT_EQ(data->GetPatchCount(), 16);
    const auto normalMap = [&] {
        std::vector<std::uint32_t> texels;
        zeITexture* texture = data->GetNormalMapTexture();
        void* bits = nullptr;
        std::int32_t pitch = 0;
        EXPECT_NE(texture, nullptr);
        if (!texture || texture->LockRect(&bits, &pitch, 0) != 1 || !bits) return texels;
        for (int z = 0; z < 65; ++z)
            for (int x = 0; x < 65; ++x) {
                std::uint32_t value = 0;
                std::memcpy(&value, static_cast<const std::uint8_t*>(bits) + z * pitch + x * 4, 4);
                texels.push_back(value);
            }
        texture->UnlockRect();
        return texels;
    };
    const auto normals = [&] {
        std::vector<float> all;
        for (int p = 0; p < 16; ++p)
            for (int v = 0; v < kPatchSide * kPatchSide; ++v) {
                const Vec3& n = data->GetNormal(p, v);
                all.insert(all.end(), {n.x, n.y, n.z});
            }
        return all;
    };

    // Each round's four commits land in different places; the fourth remakes the normals. The
    // first rounds stay in the inner patches, the last reaches the map's edge.
    struct Stroke {
        float x, z, size;
    };
    const std::vector<std::vector<Stroke>> rounds = {
        {{-60, -60, 60}, {70, -50, 40}, {0, 0, 100}, {-40, 80, 60}},
        {{100, 100, 40}, {-100, 20, 30}, {-20, -110, 50}, {50, 50, 20}},
        {{-300, 0, 80}, {0, 300, 80}, {300, -300, 80}, {0, 0, 30}},
    };
    for (std::size_t round = 0; round < rounds.size(); ++round) {
        for (const Stroke& stroke : rounds[round]) {
            TerrainSettingsRecord brush = Brush(1, 20, white, stroke.size);
            brush.m_Position = {stroke.x, 0, stroke.z};
            manager->SetBrush(brush);
            ASSERT_EQ(data->BrushApply(1), 1);
        }
        ASSERT_EQ(data->GetNormalCountdown(), 4) << "the round's last commit remade the normals";
        const std::vector<std::uint32_t> strokedMap = normalMap();
        const std::vector<float> stroked = normals();
        ASSERT_EQ(data->RebuildPatches(), 1);
        EXPECT_EQ(strokedMap, normalMap()) << "round " << round;
        EXPECT_EQ(stroked, normals()) << "round " << round;
    }
}

TEST_F(TerrainBrushTest, ABrushOfNoExtentOrPlaceChangesNothing) {
    struct Case {
        const char* what;
        float size, centreX, step;
    };
    const Case cases[] = {{"no size", 0, 0, 10},
                          {"negative size", -100, 0, 10},
                          {"centre not a number", 100, kNaN, 10},
                          {"step not a number", 100, 0, kNaN},
                          {"far away", 100, 1e30f, 10},
                          {"endless", 1e30f, 0, 10}};
    for (const Case& c : cases) {
        TerrainSettingsRecord brush = Brush(1, c.step, white, c.size);
        brush.m_Position = {c.centreX, 0, 0};
        manager->SetBrush(brush);
        ASSERT_EQ(data->BrushApply(1), 1) << c.what;
        for (int z = 0; z < 33; ++z)
            for (int x = 0; x < 33; ++x) ASSERT_EQ(Grid(x, z), 100.0f) << c.what << " at " << x << "," << z;
    }
}

}  // namespace
}  // namespace Zelta::testing
