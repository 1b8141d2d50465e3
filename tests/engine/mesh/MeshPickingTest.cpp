/*
 * Casts rays and boxes at small squares placed by hand and checks which triangle is picked and how
 * the pick is recorded, without a device or a manager. MakeQuery settles whether a query works as
 * a ray or as a box, and StartingBest gives the value from which that mode improves. Successive
 * TestTriangles calls must share one best value and one hit, because a triangle replaces the hit
 * only by beating what earlier calls left there. ShouldStore then decides whether the finished hit
 * may replace the engine's current result, and ToPickResult builds the record to store.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/mesh/MeshPicking.h"

namespace Zelta::Mesh {
namespace {

// A square at height y in the xz plane, facing up (+y) in the engine's clockwise winding.
struct Square {
    std::vector<zeMeshVertex> vertices;
    std::vector<std::uint16_t> indices{0, 1, 2, 0, 2, 3};
    explicit Square(float y, bool facingUp = true) {
        for (const Vec3& p : {Vec3{-1, y, -1}, Vec3{-1, y, 1}, Vec3{1, y, 1}, Vec3{1, y, -1}}) {
            zeMeshVertex v;
            v.position = p;
            vertices.push_back(v);
        }
        // Swapping the last two corners of each triangle reverses its winding, so 0, 1, 2 becomes
        // 0, 2, 1 and the same square faces down.
        if (!facingUp) indices = {0, 2, 1, 0, 3, 2};
    }
    // The square stands for the element `part` of instance group `part + 10`.
    std::int32_t Test(const zeMeshPickQuery& q, float& best, zeMeshPickHit& hit, const Mat4& world = Mat4{},
                      std::int32_t part = 0) const {
        // The counts are 4 vertices and 2 triangles, the latter standing for six indices. The
        // group is the part plus 10, so a test can tell whether the two fields were mixed up.
        return zeMeshPicking::TestTriangles(q, world, vertices.data(), 4, indices.data(), 2, {nullptr, part, part + 10},
                                            best, hit);
    }
};

// A ray's best value starts at 100000 and shrinks. The farther square is tested before the nearer
// one, so the result depends on replacement and not on the first hit being kept.
TEST(MeshPicking, RayFindsTheNearestFrontFacingTriangleWithinReach) {
    const Square low(0.0f), high(2.0f), back(3.0f, false);
    Mat4 moved;
    sys::math::MatrixTranslation(&moved, 0.25f, 0.0f, 0.0f);
    const auto down = zeMeshPicking::MakeQuery({0.5f, 10, 0.25f}, {0.5f, -10, 0.25f}, nullptr);
    float best = zeMeshPicking::StartingBest(down);
    EXPECT_EQ(best, 100000.0f);
    zeMeshPickHit hit;
    // The return value counts triangles tested, not triangles hit: both are counted here although
    // they face away and leave the hit untouched.
    EXPECT_EQ(back.Test(down, best, hit), 2);
    EXPECT_EQ(hit.hit, 0) << "seen from behind";
    // Moved by 0.25, this square spans x from -0.75 to 1.25 and still lies under the ray at 0.5.
    // It is hit at distance 10, which the next square beats with 10 - 2 = 8.
    low.Test(down, best, hit, moved, 1);
    high.Test(down, best, hit, Mat4{}, 2);
    ASSERT_EQ(hit.hit, 1);
    EXPECT_EQ(hit.source.part, 2);
    EXPECT_EQ(hit.source.group, 12);
    EXPECT_NEAR(hit.distance, 8.0f, 1e-5f);
    EXPECT_NEAR(hit.point.x, 0.5f, 1e-5f);
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-5f);
    EXPECT_NEAR(hit.point.z, 0.25f, 1e-5f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);

    // A segment that ends in front of the surface finds nothing.
    const auto shortRay = zeMeshPicking::MakeQuery({0, 10, 0}, {0, 2.5f, 0}, nullptr);
    float shortBest = zeMeshPicking::StartingBest(shortRay);
    zeMeshPickHit none;
    // The segment is 7.5 long and the square lies 8 below its start, so the end point limits the
    // reach and not only the direction.
    high.Test(shortRay, shortBest, none);
    EXPECT_EQ(none.hit, 0);
}

// Whatever the element's matrix does to the square (at height 2, facing up), the hit is where the
// world triangle lies: its distance along the world segment, the segment's reach in world units,
// the world point, and the facing and normal of the world triangle.
TEST(MeshPicking, RayMeetsTheTriangleWhereTheWorldMatrixPutsIt) {
    const Square square(2.0f);
    Mat4 tenfold, moved, stretched, turned, mirrored, thin, flattened;
    sys::math::MatrixScaling(&tenfold, 10, 10, 10);
    sys::math::MatrixTranslation(&moved, 5, 0, 0);
    sys::math::MatrixScaling(&stretched, 2, 0.5f, 3);
    sys::math::MatrixRotationZ(&turned, sys::math::kPi / 2);
    sys::math::MatrixScaling(&mirrored, -1, 1, 1);
    sys::math::MatrixScaling(&thin, 1, 0.1f, 1);
    sys::math::MatrixScaling(&flattened, 1, 0, 1);
    // The left factor is applied first. The larger square is scaled and then moved, so height 2
    // becomes 20 and the shift stays 5. The other one is squeezed to height 1 and then turned a
    // quarter, which puts it at x = -1.
    const Mat4 larger = tenfold * moved, facingX = stretched * turned;
    // Multiplies x, y, z and w by 2, so dividing by w gives back the original square at distance
    // 8. Without the division it would sit at height 4 and be hit at 6.
    const Mat4 divided(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2);
    const Vec3 above{0.5f, 10, 0.25f}, below{0.5f, -10, 0.25f}, up{0, 1, 0};
    const Vec3 west{-11, 0.5f, 1}, east{9, 0.5f, 1};
    // A negative distance: no hit.
    const struct {
        const char* name;
        const Mat4& world;
        Vec3 start, end;
        float distance;
        Vec3 point, normal;
    } cases[] = {
        {"ten times larger and moved", larger, {6, 50, 3}, {6, -50, 3}, 30, {6, 20, 3}, up},
        {"stretched, turned to face -x", facingX, west, east, 10, {-1, 0.5f, 1}, {-1, 0, 0}},
        {"mirrored, so seen from behind", mirrored, above, below, -1, {}, {}},
        {"mirrored, so facing down", mirrored, below, above, 12, {0.5f, 2, 0.25f}, {0, -1, 0}},
        {"thin, the segment 0.3 short", thin, above, {0.5f, 0.5f, 0.25f}, -1, {}, {}},
        {"thin, within reach", thin, above, {0.5f, 0, 0.25f}, 9.8f, {0.5f, 0.2f, 0.25f}, up},
        {"flattened onto y = 0, no inverse", flattened, above, below, 10, {0.5f, 0, 0.25f}, up},
        {"divided by w", divided, above, below, 8, {0.5f, 2, 0.25f}, up},
    };
    for (const auto& c : cases) {
        const auto q = zeMeshPicking::MakeQuery(c.start, c.end, nullptr);
        float best = zeMeshPicking::StartingBest(q);
        zeMeshPickHit hit;
        square.Test(q, best, hit, c.world, 3);
        // The thin square lies at height 0.2, which is 9.8 below the start. The segment of 9.5
        // misses it and the one of 10 reaches it, so reach is measured in world units. Mirroring
        // flips the winding, which is why that square is hit only from below, at 10 + 2 = 12.
        ASSERT_EQ(hit.hit, c.distance < 0 ? 0 : 1) << c.name;
        if (c.distance < 0) continue;
        EXPECT_EQ(hit.source.part, 3) << c.name;
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.name;
        // The shared best value has to be this same world distance, or elements with different
        // matrices could not be compared with one another.
        EXPECT_EQ(best, hit.distance) << c.name;
        for (const auto& [got, want] : {std::pair{hit.point, c.point}, {hit.normal, c.normal}}) {
            EXPECT_NEAR(got.x, want.x, 1e-4f) << c.name;
            EXPECT_NEAR(got.y, want.y, 1e-4f) << c.name;
            EXPECT_NEAR(got.z, want.z, 1e-4f) << c.name;
        }
    }
}

// Given a box, the query looks for the highest triangle instead of the nearest. The best value is
// therefore a height that starts at -100000 and grows.
TEST(MeshPicking, BoxFindsTheHighestOverlappingTriangle) {
    const Square two(2.0f), threeAndAHalf(3.5f), back(5.0f, false), away(1.0f);
    Mat4 far;
    sys::math::MatrixTranslation(&far, 50.0f, 0.0f, 0.0f);
    const BoundingBox box{{-0.5f, 0.0f, -0.5f}, {0.5f, 4.0f, 0.5f}};
    const auto q = zeMeshPicking::MakeQuery({0, 100, 0}, {0, -100, 0}, &box);
    float best = zeMeshPicking::StartingBest(q);
    EXPECT_EQ(best, -100000.0f);
    zeMeshPickHit hit;
    // The square's corners at 1 and -1 lie outside the box, which reaches only 0.5, so the overlap
    // has to be found from the triangle's surface and not from its corners.
    two.Test(q, best, hit, Mat4{}, 1);
    threeAndAHalf.Test(q, best, hit, Mat4{}, 2);
    back.Test(q, best, hit, Mat4{}, 3);  // outside the box and facing away
    away.Test(q, best, hit, far, 4);     // beyond the box
    ASSERT_EQ(hit.hit, 1);
    // In this mode the distance field holds the height of the hit, 3.5, and not the 96.5 from the
    // start of the segment.
    EXPECT_EQ(hit.distance, 3.5f);
    EXPECT_EQ(hit.point.y, 3.5f);
    EXPECT_EQ(hit.source.part, 2);

    // A triangle touching the box's top face counts.
    const Square touching(4.0f);
    // Uses the best value and hit left by the calls above, so 4.0 has to beat 3.5 to be taken.
    touching.Test(q, best, hit);
    EXPECT_EQ(hit.distance, 4.0f);
}

// Stand-ins for what a stored hit names; only their addresses are compared.
struct NamedThings {
    // Three separate members give three different addresses, so a record that puts one of them in
    // the wrong field is noticed.
    int mesh = 0, instance = 0, element = 0;
    zeIEntity* Mesh() { return reinterpret_cast<zeIEntity*>(&mesh); }
    zeIInstance* Instance() { return reinterpret_cast<zeIInstance*>(&instance); }
    zeIElement* Element() { return reinterpret_cast<zeIElement*>(&element); }
};

TEST(MeshPicking, OfferReplacesTheEngineResultByTheRules) {
    NamedThings held;
    zeMeshPickHit miss, near, far;
    near.hit = far.hit = 1;
    near.distance = 2.0f;
    far.distance = 5.0f;
    zePickResult empty, meshHit, terrainHit;
    meshHit.hit = terrainHit.hit = 1;
    meshHit.distance = terrainHit.distance = 2.0f;
    meshHit.object = held.Mesh();
    // A stored result with an object but a failed hit flag counts as no hit at all.
    zePickResult failed = meshHit;
    // Only a flag of 1 counts as a hit. With 2 the object and distance that are still in the
    // record carry no weight, and even a miss may replace it.
    failed.hit = 2;
    const struct {
        const char* name;
        const zePickResult* current;
        const zeMeshPickHit* local;
        bool store;
    } cases[] = {
        {"empty engine result takes even a miss", &empty, &miss, true},
        {"a failed test's record takes a miss", &failed, &miss, true},
        {"a miss never replaces a mesh hit", &meshHit, &miss, false},
        {"a miss never replaces a hit without object", &terrainHit, &miss, false},
        {"nearer hit replaces a mesh hit", &meshHit, &near, true},
        {"equal distance: the later instance wins", &meshHit, &near, true},
        {"farther hit loses to a hit that names an entity", &meshHit, &far, false},
        {"farther hit replaces a hit without object", &terrainHit, &far, true},
    };
    // Distances decide only when the stored hit names an object: 2 against 2 is stored and 5
    // against 2 is not. Without an object the farther 5 is stored as well.
    for (const auto& c : cases) EXPECT_EQ(zeMeshPicking::ShouldStore(*c.current, *c.local), c.store) << c.name;
}

// The pick's element, part and group come from the hit's source, while the mesh, the instance and
// the type are supplied by the caller.
TEST(MeshPicking, TheStoredRecordNamesWhatWasHit) {
    NamedThings hitThings;
    zeMeshPickHit near;
    near.hit = 1;
    near.point = {1, 2, 3};
    near.normal = {0, 1, 0};
    near.distance = 2.0f;
    near.source = {hitThings.Element(), 4, 5};
    const zePickResult stored = zeMeshPicking::ToPickResult(near, hitThings.Mesh(), hitThings.Instance(), 3);
    EXPECT_EQ(stored.hit, 1);
    EXPECT_EQ(stored.type, 3);
    EXPECT_EQ(stored.object, hitThings.Mesh());
    EXPECT_EQ(stored.instance, hitThings.Instance());
    EXPECT_EQ(stored.element, hitThings.Element());
    EXPECT_EQ(stored.part, 4);
    EXPECT_EQ(stored.group, 5);
    EXPECT_EQ(stored.distance, 2.0f);
    EXPECT_EQ(stored.position.z, 3.0f);

    // A miss keeps the mode and names nothing, so a later farther hit still replaces it.
    const zePickResult missed = zeMeshPicking::ToPickResult(zeMeshPickHit{}, hitThings.Mesh(), hitThings.Instance(), 1);
    EXPECT_EQ(missed.hit, 0);
    EXPECT_EQ(missed.type, 1);
    EXPECT_EQ(missed.object, nullptr);
    EXPECT_EQ(missed.instance, nullptr);
    EXPECT_EQ(missed.element, nullptr);
}

TEST(MeshPicking, IndicesOutsideTheVerticesAreSkipped) {
    Square bad(0.0f);
    // The first triangle becomes 0, 40, 2 and points past the four vertices, so it has to be
    // passed over before any vertex is read. The second, 0, 2, 3, lies under the ray and is the
    // one triangle counted.
    bad.indices[1] = 40;
    const auto q = zeMeshPicking::MakeQuery({0.5f, 1, -0.5f}, {0.5f, -1, -0.5f}, nullptr);
    float best = zeMeshPicking::StartingBest(q);
    zeMeshPickHit hit;
    EXPECT_EQ(bad.Test(q, best, hit), 1);
}

}  // namespace
}  // namespace Zelta::Mesh
