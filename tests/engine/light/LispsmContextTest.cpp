#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/light/LispsmContext.h"
#include "engine/light/Settings.h"
#include "tests/engine/core/EngineFixture.h"

namespace Zelta::Light {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

void ExpectMatrixNear(const Matrix4& expected, const Matrix4& actual, double tolerance = 1e-12) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(expected(r, c), actual(r, c), tolerance) << "(" << r << "," << c << ")";
}

void ExpectNear(const Vector3d& expected, const Vector3d& actual, double tolerance = 1e-12) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

Matrix4 Rows(std::initializer_list<double> rowMajor) {
    Matrix4 m;
    int i = 0;
    for (double v : rowMajor) {
        m(i / 4, i % 4) = v;
        ++i;
    }
    return m;
}

// Places the eye in geometry space (z already negated) and recomputes its matrices.
void SetEye(LispsmContext& context, const Vector3d& position, const Vector3d& direction, const Vector3d& up) {
    context.EyePosition = position;
    context.SetViewDirection(direction);
    context.SetUpVector(up);
    context.ComputeEyeMatrices();
}

TEST(LightMatrixTest, MultiplyInvertAndTransform) {
    const Matrix4 ts = MultiplyMatrix(TranslationMatrix({1, 2, 3}), ScalingMatrix({2, 4, 8}));
    ExpectNear({3, 6, 11}, TransformPoint(ts, {1, 1, 1}));  // scaled first, then moved

    Matrix4 inverse;
    ASSERT_TRUE(InvertMatrix(ts, inverse));
    ExpectMatrixNear(MultiplyMatrix(ScalingMatrix({0.5, 0.25, 0.125}), TranslationMatrix({-1, -2, -3})), inverse);

    const Matrix4 general = Rows({2, -1, 0, 3, 1, 3, -2, 0, 0, 1, 4, -1, 0.5, 0, 1, 2});
    ASSERT_TRUE(InvertMatrix(general, inverse));
    ExpectMatrixNear(Matrix4{}, MultiplyMatrix(general, inverse), 1e-14);
    ExpectMatrixNear(Matrix4{}, MultiplyMatrix(inverse, general), 1e-14);

    Matrix4 singular = general;
    for (int c = 0; c < 4; ++c) singular(2, c) = 2 * singular(0, c);
    Matrix4 untouched = ScalingMatrix({7, 7, 7});
    EXPECT_FALSE(InvertMatrix(singular, untouched));
    EXPECT_EQ(untouched, ScalingMatrix({7, 7, 7}));

    Matrix4 projective;
    projective(3, 3) = 4;
    ExpectNear({0.25, 0.5, 0.75}, TransformPoint(projective, {1, 2, 3}));

    // The plane y = 2 moved up by 3, carried by the inverse transpose: y = 5.
    Matrix4 up3Inverse;
    ASSERT_TRUE(InvertMatrix(TranslationMatrix({0, 3, 0}), up3Inverse));
    const Planed moved = TransformPlane(TransposeMatrix(up3Inverse), Planed(Vector3d(0, 1, 0), 2));
    ExpectNear({0, 1, 0}, moved.normal);
    EXPECT_DOUBLE_EQ(moved.distance, 5);
}

TEST(LightMatrixTest, LookMatrixLooksDownNegativeZ) {
    ExpectMatrixNear(Rows({1, 0, 0, -1, 0, 1, 0, -2, 0, 0, 1, -3, 0, 0, 0, 1}),
                     LookMatrix({1, 2, 3}, {0, 0, -1}, {0, 1, 0}));
    const Matrix4 alongX = LookMatrix({0, 0, 0}, {2, 0, 0}, {0.5, 1, 0});  // up made square to the view
    ExpectMatrixNear(Rows({0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1}), alongX);
    ExpectNear({0, 0, -5}, TransformPoint(alongX, {5, 0, 0}));
}

TEST(LightMatrixTest, EngineConversion) {
    Matrix4 m;
    for (int i = 0; i < 16; ++i) m.m[i] = i + 1;
    const Mat4 e = ToEngineMatrix(m);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(e.Data()[i], (i >= 8 && i < 12 ? -1.0f : 1.0f) * (i + 1)) << i;

    // A row vector in engine coordinates through the engine matrix gives what the column
    // vector with z negated gives through ours.
    const Matrix4 general = Rows({2, -1, 0, 3, 1, 3, -2, 0, 0, 1, 4, -1, 0.5, 0, 1, 2});
    const Mat4 engine = ToEngineMatrix(general);
    const float p[4] = {1.5f, -2.0f, 3.0f, 1.0f};
    for (int c = 0; c < 4; ++c) {
        float engineValue = 0;
        for (int r = 0; r < 4; ++r) engineValue += p[r] * engine[r][c];
        const double ours = general(c, 0) * p[0] + general(c, 1) * p[1] - general(c, 2) * p[2] + general(c, 3);
        EXPECT_NEAR(engineValue, ours, 1e-5) << c;
    }

    Mat4 remapped;  // identity
    RemapDepthRange(remapped);
    EXPECT_EQ(remapped, Mat4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0.5f, 1));
}

