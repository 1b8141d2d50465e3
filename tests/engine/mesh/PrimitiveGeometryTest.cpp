/*
 * Checks the geometry generated for cylinder parts: ring positions, normals, texture coordinates,
 * triangle order, joints, ground contact and the layout of copies. Vertices are stored relative to
 * their part's centre, so tests that need world positions add that centre back. Computed ends are
 * written into the cylinder descriptions, which is why some tests discard the mesh data and
 * inspect only the shape. Ground tests place a leg above a terrain or a pick handler and look at
 * where its end lands, sometimes rebuilding the same mesh after the ground source changes.
 */
#include <cmath>

#include "engine/core/Delegate.h"
#include "engine/core/EventBits.h"
#include "engine/core/EventManager.h"
#include "engine/core/SceneMath.h"
#include "engine/core/Zelta.h"
#include "engine/project/MeshDesc.h"
#include "tests/engine/mesh/PrimitiveFixture.h"
#include "tests/engine/mesh/SceneTerrain.h"

namespace Zelta::Mesh::testing {
namespace {

constexpr float kTwoPi = 6.2831855f;

// The game's support column: vertical, 12 sides, radius 0.5, from the ground up to y = 4.
class VerticalColumn : public PrimitiveTest {
protected:
    void SetUp() override {
        PrimitiveTest::SetUp();
        // Centre y = 2 and length 4 put the ends half a length away, at y = 0 and y = 4.
        column = Cylinder(0.5f, 4.0f, 12, {0, 2, 0}, {0, 1, 0});
        data = Make({Part({column})});
    }
    zeCylinderDesc* column = nullptr;
    // Destroyed before the base fixture's members, so the mesh goes before the descriptions it was
    // built from.
    std::unique_ptr<MemoryPrimitiveMeshData> data;
};

TEST_F(VerticalColumn, RingsAndEndPointsFollowTheAxis) {
    zePrimitiveMeshDataBasePart& part = *data->GetPart(0);
    // Two rings of 12 vertices, with ring r starting at vertex r * 12.
    ASSERT_EQ(part.vertexCount, 24);
    ExpectVec3Near(column->computedStart, {0, 0, 0});
    ExpectVec3Near(column->computedEnd, {0, 4, 0});
    EXPECT_TRUE(Errors().empty());
    // Stored around the part's centre: the start ring at y = -2, the end ring at y = 2.
    ExpectVec3Near(part.centre, {0, 2, 0});
    ExpectVec3Near(part.box.min, {-0.5f, -2.0f, -0.5f});
    ExpectVec3Near(part.box.max, {0.5f, 2.0f, 0.5f});
    for (int r = 0; r < 2; ++r) {
        for (int k = 0; k < 12; ++k) {
            SCOPED_TRACE(::testing::Message() << "ring " << r << " side " << k);
            const zeMeshVertex& v = part.vertices[static_cast<std::size_t>(r * 12 + k)];
            const float theta = (kTwoPi / 12.0f) * static_cast<float>(k);
            const float s = std::sin(theta), c = std::cos(theta);
            // Ring x runs along world -x and ring y along world +z for an upright axis.
            ExpectVec3Near(v.position, {-0.5f * s, r == 0 ? -2.0f : 2.0f, 0.5f * c});
            ExpectVec3Near(v.normal, {-s, 0, c});
            ExpectVec3Near(v.tangent, {0, 1, 0});
            ExpectVec3Near(v.binormal, {-c, 0, -s});
            EXPECT_FLOAT_EQ(v.u, static_cast<float>(r));  // ring x length x 0.25
            // Divided by 11 and not 12, so that the last side, k = 11, reaches exactly 1.
            EXPECT_FLOAT_EQ(v.v, static_cast<float>(k) / 11.0f);
            EXPECT_EQ(v.w, 0.0f);
        }
    }
}

// Each side adds two triangles, so 12 sides give 24 triangles and 72 indices. Side k uses {k, 12 +
// k, k + 1} and {k + 1, 12 + k, 13 + k}; for side 11 the next vertex wraps round to 0 on the start
// ring and 12 on the end ring.
TEST_F(VerticalColumn, TrianglesJoinTheRingsAndWrapAround) {
    const zePrimitiveMeshDataBasePart& part = *data->GetPart(0);
    ASSERT_EQ(part.levelParts.size(), 1u);
    const zeLODPart& lod = part.levelParts[0];
    EXPECT_EQ(lod.triangleCount, 24);
    EXPECT_EQ(lod.writeCursor, 72);
    const std::vector<std::uint16_t> first(lod.indices.begin(), lod.indices.begin() + 6);
    // Side 11 starts at index 11 * 6 = 66.
    const std::vector<std::uint16_t> last(lod.indices.begin() + 66, lod.indices.begin() + 72);
    EXPECT_EQ(first, (std::vector<std::uint16_t>{0, 12, 1, 1, 12, 13}));
    EXPECT_EQ(last, (std::vector<std::uint16_t>{11, 23, 0, 0, 23, 12}));
    ASSERT_EQ(data->GetListCount(), 1);
    EXPECT_EQ(static_cast<zeLOD*>(data->GetListEntry(0))->triangleCount, 24);
    EXPECT_EQ(data->GetPartTriangleCount(0, 0), 24);
    // With one part and one level, an index of 1 lies past what exists and counts as no triangles.
    EXPECT_EQ(data->GetPartTriangleCount(0, 1), 0);
}

// Moving a shape changes positions but not topology, so a rebuild has to reuse the vertex buffer
// and leave the index and level lists as they were. A second creation, a changed address or a
// longer level list would show that it started over.
TEST_F(VerticalColumn, RebuildMovesVerticesInPlaceAndKeepsIndices) {
    const std::vector<std::uint16_t> indices = data->GetPart(0)->levelParts[0].indices;
    const zeMeshVertex* buffer = data->LockVertexBuffer(-1);
    column->centre = {3, 2, 0};
    ASSERT_EQ(data->Build(kPrimitiveRebuild), 1);
    EXPECT_EQ(data->createdVertexBuffers, 1);
    EXPECT_EQ(data->LockVertexBuffer(-1), buffer);
    EXPECT_EQ(data->GetPart(0)->levelParts[0].indices, indices);
    EXPECT_EQ(data->GetListCount(), 1);
    EXPECT_EQ(data->GetTotalVertices(), 24);
    ExpectVec3Near(column->computedStart, {3, 0, 0});
    ExpectVec3Near(data->GetPart(0)->centre, {3, 2, 0});
    // Unlike the part's own box, this one is not relative to the part centre: centre x = 3 less
    // radius 0.5 gives 2.5, and the base stays at y = 0.
    ExpectVec3Near(data->GetBoundingBox()->min, {2.5f, 0.0f, -0.5f});
    EXPECT_TRUE(Errors().empty());
}

// The fraction scales the triangle count, here 24 * 0.5 = 12. The build reports the index mismatch
// through the error list and still leaves a part to inspect.
TEST_F(PrimitiveTest, LevelFractionBelowOneIsReported) {
    auto data = Make({Part({Cylinder(0.5f, 4.0f, 12, {0, 2, 0}, {0, 1, 0})}, {Level(0, 0.5f)})});
    EXPECT_EQ(data->GetPart(0)->levelParts[0].triangleCount, 12);
    EXPECT_EQ(Errors(), (std::vector<std::wstring>{L"Indices don't match in PrimitiveMeshData"}));
}

// The two x components lie just either side of 0.001. Below it the ring starts at +z, as for an
// upright axis; above it the start moves a quarter turn to -x.
TEST_F(PrimitiveTest, NearlyVerticalAxisSwitchesSideVectorAtOneThousandth) {
    struct Case {
        float x;
        Vec3 firstVertex;  // side 0 of the start ring, relative to the start point
    };
    for (const Case& c : {Case{0.0009f, {0.0f, 0.0f, 0.5f}}, Case{0.0011f, {-0.5f, 0.0f, 0.0f}}}) {
        SCOPED_TRACE(c.x);
        zeCylinderDesc* shape = Cylinder(0.5f, 4.0f, 12, {0, 2, 0}, Normalized(Vec3{c.x, 1.0f, 0.0f}));
        auto data = Make({Part({shape})});
        // Undo the centring to compare with the start point.
        const Vec3 first = data->GetPart(0)->vertices[0].position + data->GetPart(0)->centre;
        // The loose tolerance absorbs the tilt: a ring vertex perpendicular to the second axis
        // lies about 0.5 * 0.0011 = 0.00055 off the level, well beyond the default 1e-5.
        ExpectVec3Near(first - shape->computedStart, c.firstVertex, 1e-2f);
    }
}

TEST_F(PrimitiveTest, PlanarTextureMapsTheWorldSquare) {
    // Side 3 of a 12-sided upright ring lies at -radius along x.
    auto left = Make({Part({Cylinder(0.5f, 4.0f, 12, {-1279.5f, 2, 0}, {0, 1, 0})}, {}, 0)});
    // The vertex sits at x = -1279.5 - 0.5 = -1280, the edge where u is 0. In the second mesh it
    // is at 1280.5 - 0.5 = 1280, where u is 1, so the square spans 2560 units.
    EXPECT_NEAR(left->GetPart(0)->vertices[3].u, 0.0f, 1e-6f);
    EXPECT_NEAR(left->GetPart(0)->vertices[3].v, 0.5f, 1e-6f);
    auto right = Make({Part({Cylinder(0.5f, 4.0f, 12, {1280.5f, 2, 0}, {0, 1, 0})}, {}, 0)});
    EXPECT_NEAR(right->GetPart(0)->vertices[3].u, 1.0f, 1e-6f);
}

TEST_F(PrimitiveTest, AroundAlongTextureRunsUAroundTheRing) {
    auto data = Make({Part({Cylinder(0.5f, 4.0f, 12, {0, 2, 0}, {0, 1, 0})}, {}, 1)});
    // Vertex 23 is side 11 of the end ring. Here u comes from the side, 11 / 11 = 1, and v from
    // the ring, the reverse of the fixture's default kind.
    const zeMeshVertex& endSide11 = data->GetPart(0)->vertices[23];
    EXPECT_FLOAT_EQ(endSide11.u, 1.0f);
    EXPECT_FLOAT_EQ(endSide11.v, 1.0f);
}

// Both the radius of 5 and the side count of 12 are ignored: the half width is 0.33, half of 0.66.
// Each of the four corners appears twice per ring, once for each adjoining face, so that every
// face can have its own flat normal. Two rings of 8 give 16 vertices, and 8 sides give 16
// triangles.
TEST_F(PrimitiveTest, SquareSectionIsAlwaysEightCornersOfSide066) {
    // The side count asks for 12; a beam has 8 ring vertices whatever it says.
    zeCylinderDesc* beam = Cylinder(5.0f, 2.0f, 12, {0, 1, 0}, {0, 1, 0}, 1);
    auto data = Make({Part({beam})});
    const zePrimitiveMeshDataBasePart& part = *data->GetPart(0);
    ASSERT_EQ(part.vertexCount, 16);
    EXPECT_EQ(part.levelParts[0].triangleCount, 16);
    EXPECT_TRUE(Errors().empty());
    ExpectVec3Near(part.box.max, {0.33f, 1.0f, 0.33f});
    // Corners 0 and 1 share the first face and its normal (ring y is world +z).
    ExpectVec3Near(part.vertices[0].normal, {0, 0, 1});
    ExpectVec3Near(part.vertices[1].normal, {0, 0, 1});
    ExpectVec3Near(part.vertices[2].normal, {-1, 0, 0});
    ExpectVec3Near(part.vertices[0].position, {0.33f, -1.0f, 0.33f});
}

// The beam starts at (0, 4, 0), where the post ends. With directions (0, 1, 0) and (1, 0, 0) the
// cut plane has the normal (1, 1, 0) / sqrt(2), so each start ring vertex, measured from the
// beam's start, must have no component along it.
TEST_F(PrimitiveTest, MitredStartFacesTheSumOfBothDirections) {
    zeCylinderDesc* post = Cylinder(0.5f, 4.0f, 12, {0, 2, 0}, {0, 1, 0});
    zeCylinderDesc* beam = Cylinder(0.5f, 4.0f, 12, {2, 4, 0}, {1, 0, 0});
    beam->startJoint = zeCylinderDesc::kJointMitred;
    // Neighbours are named by their index in the part's shape list, so 0 is the post.
    beam->startNeighbour = 0;
    auto data = Make({Part({post, beam})});
    const zePrimitiveMeshDataBasePart& part = *data->GetPart(0);
    const Vec3 mitre = Normalized(Vec3{1, 1, 0});
    for (int k = 0; k < 12; ++k) {
        const Vec3 p = part.vertices[static_cast<std::size_t>(24 + k)].position + part.centre - beam->computedStart;
        EXPECT_NEAR(Vec3Dot(p, mitre), 0.0f, 1e-5f) << k;
    }
    // The beam's own triangles start at its first ring (vertex 24).
    EXPECT_EQ(part.levelParts[0].indices[72], 24);
    // The post takes the first 12 * 6 = 72 indices and 24 vertices. The beam's second index is the
    // matching vertex on its end ring, 24 + 12 = 36.
    EXPECT_EQ(part.levelParts[0].indices[73], 36);
}

// The mesh position moves both shapes by 10 in x, so the post's axis stands at x = 10 and the
// brace runs from 6 to 10. Using the post's undisplaced description would put the end at x = 0
// instead.
TEST_F(PrimitiveTest, EndOnNeighbourLandsOnItsComputedAxis) {
    zeCylinderDesc* post = Cylinder(0.5f, 4.0f, 12, {0, 2, 0}, {0, 1, 0});
    zeCylinderDesc* brace = Cylinder(0.5f, 4.0f, 12, {-2, 3, 0}, {1, 0, 0});
    brace->endJoint = zeCylinderDesc::kJointOnNeighbour;
    brace->endNeighbour = 0;
    Make({Part({post, brace})}, {10, 0, 0});
    ExpectVec3Near(post->computedStart, {10, 0, 0});
    ExpectVec3Near(brace->computedStart, {6, 3, 0});
    ExpectVec3Near(brace->computedEnd, {10, 3, 0});
}

// Without the link the brace would span z = -14 to -10, ten units short of the post; with it the
// end lands on the post's axis at z = 0. The mesh named linked must outlive the second build
// because linkedPart points into it.
TEST_F(PrimitiveTest, LinkedNeighbourComesFromTheOtherPartTenUnitsBehind) {
    zeCylinderDesc* post = Cylinder(0.5f, 4.0f, 12, {0, 2, 0}, {0, 1, 0});
    auto linked = Make({Part({post})});
    zeCylinderDesc* brace = Cylinder(0.2f, 4.0f, 12, {0, 3, -12}, {0, 0, 1});
    brace->endJoint = zeCylinderDesc::kJointOnNeighbour;
    brace->endNeighbour = 0;
    brace->endNeighbourLinked = 1;
    brace->linkedPart = linked->GetPart(0);
    Make({Part({brace})});
    ExpectVec3Near(brace->computedEnd, {0, 3, 0});
}

// The part holds one shape, so indices 7 and 5 name nothing. Both ends then stay half a length
// from the centre, at x = -2 - 2 = -4 and x = -2 + 2 = 0, whichever joint was asked for.
TEST_F(PrimitiveTest, NeighbourOutOfRangeKeepsThePlainEnds) {
    zeCylinderDesc* brace = Cylinder(0.5f, 4.0f, 12, {-2, 3, 0}, {1, 0, 0});
    brace->startJoint = zeCylinderDesc::kJointOnNeighbour;
    brace->startNeighbour = 7;
    brace->endJoint = zeCylinderDesc::kJointMitred;
    brace->endNeighbour = 5;
    Make({Part({brace})});
    ExpectVec3Near(brace->computedStart, {-4, 3, 0});
    ExpectVec3Near(brace->computedEnd, {0, 3, 0});
}

// Answers the ground probe like a scene object in pick mode 1: the ground is at y = 0.25.
class GroundProbe : public zeProcess {
public:
    // Stores the ray and mode before deciding whether to answer, so a test can confirm that the
    // query was made even when it gets no result. The answer lies straight below the ray's start.
    void OnPick(std::uint32_t) {
        IZelta* root = GetZelta();
        ray = *root->GetPickRay();
        mode = root->GetPickMode();
        if (mode != 1 || !answer) return;
        zePickResult result;
        result.hit = 1;
        result.position = {ray.start.x, 0.25f, ray.start.z};
        root->SetPickResult(result);
    }
    zePickRay ray{};
    // A value of -1 means that no pick query has arrived yet.
    std::int32_t mode = -1;
    bool answer = true;
};

// The leg points down from y = 6 to y = 4. The probe ray begins at the leg's start, while its far
// end is measured from the centre at y = 5. A hit moves the end to 0.25, and without one it stays
// at 4.
TEST_F(PrimitiveTest, GroundReachingEndDropsToThePickedGround) {
    zeEventManager scene;
    GroundProbe probe;
    scene.RegisterEvent(ZE_EVENT_PICK, zeDelegate::Make<&GroundProbe::OnPick>(&probe), &probe, 0, -1.0f, 0.0f, -1,
                        true);
    scene.Dispatch(ZE_EVENT_HOUSEKEEPING);
    for (const bool answer : {true, false}) {
        SCOPED_TRACE(answer);
        probe.answer = answer;
        zeCylinderDesc* leg = Cylinder(0.5f, 2.0f, 12, {0, 5, 0}, {0, -1, 0});
        leg->reachesGround = 1;
        Make({Part({leg})}, {}, {}, nullptr, &scene);
        EXPECT_EQ(probe.mode, 1);
        ExpectVec3Near(probe.ray.start, {0, 6, 0});
        ExpectVec3Near(probe.ray.end, {0, 5.0f - kGroundProbeLength, 0});
        ExpectVec3Near(leg->computedEnd, answer ? Vec3{0, 0.25f, 0} : Vec3{0, 4, 0});
    }
}

// The description has two parts and the mesh three, so the third falls back to 0, as do all three
// without a description.
TEST_F(PrimitiveTest, EachPartTakesItsValueFromTheMeshDescriptionPartOfTheSameIndex) {
    MeshDesc desc;
    desc.AddPart().m_Value = 7;
    desc.AddPart().m_Value = 9;
    const zePrimitiveDesc* a = Part({Cylinder(0.5f, 4.0f, 12, {0, 2, 0}, {0, 1, 0})});
    const zePrimitiveDesc* b = Part({Cylinder(0.5f, 4.0f, 12, {3, 2, 0}, {0, 1, 0})});
    const zePrimitiveDesc* c = Part({Cylinder(0.5f, 4.0f, 12, {6, 2, 0}, {0, 1, 0})});
    const struct {
        MeshDesc* desc;
        std::int32_t values[3];
    } cases[] = {{&desc, {7, 9, 0}}, {nullptr, {0, 0, 0}}};
    for (const auto& k : cases) {
        auto data = Make({a, b, c}, {}, {}, k.desc);
        for (std::int32_t p = 0; p < 3; ++p) EXPECT_EQ(data->GetPartValue0(p), k.values[p]) << p;
    }
    auto data = Make({a, b}, {}, {}, &desc);
    // Setting a part's value returns 1 and leaves its neighbours alone. Index 2 is past the end of
    // this two-part mesh, so the set returns 0 and the get reads 0.
    EXPECT_EQ(data->SetPartValue0(1, 4), 1);
    EXPECT_EQ(data->GetPartValue0(1), 4);
    EXPECT_EQ(data->GetPartValue0(0), 7);
    EXPECT_EQ(data->SetPartValue0(2, 4), 0);
    EXPECT_EQ(data->GetPartValue0(2), 0);
}

class PrimitiveTerrainTest : public PrimitiveTest {
protected:
    // Shuts the terrain manager down before the base teardown runs, so a terrain made by one test
    // does not reach the next.
    void TearDown() override {
        ::Zelta::testing::ShutDownTerrainManager();
        PrimitiveTest::TearDown();
    }
};

// The order of ground sources is the scene's terrain first, then the pick query. A terrain that
// exists but does not lie under the leg still suppresses the query, so only removing the terrain
// brings the picked ground into play.
TEST_F(PrimitiveTerrainTest, GroundReachingEndDropsOntoTheSceneTerrainBeforeAnyPickedGround) {
    // The picked ground (y = 0.25) answers only when the scene has no terrain.
    zeEventManager scene;
    GroundProbe probe;
    scene.RegisterEvent(ZE_EVENT_PICK, zeDelegate::Make<&GroundProbe::OnPick>(&probe), &probe, 0, -1.0f, 0.0f, -1,
                        true);
    scene.Dispatch(ZE_EVENT_HOUSEKEEPING);
    auto* terrain = ::Zelta::testing::MakeSceneTerrain();
    ASSERT_NE(terrain, nullptr);
    zeCylinderDesc* leg = Cylinder(0.5f, 2.0f, 12, {0, 5, 10}, {0, -1, 0});
    leg->reachesGround = 1;
    zeCylinderDesc* outside = Cylinder(0.5f, 2.0f, 12, {200, 5, 0}, {0, -1, 0});
    outside->reachesGround = 1;
    auto data = Make({Part({leg})}, {}, {}, nullptr, &scene);
    ExpectVec3Near(leg->computedEnd, {0, 3, 10});  // the ramp's height at z = 10
    EXPECT_EQ(probe.mode, -1) << "the terrain answered; no pick query";
    // The centre follows the lengthened leg: from y = 6 down to 3 the middle is 4.5, not the
    // described 5.
    ExpectVec3Near(data->GetPart(0)->centre, {0, 4.5f, 10});

    // Off the terrain the end stays where the cylinder ends; the pick query is not asked either.
    Make({Part({outside})}, {}, {}, nullptr, &scene);
    ExpectVec3Near(outside->computedEnd, {200, 4, 0});
    EXPECT_EQ(probe.mode, -1);

    // Once the terrain is gone a rebuild asks the scene instead.
    ASSERT_EQ(GetZelta()->DeleteProcess(terrain, 0, Terrain::zeTerrainManager::GetInstance()->GetTerrainList()), 1);
    // The mesh keeps using the scene it was first built with, so the scene has to outlive this
    // rebuild.
    data->Build(kPrimitiveRebuild);
    ExpectVec3Near(leg->computedEnd, {0, 0.25f, 10});
    EXPECT_EQ(probe.mode, 1);
    EXPECT_TRUE(Errors().empty());
}

// A flat ground at y = 1.5 that answers every ray crossing it.
class GivenGround : public zeITerrain {
public:
    zePickResult* Pick(zePickResult* result, const zePickRay& ray) override {
        ++picks;
        result->hit = 0;
        // A positive product means both ends are on the same side of the ground, which is a miss.
        // A ray from y = 6 to below 1.5 gives a negative product and hits; an end exactly at 1.5
        // gives zero and also counts as a hit.
        if ((ray.start.y - 1.5f) * (ray.end.y - 1.5f) > 0.0f) return result;
        result->hit = 1;
        result->position = {ray.start.x, 1.5f, ray.start.z};
        return result;
    }
    int GetHeightAt(float* height, float*, float, float, Vec3*) override {
        *height = 1.5f;
        return 1;
    }
    // Counts misses as well as hits, so an unchanged value shows that this ground was not
    // consulted.
    int picks = 0;
};

// While set, the given terrain replaces the scene's, and passing null restores it. The end goes
// from 3 to 1.5 and back to 3, and the pick count stays at 1 through the last rebuild.
TEST_F(PrimitiveTerrainTest, AGivenTerrainTakesThePlaceOfTheScenesUntilCleared) {
    auto* sceneTerrain = ::Zelta::testing::MakeSceneTerrain();
    ASSERT_NE(sceneTerrain, nullptr);
    zeCylinderDesc* leg = Cylinder(0.5f, 2.0f, 12, {0, 5, 10}, {0, -1, 0});
    leg->reachesGround = 1;
    auto data = Make({Part({leg})});
    ExpectVec3Near(leg->computedEnd, {0, 3, 10});  // the scene's ramp
    // Declared after the mesh and so destroyed before it; clearing the terrain below keeps the
    // mesh from holding a pointer to it.
    GivenGround given;
    EXPECT_EQ(data->SetTerrain(&given), 1);
    data->Build(kPrimitiveRebuild);
    ExpectVec3Near(leg->computedEnd, {0, 1.5f, 10});
    EXPECT_EQ(given.picks, 1);
    data->SetTerrain(nullptr);
    data->Build(kPrimitiveRebuild);
    ExpectVec3Near(leg->computedEnd, {0, 3, 10});
    EXPECT_EQ(given.picks, 1);
}

TEST_F(PrimitiveTest, CopiesCarryTheirInstanceSlotAndIndicesTheirPartOffset) {
    MeshDesc desc;
    desc.m_Copies = 5;
    const zePrimitiveDesc* round = Part({Cylinder(0.5f, 4.0f, 12, {0, 2, 0}, {0, 1, 0})});
    const zePrimitiveDesc* thin = Part({Cylinder(0.2f, 4.0f, 8, {3, 2, 0}, {0, 1, 0})});
    const zePrimitiveDesc* third = Part({Cylinder(0.2f, 4.0f, 8, {6, 2, 0}, {0, 1, 0})});
    auto data = Make({round, thin, third}, {}, {}, &desc);
    ASSERT_EQ(data->GetCopyCount(), 5);
    const std::vector<zeMeshVertex>& buffer = data->buffers.at(-1);
    // Vertices per copy: 2 * 12 for the round part and 2 * 8 for each thin one, 56 in all. The
    // parts therefore start at 0, 24 and 40 within a copy.
    const std::size_t perCopy = 24 + 16 + 16;
    ASSERT_EQ(buffer.size(), 5 * perCopy);
    // The last two cases test the wrap in copy 4: part 1 gives 1 + 12 = 13, so slot 14, while part
    // 2 gives 2 + 12 = 14, which wraps to slot 1.
    struct Case {
        std::size_t vertex;
        float slot;
    };
    // Part j of copy w: (j + 3w) mod 14 + 1.
    for (const Case& c : {Case{0, 1}, Case{24, 2}, Case{40, 3}, Case{perCopy, 4}, Case{4 * perCopy + 40, 1},
                          Case{4 * perCopy + 24, 14}}) {
        EXPECT_EQ(buffer[c.vertex].w, c.slot) << c.vertex;
    }
    ASSERT_EQ(data->indexLists.size(), 1u);
    const std::vector<std::uint16_t>& indices = data->indexLists[0];
    ASSERT_EQ(indices.size(), 5u * (24 + 16 + 16) * 3);
    EXPECT_EQ(indices[0], 0);
    EXPECT_EQ(indices[72], 24);        // first index of the second part
    EXPECT_EQ(indices[72 + 48], 40);   // of the third part
    EXPECT_EQ(indices[168], perCopy);  // of the second copy's first part
    // One copy uses 56 * 3 = 168 indices, and its second part begins 72 later. That part's second
    // index is on its end ring, 8 vertices on: 56 + 24 + 8 = 88.
    EXPECT_EQ(indices[168 + 72 + 1], perCopy + 24 + 8);
}

// In grid mode the section and copy counts decide the layout and the plain count of 5 has no
// effect. Two sections by one give two cells, each with its own buffer of 2 * 1 copies, and the
// ungridded buffer -1 is not created.
TEST_F(PrimitiveTest, GridModePlacesOneCopySetPerCell) {
    MeshDesc desc;
    desc.m_GridAligned = 1;
    desc.m_Copies = 5;
    desc.m_SectionsX = 2;
    desc.m_SectionsY = 1;
    desc.m_CopiesX = 2;
    desc.m_CopiesY = 1;
    auto data = Make({Part({Cylinder(0.5f, 4.0f, 12, {0, 2, 0}, {0, 1, 0})})}, {}, {}, &desc);
    EXPECT_EQ(data->GetCopyCount(), 1);
    ASSERT_EQ(data->buffers.count(-1), 0u);
    ASSERT_EQ(data->GridCells().size(), 2u);
    const zeMeshVertex& centred = data->GetPart(0)->vertices[5];
    for (std::int32_t cell = 0; cell < 2; ++cell) {
        const auto& cellData = data->GridCells()[static_cast<std::size_t>(cell)];
        const std::vector<zeMeshVertex>& buffer = data->buffers.at(cell);
        ASSERT_EQ(buffer.size(), 2u * 24);
        for (std::size_t w = 0; w < 2; ++w) {
            const Vec2 at = cellData.placements[w];
            // A cell is 80 units wide and each copy has a 40-unit slot within it, so copy 1 of
            // cell 1 must land in 120 <= x < 160. Floats of that size are about 1.5e-5 apart,
            // hence the wider tolerance for positions below.
            EXPECT_GE(at.x, static_cast<float>(cell) * 80.0f + static_cast<float>(w) * 40.0f);
            EXPECT_LT(at.x, static_cast<float>(cell) * 80.0f + static_cast<float>(w + 1) * 40.0f);
            const zeMeshVertex& placed = buffer[w * 24 + 5];
            // A grid copy keeps the part where it was built, moved by its placement.
            ExpectVec3Near(placed.position, centred.position + data->GetPart(0)->centre + Vec3{at.x, 0.0f, at.y},
                           1e-4f);
            ExpectVec3Near(placed.normal, centred.normal);
            // Grid copies carry no instance slot, unlike plain copies, whose slots start at 1.
            EXPECT_EQ(placed.w, 0.0f);
        }
    }
}

// A null record leaves the object unconstructed, with the failure reported through IsConstructed
// and the error list.
TEST_F(PrimitiveTest, MissingRecordIsReported) {
    MemoryPrimitiveMeshData data(nullptr);
    EXPECT_FALSE(data.IsConstructed());
    EXPECT_EQ(Errors(), (std::vector<std::wstring>{L"PrimitiveMeshData constructor error"}));
}

// Counts fall to 0 and GetPart returns null, but the box, vertex and index getters return those of
// part 0 or level 0. A caller therefore can't detect a bad index from those pointers and has to
// check the count or GetPart.
TEST_F(PrimitiveTest, OutOfRangePartsFallBackAsTheInterfaceSays) {
    auto data = Make({Part({Cylinder(0.5f, 4.0f, 12, {0, 2, 0}, {0, 1, 0})})});
    EXPECT_EQ(data->GetPartVertexCount(3), 0);
    EXPECT_EQ(data->GetPartBoundingBox(3), data->GetPartBoundingBox(0));
    EXPECT_EQ(data->GetPartVertices(-1), data->GetPartVertices(0));
    EXPECT_EQ(data->GetPartIndices(0, 9), data->GetPartIndices(0, 0));
    EXPECT_EQ(data->SetPartValue0(2, 7), 0);
    EXPECT_EQ(data->GetPart(1), nullptr);
    // Starts at a non-zero value to prove that the call writes it. The result is the mesh position
    // given to Make, not the part's centre at (0, 2, 0).
    Vec3 position{1, 1, 1};
    ExpectVec3Near(*data->GetPartPosition(&position, 0), {0, 0, 0});
}

}  // namespace
}  // namespace Zelta::Mesh::testing
