/*
 * Checks the math helpers against values worked out by hand, by round trips and by a slower
 * reference calculation. Most helpers write into reference arguments, and some of them update
 * their input in place, so the order of calls on a shared variable matters. Tolerances are used
 * where trigonometry rounds, and plain equality where the result is expected to be exact.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/MathHelpers.h"

using namespace Zelta;

namespace {
void ExpectVec(const Vec3& a, const Vec3& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(MathHelpers, AnglesAndDirectionsAreEachOthersInverse) {
    Vec3 d, up, angles;
    AnglesToDirection(Vec3(0, 0, 0), d, up);
    EXPECT_EQ(d, Vec3(0, 0, 1));
    EXPECT_EQ(up, Vec3(0, 1, 0));
    DirectionToAngles(d, up, angles);
    ExpectVec(angles, Vec3(0, 0, 0));

    // Yaw and roll stay within half a turn and pitch within a quarter turn either way. Outside
    // those ranges different triples describe the same orientation, and the way back could not
    // return the one that went in.
    const Vec3 triples[] = {{0.5f, 0.2f, 0.1f}, {-2.0f, -0.6f, 1.2f}, {3.0f, 1.0f, -2.5f}, {1.5707964f, 0, 0}};
    for (const Vec3& a : triples) {
        AnglesToDirection(a, d, up);
        DirectionToAngles(d, up, angles);
        SCOPED_TRACE(testing::Message() << a.x << " " << a.y << " " << a.z);
        ExpectVec(angles, a, 2e-5f);
    }
    // Yaw turns +z toward +x; a positive pitch points down (the roll is negated by the rule).
    AnglesToDirection(Vec3(1.5707964f, 0, 0), d, up);
    ExpectVec(d, Vec3(1, 0, 0));
    AnglesToDirection(Vec3(0, 0.5f, 0), d, up);
    EXPECT_LT(d.y, 0);
    // Neither normalised nor perpendicular to the up vector: only the sign of the pitch is checked
    // here.
    DirectionToAngles(Vec3(0, 1, 1), Vec3(0, 1, 0), angles);
    EXPECT_LT(angles.y, 0);  // pointing up gives a negative pitch
}

TEST(MathHelpers, DegreesForDisplay) {
    struct Case {
        const char* what;
        Vec3 direction, up;
        Vec3 expected;
        float eps;
    };
    // The expected values include the 0.05 shift away from zero, so 45 degrees comes out as 45.05
    // and -45 as -45.05. Heading is counted from -z, which puts +z at 180.
    const Case cases[] = {
        {"-z is heading 0, moved to 0.05", {0, 0, -1}, {0, 1, 0}, {0.05f, 0.05f, 0.05f}, 1e-3f},
        {"+z is heading 180", {0, 0, 1}, {0, 1, 0}, {180.05f, 0.05f, 0.05f}, 1e-3f},
        {"pointing up 45 degrees", {0, 1, -1}, {0, 1, 1}, {0.05f, 45.05f, 0.05f}, 1e-3f},
        {"pointing down", {0, -1, -1}, {0, 1, -1}, {0.05f, -45.05f, 0.05f}, 1e-3f},
    };
    for (const Case& c : cases) {
        Vec3 angles;
        DirectionToAnglesDegrees(c.direction, c.up, angles);
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(angles.x, c.expected.x, c.eps);
        EXPECT_NEAR(angles.y, c.expected.y, c.eps);
        // A level roll comes out as a rounding residue of either sign, then moved 0.05 away.
        EXPECT_NEAR(std::fabs(angles.z), c.expected.z, c.eps);
    }
    // A heading just below 360 wraps after the shift: 359.97 + 0.05 - 360 = 0.02.
    const float a = (359.97f - 180.0f) * 0.017453292f;  // heading h is atan2 + 180 degrees
    Vec3 angles;
    // The angle a is 179.97 degrees, so the direction lies just beside -z, on the side where the
    // heading is near 360 instead of 0.
    DirectionToAnglesDegrees(Vec3(std::sin(a), 0, std::cos(a)), Vec3(0, 1, 0), angles);
    EXPECT_NEAR(angles.x, 0.02f, 1e-3f);
}

TEST(MathHelpers, ApproachValueLandsOnTheTargetWithoutOvershoot) {
    // Already there: the speed first becomes -acceleration, then snaps to 0.
    float current = 5, speed = 0;
    ApproachValue(current, speed, 5, 0.5f, 2);
    EXPECT_EQ(current, 5);
    EXPECT_EQ(speed, 0);

    // From far away: accelerate up to the maximum, then brake onto the target.
    current = 0;
    speed = 0;
    float previousSpeed = 0;
    float maxSeen = 0;
    int steps = 0;
    // Both conditions are needed, since the value could pass through 100 while still moving. The
    // limit of 1000 ends the loop if it never settles.
    for (; steps < 1000 && !(current == 100 && speed == 0); ++steps) {
        ApproachValue(current, speed, 100, 0.5f, 4);
        ASSERT_LE(current, 100.0f) << "overshoot at step " << steps;
        // The difference is signed, so this bounds only the gain in speed per step; braking may be
        // sharper.
        ASSERT_LE(speed - previousSpeed, 0.5f + 1e-6f);
        maxSeen = std::max(maxSeen, speed);
        previousSpeed = speed;
    }
    EXPECT_EQ(current, 100);
    EXPECT_EQ(maxSeen, 4);
    // Reaching speed 4 by 0.5 a step takes at least 8 steps, and covering 100 at 4 a step takes
    // 25. The limit of 40 leaves room for both ramps but not for a slow creep at the end.
    EXPECT_LT(steps, 40);

    // Downward, the mirror image.
    current = 10;
    speed = 0;
    // There are more calls than the distance of 20 needs, so the later ones also check that a
    // value at rest on its target stays there.
    for (int i = 0; i < 100; ++i) ApproachValue(current, speed, -10, 1, 3);
    EXPECT_EQ(current, -10);
    EXPECT_EQ(speed, 0);
}

TEST(MathHelpers, FloatToHalfTruncatesWithoutSubnormals) {
    struct Case {
        float value;
        std::uint16_t bits;
    };
    // 65504 is the largest finite half. 1000000 is about 1.907 * 2^19: its exponent is capped at
    // 31 (0x7C00) while the mantissa bits 0x3A1 are kept, giving 0x7FA1 and not the infinity
    // pattern 0x7C00. 0.00001 lies below the smallest normal half, 2^-14, and becomes 0. Negative
    // zero loses its sign.
    const Case cases[] = {{1.0f, 0x3C00},          {0.5f, 0x3800},          {-2.0f, 0xC000}, {65504.0f, 0x7BFF},
                          {0.00001f, 0},           {1000000.0f, 0x7FA1},    {0.0f, 0},       {-0.0f, 0},
                          {1.0009765625f, 0x3C01}, {1.00048828125f, 0x3C00}};  // the last one truncates
    for (const Case& c : cases) EXPECT_EQ(FloatToHalf(c.value), c.bits) << c.value;
}

TEST(MathHelpers, BoxTransformsAndContainment) {
    BoundingBox box{Vec3(-1, -2, -3), Vec3(1, 2, 3)}, out;
    TransformBoundingBox(out, box, Mat4());
    EXPECT_EQ(out.min, box.min);
    EXPECT_EQ(out.max, box.max);
    Mat4 r;
    // A quarter turn about y exchanges the x and z extents, so the half sizes 1, 2, 3 become 3, 2,
    // 1.
    MatrixRotationAxis(r, Vec3(0, 1, 0), 1.5707964f);
    TransformBoundingBox(out, box, r);
    ExpectVec(out.min, Vec3(-3, -2, -1));
    ExpectVec(out.max, Vec3(3, 2, 1));
    Mat4 t;
    MatrixTranslation(t, Vec3(10, 0, 0));
    TransformBoundingBox(out, box, t);
    ExpectVec(out.min, Vec3(9, -2, -3));

    struct Case {
        const char* what;
        BoundingBox inner, outer;
        float tol;
        int expected;
    };
    // The y ranges play no part in the result. The tolerance is inclusive: an edge at 2.5 passes
    // against 2 + 0.5, and 2.6 does not.
    const Case cases[] = {
        {"nested in x and z, disjoint in y", {{0, 50, 0}, {1, 60, 1}}, {{-1, 0, -1}, {2, 1, 2}}, 0, 1},
        {"pokes out in x", {{-2, 0, 0}, {1, 1, 1}}, {{-1, 0, -1}, {2, 1, 2}}, 0, 0},
        {"pokes out in z, within tolerance", {{0, 0, 0}, {1, 1, 2.5f}}, {{-1, 0, -1}, {2, 1, 2}}, 0.5f, 1},
        {"pokes out in z, beyond tolerance", {{0, 0, 0}, {1, 1, 2.6f}}, {{-1, 0, -1}, {2, 1, 2}}, 0.5f, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(BoundingBoxContainsXZ(c.inner, c.outer, c.tol), c.expected) << c.what;
}

// Boxes under matrices without projection take a shortcut; it has to give the very extremes of
// the eight turned corners, and a projecting matrix still divides by w.
TEST(MathHelpers, TurnedBoxesAreTheExtremesOfTheirCorners) {
    const BoundingBox box{Vec3(-1.3f, 0.2f, -7.1f), Vec3(2.9f, 4.4f, 0.6f)};
    // The reference calculation: the three low bits of k choose minimum or maximum on x, y and z,
    // which gives the eight corners. The result starts inside out at 1e30, so the first corner
    // replaces both ends.
    const auto corners = [](const BoundingBox& b, const Mat4& m) {
        BoundingBox r{{1e30f, 1e30f, 1e30f}, {-1e30f, -1e30f, -1e30f}};
        for (int k = 0; k < 8; ++k) {
            Vec3 p((k & 1) ? b.max.x : b.min.x, (k & 2) ? b.max.y : b.min.y, (k & 4) ? b.max.z : b.min.z);
            Vec3TransformCoord(p, m);
            r.min = {std::min(r.min.x, p.x), std::min(r.min.y, p.y), std::min(r.min.z, p.z)};
            r.max = {std::max(r.max.x, p.x), std::max(r.max.y, p.y), std::max(r.max.z, p.z)};
        }
        return r;
    };
    Mat4 turn, scale, move, mirror;
    MatrixRotationAxis(turn, Vec3(0.3f, 1, -0.2f), 0.7f);
    MatrixScaling(scale, Vec3(1.5f, 0.25f, 3));
    MatrixTranslation(move, Vec3(-40.5f, 12.25f, 1000.1f));
    // Negative factors on x and z swap which end of the box is the minimum, so a shortcut has to
    // sort the two products on each axis.
    MatrixScaling(mirror, Vec3(-1, 2, -0.5f));
    Mat4 projecting = turn;
    // With row vectors this makes w = 1 + 0.5 * z. Over the box it runs from -2.55 at z = -7.1 to
    // 1.3 at z = 0.6, so the corners are divided by different values and the shortcut cannot
    // apply.
    projecting[2][3] = 0.5f;
    struct Case {
        const char* what;
        Mat4 m;
    };
    const Case cases[] = {
        {"turn", turn},
        {"scale, turn, move", scale * turn * move},
        {"mirror, turn, move", mirror * turn * move},
        {"projecting", projecting},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoundingBox out;
        TransformBoundingBox(out, box, c.m);
        const BoundingBox expected = corners(box, c.m);
        EXPECT_EQ(out.min, expected.min);
        EXPECT_EQ(out.max, expected.max);
    }
}

TEST(MathHelpers, TriangleAndPlaneAgainstBox) {
    const Vec3 centre(0, 0, 0), half(1, 1, 1);
    struct Case {
        const char* what;
        Vec3 a, b, c;
        int expected;
    };
    // Touching counts as overlap, and a triangle can overlap with its three corners outside. For
    // the last case, the largest x + y + z within the box is 3, at the corner (1, 1, 1), which
    // stays short of 3.5.
    const Case cases[] = {
        {"inside", {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0.5f, 0}, 1},
        {"far away", {5, 5, 5}, {6, 5, 5}, {5, 6, 5}, 0},
        {"touching a face", {1, -0.5f, -0.5f}, {1, 0.5f, -0.5f}, {1, 0, 0.5f}, 1},
        {"crossing the box, corners outside", {-5, 0, -5}, {5, 0, -5}, {0, 0, 5}, 1},
        // Each axis interval overlaps the box, but the plane x + y + z = 3.5 passes beside it.
        {"plane beside the box", {1.5f, 1.5f, 0.5f}, {0.5f, 1.5f, 1.5f}, {1.5f, 0.5f, 1.5f}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(TriangleBoxOverlap(centre, half, c.a, c.b, c.c), c.expected) << c.what;

    // The arguments are a normal, a point on the plane and the half size of a box around the
    // origin: y = 0.5 cuts the box, y = 2 misses it.
    EXPECT_EQ(PlaneBoxOverlap(Vec3(0, 1, 0), Vec3(0, 0.5f, 0), half), 1);
    EXPECT_EQ(PlaneBoxOverlap(Vec3(0, 1, 0), Vec3(0, 2, 0), half), 0);
    EXPECT_EQ(PlaneBoxOverlap(Vec3(0, -1, 0), Vec3(0, -1, 0), half), 1);  // touching counts
}

TEST(MathHelpers, BezierEndsAndMidpoint) {
    const Vec3 p0(0, 0, 0), p1(1, 2, 0), p2(3, 2, 0), p3(4, 0, 0);
    Vec3 out;
    BezierPoint(out, p0, p1, p2, p3, 0);
    EXPECT_EQ(out, p0);
    BezierPoint(out, p0, p1, p2, p3, 1);
    EXPECT_EQ(out, p3);
    // At 0.5 the weights are 1/8, 3/8, 3/8, 1/8: x = 3/8 + 9/8 + 4/8 = 2 and y = 6/8 + 6/8 = 1.5.
    BezierPoint(out, p0, p1, p2, p3, 0.5f);
    ExpectVec(out, Vec3(2, 1.5f, 0));
}

TEST(MathHelpers, MatrixLerpAndVectorLerp) {
    Mat4 a, b, out;
    MatrixTranslation(b, Vec3(10, 20, 30));
    // A default matrix is the identity, so the translation is halved, 10 to 5 and 30 to 15, while
    // the diagonal stays 1.
    MatrixLerp(out, a, b, 0.5f);
    EXPECT_EQ(out.m[3][0], 5);
    EXPECT_EQ(out.m[3][2], 15);
    EXPECT_EQ(out.m[0][0], 1);
    Vec3 v;
    Vec3Lerp(v, Vec3(1, 1, 1), Vec3(3, 5, 9), 0.5f);
    EXPECT_EQ(v, Vec3(2, 3, 5));
    // In-place helpers.
    Vec3 p(1, 0, 0);
    // The translation counts for a point, (1, 0, 0) + (10, 20, 30), but not for a normal, so the
    // second call below leaves p as it is.
    Vec3TransformCoord(p, b);
    EXPECT_EQ(p, Vec3(11, 20, 30));
    Vec3TransformNormal(p, b);
    EXPECT_EQ(p, Vec3(11, 20, 30));
}

TEST(MathHelpers, ChangeFileExtensionTouchesTheLastComponentOnly) {
    struct Case {
        const wchar_t* path;
        const wchar_t* wanted;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {L"Textures\\Rock.TGA", L".dds", L"textures\\rock.dds"},
        {L"Textures\\Rock.DDS", L".dds", L"textures\\rock.dds"},  // already there: only lower-cased
        {L"Notes\\Readme.TXT", L".dds", L"notes\\readme.txt"},    // not a known extension
        {L"Models\\Tree.X", L".stm", L"models\\tree.stm"},
        {L"Menus.x\\page.xml", L".dds", L"menus.x\\page.xml"},  // ".x" inside names is left alone
        {L"Parks\\my.dds.folder\\park.prk", L".oba", L"parks\\my.dds.folder\\park.oba"},
    };
    for (const Case& c : cases) {
        std::wstring p = c.path;
        // The result is 1 even when the extension is unknown and stays, so it does not tell a
        // caller whether the extension was replaced.
        EXPECT_EQ(ChangeFileExtension(p, c.wanted), 1);
        EXPECT_EQ(p, c.expected) << c.path;
    }
    // Far longer than a usual path, so a result cut to a fixed length would show.
    std::wstring longPath(1000, L'A');
    longPath += L".TGA";
    ChangeFileExtension(longPath, L".dds");
    EXPECT_EQ(longPath, std::wstring(1000, L'a') + L".dds");
}