TEST(LightMatrixTest, FitToUnitCube) {
    const Matrix4 fit = FitToUnitCube(AABox(Vector3d(-1, 2, 10), Vector3d(3, 4, 14)));
    ExpectNear({-1, -1, -1}, TransformPoint(fit, {-1, 2, 10}));
    ExpectNear({1, 1, 1}, TransformPoint(fit, {3, 4, 14}));
    ExpectMatrixNear(Rows({0.5, 0, 0, -0.5, 0, 1, 0, -3, 0, 0, 0.5, -6, 0, 0, 0, 1}), fit);

    // A flat axis is centred rather than divided by zero.
    const Matrix4 flat = FitToUnitCube(AABox(Vector3d(-1, 5, 10), Vector3d(3, 5, 14)));
    EXPECT_TRUE(IsFinite(flat));
    ExpectNear({1, 0, 1}, TransformPoint(flat, {3, 5, 14}));
}

TEST(LispsmContextTest, EyeProjectionIsSixtyDegreesAtTheSettingsAspect) {
    LispsmContext context;
    context.ComputeEyeProjection(1920, 900);
    const Matrix4& p = context.EyeProjection;
    const double s = 1.7320508642823527;  // -tan of the stored 120 degrees, a hair above sqrt(3)
    EXPECT_DOUBLE_EQ(p(1, 1), s);
    EXPECT_DOUBLE_EQ(p(0, 0), s * 900 / 1920);
    EXPECT_DOUBLE_EQ(p(2, 2), -1.0001953315753491);
    EXPECT_DOUBLE_EQ(p(2, 3), -2.000195331575349);
    EXPECT_EQ(p(3, 2), -1);
    EXPECT_EQ(p(3, 3), 0);
    context.ComputeEyeProjection(640, 0);  // no aspect to take: square
    EXPECT_DOUBLE_EQ(context.EyeProjection(0, 0), s);
}

TEST(LispsmContextTest, SettersNormaliseAndIgnoreZeroVectors) {
    LispsmContext context;
    context.SetLightDirection(0, -3, 4);
    ExpectNear({0, -0.6, 0.8}, context.LightDirection);
    context.SetLightDirection(0, 0, 0);
    context.SetLightDirection(std::nan(""), 1, 0);
    ExpectNear({0, -0.6, 0.8}, context.LightDirection);
    context.SetViewDirection({0, 0, -2});
    ExpectNear({0, 0, -1}, context.ViewDirection);
    context.SetUpVector({0, 5, 0});
    ExpectNear({0, 1, 0}, context.UpVector);
}

TEST(LispsmContextTest, WarpMatrixWithAFixedDistance) {
    Settings settings;
    settings.m_UseWarpFormula = 0;  // n = 1
    LispsmContext context;
    const std::vector<Vector3d> points = {{-1, -1, -6}, {1, 1, -2}};
    const Matrix4 w = context.ComputeWarpMatrix(points, Matrix4{}, {0.25, 0.5, -2});
    ExpectMatrixNear(Rows({1, 0, 0, -0.25, 0, 1, 0, -0.5, 0, 0, 1.5, 4, 0, 0, -1, -1}), w);
    // The body spans the warped depth exactly: the near face at +1, the far face at -1.
    EXPECT_NEAR(TransformPoint(w, {0.25, 0.5, -2}).z, 1, 1e-12);
    EXPECT_NEAR(TransformPoint(w, {0.25, 0.5, -6}).z, -1, 1e-12);
}

