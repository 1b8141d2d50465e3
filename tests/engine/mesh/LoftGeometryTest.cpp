// The loft sweep pinned with worked values on hand-made splines: a straight path along +z
// (3 units a step) and a three-point shape across it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/mesh/loft/CrossSectionDesc.h"
#include "engine/mesh/loft/DescLoft.h"
#include "engine/mesh/loft/LoftDesc.h"
#include "engine/mesh/loft/LoftGeometry.h"
#include "engine/mesh/loft/LoftLODDesc.h"
#include "tests/engine/spline/SplineFixture.h"

namespace Zelta::Mesh::testing {
namespace {

using ::Zelta::testing::ExpectNear;
using Spline::zeISpline;
using Spline::zeSplineStep;

zeSplineStep Step(Vec3 position, Vec3 forward, Vec3 up, float distance) {
    zeSplineStep s;
    s.position = position;
    s.forward = forward;
    s.up = up;
    sys::math::Vec3Cross(&s.right, up, forward);
    s.distance = distance;
    const Vec3 rows[4] = {s.right, s.up, s.forward, s.position};
    for (int r = 0; r < 4; ++r) {
        s.matrix[r][0] = rows[r].x;
        s.matrix[r][1] = rows[r].y;
        s.matrix[r][2] = rows[r].z;
        s.matrix[r][3] = r == 3 ? 1.0f : 0.0f;
    }
    return s;
}

class LoftGeometryTest : public ::Zelta::testing::SplineTest {
protected:
    // A spline whose segments hold exactly the given steps.
    zeISpline* Handmade(const std::wstring& name, const std::vector<std::vector<zeSplineStep>>& segments) {
        std::vector<::Zelta::testing::NodeSetup> nodes;
        for (size_t i = 0; i <= segments.size(); ++i) {
            ::Zelta::testing::NodeSetup setup{{0, 0, 10.0f * static_cast<float>(i)}};
            setup.steps = i < segments.size() ? static_cast<int>(segments[i].size()) : 2;
            nodes.push_back(setup);
        }
        zeISpline* spline = MakeSpline(name, nodes, false);
        for (size_t i = 0; i < segments.size(); ++i)
            for (size_t d = 0; d < segments[i].size(); ++d)
                spline->GetNode(static_cast<std::int32_t>(i))->SetStep(static_cast<std::int32_t>(d), segments[i][d]);
        return spline;
    }
    // Straight segments along +z: step d of the whole path at z = 3·d.
    zeISpline* Path(std::vector<int> stepsPerSegment) {
        std::vector<std::vector<zeSplineStep>> segments;
        float z = 0.0f;
        for (int steps : stepsPerSegment) {
            std::vector<zeSplineStep> segment;
            for (int d = 0; d < steps; ++d)
                segment.push_back(Step({0, 0, z + 3.0f * d}, {0, 0, 1}, {0, 1, 0}, 3.0f * d));
            z += 3.0f * (steps - 1);
            segments.push_back(segment);
        }
        return Handmade(L"Path" + std::to_wstring(paths++), segments);
    }
    // Three points (-w, 0), (0, w), (w, 0) a distance 1.5·w apart, facing +x, up +y.
    zeISpline* Shape(float w = 1.0f) {
        return Handmade(L"Shape" + std::to_wstring(paths++),
                        {{Step({-w, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0), Step({0, w, 0}, {1, 0, 0}, {0, 1, 0}, 1.5f * w),
                          Step({w, 0, 0}, {1, 0, 0}, {0, 1, 0}, 3.0f * w)}});
    }
    zeCrossSectionDesc* Section(zeISpline* shape, float position) {
        sections.push_back(std::make_unique<zeCrossSectionDesc>(L"Section", shape, position));
        return sections.back().get();
    }
    zeLoftLODDesc* Level(float distance, float spacing) {
        lods.push_back(std::make_unique<zeLoftLODDesc>(L"Track LOD Desc", distance, spacing));
        return lods.back().get();
    }
    zeLoftDesc Strand(std::vector<zeCrossSectionDesc*> cs, std::vector<zeLoftLODDesc*> levels, std::int32_t mode = 2) {
        return zeLoftDesc(L"Road", std::move(cs), std::move(levels), L"Road Material", mode, 0.0f, 1.0f, 1.0f, 1.0f,
                          0.0f, 0.0f, 0, 0, 0, 0, 0.0f, 0.0f, 0, 0);
    }
    // Sweeps one strand from scratch.
    zeLoftMeshDataBasePart Build(zeISpline* path, const zeLoftDesc& desc) {
        zeLoftMeshDataBasePart strand(desc);
        BuildLoftStrand(*path, strand, levelsOut, 0, -1, nullptr, total);
        return strand;
    }
    const zeMeshVertex& At(const zeLoftMeshDataBasePart& s, int ring, int point) {
        return s.vertices[static_cast<size_t>(ring * 3 + point)];
    }

    int paths = 0;
    std::vector<std::unique_ptr<zeCrossSectionDesc>> sections;
    std::vector<std::unique_ptr<zeLoftLODDesc>> lods;
    std::vector<zeLOD> levelsOut;
    std::int32_t total = 0;
};

TEST_F(LoftGeometryTest, OneSectionWorkedValuesAndIndexOrder) {
    zeISpline* path = Path({5});
    auto s = Build(path, Strand({Section(Shape(), 0.0f)}, {Level(0.0f, 1.0f)}));
    EXPECT_TRUE(sink.messages.empty());
    ASSERT_EQ(s.vertexCount, 15);  // 5 rings of 3
    EXPECT_EQ(total, 15);
    const zeMeshVertex& v = At(s, 2, 1);
    ExpectNear(v.position, {0, 1, 6});
    EXPECT_EQ(v.w, 0.0f);
    ExpectNear(v.normal, {0, 1, 0});
    ExpectNear(v.tangent, {1, 0, 0});
    ExpectNear(v.binormal, {0, 0, -1});
    EXPECT_FLOAT_EQ(v.u, 1.5f);  // arc length around
    EXPECT_FLOAT_EQ(v.v, 6.0f);  // path distance along
    ASSERT_EQ(s.levels.size(), 1u);
    EXPECT_EQ(s.levels[0].builtTriangles, 16);  // (5 - 1) rings x (3 - 1) quads x 2
    EXPECT_EQ(s.levels[0].drawnTriangles, 16);
    const std::vector<std::uint16_t> head(s.levels[0].indices.begin(), s.levels[0].indices.begin() + 18);
    EXPECT_EQ(head, (std::vector<std::uint16_t>{0, 3, 1, 1, 3, 4, 1, 4, 2, 2, 4, 5, 3, 6, 4, 4, 6, 7}));
    ASSERT_EQ(levelsOut.size(), 1u);
    EXPECT_EQ(levelsOut[0].triangleCount, 16);

    zeLoftDesc flipped = Strand({Section(Shape(), 0.0f)}, {Level(0.0f, 1.0f)});
    flipped.FlipWinding = 1;
    auto f = Build(path, flipped);
    const std::vector<std::uint16_t> flippedHead(f.levels[0].indices.begin(), f.levels[0].indices.begin() + 6);
    EXPECT_EQ(flippedHead, (std::vector<std::uint16_t>{0, 1, 3, 1, 4, 3}));
}

// Levels reuse the level-0 rings: each coarser level joins rings `Spacing` apart and ends on the
// last ring.
TEST_F(LoftGeometryTest, LevelsSkipRingsAndEndOnTheLastRing) {
    zeISpline* path = Path({11});
    auto s = Build(path, Strand({Section(Shape(), 0.0f)}, {Level(0, 1), Level(100, 2), Level(200, 3), Level(300, 4)}));
    EXPECT_TRUE(sink.messages.empty());
    struct Case {
        int built;
        std::vector<int> firstRings;  // the near ring of each ring pair
        std::vector<int> farRings;
    } cases[] = {{40, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
                 {20, {0, 2, 4, 6, 8}, {2, 4, 6, 8, 10}},
                 {12, {0, 3, 6}, {3, 6, 10}},
                 {8, {0, 4}, {4, 10}}};
    ASSERT_EQ(s.levels.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const zeLoftLODPart& level = s.levels[i];
        EXPECT_EQ(level.builtTriangles, cases[i].built);
        EXPECT_EQ(level.cursor, cases[i].built * 3);
        for (size_t pair = 0; pair < cases[i].firstRings.size(); ++pair) {
            // The first quad of each pair: (a, b, a + 1) with a on the near ring, b on the far one.
            EXPECT_EQ(level.indices[pair * 12 + 0], cases[i].firstRings[pair] * 3);
            EXPECT_EQ(level.indices[pair * 12 + 1], cases[i].farRings[pair] * 3);
        }
        EXPECT_EQ(levelsOut[i].distance, 100.0f * i);
        EXPECT_EQ(levelsOut[i].triangleCount, cases[i].built);
    }
}

TEST_F(LoftGeometryTest, RingsFollowSpacingStartEndAndSegments) {
    struct Case {
        const char* name;
        std::vector<int> segments;
        float spacing, start, end;
        int rings;
        float firstZ, lastZ;
    } cases[] = {
        {"every second step, the last included", {11}, 2.0f, 0.0f, 1.0f, 6, 0.0f, 30.0f},
        {"middle half of 101 steps", {101}, 1.0f, 0.25f, 0.75f, 50, 75.0f, 222.0f},
        {"joint steps counted once", {11, 11}, 1.0f, 0.0f, 1.0f, 21, 0.0f, 60.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zeLoftDesc desc = Strand({Section(Shape(), 0.0f)}, {Level(0, c.spacing)});
        desc.Start = c.start;
        desc.End = c.end;
        levelsOut.clear();
        auto s = Build(Path(c.segments), desc);
        EXPECT_TRUE(sink.messages.empty());
        ASSERT_EQ(s.vertexCount, c.rings * 3);
        EXPECT_FLOAT_EQ(At(s, 0, 0).position.z, c.firstZ);
        EXPECT_FLOAT_EQ(At(s, c.rings - 1, 0).position.z, c.lastZ);
        EXPECT_EQ(s.levels[0].builtTriangles, (2 * c.rings - 2) * 2);
    }
}

// From Position 0.5 the second shape (three times as wide) applies; before it the rings blend by
// ring fraction.
TEST_F(LoftGeometryTest, SecondSectionBlendsThenTakesOver) {
    auto s = Build(Path({5}), Strand({Section(Shape(1.0f), 0.0f), Section(Shape(3.0f), 0.5f)}, {Level(0, 1)}));
    EXPECT_TRUE(sink.messages.empty());
    const float expectedX[] = {-1.0f, -2.0f, -3.0f, -3.0f, -3.0f};
    for (int ring = 0; ring < 5; ++ring) EXPECT_FLOAT_EQ(At(s, ring, 0).position.x, expectedX[ring]) << ring;
    EXPECT_FLOAT_EQ(At(s, 1, 1).position.y, 2.0f);
    EXPECT_FLOAT_EQ(At(s, 1, 2).u, 6.0f);  // arc length 3 and 9 blended halfway
}

TEST_F(LoftGeometryTest, TextureModes) {
    zeISpline* path = Path({5});
    zeLoftDesc fractions = Strand({Section(Shape(), 0.0f)}, {Level(0, 1)}, 1);
    auto a = Build(path, fractions);
    EXPECT_FLOAT_EQ(At(a, 4, 2).u, 1.0f);
    EXPECT_FLOAT_EQ(At(a, 4, 2).v, 1.0f);
    EXPECT_FLOAT_EQ(At(a, 2, 1).u, 0.5f);
    EXPECT_FLOAT_EQ(At(a, 2, 1).v, 0.5f);

    zeLoftDesc planar = Strand({Section(Shape(), 0.0f)}, {Level(0, 1)}, 0);
    planar.UScale = 2.0f;
    planar.VOffset = 0.25f;
    auto b = Build(path, planar);
    EXPECT_FLOAT_EQ(At(b, 2, 0).u, 2.0f * 1279.0f / 2560.0f);
    EXPECT_FLOAT_EQ(At(b, 2, 0).v, 1286.0f / 2560.0f + 0.25f);

    zeLoftDesc swapped = Strand({Section(Shape(), 0.0f)}, {Level(0, 1)}, 2);
    swapped.SwapUV = 1;
    swapped.FlipU = 1;
    auto c = Build(path, swapped);
    EXPECT_FLOAT_EQ(At(c, 2, 1).u, 1.0f - 6.0f);
    EXPECT_FLOAT_EQ(At(c, 2, 1).v, 1.5f);  // one shape segment: its last node keeps the sign
}

TEST_F(LoftGeometryTest, PlacementModes) {
    // One path step facing +x: its right is -z.
    zeISpline* path =
        Handmade(L"Turned", {{Step({5, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0), Step({8, 0, 0}, {1, 0, 0}, {0, 1, 0}, 3)}});
    zeLoftDesc translated = Strand({Section(Shape(), 0.0f)}, {Level(0, 1)});
    auto t = Build(path, translated);
    ExpectNear(At(t, 0, 0).position, {4, 0, 0});
    ExpectNear(At(t, 0, 0).tangent, {0, 0, -1});  // directions always take the full frame

    zeLoftDesc full = translated;
    full.FullFrame = 1;
    auto f = Build(path, full);
    ExpectNear(At(f, 0, 0).position, {5, 0, 1});
    ExpectNear(At(f, 1, 1).position, {8, 1, 0});

    // Level placement on an unrolled step matches the full frame.
    zeLoftDesc level = translated;
    level.PivotY = 1.0f;
    auto l = Build(path, level);
    ExpectNear(At(l, 0, 0).position, {5, 0, 1}, 1e-4f);
    ExpectNear(At(l, 1, 2).position, {8, 0, -1}, 1e-4f);
}

TEST_F(LoftGeometryTest, RebuildRewritesVerticesInPlace) {
    zeISpline* path = Path({5});
    zeLoftDesc desc = Strand({Section(Shape(), 0.0f)}, {Level(0, 1)});
    auto s = Build(path, desc);
    const zeMeshVertex* storage = s.vertices.data();
    const std::vector<std::uint16_t> indices = s.levels[0].indices;
    for (int d = 0; d < 5; ++d) {
        zeSplineStep moved = *path->GetNode(0)->GetStep(d);
        moved.position.y += 10.0f;
        moved.matrix[3][1] += 10.0f;
        path->GetNode(0)->SetStep(d, moved);
    }
    BuildLoftStrand(*path, s, levelsOut, kLoftRebuild, 3, nullptr, total);  // one ring only
    EXPECT_FLOAT_EQ(At(s, 3, 0).position.y, 10.0f);
    EXPECT_FLOAT_EQ(At(s, 2, 0).position.y, 0.0f);
    EXPECT_FLOAT_EQ(At(s, 4, 0).position.y, 0.0f);
    BuildLoftStrand(*path, s, levelsOut, kLoftRebuild, -1, nullptr, total);
    for (int ring = 0; ring < 5; ++ring) EXPECT_FLOAT_EQ(At(s, ring, 0).position.y, 10.0f);
    EXPECT_EQ(s.vertices.data(), storage);
    EXPECT_EQ(s.levels[0].indices, indices);
    EXPECT_EQ(total, 15);
    EXPECT_EQ(levelsOut[0].triangleCount, 16);
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(LoftGeometryTest, VisibleStepLimit) {
    zeISpline* path = Path({11});
    auto s = Build(path, Strand({Section(Shape(), 0.0f)}, {Level(0, 1), Level(100, 2)}));
    struct Case {
        int limit, level0, level1;
    } cases[] = {{-1, 0, 0}, {0, 0, 0}, {4, 16, 8}, {10, 40, 20}, {500, 40, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        SetLoftStrandStepLimit(*path, s, c.limit);
        EXPECT_EQ(s.levels[0].drawnTriangles, c.level0);
        EXPECT_EQ(s.levels[1].drawnTriangles, c.level1);
        EXPECT_EQ(s.levels[0].builtTriangles, 40);
    }
}

TEST_F(LoftGeometryTest, BadStrandsAreReportedWithoutOverrun) {
    zeISpline* path = Path({10});
    // No cross-sections: nothing at all.
    auto none = Build(path, Strand({}, {Level(0, 1)}));
    EXPECT_EQ(none.vertexCount, 0);
    EXPECT_TRUE(none.levels.empty());
    EXPECT_TRUE(levelsOut.empty());

    // Shapes of different step counts cannot be blended.
    zeISpline* four =
        Handmade(L"Four", {{Step({-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0), Step({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1),
                            Step({1, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2), Step({2, 0, 0}, {1, 0, 0}, {0, 1, 0}, 3)}});
    auto mismatched = Build(path, Strand({Section(Shape(), 0.0f), Section(four, 0.5f)}, {Level(0, 1)}));
    EXPECT_EQ(mismatched.vertexCount, 0);
    EXPECT_EQ(sink.Texts(), (std::vector<std::wstring>{L"Cross-section shapes don't match in LoftMeshData"}));
    sink.Clear();

    // Spacing 2 over 10 steps: the always-taken last step is one ring more than counted.
    auto over = Build(path, Strand({Section(Shape(), 0.0f)}, {Level(0, 2)}));
    EXPECT_EQ(over.vertexCount, 15);
    EXPECT_FLOAT_EQ(At(over, 4, 0).position.z, 24.0f);
    EXPECT_EQ(sink.Texts(), (std::vector<std::wstring>{L"Vertices don't match in LoftMeshData",
                                                       L"Steps don't match in LoftMeshData"}));
}

TEST(LoftDescriptionTest, CreationRecordOwnsCopiesOfTheStrands) {
    zeLoftLODDesc lod(L"Track LOD Desc 1", 0.0f, 1.0f);
    auto strand = std::make_unique<zeLoftDesc>(L"Path", std::vector<zeCrossSectionDesc*>{},
                                               std::vector<zeLoftLODDesc*>{&lod}, L"Path Material", 2, 0.0f, 1.0f, 1.0f,
                                               1.0f, 0.0f, 0.0f, 1, 0, 0, 0, 0.0f, 0.0f, 0, 0);
    zeDescLoft one(L"Loft", L"Spline", *strand);
    std::vector<zeLoftDesc*> list{strand.get(), nullptr, strand.get()};
    zeDescLoft many(L"Loft", L"Spline", list);
    strand.reset();
    ASSERT_EQ(one.strands.size(), 1u);
    EXPECT_EQ(one.strands[0]->MaterialName, L"Path Material");
    EXPECT_EQ(one.strands[0]->LODs[0], &lod);
    EXPECT_EQ(one.strands[0]->FullFrame, 1);
    EXPECT_EQ(many.strands.size(), 2u);
}

}  // namespace
}  // namespace Zelta::Mesh::testing
