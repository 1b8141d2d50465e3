/*
 * Checks the convex-body geometry with small cases whose results can be worked out by hand. A body
 * here is a list of polygons: it starts from the eight corners of a box, is clipped by one plane
 * or by the six planes of a box, and each clip gathers the edges it cut and joins them into a
 * closing face. The remaining tests cover the pieces around that path: tolerant comparison, bounds
 * under a matrix, welding, ray exit from a box and extrusion against the light. The cases share no
 * state, and expected vertex lists are compared in order, so a change of starting vertex or
 * winding fails them too.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/light/ConvexGeometry.h"

namespace Zelta::Light {
namespace {

// Compares axis by axis, so a failure shows which coordinate is off. The default tolerance suits
// coordinates near one; the slanted extrusion, with values in the thousands, passes a wider one.
void ExpectNear(const Vector3d& expected, const Vector3d& actual, double tolerance = 1e-12) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

ConvexBody UnitCube() { return BodyFromCorners(BoxCorners(AABox(Vector3d(0, 0, 0), Vector3d(1, 1, 1)))); }

// Adds one for each face without vertices. A clip that cuts nothing appends such a face, so code
// that walks a body has to cope with it.
size_t EmptyFaces(const ConvexBody& body) {
    size_t count = 0;
    for (const Polygon& p : body) count += p.empty();
    return count;
}

TEST(ConvexGeometryTest, NearlyEqualUsesTheLargerOfAbsoluteAndRelativeSlack) {
    struct Case {
        Vector3d a, b;
        bool equal;
    };
    // With t = 0.001 the slack at 1000 is 1, so 1000.9 matches and 1001.1 does not. At z = 3 it is
    // 0.003, which a difference of 0.01 exceeds.
    const Case cases[] = {
        {{1, 2, 3}, {1, 2, 3}, true},          {{0, 0, 0}, {0.001, -0.001, 0}, true},  // bounds are inclusive
        {{0, 0, 0}, {0.0011, 0, 0}, false},    {{1000, 0, 0}, {1000.9, 0, 0}, true},   // relative: 0.001 * 1000
        {{1000, 0, 0}, {1001.1, 0, 0}, false}, {{-1000, 5, 0}, {-999.2, 5, 0}, true},  // |t a| for a negative a
        {{1, 2, 3}, {1, 2, 3.01}, false},                                              // every axis must match
    };
    for (const Case& c : cases) EXPECT_EQ(NearlyEqual(0.001, c.a, c.b), c.equal) << c.b.x << " " << c.b.z;
}

TEST(ConvexGeometryTest, BoxCornersPlanesAndFaces) {
    const AABox box(Vector3d(4, 5, 6), Vector3d(-1, -2, -3));  // built from either corner order
    const auto corners = BoxCorners(box);
    // Corners 0 to 3 go round the min z side starting at the min corner, and 4 to 7 repeat that
    // round at max z. The face table below indexes this order.
    const Vector3d expected[8] = {{-1, -2, -3}, {4, -2, -3}, {4, 5, -3}, {-1, 5, -3},
                                  {-1, -2, 6},  {4, -2, 6},  {4, 5, 6},  {-1, 5, 6}};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(corners[i], expected[i]) << i;

    const auto planes = BoxPlanes(box);
    const Vector3d normals[6] = {{0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 0, 1}};
    // Distances are signed along the outward normal: the min y side at -2 has normal -y, so its
    // distance is (-2) * (-1) = 2.
    const double distances[6] = {2, 5, 1, 4, 3, 6};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(planes[i].normal, normals[i]) << i;
        EXPECT_EQ(planes[i].distance, distances[i]) << i;
    }

    const ConvexBody body = BodyFromCorners(corners);
    // Each row winds so that the cross product of its first two edges points into the box: row 0
    // runs +x then +y on the min z side, which gives +z.
    const int faces[6][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {0, 3, 7, 4}, {1, 5, 6, 2}, {4, 5, 1, 0}, {6, 7, 3, 2}};
    ASSERT_EQ(body.size(), 6u);
    for (int f = 0; f < 6; ++f)
        for (int k = 0; k < 4; ++k) EXPECT_EQ(body[f][k], corners[faces[f][k]]) << f << "," << k;
}

TEST(ConvexGeometryTest, BoxPlanesBoundABoxAwayFromTheOrigin) {
    // Unsigned distances would put the min planes at -1 and -2, outside the box.
    const AABox box(Vector3d(1, 2, 3), Vector3d(2, 4, 6));
    for (const Planed& plane : BoxPlanes(box)) {
        EXPECT_FALSE(plane.IsOutside(Vector3d(1.5, 3, 4.5)));
        // The normals have unit length and the box is at most 3 wide, so a step of 10 from its
        // centre passes whichever plane is being tried.
        EXPECT_TRUE(plane.IsOutside(Vector3d(1.5, 3, 4.5) + plane.normal * 10));
    }
    // The cube from 0 to 10 contains the whole box, so what the six cuts leave must have exactly
    // the box's bounds.
    ConvexBody body = BodyFromCorners(BoxCorners(AABox(Vector3d(0, 0, 0), Vector3d(10, 10, 10))));
    ClipBodyByBox(body, box);
    const AABox bounds = PointsBounds(CollectVertices(body), Matrix4{});
    ExpectNear(box.min, bounds.min);
    ExpectNear(box.max, bounds.max);
}

TEST(ConvexGeometryTest, PlaneNormalisesItsNormal) {
    // The length of (0, 3, 4) is 5, and the distance is divided by it as well: 10 / 5 = 2. Scaling
    // the normal alone would move the plane.
    const Planed plane(Vector3d(0, 3, 4), 10);
    ExpectNear({0, 0.6, 0.8}, plane.normal);
    EXPECT_DOUBLE_EQ(plane.distance, 2);
    const Planed degenerate(Vector3d(0, 0, 0), 1);  // left alone rather than NaN
    EXPECT_EQ(degenerate.normal, Vector3d(0, 0, 0));
    EXPECT_EQ(degenerate.distance, 1);
}

TEST(ConvexGeometryTest, PointsBoundsTransformsAndDividesByW) {
    Matrix4 m = TranslationMatrix(Vector3d(10, 0, 0));
    m(3, 3) = 2;  // every point is halved
    const std::vector<Vector3d> points = {{0, 0, 0}, {-4, 6, 2}, {2, -2, 8}, {6, 4, -4}};
    const AABox box = PointsBounds(points, m);
    // The x values 0, -4, 2, 6 become 10, 6, 12, 16 after the translation and 5, 3, 6, 8 after the
    // division by w = 2, hence 3 to 8.
    ExpectNear({3, -1, -2}, box.min);
    ExpectNear({8, 3, 4}, box.max);
    // An empty point list gives a box with two default corners rather than an inverted or
    // unbounded one.
    const AABox none = PointsBounds({}, m);
    EXPECT_EQ(none.min, Vector3d());
    EXPECT_EQ(none.max, Vector3d());
}

TEST(ConvexGeometryTest, ClipPolygonKeepsTheBackSideAndReportsTheCut) {
    const Polygon square = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
    const Planed plane(Vector3d(1, 0, 0), 1);
    Polygon result;
    std::vector<Vector3d> cut;
    ClipPolygonByPlane(plane, square, result, cut);
    // The edge from (2, 0) to (2, 2) lies wholly in front and adds nothing. The two edges that
    // cross x = 1 each add their crossing, and the kept corners follow in their old order.
    const Polygon expected = {{1, 0, 0}, {1, 2, 0}, {0, 2, 0}, {0, 0, 0}};
    EXPECT_EQ(result, expected);
    EXPECT_EQ(cut, (std::vector<Vector3d>{{1, 0, 0}, {1, 2, 0}}));

    // Fewer than three vertices are dropped whole.
    result.clear();
    cut.clear();
    ClipPolygonByPlane(plane, Polygon{{0, 0, 0}, {0, 1, 0}}, result, cut);
    EXPECT_TRUE(result.empty());
    EXPECT_TRUE(cut.empty());
}

TEST(ConvexGeometryTest, OutsideMeansMoreThanTheEpsilonInFront) {
    const Planed plane(Vector3d(1, 0, 0), 0);
    EXPECT_FALSE(plane.IsOutside(Vector3d(0.0001, 0, 0)));
    EXPECT_TRUE(plane.IsOutside(Vector3d(0.00010001, 0, 0)));

    // A triangle touching the plane within the epsilon is kept whole.
    const Polygon triangle = {{-1, 0, 0}, {0.0001, 0, 0}, {-1, 1, 0}};
    Polygon result;
    std::vector<Vector3d> cut;
    ClipPolygonByPlane(plane, triangle, result, cut);
    EXPECT_EQ(result.size(), 3u);
    EXPECT_TRUE(cut.empty());
}

TEST(ConvexGeometryTest, ClipBodyClosesTheCutWithAFaceAlongThePlane) {
    struct Case {
        const char* name;
        Planed plane;
        size_t faces;
        size_t closingVertices;
    };
    // Component of the unit diagonal. Multiplying the distance by it too makes the planes x + y +
    // z = 2.5 and x + y + z = 0.5.
    const double third = 1 / std::sqrt(3.0);
    // Halving loses the face at x = 1 and gains the closing one: 6 - 1 + 1 = 6. At a sum of 2.5
    // just the corner (1, 1, 1) goes, so 6 + 1 = 7. At 0.5 just the origin corner stays, with its
    // three faces plus the closing one.
    const Case cases[] = {
        {"halved", Planed(Vector3d(1, 0, 0), 0.5), 6, 4},
        {"corner cut off", Planed(Vector3d(third, third, third), 2.5 * third), 7, 3},
        {"corner kept", Planed(Vector3d(third, third, third), 0.5 * third), 4, 3},
    };
    for (const Case& c : cases) {
        ConvexBody body = UnitCube();
        ClipBodyByPlane(body, c.plane);
        ASSERT_EQ(body.size(), c.faces) << c.name;
        // The closing face is appended last, which is what lets the test pick it out with back().
        const Polygon& closing = body.back();
        ASSERT_EQ(closing.size(), c.closingVertices) << c.name;
        for (const Vector3d& v : closing) EXPECT_NEAR(c.plane.SignedDistance(v), 0, 1e-12) << c.name;
        // The cross product of two successive edges gives the turning sense. It must match the
        // plane's normal, which points away from the kept part.
        const Vector3d normal = Math::Normalize(Math::Cross(closing[1] - closing[0], closing[2] - closing[1]));
        ExpectNear(c.plane.normal, normal);
        for (const Vector3d& v : CollectVertices(body)) EXPECT_FALSE(c.plane.IsOutside(v)) << c.name;
        EXPECT_EQ(EmptyFaces(body), 0u) << c.name;
    }
}

TEST(ConvexGeometryTest, ClipBodyWhollyInsideOrOutside) {
    ConvexBody inside = UnitCube();
    ClipBodyByPlane(inside, Planed(Vector3d(1, 0, 0), 2));
    ASSERT_EQ(inside.size(), 7u);  // every face kept, plus one empty closing face
    EXPECT_EQ(EmptyFaces(inside), 1u);
    EXPECT_TRUE(inside.back().empty());
    // The six faces hold 24 vertices, three for each cube corner, and welding brings them down to
    // 8.
    EXPECT_EQ(WeldVertices(inside).size(), 8u);

    ConvexBody outside = UnitCube();
    // The cube lies wholly in front of x = -1, so the body ends with no faces at all, not even an
    // empty closing one.
    ClipBodyByPlane(outside, Planed(Vector3d(1, 0, 0), -1));
    EXPECT_TRUE(outside.empty());

    ConvexBody none;
    ClipBodyByPlane(none, Planed(Vector3d(1, 0, 0), 0));
    EXPECT_TRUE(none.empty());
}

TEST(ConvexGeometryTest, ClipBodyByBoxLeavesTheIntersection) {
    ConvexBody body = UnitCube();
    // Just the planes at x = 0.5 and y = 0.25 cut the cube; the others miss it, so z still runs
    // from 0 to 1.
    ClipBodyByBox(body, AABox(Vector3d(-1, -1, -1), Vector3d(0.5, 0.25, 2)));
    const std::vector<Vector3d> unique = WeldVertices(body);
    EXPECT_EQ(unique.size(), 8u);
    const AABox bounds = PointsBounds(unique, Matrix4{});
    ExpectNear({0, 0, 0}, bounds.min);
    ExpectNear({0.5, 0.25, 1}, bounds.max);
}

TEST(ConvexGeometryTest, ClosingPolygonChainsEdgesAndFacesAlongThePlane) {
    const std::vector<std::vector<Vector3d>> edges = {
        {{1, 0, 0}, {1, 1, 0}}, {}, {{0, 0, 0}, {1, 0, 0}}, {{1, 1, 0}, {0, 0, 0}}, {}};
    // Works on a copy because the call uses up the edge list, and the same edges are needed again
    // for the opposite plane.
    auto work = edges;
    Polygon face;
    BuildClosingPolygon(work, Planed(Vector3d(0, 0, 1), 0), face);
    // The chain starts at the last non-empty edge, (1, 1) to (0, 0), and goes on through (1, 0).
    // Empty entries are passed over.
    EXPECT_EQ(face, (Polygon{{1, 1, 0}, {0, 0, 0}, {1, 0, 0}}));
    EXPECT_TRUE(work.empty());

    work = edges;
    BuildClosingPolygon(work, Planed(Vector3d(0, 0, -1), 0), face);
    // Turning the plane round reverses the vertex order, so the face again winds along the normal.
    EXPECT_EQ(face, (Polygon{{1, 0, 0}, {0, 0, 0}, {1, 1, 0}}));
}

TEST(ConvexGeometryTest, DegenerateCutsLeaveTheClosingFaceEmpty) {
    const Planed plane(Vector3d(0, 0, 1), 0);
    struct Case {
        const char* name;
        std::vector<std::vector<Vector3d>> edges;
    };
    const Case cases[] = {
        {"two edges", {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {0, 0, 0}}}},
        {"edges that do not chain", {{{0, 0, 0}, {1, 0, 0}}, {{5, 5, 0}, {6, 5, 0}}, {{9, 9, 0}, {9, 8, 0}}}},
        {"collinear points", {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {2, 0, 0}}, {{2, 0, 0}, {0, 0, 0}}}},
    };
    for (const Case& c : cases) {
        auto work = c.edges;
        // Starts with a stray vertex to show that a failed build clears the output instead of
        // leaving old points in it.
        Polygon face = {{7, 7, 7}};
        BuildClosingPolygon(work, plane, face);
        EXPECT_TRUE(face.empty()) << c.name;
    }

    // A flat body (one square) cut across gives one edge: the square is cut, no face is added
    // with points.
    ConvexBody flat = {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}};
    ClipBodyByPlane(flat, Planed(Vector3d(1, 0, 0), 0.5));
    // The cut yields the single edge from (0.5, 0) to (0.5, 1), too few for a polygon, so the
    // closing face is appended empty.
    ASSERT_EQ(flat.size(), 2u);
    EXPECT_EQ(flat[0].size(), 4u);
    EXPECT_TRUE(flat[1].empty());
}

TEST(ConvexGeometryTest, ClosingPolygonWithCollinearStartUsesTheWholeFace) {
    // The first three chained points are collinear; the face still turns along the plane.
    std::vector<std::vector<Vector3d>> edges = {{{1, 1, 0}, {0, 1, 0}},
                                                {{2, 0, 0}, {1, 1, 0}},
                                                {{1, 0, 0}, {2, 0, 0}},
                                                {{0, 0, 0}, {1, 0, 0}},
                                                {{0, 1, 0}, {0, 0, 0}}};
    Polygon face;
    BuildClosingPolygon(edges, Planed(Vector3d(0, 0, -1), 0), face);
    ASSERT_EQ(face.size(), 5u);
    double area = 0;  // signed area seen from -z
    for (size_t i = 0; i < face.size(); ++i) {
        const Vector3d& a = face[i];
        const Vector3d& b = face[(i + 1) % face.size()];
        // Sums twice the signed area, which is enough as just the sign is tested. The edges as
        // given run counter-clockwise and would give +3; the plane facing -z needs the reverse,
        // -3.
        area += a.x * b.y - b.x * a.y;
    }
    EXPECT_LT(area, 0);
}

TEST(ConvexGeometryTest, WeldKeepsFirstAppearances) {
    const ConvexBody body = {
        {{1, 1, 1}, {1.0005, 1, 1}, {1000, 0, 0}},
        {},
        {{1000.9, 0, 0}, {1001.5, 0, 0}, {1, 1.002, 1}},
    };
    const std::vector<Vector3d> unique = WeldVertices(body);
    // Points are compared with those already kept, not with dropped ones: 1000.9 merges into 1000,
    // while 1001.5 stays because it is 1.5 from 1000, although it is close to the dropped 1000.9.
    EXPECT_EQ(unique, (std::vector<Vector3d>{{1, 1, 1}, {1000, 0, 0}, {1001.5, 0, 0}, {1, 1.002, 1}}));
    EXPECT_EQ(CollectVertices(body).size(), 6u);
}

TEST(ConvexGeometryTest, RayBoxExit) {
    const AABox box(Vector3d(-1, -1, -1), Vector3d(1, 1, 1));
    struct Case {
        const char* name;
        Vector3d origin, direction;
        bool hit;
        Vector3d exit;
    };
    // For the slanted ray y reaches 1 at t = 0.5, before x does at t = 1, so it exits at (0.5, 1,
    // 0). The ray passing above is already at y = 3.4 when it reaches x = -1. An exit at t = 0
    // still counts as a hit.
    const Case cases[] = {
        {"from inside", {0, 0, 0}, {1, 0, 0}, true, {1, 0, 0}},
        {"from inside, slanted", {0, 0, 0}, {1, 2, 0}, true, {0.5, 1, 0}},
        {"through from outside", {-5, 0.5, 0}, {1, 0, 0}, true, {1, 0.5, 0}},
        {"away from the box", {5, 0, 0}, {1, 0, 0}, false, {}},
        {"parallel outside a slab", {0, 5, 0}, {1, 0, 0}, false, {}},
        {"passing above", {-5, 3, 0}, {1, 0.1, 0}, false, {}},
        {"on the face, leaving", {1, 0, 0}, {1, 0, 0}, true, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        Vector3d exit(9, 9, 9);
        EXPECT_EQ(RayBoxExit(box, c.origin, c.direction, exit), c.hit) << c.name;
        if (c.hit) ExpectNear(c.exit, exit);
    }
}

TEST(ConvexGeometryTest, ExtrusionStopsAtTheSceneBox) {
    const AABox scene(Vector3d(-5120, 0, -5120), Vector3d(5120, 255, 5120));
    std::vector<Vector3d> points = {{0, 0, 0}, {100, 10, -20}, {6000, 0, 0}};
    // The direction is the one the light travels in, so points move against it, up to y = 255. The
    // originals stay in front and the new points are appended.
    ExtrudeTowardLight(points, Vector3d(0, -1, 0), scene);  // light from straight above
    ASSERT_EQ(points.size(), 5u);                           // the point outside the box adds nothing
    ExpectNear({0, 255, 0}, points[3]);
    ExpectNear({100, 255, -20}, points[4]);

    std::vector<Vector3d> slanted = {{0, 0, 0}, {5100, 0, 0}};
    ExtrudeTowardLight(slanted, Math::Normalize(Vector3d(-0.6, -0.8, 0)), scene);
    ASSERT_EQ(slanted.size(), 4u);
    // Going up along (0.6, 0.8), the origin reaches y = 255 at t = 318.75, where x = 0.6 * 318.75
    // = 191.25.
    ExpectNear({191.25, 255, 0}, slanted[2], 1e-9);
    // From x = 5100 the side is 20 away and is reached at t = 20 / 0.6, where y = 0.8 * 20 / 0.6 =
    // 20 / 0.75, well below the top.
    ExpectNear({5120, 20 / 0.75, 0}, slanted[3], 1e-9);  // leaves through the side
}

}  // namespace
}  // namespace Zelta::Light