TEST(LispsmContextTest, WarpDistanceFromTheEyeDepths) {
    LispsmContext context;
    SetEye(context, {0, 0, 0}, {0, 0, -1}, {0, 1, 0});  // eye space is world space
    ExpectMatrixNear(Matrix4{}, context.EyeView);
    struct Case {
        double maxZ, minZ, n;
    };
    const Case cases[] = {{-2, -8, 6}, {-1, -9, 4}, {-1, -1, std::nan("")}};
    for (const Case& c : cases) {
        const AABox box(Vector3d(-1, -1, c.minZ), Vector3d(1, 1, c.maxZ));
        const double n = context.ComputeWarpDistance(box, Matrix4{}, {0, 0, c.maxZ});
        if (std::isnan(c.n))
            EXPECT_TRUE(std::isnan(n)) << c.maxZ;
        else
            EXPECT_DOUBLE_EQ(n, c.n) << c.maxZ;
    }

    // Light space turned 45 degrees about x: the near point lies on the view plane at eye depth
    // 2, and the far face 6 further along light-space z is 6 / sqrt(2) deeper.
    const double h = std::sqrt(0.5);
    const Matrix4 turned = Rows({1, 0, 0, 0, 0, h, -h, 0, 0, h, h, 0, 0, 0, 0, 1});
    const AABox box(Vector3d(-1, 0, -std::sqrt(2.0) - 6), Vector3d(1, 2, -std::sqrt(2.0)));
    EXPECT_NEAR(context.ComputeWarpDistance(box, turned, {0, 0, -2}), 6 / (std::sqrt(1 + 3 / std::sqrt(2.0)) - 1),
                1e-12);
}

TEST(LispsmContextTest, InfiniteOrUndefinedWarpDistanceLeavesTheMapUnwarped) {
    LispsmContext context;
    SetEye(context, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});  // eye depth is -x
    // The view plane x = 2 holds the whole line x = 2, y = 0: both ends at eye depth -2.
    const AABox box(Vector3d(2, -1, -3), Vector3d(3, 1, 1));
    EXPECT_EQ(context.ComputeWarpDistance(box, Matrix4{}, {2, 0, 0}), kInf);
    EXPECT_EQ(context.ComputeWarpMatrix({{2, -1, -3}, {3, 1, 1}}, Matrix4{}, {2, 0, 0}), Matrix4{});
    // A body without depth along the warp gives 0 / 0.
    EXPECT_EQ(context.ComputeWarpMatrix({{2, -1, 1}, {3, 1, 1}}, Matrix4{}, {2, 0, 1}), Matrix4{});
}

// Every shadow caster lands in the light's clip cube, which the fit fills on every axis; light
// rays stay parallel (one texel) with depth growing away from the light.
void ExpectShadowInvariants(const LispsmContext& context, const char* name) {
    ASSERT_TRUE(IsFinite(context.LightViewProjection)) << name;
    ExpectMatrixNear(MultiplyMatrix(context.LightProjection, context.LightView), context.LightViewProjection);
    const std::vector<Vector3d> points = context.ShadowCasterPoints();
    ASSERT_FALSE(points.empty()) << name;
    const AABox bounds = PointsBounds(points, context.LightViewProjection);
    ExpectNear({-1, -1, -1}, bounds.min, 1e-9);
    ExpectNear({1, 1, 1}, bounds.max, 1e-9);
    for (const Vector3d& p : WeldVertices(context.VisibleBody())) {
        const Vector3d a = TransformPoint(context.LightViewProjection, p);
        const Vector3d b = TransformPoint(context.LightViewProjection, p - context.LightDirection * 10.0);
        EXPECT_NEAR(a.x, b.x, 1e-9) << name;
        EXPECT_NEAR(a.y, b.y, 1e-9) << name;
        EXPECT_LT(b.z, a.z) << name;
    }
}

