// The terrain's height grid: patches cut from the height map, heights, alpha and the auxiliary
// maps, the coarser levels and their errors, the height query, the scale, normals and the normal
// map's export.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/project/TerrainSettingsRecord.h"
#include "sys/gfx/ImageIO.h"
#include "tests/engine/terrain/TerrainFixture.h"

namespace Zelta::testing {
namespace {

using Terrain::kPatchSide;
using Terrain::kPatchVertices;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class TerrainGridTest : public TerrainRecordingTest {};

TEST_F(TerrainGridTest, PatchesAreCutFromTheHeightMap) {
    struct Case {
        const char* what;
        std::uint32_t width, height;
        bool written;
        sys::gfx::D3DFORMAT format;
        std::int32_t patchesX, patchesZ;
        float gridW, gridD;
    };
    const Case cases[] = {
        {"513 square", 513, 513, true, sys::gfx::D3DFMT_A8R8G8B8, 32, 32, 513, 513},
        {"257 x 513", 257, 513, true, sys::gfx::D3DFMT_A8R8G8B8, 16, 32, 257, 513},
        {"520 wide", 520, 33, true, sys::gfx::D3DFMT_A8R8G8B8, 32, 2, 520, 33},
        {"grey 17 square", 17, 17, true, sys::gfx::D3DFMT_L8, 1, 1, 17, 17},
        {"under one patch", 16, 33, true, sys::gfx::D3DFMT_A8R8G8B8, 0, 0, 0, 0},
        {"over 128 patches across", 2065, 17, true, sys::gfx::D3DFMT_L8, 0, 0, 0, 0},
        {"missing", 33, 33, false, sys::gfx::D3DFMT_A8R8G8B8, 0, 0, 0, 0},
    };
    int serial = 0;
    for (const Case& c : cases) {
        const std::string file = "map" + std::to_string(serial) + ".dds";
        const std::wstring name = L"MD " + std::to_wstring(serial++);
        // Columns past the last patch carry a height of their own that must never be read.
        if (c.written)
            HeightMap(
                file, c.width, c.height, [](std::uint32_t x, std::uint32_t) { return Grey(x > 512 ? 99 : 7); },
                c.format);
        zeTerrainMeshDataPlatform* data = MeshData(name, std::wstring(file.begin(), file.end()));
        ASSERT_NE(data, nullptr) << c.what;
        EXPECT_EQ(data->GetPatchCount(), c.patchesX * c.patchesZ) << c.what;
        EXPECT_EQ(data->GetPatchesX(), c.patchesX) << c.what;
        EXPECT_EQ(data->GetPatchesZ(), c.patchesZ) << c.what;
        float grid[2] = {-1, -1};
        data->GetGridSize(grid);
        EXPECT_EQ(grid[0], c.gridW) << c.what;
        EXPECT_EQ(grid[1], c.gridD) << c.what;
        if (c.patchesX == 0) {
            EXPECT_EQ(data->GetHeights(), nullptr) << c.what;
            continue;
        }
        const float* heights = data->GetHeights();
        ASSERT_NE(heights, nullptr);
        for (std::uint32_t x = 0; x < c.width; ++x) EXPECT_EQ(heights[x], x > 512 ? 0.0f : 7.0f) << c.what << " " << x;
        const Terrain::zeTerrainPatch* last = data->GetPatch(data->GetPatchCount() - 1);
        for (float h : last->heights[0]) ASSERT_EQ(h, 7.0f) << c.what;
    }
    bool refused = false;
    for (const std::wstring& text : Errors())
        refused = refused || text == L"Terrain height map is larger than 2049 x 2049: map5.dds";
    EXPECT_TRUE(refused);
}

TEST_F(TerrainGridTest, HeightsComeFromTheFirstByteAndAlphaAndAuxiliaryMapsAreKept) {
    // Blue carries the height, red and green other values, alpha its own ramp.
    const std::wstring map = HeightMap("map.dds", 33, 33, [](std::uint32_t x, std::uint32_t y) {
        return (3 * x) << 24 | 0x11u << 16 | 0x22u << 8 | (x + y);
    });
    const std::wstring colour = HeightMap(
        "colour.dds", 2, 1, [](std::uint32_t x, std::uint32_t) { return x == 0 ? 0x80402010u : 0xFF0000FFu; });
    const std::wstring mask = HeightMap(
        "mask.dds", 1, 1, [](std::uint32_t, std::uint32_t) { return 64u; }, sys::gfx::D3DFMT_L8);
    zeTerrainMeshDataPlatform* data = MeshData(L"MD", map, colour, mask);
    ASSERT_EQ(data->GetPatchCount(), 4);
    // Patch 3 is the second column of the second row: vertex (c, r) is grid (16 + c, 16 + r).
    const Terrain::zeTerrainPatch* patch = data->GetPatch(3);
    EXPECT_EQ(patch->heights[0][2 * kPatchSide + 5], 16.0f + 5 + 16 + 2);
    EXPECT_EQ(patch->heights[3][2 * kPatchSide + 5], 39.0f);
    EXPECT_EQ(patch->alpha[2 * kPatchSide + 5], 3.0f * 21);
    EXPECT_EQ(data->GetHeights()[20 * 33 + 10], 30.0f);

    float size[2] = {};
    const float* texels = nullptr;
    ASSERT_EQ(data->GetColourMapSize(size), 1);
    EXPECT_EQ(size[0], 2.0f);
    EXPECT_EQ(size[1], 1.0f);
    ASSERT_EQ(data->GetColourMap(&texels), 1);
    const float first[4] = {0x40 / 255.0f, 0x20 / 255.0f, 0x10 / 255.0f, 0x80 / 255.0f};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(texels[i], first[i]) << i;
    EXPECT_FLOAT_EQ(texels[4], 0.0f);
    EXPECT_FLOAT_EQ(texels[6], 1.0f);
    ASSERT_EQ(data->GetMaskMap(&texels), 1);
    const float grey[4] = {64 / 255.0f, 64 / 255.0f, 64 / 255.0f, 1.0f};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(texels[i], grey[i]) << i;

    // Grey 200 at the default scale stands at 200.
    zeTerrainMeshDataPlatform* flat = MeshData(L"Flat MD", FlatMap("flat.dds", 17, 200));
    float height = 0, slope = 0;
    ASSERT_EQ(flat->GetHeightAt(&height, &slope, 3, -4), 1);
    EXPECT_EQ(height, 200.0f);
    EXPECT_EQ(flat->GetPatchBounds(0)->min.y, 200.0f);
    EXPECT_EQ(flat->GetPatchBounds(0)->max.x, 80.0f);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(TerrainGridTest, CoarseLevelsSplitEachCellAlongTheSameDiagonal) {
    // One spike of 64 in the middle of a patch.
    std::array<float, kPatchVertices> level0{}, coarse{};
    level0[8 * kPatchSide + 8] = 64.0f;
    zeTerrainMeshData::CoarseHeights(level0, 2, coarse);
    struct Case {
        int row, column;
        float value;
    };
    // Inside cell (6, 6) the vertex (7, 7) lies on the diagonal from (6, 8) to (8, 6), away from
    // the spike; in cell (6, 8) the vertex (7, 9) lies on the diagonal that ends at the spike.
    const Case cases[] = {{8, 8, 64}, {7, 7, 0}, {9, 9, 0}, {7, 9, 32}, {9, 7, 32}, {8, 9, 32}, {7, 8, 32}, {0, 0, 0}};
    for (const Case& c : cases) EXPECT_EQ(coarse[c.row * kPatchSide + c.column], c.value) << c.row << "," << c.column;

    // The level errors of that patch as a terrain: each coarser level misses the spike more.
    const std::wstring map = HeightMap(
        "spike.dds", 17, 17, [](std::uint32_t x, std::uint32_t y) { return Grey(x == 8 && y == 8 ? 64 : 0); });
    zeTerrainMeshDataPlatform* data = MeshData(L"Spike MD", map);
    ASSERT_EQ(data->GetPatchCount(), 1);
    const float errors[5] = {0, 32, 48, 56, 64};
    for (int level = 0; level < 5; ++level) EXPECT_EQ(data->GetPatch(0)->errors[level], errors[level]) << level;
}

// 33 x 33: flat at 0 west of column 16 with a spike of 80 at (8, 8); from column 16 a ramp rising
// 10 grey levels a column. Default scale: column x stands at 10 x - 160.
class TerrainHeightQueryTest : public TerrainGridTest {
protected:
    void SetUp() override {
        TerrainGridTest::SetUp();
        const std::wstring map = HeightMap("ramp.dds", 33, 33, [](std::uint32_t x, std::uint32_t y) {
            if (x == 8 && y == 8) return Grey(80);
            return Grey(x >= 16 ? 10 * (x - 16) : 0);
        });
        data = MeshData(L"Ramp MD", map);
        ASSERT_EQ(data->GetPatchCount(), 4);
    }
    zeTerrainMeshDataPlatform* data = nullptr;
};

TEST_F(TerrainHeightQueryTest, HeightsAndSlopesFollowTheCellsTriangles) {
    struct Case {
        const char* what;
        float x, z;
        int found;
        float height, slope;
    };
    const Case cases[] = {
        {"flat", -100, 0, 1, 0, 0},
        {"ramp", 50, 0, 1, 50, 45},
        {"ramp between columns", 55, 3, 1, 55, 45},
        {"diagonal seen from the first triangle", -87.5f, -82.5f, 1, 0, 82.87498f},
        {"towards the spike", -82.5f, -82.5f, 1, 40, 82.87498f},
        {"far edge", 160, 160, 1, 160, 45},
        {"near edge", -160, -160, 1, 0, 0},
        {"outside", 161, 0, 0, 0, 0},
        {"not a number", kNaN, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        float height = -1, slope = -1;
        EXPECT_EQ(data->GetHeightAt(&height, &slope, c.x, c.z), c.found) << c.what;
        EXPECT_NEAR(height, c.height, 1e-4f) << c.what;
        if (c.found) {
            EXPECT_NEAR(slope, c.slope, 1e-3f) << c.what;
        }
    }
}

TEST_F(TerrainHeightQueryTest, TheNormalIsTheCellCornersFromTheNormalMap) {
    float height = 0, slope = 0;
    Vec3 normal{};
    ASSERT_EQ(data->GetHeightAt(&height, &slope, 55, 3, &normal), 1);
    // Column 21 of the ramp: a height step of 20 / 255 over two texels at amplitude 30.
    const float dx = -30.0f * (20.0f / 255.0f) * 0.5f;
    const float length = std::sqrt(dx * dx + 1.0f);
    EXPECT_NEAR(normal.x, dx / length, 0.01f);
    EXPECT_NEAR(normal.y, 1.0f / length, 0.01f);
    EXPECT_NEAR(normal.z, 0.0f, 0.01f);
    ASSERT_EQ(data->GetHeightAt(&height, &slope, -100, 50, &normal), 1);
    EXPECT_NEAR(normal.y, 1.0f, 1e-3f);
}

TEST_F(TerrainHeightQueryTest, TheScaleMovesHeightsAndBoxesButNotNormals) {
    const Vec3 normal = data->GetNormal(3, 5);
    ASSERT_EQ(data->SetScale(20.0f, 0.5f, 20.0f), 1);
    float height = 0, slope = 0;
    ASSERT_EQ(data->GetHeightAt(&height, &slope, 100, 0), 1);  // column 21
    EXPECT_FLOAT_EQ(height, 25.0f);
    const BoundingBox* box = data->GetPatchBounds(3);
    EXPECT_FLOAT_EQ(box->min.x, 0.0f);
    EXPECT_FLOAT_EQ(box->max.x, 320.0f);
    EXPECT_FLOAT_EQ(box->max.y, 80.0f);
    EXPECT_FLOAT_EQ(box->min.z, 0.0f);
    EXPECT_EQ(data->GetNormal(3, 5).x, normal.x);
    // A scale of no extent is refused and changes nothing.
    for (const Vec3& bad : {Vec3{0, 1, 1}, Vec3{1, -1, 1}, Vec3{1, 1, kNaN}}) {
        EXPECT_EQ(data->SetScale(bad.x, bad.y, bad.z), 0);
        EXPECT_EQ(data->GetScale().x, 20.0f);
    }
    // An index outside the patches gives patch 0's box.
    EXPECT_EQ(data->GetPatchBounds(4), data->GetPatchBounds(0));
}

TEST_F(TerrainGridTest, NormalsFollowEveryFourthCommittingRequestAfterARebuild) {
    zeTerrainMeshDataPlatform* data = MeshData(L"MD", FlatMap("flat.dds", 33, 0));
    ASSERT_EQ(data->GetPatchCount(), 4);
    // Heights written from outside, as the park's stored grid is: a ramp along x.
    float* heights = data->GetHeights();
    std::uint8_t* bits = nullptr;
    std::int32_t pitch = 0;
    ASSERT_EQ(data->LockHeightMap(&bits, &pitch), 1);
    ASSERT_EQ(data->GetHeightMapTexelBytes(), 4u);
    for (int z = 0; z < 33; ++z)
        for (int x = 0; x < 33; ++x) {
            heights[z * 33 + x] = 4.0f * x;
            std::uint8_t* t = bits + z * pitch + x * 4;
            t[0] = t[1] = t[2] = static_cast<std::uint8_t>(4 * x);
            t[3] = 255;
        }
    ASSERT_EQ(data->UnlockHeightMap(), 1);
    ASSERT_EQ(data->RebuildPatches(), 1);
    for (std::int32_t p = 0; p < 4; ++p) EXPECT_EQ(data->GetPatch(p)->dirty, 0);
    EXPECT_EQ(data->GetPatch(0)->heights[2][kPatchSide + 3], 12.0f);
    const float tilted = data->GetNormal(0, 8 * kPatchSide + 8).x;
    EXPECT_LT(tilted, -0.1f);
    EXPECT_EQ(data->GetNormalCountdown(), 4);

    // Committing strokes level the whole terrain to 100.
    TerrainSettingsRecord brush;
    brush.m_Construction = 2;
    brush.m_Position = {0, 100, 0};
    brush.m_Step = 100;
    brush.m_Scale = brush.m_BaseScale = {1000, 0, 1000};
    for (int request = 1; request <= 4; ++request) {
        manager->SetBrush(brush);
        ASSERT_EQ(data->BrushApply(1), 1);
        const float x = data->GetNormal(0, 8 * kPatchSide + 8).x;
        if (request < 4) {
            EXPECT_EQ(x, tilted) << request;
        } else {
            EXPECT_NEAR(x, 0.0f, 0.01f);
        }
    }
}

TEST_F(TerrainGridTest, TheNormalMapIsSavedAtTheGridsSize) {
    const std::wstring map = HeightMap("wide.dds", 33, 17, [](std::uint32_t x, std::uint32_t) { return Grey(5 * x); });
    zeTerrainMeshDataPlatform* data = MeshData(L"Wide MD", map);
    ASSERT_EQ(data->SaveNormalMap(), 1);
    sys::gfx::Image image;
    ASSERT_TRUE(sys::gfx::ImageIO::LoadFile(folder / "hm_normal.tga", image));
    EXPECT_EQ(image.info.width, 33u);
    EXPECT_EQ(image.info.height, 17u);
}

// The ground a new scene reuses: what a committed brush raised goes, the file's heights are back
// in the grid, the patches, the boxes and the image the next stroke writes into.
TEST_F(TerrainGridTest, ReloadingTheHeightMapUndoesTheBrush) {
    zeTerrainMeshDataPlatform* data =
        MeshData(L"MD", HeightMap("ramp.dds", 33, 33, [](std::uint32_t x, std::uint32_t z) { return Grey(3 * x + z); }));
    ASSERT_EQ(data->GetPatchCount(), 4);
    const std::vector<float> original(data->GetHeights(), data->GetHeights() + 33 * 33);
    const float top = data->GetPatchBounds(3)->max.y;
    TerrainSettingsRecord brush;
    brush.m_Construction = 2;
    brush.m_Position = {0, 200, 0};
    brush.m_Step = 200;
    brush.m_Scale = brush.m_BaseScale = {1000, 0, 1000};
    manager->SetBrush(brush);
    ASSERT_EQ(data->BrushApply(1), 1);
    ASSERT_EQ(data->GetHeights()[16 * 33 + 16], 200.0f);

    ASSERT_EQ(data->ReloadHeightMap(), 1);
    EXPECT_EQ(std::vector<float>(data->GetHeights(), data->GetHeights() + 33 * 33), original);
    EXPECT_EQ(data->GetPatch(3)->heights[0][8 * kPatchSide + 8], 3.0f * 24 + 24);
    EXPECT_EQ(data->GetHeights()[30 * 33 + 2], 3.0f * 2 + 30) << "rows where they were";
    EXPECT_EQ(data->GetPatchBounds(3)->max.y, top);
    std::uint8_t* bits = nullptr;
    std::int32_t pitch = 0;
    ASSERT_EQ(data->LockHeightMap(&bits, &pitch), 1);
    EXPECT_EQ(bits[16 * pitch + 16 * 4], 64) << "the image holds the file's grey again";
    data->UnlockHeightMap();
}

TEST_F(TerrainGridTest, TwoTerrainsOnOneImageKeepTheirOwnTextures) {
    const std::wstring map = FlatMap("shared.dds", 33, 50);
    zeTerrainMeshDataPlatform* first = MeshData(L"First MD", map);
    zeTerrainMeshDataPlatform* second = MeshData(L"Second MD", map);
    ASSERT_NE(first->GetHeightMapTexture(), second->GetHeightMapTexture());
    ASSERT_NE(first->GetNormalMapTexture(), second->GetNormalMapTexture());
    // A committed edit of one is not the other's.
    TerrainSettingsRecord brush;
    brush.m_Construction = 2;
    brush.m_Position = {0, 90, 0};
    brush.m_Step = 100;
    manager->SetBrush(brush);
    ASSERT_EQ(first->BrushApply(1), 1);
    std::uint8_t* bits = nullptr;
    std::int32_t pitch = 0;
    ASSERT_EQ(second->LockHeightMap(&bits, &pitch), 1);
    EXPECT_EQ(bits[16 * pitch + 16 * 4], 50);
    second->UnlockHeightMap();
    // The first going takes only its own textures along.
    ASSERT_EQ(manager->DeleteTerrainMeshData(first, 0), 1);
    ASSERT_EQ(second->RebuildPatches(), 1);
    float height = 0, slope = 0;
    ASSERT_EQ(second->GetHeightAt(&height, &slope, 0, 0), 1);
    EXPECT_EQ(height, 50.0f);
}

TEST_F(TerrainGridTest, WithoutGroundEveryQueryFindsNothing) {
    HeightMap("small.dds", 16, 16, [](std::uint32_t, std::uint32_t) { return Grey(9); });
    for (const wchar_t* map : {L"small.dds", L"absent.dds"}) {
        zeTerrainMeshDataPlatform* data = MeshData(std::wstring(map) + L" MD", map);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetPatchCount(), 0) << map;
        float height = -1, slope = -1;
        EXPECT_EQ(data->GetHeightAt(&height, &slope, 0, 0), 0);
        EXPECT_EQ(height, 0.0f);
        zePickResult result;
        EXPECT_EQ(data->IntersectRay(&result, {{0, 10, 0}, {0, -10, 0}})->hit, 2);
        const BoundingBox* box = data->GetPatchBounds(0);
        EXPECT_GT(box->min.x, box->max.x);
        TerrainSettingsRecord brush;
        brush.m_Apply = 1;
        manager->SetBrush(brush);
        EXPECT_EQ(data->BrushApply(1), 1);
        EXPECT_EQ(data->SaveNormalMap(), 0);
    }
    // A height map of another kind of pixel is refused with its name.
    this->Write("float.dds", [] {
        sys::gfx::Image image;
        image.Allocate(sys::gfx::ImageKind::Texture2D, sys::gfx::D3DFMT_A16B16G16R16F, 17, 17, 1, 1);
        std::vector<std::uint8_t> bytes;
        sys::gfx::DdsCodec::Write(image, bytes);
        return bytes;
    }());
    sink.Clear();
    EXPECT_EQ(MeshData(L"Float MD", L"float.dds")->GetPatchCount(), 0);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find(L"float.dds"), std::wstring::npos);

    // No record: the class's own message and nothing made.
    sink.Clear();
    EXPECT_EQ(GetZelta()->CreateProcess(L"zeTerrainMeshData", nullptr, nullptr, manager->GetTerrainMeshDataList()),
              nullptr);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], L"TerrainMeshData constructor error");
}

}  // namespace
}  // namespace Zelta::testing
