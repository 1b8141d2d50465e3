// The terrain's ray test: where a segment first meets the ground, what it reports when it does not,
// which triangle a hit on a cell's diagonal belongs to and how many triangles a walk tests.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/engine/terrain/TerrainFixture.h"

namespace Zelta::testing {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class TerrainPickingTest : public TerrainRecordingTest {
protected:
    std::int32_t Tests() const { return Terrain::TerrainCounters()->triangleTests; }
};

TEST_F(TerrainPickingTest, SegmentsOverAFlatGroundTable) {
    // 513 x 513 at grey 0: the ground spans -2560 .. 2560 at height 0.
    zeTerrainMeshDataPlatform* data = MeshData(L"Flat MD", FlatMap("flat.dds", 513));
    ASSERT_EQ(data->GetPatchCount(), 1024);
    struct Case {
        const char* what;
        Vec3 start, end;
        std::int32_t code;
        Vec3 point;
        float distance;
        std::int32_t triangles;  // tested by the walk
    };
    const float diagonal = 100.0f * std::sqrt(2.0f);
    const Case cases[] = {
        {"straight down", {3, 100, 2}, {3, -100, 2}, 1, {3, 0, 2}, 100, 2},
        {"slanted over eleven cells", {-95, 100, 2}, {105, -100, 2}, 1, {5, 0, 2}, diagonal, 22},
        {"vertical, ending above", {3, 100, 2}, {3, 50, 2}, 0, {}, 0, 0},
        // Walked from where it comes over the edge (x 2560); distances from its start.
        {"starting beyond the edge", {3000, 100, 2}, {0, -100, 2}, 1, {1500, 0, 2}, std::hypot(1500.0f, 100.0f), 212},
        {"beyond the edge throughout", {3000, 100, 2}, {2800, -100, 2}, 2, {}, 0, 0},
        {"passing beside it", {3000, 100, 3000}, {0, -100, 3000}, 2, {}, 0, 0},
        {"ending above the ground over it", {0, 100, 0}, {300, 50, 0}, 0, {}, 0, 0},
        {"leaving it before it ends", {2500, 100, 0}, {2700, 50, 0}, 2, {}, 0, 0},
        {"of no length", {3, 100, 2}, {3, 100, 2}, 0, {}, 0, 0},
        {"not a number", {kNaN, 100, 2}, {3, -100, 2}, 2, {}, 0, 0},
    };
    for (const Case& c : cases) {
        zePickResult result;
        result.object = reinterpret_cast<zeIEntity*>(&result);  // cleared by the test
        const std::int32_t before = Tests();
        EXPECT_EQ(data->IntersectRay(&result, {c.start, c.end}), &result);
        EXPECT_EQ(result.hit, c.code) << c.what;
        EXPECT_EQ(Tests() - before, c.triangles) << c.what;
        EXPECT_EQ(result.object, nullptr) << c.what;
        EXPECT_EQ(result.instance, nullptr) << c.what;
        if (c.code != 1) continue;
        EXPECT_NEAR(result.position.x, c.point.x, 1e-3f) << c.what;
        EXPECT_NEAR(result.position.y, c.point.y, 1e-3f) << c.what;
        EXPECT_NEAR(result.position.z, c.point.z, 1e-3f) << c.what;
        EXPECT_NEAR(result.normal.x, 0.0f, 1e-5f) << c.what;
        EXPECT_NEAR(result.normal.y, 1.0f, 1e-5f) << c.what;
        EXPECT_NEAR(result.normal.z, 0.0f, 1e-5f) << c.what;
        EXPECT_NEAR(result.distance, c.distance, 1e-3f) << c.what;
    }
}

TEST_F(TerrainPickingTest, AHitOnTheDiagonalBelongsToTheFirstTriangle) {
    // Cell (7, 7) of a 33 x 33 ground has its far corner (8, 8) raised to 80: the first triangle
    // (corners (7, 7), (7, 8), (8, 7)) stays flat, the second slopes up to the spike.
    zeTerrainMeshDataPlatform* data = MeshData(
        L"Spike MD", HeightMap("spike.dds", 33, 33,
                               [](std::uint32_t x, std::uint32_t y) { return Grey(x == 8 && y == 8 ? 80 : 0); }));
    // Grid (7.5, 7.5) lies on the diagonal, where both triangles are at height 0.
    zePickResult result;
    data->IntersectRay(&result, {{-85, 100, -85}, {-85, -100, -85}});
    ASSERT_EQ(result.hit, 1);
    EXPECT_NEAR(result.position.y, 0.0f, 1e-4f);
    EXPECT_NEAR(result.normal.y, 1.0f, 1e-6f);
    // Grid (7.75, 7.75) lies in the second triangle, half way up its slope.
    data->IntersectRay(&result, {{-82.5f, 100, -82.5f}, {-82.5f, -100, -82.5f}});
    ASSERT_EQ(result.hit, 1);
    EXPECT_NEAR(result.position.y, 40.0f, 1e-3f);
    const Vec3 n = result.normal;
    const float expected = 10.0f / std::sqrt(2.0f * 80.0f * 80.0f + 100.0f);
    EXPECT_NEAR(n.y, expected, 1e-4f);
    EXPECT_NEAR(n.x, n.z, 1e-5f);
    EXPECT_LT(n.x, 0.0f);
}

}  // namespace
}  // namespace Zelta::testing