TEST(LispsmContextTest, ShadowMatricesHoldTheCastersForAwkwardViews) {
    struct Case {
        const char* name;
        Vector3d position, direction, up, light;
        bool warped;
    };
    const Case cases[] = {
        {"looking across the park", {0, 45, 0}, {1.514, -1.1292, -0.656}, {0, 1, 0}, {0.3, -0.9, -0.2}, true},
        {"horizontal view under a vertical light", {10, 20, -30}, {0, 0, -1}, {0, 1, 0}, {0, -1, 0}, true},
        {"looking down along the light", {0, 100, 0}, {0, -1, 0}, {0, 0, 1}, {0, -1, 0}, false},
        {"looking down, up along the view", {0, 100, 0}, {0, -1, 0}, {0, -1, 0}, {-0.3, -0.8, -0.3}, true},
        {"almost along the light", {0, 100, 0}, {2e-5, -1, 1e-5}, {0, 0, 1}, {0, -1, 0}, true},
        {"along the light within rounding", {0, 100, 0}, {1e-8, -1, 0}, {0, 0, 1}, {0, -1, 0}, false},
        {"looking up from the ground", {100, 1, 100}, {0.2, 1, 0.1}, {0, 1, 0}, {-0.3, -0.9, 0.3}, true},
        {"standing at the corner", {-5119, 2, -5119}, {1, -0.05, 1}, {0, 1, 0}, {-0.1, -1, 0}, true},
    };
    for (const Case& c : cases) {
        LispsmContext context;
        SetEye(context, c.position, c.direction, c.up);
        context.SetLightDirection(c.light);
        EXPECT_EQ(context.ComputeLightMatrices(), 1) << c.name;
        // The light view's up is the view direction, or the camera's up when that is along the light.
        ExpectMatrixNear(LookMatrix(context.EyePosition, context.LightDirection, c.warped ? c.direction : c.up),
                         context.LightView);
        ExpectShadowInvariants(context, c.name);
        // A warped projection divides by a w that varies; a plain fit is affine.
        const Matrix4& p = context.LightProjection;
        EXPECT_EQ(p(3, 0) != 0 || p(3, 1) != 0 || p(3, 2) != 0, c.warped) << c.name;
    }
}

TEST(LispsmContextTest, LookingDownAlongTheLightIsAPlainFit) {
    LispsmContext context;
    SetEye(context, {0, 100, 0}, {0, -1, 0}, {0, 0, 1});
    context.SetLightDirection(0, -1, 0);
    ASSERT_EQ(context.ComputeLightMatrices(), 1);
    // The frustum meets the ground 100 below in a rectangle of half-extents 100 tan 30 degrees
    // (times the aspect across); casters reach from the ground up to the top of the park.
    const double halfDepth = 100 / 1.7320508642823527;
    const double halfWidth = halfDepth * 1920 / 900;
    ExpectMatrixNear(Rows({-1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, -100, 0, 0, 0, 1}), context.LightView);
    ExpectMatrixNear(Rows({-1 / halfWidth, 0, 0, 0, 0, 0, 1 / halfDepth, 0, 0, -2 / 255.0, 0, 1, 0, 0, 0, 1}),
                     context.LightViewProjection, 1e-9);
}

TEST(LispsmContextTest, WarpSpendsTexelsNearTheViewer) {
    // Shadow-map area of a unit square on the ground near the eye over that of one far away.
    auto nearOverFar = [](const LispsmContext& context) {
        auto area = [&](double x, double z) {
            const Vector3d a = TransformPoint(context.LightViewProjection, {x, 0, z});
            const Vector3d b = TransformPoint(context.LightViewProjection, {x + 1, 0, z});
            const Vector3d c = TransformPoint(context.LightViewProjection, {x, 0, z + 1});
            return std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
        };
        return area(0, -40) / area(0, -2000);
    };
    Settings settings;
    LispsmContext context;
    SetEye(context, {0, 30, 0}, {0, -0.3, -1}, {0, 1, 0});
    context.SetLightDirection(-0.2, -0.95, -0.1);
    ASSERT_EQ(context.ComputeLightMatrices(), 1);
    const double warped = nearOverFar(context);

    settings.m_UseWarpFormula = 0;
    settings.m_FixedWarpDistance = std::numeric_limits<float>::infinity();
    ASSERT_EQ(context.ComputeLightMatrices(), 1);
    const double flat = nearOverFar(context);
    EXPECT_NEAR(flat, 1, 1e-9);  // an orthographic map treats all ground alike
    EXPECT_GT(warped, 10 * flat);
    ExpectShadowInvariants(context, "unwarped");
}

TEST(LispsmContextTest, EngineMatricesTakeEngineCastersIntoTheShadowMap) {
    LispsmContext context;
    SetEye(context, {40, 25, 60}, {0.5, -0.4, -1}, {0, 1, 0});
    context.SetLightDirection(-0.25, -0.9, 0.2);
    ASSERT_EQ(context.ComputeLightMatrices(), 1);
    Mat4 m = ToEngineMatrix(context.LightViewProjection);
    RemapDepthRange(m);
    auto toShadowMap = [&](const Vector3d& p) {  // p in our frame; the engine's has z negated
        const float v[4] = {float(p.x), float(p.y), float(-p.z), 1.0f};
        float out[4] = {};
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) out[c] += v[r] * m[r][c];
        return Vector3d(out[0] / out[3], out[1] / out[3], out[2] / out[3]);
    };
    for (const Vector3d& p : context.ShadowCasterPoints()) {
        const Vector3d s = toShadowMap(p);
        EXPECT_LE(std::fabs(s.x), 1 + 1e-4);
        EXPECT_LE(std::fabs(s.y), 1 + 1e-4);
        EXPECT_GE(s.z, -1e-4);
        EXPECT_LE(s.z, 1 + 1e-4);
    }
    const Vector3d ground = context.NearestVisiblePoint();
    const Vector3d lit = toShadowMap(ground - context.LightDirection * 20.0);
    const Vector3d shadowed = toShadowMap(ground);
    EXPECT_NEAR(lit.x, shadowed.x, 1e-4);
    EXPECT_NEAR(lit.y, shadowed.y, 1e-4);
    EXPECT_LT(lit.z, shadowed.z);  // the caster nearer the light wins the depth test
}

