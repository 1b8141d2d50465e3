/*
 * Checks the matrix, quaternion, ray, plane and box functions in two ways: against small results
 * worked out by hand, and against a second route to the same answer, such as a short affine
 * inverse beside the general one. Each test builds its own inputs and shares no state with the
 * others; the two helpers below compare component by component with a tolerance. The cases also
 * fix the conventions callers depend on: row vectors, left-handed axes, depth from zero to one,
 * and defined outputs for singular or zero input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "sys/math/Math.h"

using namespace sys::math;

namespace {
// An absolute tolerance, suited to values around one. Comparisons of larger numbers pass a wider
// one or scale it by the size of the value.
constexpr float kEps = 1e-5f;

// Uses EXPECT rather than ASSERT, so one wrong component does not hide the other two.
void ExpectVec(const Vec3& a, const Vec3& b, float eps = kEps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// A failure names the element counting from one: i = 3, j = 0 prints as m41, the x translation.
void ExpectMat(const Mat4& a, const Mat4& b, float eps = kEps) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(a.m[i][j], b.m[i][j], eps) << "m" << i + 1 << j + 1;
}
}  // namespace

TEST(Math, RowVectorsTranslationInTheFourthRowAndProductOrder) {
    // A point is a row multiplied from the left, so the translation sits in row 3 and the left
    // factor of a product acts first.
    Mat4 t, s;
    MatrixTranslation(&t, 1, 2, 3);
    MatrixScaling(&s, 2, 2, 2);
    EXPECT_EQ(t.m[3][0], 1);
    EXPECT_EQ(t.m[3][2], 3);
    Vec3 p;
    // Scale first, then translate: (1,1,1) -> (2,2,2) -> (3,4,5).
    Vec3TransformCoord(&p, Vec3(1, 1, 1), s * t);
    EXPECT_EQ(p, Vec3(3, 4, 5));
    // The other order translates first.
    Vec3TransformCoord(&p, Vec3(1, 1, 1), t * s);
    // Translating first gives (2,3,4), and the scale then doubles the offset as well: (4,6,8).
    EXPECT_EQ(p, Vec3(4, 6, 8));
    // Directions ignore the translation.
    Vec3TransformNormal(&p, Vec3(1, 1, 1), s * t);
    EXPECT_EQ(p, Vec3(2, 2, 2));
}

// The short product of scale, turn and move chains gives what the full product gives.
TEST(Math, AffineProductsMatchTheFullProduct) {
    Mat4 s, r, t, mirror;
    MatrixScaling(&s, 1.5f, 0.25f, 3);
    MatrixRotationYawPitchRoll(&r, 0.7f, -0.3f, 1.1f);
    MatrixTranslation(&t, -40.5f, 12.25f, 1000.1f);
    MatrixScaling(&mirror, -1, 2, -0.5f);
    // Every factor has (0,0,0,1) as its fourth column, which is what lets a short product skip
    // that column. The last pair checks that two moves simply add up.
    const std::pair<Mat4, Mat4> cases[] = {{s, r}, {r, t}, {s * r, t}, {mirror * t, r * t}, {t, t}};
    for (const auto& [a, b] : cases) {
        Mat4 affine;
        EXPECT_EQ(MatrixMultiplyAffine(&affine, a, b), &affine);
        // Compares with the matrices' own equality instead of ExpectMat, so no tolerance is passed
        // here, unlike in the inverse test below.
        EXPECT_EQ(affine, a * b);
    }
}

// The single-precision inverse of scale, turn and move chains gives what the full inverse gives,
// mirrored and thin ones included, and reports a flattened one as the full inverse does.
TEST(Math, AffineInverseMatchesTheFullInverse) {
    Mat4 s, r, t, mirror, thin;
    MatrixScaling(&s, 1.5f, 0.25f, 3);
    MatrixRotationYawPitchRoll(&r, 0.7f, -0.3f, 1.1f);
    MatrixTranslation(&t, -40.5f, 12.25f, 1000.1f);
    MatrixScaling(&mirror, -1, 2, -0.5f);
    // Stretches the axes very unevenly, with a determinant of 0.001 * 50 * 1 = 0.05, so the
    // inverse has entries near 1000 beside small ones.
    MatrixScaling(&thin, 0.001f, 50, 1);
    for (const Mat4& m : {s * r * t, mirror * r * t, thin * r, t, r}) {
        Mat4 expected, inverse;
        float expectedDet = 0, det = 0;
        // Has to stop the test on failure, since the comparisons below mean nothing without a
        // valid full inverse.
        ASSERT_NE(MatrixInverse(&expected, &expectedDet, m), nullptr);
        EXPECT_EQ(MatrixInverseAffine(&inverse, &det, m), &inverse);
        // The tolerance is relative to the determinant: for the thin matrix, about 0.05, it allows
        // only 5e-7.
        EXPECT_NEAR(det, expectedDet, 1e-5f * std::fabs(expectedDet));
        // Entries up to one get an absolute tolerance of 1e-5, larger ones a relative one: an
        // entry of 1000 may be off by 0.01.
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                EXPECT_NEAR(inverse.m[i][j], expected.m[i][j],
                            1e-5f * std::fmax(1.0f, std::fabs(expected.m[i][j])))
                    << "m" << i + 1 << j + 1;
    }
    // Filled with nines so that the identity found after the failed inverse must have been written
    // by the call.
    Mat4 flat, out(9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9);
    MatrixScaling(&flat, 1, 0, 1);
    // Starts away from zero, so reading 0 afterwards shows that the determinant is reported even
    // when the inverse fails.
    float det = 1;
    EXPECT_EQ(MatrixInverseAffine(&out, &det, flat * t), nullptr);
    EXPECT_EQ(det, 0.0f);
    EXPECT_TRUE(MatrixIsIdentity(out));
}

TEST(Math, RotationsAreLeftHandedWithTheDesignsRows) {
    // A quarter turn carries one axis onto another, which makes the sense of rotation plain. The
    // cosine of the rounded angle is not quite zero, hence the comparison with a tolerance.
    const float q = kPi / 2;
    struct Case {
        const char* what;
        Mat4 m;
        Vec3 in, out;
    };
    Mat4 rx, ry, rz, axisY, axisX;
    MatrixRotationX(&rx, q);
    MatrixRotationY(&ry, q);
    MatrixRotationZ(&rz, q);
    MatrixRotationAxis(&axisY, Vec3(0, 2, 0), q);  // the axis is normalised
    MatrixRotationAxis(&axisX, Vec3(1, 0, 0), q);
    // Each row gives a direction and where the quarter turn must take it, with x right, y up and z
    // forward. A right-handed matrix would flip the sign of the result.
    const Case cases[] = {
        {"Ry turns forward (+z) to the right (+x)", ry, {0, 0, 1}, {1, 0, 0}},
        {"Rx turns up to forward", rx, {0, 1, 0}, {0, 0, 1}},
        {"Rz turns right to up", rz, {1, 0, 0}, {0, 1, 0}},
        {"axis y agrees with Ry", axisY, {0, 0, 1}, {1, 0, 0}},
        {"axis x agrees with Rx", axisX, {0, 1, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        Vec3 r;
        Vec3TransformNormal(&r, c.in, c.m);
        // ExpectVec reports its own lines on failure, so the trace is what tells which case went
        // wrong.
        SCOPED_TRACE(c.what);
        ExpectVec(r, c.out);
    }
    Mat4 zero;
    // An axis of length zero cannot be normalised; the result must be the identity rather than a
    // matrix of NaNs.
    MatrixRotationAxis(&zero, Vec3(0, 0, 0), 1.0f);
    EXPECT_TRUE(MatrixIsIdentity(zero));
}

TEST(Math, YawPitchRollAppliesRollThenPitchThenYaw) {
    // Three different angles, one of them negative, so that swapped arguments or a wrong order of
    // turns changes the result.
    const float yaw = 0.3f, pitch = -0.7f, roll = 1.1f;
    Mat4 ypr, rz, rx, ry;
    MatrixRotationYawPitchRoll(&ypr, yaw, pitch, roll);
    MatrixRotationZ(&rz, roll);
    MatrixRotationX(&rx, pitch);
    MatrixRotationY(&ry, yaw);
    // With row vectors the product reads in the order of application: roll about z, then pitch
    // about x, then yaw about y.
    ExpectMat(ypr, rz * rx * ry);
    // The forward vector after yaw-pitch-roll: (cos p sin y, -sin p, cos p cos y).
    Vec3 f;
    Vec3TransformNormal(&f, Vec3(0, 0, 1), ypr);
    // Roll turns about z and leaves (0,0,1) alone, so it is missing from the formula. Pitch then
    // gives (0, -sin p, cos p), and yaw spreads the z part over x and z.
    ExpectVec(f, Vec3(std::cos(pitch) * std::sin(yaw), -std::sin(pitch), std::cos(pitch) * std::cos(yaw)));
    // The quaternion form is the same rotation.
    Quat qy;
    Mat4 fromQ;
    QuaternionRotationYawPitchRoll(&qy, yaw, pitch, roll);
    MatrixRotationQuaternion(&fromQ, qy);
    ExpectMat(fromQ, ypr);
}

TEST(Math, LookAtRowsAndWhereItPutsTheEye) {
    Mat4 v;
    const Vec3 eye(1, 2, 3);
    // The target differs from the eye only in z, so no turning is needed and the last row is just
    // the eye negated.
    MatrixLookAtLH(&v, eye, Vec3(1, 2, 10), Vec3(0, 1, 0));
    // Looking down +z from (1,2,3): axes are the identity's, translation is -eye.
    ExpectMat(v, Mat4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, -2, -3, 1));
    // Looking down +x: world +x becomes view +z, world +z becomes view -x.
    MatrixLookAtLH(&v, Vec3(0, 0, 0), Vec3(5, 0, 0), Vec3(0, 1, 0));
    // With the eye at the origin only the turn is left. The right axis is up x forward = (0,1,0) x
    // (1,0,0) = (0,0,-1), which is why world +z ends up on view -x.
    Vec3 r;
    Vec3TransformNormal(&r, Vec3(1, 0, 0), v);
    ExpectVec(r, Vec3(0, 0, 1));
    Vec3TransformNormal(&r, Vec3(0, 0, 1), v);
    ExpectVec(r, Vec3(-1, 0, 0));
}

// The look-at's inverse built from its axes agrees with the general inverse up to rounding,
// and is the very same matrix where the look-at has no frame.
TEST(Math, LookAtInverseIsTheAxesAndTheEye) {
    struct Case {
        Vec3 eye, at, up;
    };
    const float inf = INFINITY, nan = NAN;
    const std::vector<Case> degenerate = {
        {{1, 2, 3}, {1, 2, 3}, {0, 1, 0}},    // no direction: singular
        {{1, 2, 3}, {1, 12, 3}, {0, 1, 0}},   // looking along up: singular
        {{1, 2, 3}, {1, 2, 4}, {0, 0, 0}},    // no up
        {{inf, 0, 0}, {0, 0, 1}, {0, 1, 0}},  // infinite eye
        {{0, 0, 0}, {nan, 0, 1}, {0, 1, 0}},  // NaN direction
    };
    for (size_t i = 0; i < degenerate.size(); ++i) {
        const Case& c = degenerate[i];
        Mat4 view, expected, actual;
        MatrixLookAtLH(&view, c.eye, c.at, c.up);
        // The return value is ignored because some of these views are singular; the output matrix
        // is what the look-at inverse has to reproduce.
        MatrixInverse(&expected, nullptr, view);
        EXPECT_EQ(MatrixLookAtInverseLH(&actual, c.eye, c.at, c.up), &actual);
        // Compares bytes, since a NaN is unequal even to itself and element-wise comparison would
        // reject matching NaNs. It also tells -0 from 0, so the look-at inverse must end with the
        // very result of the general one.
        EXPECT_EQ(std::memcmp(&actual, &expected, sizeof(Mat4)), 0) << "degenerate case " << i;
    }

    // Picked by hand: straight ahead, upside down, a slanted view, and an eye far from the origin
    // where rounding weighs most. The random cases are added behind them.
    std::vector<Case> cases = {
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{3, 4, 5}, {3, 4, 6}, {0, -1, 0}},
        {{7, -2, 4}, {8, -2.5f, 4.25f}, {0.1f, 1, 0}},
        {{1e4f, -3e3f, 250}, {1e4f + 1, -3e3f, 251}, {0, 1, 0}},
    };
    // A fixed start value gives the same sequence on each run, so a failing case number can be
    // looked up again.
    std::uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        // The shift leaves 24 bits, which a float holds exactly. Centring and dividing gives
        // values from -128 to just under 128: a shifted state of 0 becomes -8388608 / 65536 =
        // -128.
        return static_cast<float>(static_cast<std::int32_t>(state >> 8) - (1 << 23)) / 65536.0f;
    };
    for (int i = 0; i < 5000; ++i) {
        Case c{{next(), next(), next()}, {}, {next(), next(), next()}};
        // The target is an offset from the eye, so the view direction stays within 128 units on
        // each axis wherever the eye lies.
        c.at = c.eye + Vec3(next(), next(), next());
        // Every fifth case uses the plain up vector; the others have an up of random length and
        // direction.
        if (i % 5 == 0) c.up = Vec3(0, 1, 0);
        cases.push_back(c);
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // Three results per case: the view itself, its general inverse as the reference, and the
        // inverse built directly.
        Mat4 view, expected, actual;
        MatrixLookAtLH(&view, c.eye, c.at, c.up);
        MatrixInverse(&expected, nullptr, view);
        MatrixLookAtInverseLH(&actual, c.eye, c.at, c.up);
        // The general inverse recovers the eye from rounded products, so its error grows with the
        // distance from the origin. For the hand-picked eye about 10443 units away, the last row
        // may differ by roughly 0.1, while the axes keep 1e-5.
        const float scale = 1.0f + Vec3Length(c.eye);
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                ASSERT_NEAR(actual[row][column], expected[row][column], (row == 3 ? scale : 1.0f) * 1e-5f)
                    << "case " << i << " [" << row << "][" << column << "]";
        // The last row is the eye itself.
        ASSERT_EQ(Vec3(actual[3][0], actual[3][1], actual[3][2]), c.eye) << "case " << i;
    }
}

TEST(Math, ProjectionsMapDepthToZeroOne) {
    Mat4 p;
    // A field of view of 90 degrees gives a y scale of cot(45 degrees) = 1, and the aspect of 2
    // halves it for x. The depth scale is far / (far - near) = 101 / 100.
    MatrixPerspectiveFovLH(&p, kPi / 2, 2.0f, 1.0f, 101.0f);
    EXPECT_NEAR(p.m[0][0], 0.5f, kEps);
    EXPECT_NEAR(p.m[1][1], 1.0f, kEps);
    EXPECT_NEAR(p.m[2][2], 101.0f / 100.0f, kEps);
    // This entry copies the view depth into w, so the division by w shrinks distant points.
    EXPECT_EQ(p.m[2][3], 1.0f);
    EXPECT_NEAR(p.m[3][2], -101.0f / 100.0f, kEps);
    EXPECT_EQ(p.m[3][3], 0.0f);
    // Depth before the division is 1.01 z - 1.01. At z = 1 that is 0; at z = 101 it is 101, and
    // dividing by w = 101 gives 1.
    Vec3 nearPt, farPt;
    Vec3TransformCoord(&nearPt, Vec3(0, 0, 1), p);
    Vec3TransformCoord(&farPt, Vec3(0, 0, 101), p);
    EXPECT_NEAR(nearPt.z, 0.0f, kEps);
    EXPECT_NEAR(farPt.z, 1.0f, kEps);

    Mat4 o;
    // A volume 4 wide and 2 high around the axis, so (2,1,10) is its upper right far corner.
    MatrixOrthoLH(&o, 4, 2, 0, 10);
    Vec3 c;
    Vec3TransformCoord(&c, Vec3(2, 1, 10), o);
    ExpectVec(c, Vec3(1, 1, 1));
    // Here the edges are given one by one, and the origin becomes the lower left near corner.
    MatrixOrthoOffCenterLH(&o, 0, 4, 0, 2, 0, 10);
    Vec3TransformCoord(&c, Vec3(0, 0, 0), o);
    ExpectVec(c, Vec3(-1, -1, 0));
}

TEST(Math, InverseDecomposeAndSingularMatrices) {
    Mat4 s, r, t, m, inv;
    MatrixScaling(&s, 2, 3, 4);
    MatrixRotationYawPitchRoll(&r, 0.4f, 0.2f, -0.9f);
    MatrixTranslation(&t, 5, -6, 7);
    m = s * r * t;
    float det = 0;
    ASSERT_NE(MatrixInverse(&inv, &det, m), nullptr);
    // The rotation and the move contribute a factor of 1, which leaves the product of the scales,
    // 2 * 3 * 4.
    EXPECT_NEAR(det, 24.0f, 1e-3f);
    // A default Mat4 is the identity, which a matrix times its inverse must give.
    ExpectMat(m * inv, Mat4(), 1e-5f);

    Vec3 scale, trans;
    Quat rot;
    // Works for scale, then turn, then move: in that order the lengths of the first three rows are
    // the scales and the fourth row is the translation.
    ASSERT_TRUE(MatrixDecompose(&scale, &rot, &trans, m));
    ExpectVec(scale, Vec3(2, 3, 4), 1e-5f);
    ExpectVec(trans, Vec3(5, -6, 7));
    Mat4 rebuilt;
    // Compared as a matrix, because a quaternion and its negative stand for the same rotation.
    MatrixRotationQuaternion(&rebuilt, rot);
    ExpectMat(rebuilt, r, 1e-5f);

    // Singular: reported, with a defined output.
    Mat4 flat;
    MatrixScaling(&flat, 1, 0, 1);
    Mat4 out(9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9);
    EXPECT_EQ(MatrixInverse(&out, &det, flat), nullptr);
    EXPECT_EQ(det, 0.0f);
    EXPECT_TRUE(MatrixIsIdentity(out));
    // One row has length zero, so no rotation can be taken from it.
    EXPECT_FALSE(MatrixDecompose(&scale, &rot, &trans, flat));
}

TEST(Math, NormaliseCrossDotLerp) {
    // Starts at fives so that a call which wrote nothing would be noticed.
    Vec3 n(5, 5, 5);
    Vec3Normalize(&n, Vec3(0, 0, 0));
    EXPECT_EQ(n, Vec3(0, 0, 0));  // zero stays zero
    Vec3Normalize(&n, Vec3(3, 0, 4));
    // The length is 5, from 9 + 16 = 25, which gives 3/5 and 4/5.
    ExpectVec(n, Vec3(0.6f, 0, 0.8f));
    Vec3 c;
    Vec3Cross(&c, Vec3(1, 0, 0), Vec3(0, 1, 0));
    EXPECT_EQ(c, Vec3(0, 0, 1));
    // Aliasing: the output may be an input.
    Vec3 a(1, 2, 3);
    // If x were stored before y is computed, y would come out as 3 * 0 - 2 * 1 = -2 instead of -1,
    // so the inputs must be read before the output is written.
    Vec3Cross(&a, a, Vec3(0, 0, 1));
    EXPECT_EQ(a, Vec3(2, -1, 0));
    EXPECT_EQ(Vec3Dot(Vec3(1, 2, 3), Vec3(4, 5, 6)), 32.0f);
    Vec3 l;
    Vec3Lerp(&l, Vec3(0, 0, 0), Vec3(10, 20, 30), 0.25f);
    EXPECT_EQ(l, Vec3(2.5f, 5, 7.5f));
    Vec4 v4;
    Vec4Normalize(&v4, Vec4(0, 0, 0, 0));
    EXPECT_EQ(v4, Vec4(0, 0, 0, 0));
}

TEST(Math, SlerpTakesTheShorterArcAndHitsItsEnds) {
    Quat a, b, r;
    QuaternionRotationAxis(&a, Vec3(0, 1, 0), 0.0f);
    QuaternionRotationAxis(&b, Vec3(0, 1, 0), kPi / 2);
    QuaternionSlerp(&r, a, b, 0.5f);
    Mat4 m;
    MatrixRotationQuaternion(&m, r);
    Vec3 f;
    Vec3TransformNormal(&f, Vec3(0, 0, 1), m);
    // Halfway between no turn and 90 degrees about y is 45 degrees, which takes forward towards
    // +x.
    ExpectVec(f, Vec3(std::sin(kPi / 4), 0, std::cos(kPi / 4)));
    QuaternionSlerp(&r, a, b, 1.0f);
    // The absolute value accepts either sign of the quaternion, as both are the same rotation.
    EXPECT_NEAR(std::fabs(QuaternionDot(r, b)), 1.0f, kEps);
    // -b is the same rotation: the interpolation must not swing the long way round.
    Quat negB(-b.x, -b.y, -b.z, -b.w), r2;
    QuaternionSlerp(&r2, a, negB, 0.5f);
    EXPECT_NEAR(std::fabs(QuaternionDot(r, r)), 1.0f, kEps);
    // A 45 degree turn about y has the half angle pi / 8. Going the long way round would end in a
    // quaternion at right angles to this one, with a dot product of 0.
    EXPECT_NEAR(std::fabs(QuaternionDot(r2, Quat(0, std::sin(kPi / 8), 0, std::cos(kPi / 8)))), 1.0f, kEps);
}

TEST(Math, RayTests) {
    struct Case {
        const char* what;
        Vec3 origin, dir;
        bool hit;
        float distance;
    };
    const Vec3 p0(0, 0, 5), p1(1, 0, 5), p2(0, 1, 5);
    // The triangle lies in the plane z = 5. At (0.25, 0.25) the weights of p1 and p2 are both
    // 0.25; at (1, 1) they would add up to 2, which is outside.
    const Case tri[] = {
        {"straight on", {0.25f, 0.25f, 0}, {0, 0, 1}, true, 5},
        {"from behind (either winding)", {0.25f, 0.25f, 10}, {0, 0, -1}, true, 5},
        {"beside", {1, 1, 0}, {0, 0, 1}, false, 0},
        {"pointing away", {0.25f, 0.25f, 0}, {0, 0, -1}, false, 0},
        {"parallel", {0.25f, 0.25f, 0}, {1, 0, 0}, false, 0},
    };
    for (const Case& c : tri) {
        float u = -1, v = -1, d = -1;
        EXPECT_EQ(IntersectTriangle(p0, p1, p2, c.origin, c.dir, &u, &v, &d), c.hit) << c.what;
        // The distance and the weights are compared for hits only; after a miss the test expects
        // nothing of them.
        if (c.hit) {
            EXPECT_NEAR(d, c.distance, kEps) << c.what;
            EXPECT_NEAR(u, 0.25f, kEps) << c.what;
            EXPECT_NEAR(v, 0.25f, kEps) << c.what;
        }
    }
    float d = -1;
    EXPECT_TRUE(IntersectBox(Vec3(-1, -1, 4), Vec3(1, 1, 6), Vec3(0, 0, 0), Vec3(0, 0, 1), &d));
    EXPECT_NEAR(d, 4, kEps);
    // The ray starts inside the box, so the distance is 0 and not that to the face where it
    // leaves.
    EXPECT_TRUE(IntersectBox(Vec3(-1, -1, -1), Vec3(1, 1, 1), Vec3(0, 0, 0), Vec3(0, 0, 1), &d));
    EXPECT_EQ(d, 0);
    EXPECT_FALSE(IntersectBox(Vec3(-1, -1, 4), Vec3(1, 1, 6), Vec3(0, 0, 0), Vec3(0, 0, -1), &d));
    // The ray runs parallel to the box at x = 2, outside the range -1 to 1, and so never enters
    // it.
    EXPECT_FALSE(IntersectBox(Vec3(-1, -1, 4), Vec3(1, 1, 6), Vec3(2, 0, 0), Vec3(0, 0, 1), &d));
    // The line meets a box on either side of its origin; parallel and beside it, none.
    EXPECT_TRUE(IntersectLineBox(Vec3(-1, -1, 4), Vec3(1, 1, 6), Vec3(0, 0, 0), Vec3(0, 0, -1)));
    EXPECT_TRUE(IntersectLineBox(Vec3(-1, -1, 4), Vec3(1, 1, 6), Vec3(0, 0, 10), Vec3(0, 0, -1)));
    EXPECT_FALSE(IntersectLineBox(Vec3(-1, -1, 4), Vec3(1, 1, 6), Vec3(2, 0, 0), Vec3(0, 0, 1)));
    // The slanted line has x = z, so it is already at x = 4 when it reaches the box's near face.
    EXPECT_FALSE(IntersectLineBox(Vec3(-1, -1, 4), Vec3(1, 1, 6), Vec3(0, 0, 0), Vec3(1, 0, 1)));
    EXPECT_TRUE(IntersectSphere(Vec3(0, 0, 10), 2, Vec3(0, 0, 0), Vec3(0, 0, 1), &d));
    // The centre is 10 away and the radius 2, so the nearer of the two crossings is at 8.
    EXPECT_NEAR(d, 8, kEps);
    EXPECT_FALSE(IntersectSphere(Vec3(0, 5, 10), 2, Vec3(0, 0, 0), Vec3(0, 0, 1), &d));
    EXPECT_FALSE(IntersectSphere(Vec3(0, 0, -10), 2, Vec3(0, 0, 0), Vec3(0, 0, 1), &d));
}

TEST(Math, PlanesAndBoxes) {
    Plane p;
    PlaneFromPoints(&p, Vec3(0, 2, 0), Vec3(0, 2, 1), Vec3(1, 2, 0));
    EXPECT_NEAR(p.b, 1.0f, kEps);  // (b - a) x (c - a) = +y
    // The plane is y = 2 with its normal up, so a point at y = 7 lies 5 in front of it.
    EXPECT_NEAR(PlaneDotCoord(p, Vec3(5, 7, 5)), 5.0f, kEps);
    Vec3 hit;
    ASSERT_NE(PlaneIntersectLine(&hit, p, Vec3(1, 0, 1), Vec3(1, 4, 1)), nullptr);
    ExpectVec(hit, Vec3(1, 2, 1));
    // This line stays at y = 0, parallel to the plane, so there is no point to return.
    EXPECT_EQ(PlaneIntersectLine(&hit, p, Vec3(0, 0, 0), Vec3(1, 0, 0)), nullptr);

    const Vec3 pts[] = {{1, 5, -2}, {-3, 0, 4}, {2, 2, 2}};
    // The last argument is the distance in bytes from one point to the next. The extremes are
    // spread over the three points, so leaving one out would change the box.
    BoundingBox b = ComputeBoundingBox(pts, 3, sizeof(Vec3));
    EXPECT_EQ(b.min, Vec3(-3, 0, -2));
    EXPECT_EQ(b.max, Vec3(2, 5, 4));
    EXPECT_EQ(BoxCentre(b), Vec3(-0.5f, 2.5f, 1));
    // The point lies on the face y = 0, so the bounds count as inside.
    EXPECT_TRUE(BoxContainsPoint(b, Vec3(0, 0, 0)));
    // The y and z ranges overlap; the gap between x = 2 and x = 3 alone keeps the boxes apart.
    EXPECT_FALSE(BoxesOverlap(b, BoundingBox{Vec3(3, 0, 0), Vec3(4, 1, 1)}));
    // The empty box has its minimum far up the positive side, so a union takes over the other
    // box's minimum.
    BoundingBox e = EmptyBox();
    EXPECT_EQ(e.min.x, 1000000.0f);
    EXPECT_EQ(BoxUnion(e, b).min, b.min);
}

TEST(Math, ProjectAndUnprojectAreInverses) {
    // The world matrix is left at its default, the identity, so world and model coordinates are
    // the same here.
    Mat4 proj, view, world;
    MatrixPerspectiveFovLH(&proj, kPi / 3, 4.0f / 3.0f, 1, 100);
    MatrixLookAtLH(&view, Vec3(0, 5, -10), Vec3(0, 0, 0), Vec3(0, 1, 0));
    Vec3 screen, back;
    Vec3Project(&screen, Vec3(1, 2, 3), 0, 0, 640, 480, 0, 1, proj, view, world);
    Vec3Unproject(&back, screen, 0, 0, 640, 480, 0, 1, proj, view, world);
    // The tolerance is wider because rounding builds up through the projection and back through
    // its inverse.
    ExpectVec(back, Vec3(1, 2, 3), 1e-3f);
    // The point looked at lands in the centre.
    Vec3Project(&screen, Vec3(0, 0, 0), 0, 0, 640, 480, 0, 1, proj, view, world);
    EXPECT_NEAR(screen.x, 320, 1e-3f);
    EXPECT_NEAR(screen.y, 240, 1e-3f);
    // Up in the world is up on the screen: row 0 is the top.
    Vec3Project(&screen, Vec3(0, 1, 0), 0, 0, 640, 480, 0, 1, proj, view, world);
    EXPECT_LT(screen.y, 240);
}