TEST(LispsmContextTest, NothingVisibleGivesThePlainLightView) {
    LispsmContext context;
    SetEye(context, {0, 10000, 0}, {0, 1, 0}, {0, 0, 1});  // above the park, looking up
    context.SetLightDirection(-0.1, -0.9, -0.2);
    ASSERT_EQ(context.ComputeLightMatrices(), 1);
    EXPECT_TRUE(context.ShadowCasterPoints().empty());
    EXPECT_EQ(context.LightProjection, Matrix4{});
    EXPECT_EQ(context.LightViewProjection, context.LightView);
    ExpectMatrixNear(LookMatrix(context.EyePosition, context.LightDirection, context.ViewDirection), context.LightView);
}

TEST(LispsmContextTest, DegenerateEyeKeepsThePreviousMatrices) {
    LispsmContext context;
    ASSERT_TRUE(IsFinite(context.LightViewProjection));  // computed at construction
    const Matrix4 view = context.LightView;
    const Matrix4 viewProjection = context.LightViewProjection;
    context.EyePosition = {kInf, 0, 0};
    context.ComputeEyeMatrices();
    EXPECT_EQ(context.ComputeLightMatrices(), 0);
    EXPECT_EQ(context.LightView, view);
    EXPECT_EQ(context.LightViewProjection, viewProjection);

    // An up vector along the view is replaced, not turned into NaNs.
    SetEye(context, {0, 50, 0}, {0, -1, 0}, {0, 1, 0});
    EXPECT_TRUE(IsFinite(context.EyeView));
    EXPECT_EQ(context.ComputeLightMatrices(), 1);
}

class LispsmCameraTest : public ::Zelta::testing::EngineTest {};

TEST_F(LispsmCameraTest, EyeComesFromTheCurrentCameraWithZNegated) {
    LispsmContext context;
    const Vector3d before = context.EyePosition;
    EXPECT_EQ(context.UpdateEyeFromCamera(), 0);  // no camera yet
    EXPECT_EQ(context.EyePosition, before);

    ::Zelta::testing::Root::GetInstance()->Initialise();
    Camera::zeCameraManager* cameras = Camera::zeCameraManager::GetInstance();
    const float quarterTurn = 1.5707963f;
    zeICamera* camera =
        cameras->CreateCamera(L"eye", {1, 2, 3}, {quarterTurn, 0, 0}, 1.0f, 100.0f, 1.0f, 1.0f, 0, nullptr);
    ASSERT_NE(camera, nullptr);
    ASSERT_EQ(cameras->GetCurrentCamera(), camera);
    const Vec3 engineDirection = *camera->GetDirection();
    EXPECT_EQ(context.UpdateEyeFromCamera(), 1);
    ExpectNear({1, 2, -3}, context.EyePosition);
    ExpectNear(Math::Normalize(Vector3d(engineDirection.x, engineDirection.y, -engineDirection.z)),
               context.ViewDirection);
    ExpectNear({0, 1, 0}, context.UpVector, 1e-7);
    // The camera's own aspect (1) is not the eye's: that stays 1920 / 900.
    EXPECT_DOUBLE_EQ(context.EyeProjection(0, 0), 1.7320508642823527 * 900 / 1920);
    // The engine's z is negated going in and folded back by the engine conversion: a point
    // ahead of the engine camera lies ahead of the eye.
    const Vec3 ahead{1 + 5 * engineDirection.x, 2 + 5 * engineDirection.y, 3 + 5 * engineDirection.z};
    EXPECT_NEAR(TransformPoint(context.EyeView, {ahead.x, ahead.y, -ahead.z}).z, -5, 1e-5);
    EXPECT_EQ(context.ComputeLightMatrices(), 1);
}

}  // namespace
}  // namespace Zelta::Light
