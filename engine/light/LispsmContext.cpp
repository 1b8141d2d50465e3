/*
 * Computes the directional light's view and projection for a shadow map, warped so that more of
 * the map falls near the viewer. The eye's matrices come first: their inverse turns the clip cube
 * into a world-space frustum, which is clipped to SceneBox and extended toward the light. The
 * resulting points are carried through a chain of light-space matrices, each fitted to the points
 * as the previous ones left them. ComputeLightMatrices stores the outcome only when all of it is
 * finite. The free functions at the end convert the results to the engine's conventions.
 */
#include "engine/light/LispsmContext.h"

#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/light/Settings.h"

namespace Zelta::Light {

namespace {

// Below this sine of the angle between two unit vectors they count as parallel.
constexpr double kParallel = 1e-6;

// (x, y, z) -> (x, -z, y): the light direction goes to +y.
Matrix4 LightToY() {
    // Starts from the identity and replaces only the y and z block. A look matrix faces -z, so the
    // light's direction (0, 0, -1) becomes (0, 1, 0).
    Matrix4 r;
    r(1, 1) = 0;
    r(1, 2) = -1;
    r(2, 1) = 1;
    r(2, 2) = 0;
    return r;
}

// (x, y, z) -> (x, z, -y), the inverse of LightToY.
Matrix4 YToLight() { return TransposeMatrix(LightToY()); }

Matrix4 FlipZ() { return ScalingMatrix(Vector3d(1, 1, -1)); }

// The cross product of unit vectors has the sine of their angle as its length, so opposite vectors
// count as parallel too.
bool IsParallel(const Vector3d& a, const Vector3d& b) {
    return Math::Length(Math::Cross(Math::Normalize(a), Math::Normalize(b))) < kParallel;
}

// An up vector for a view along direction: the preferred one unless it is parallel to the
// direction, then the fallback, then the world axis most across the direction.
Vector3d UpFor(const Vector3d& direction, const Vector3d& preferred, const Vector3d& fallback) {
    if (!IsParallel(direction, preferred)) return preferred;
    if (!IsParallel(direction, fallback)) return fallback;
    // The smallest component marks the axis farthest from the direction. Looking straight down,
    // (0, -1, 0), gives sizes (0, 1, 0) and so the x axis.
    const Vector3d d(std::fabs(direction.x), std::fabs(direction.y), std::fabs(direction.z));
    if (d.x <= d.y && d.x <= d.z) return {1, 0, 0};
    if (d.y <= d.z) return {0, 1, 0};
    return {0, 0, 1};
}

bool IsUsable(const Vector3d& v) { return Math::IsFinite(v) && Math::Length(v) > 0; }

Vector3d FromEngine(const Vec3& v) { return {v.x, v.y, -static_cast<double>(v.z)}; }

}  // namespace

LispsmContext::LispsmContext()
    : EyePosition(0, 45, 0),
      ViewDirection(Math::Normalize(Vector3d(1.514, -1.1292, -0.656))),
      UpVector(0, 1, 0),
      LightDirection(Math::Normalize(Vector3d(0.38933533, -0.85627538, -0.3088859))) {
    // The order is fixed: the eye matrices read the projection, and the light matrices read the
    // eye's inverse. Without Settings a size of 1920 x 900 stands in.
    const Settings* settings = Settings::GetInstance();
    ComputeEyeProjection(settings ? settings->m_Width : 1920, settings ? settings->m_Height : 900);
    ComputeEyeMatrices();
    ComputeLightMatrices();
}

int LispsmContext::UpdateEyeFromCamera() {
    zeICameraManager* cameras = Camera::zeCameraManager::GetInstance();
    zeICamera* camera = cameras ? cameras->GetCurrentCamera() : nullptr;
    return camera ? UpdateEyeFromCamera(*camera) : 0;
}

// An unusable vector or position from the camera leaves the earlier value in place, and the result
// is still 1. The eye matrices are rebuilt last, once all their inputs are set; the light matrices
// wait for ComputeLightMatrices.
int LispsmContext::UpdateEyeFromCamera(zeICamera& camera) {
    const Settings* settings = Settings::GetInstance();
    SetUpVector(FromEngine(*camera.GetUp()));
    ComputeEyeProjection(settings ? settings->m_Width : 1920, settings ? settings->m_Height : 900);
    SetViewDirection(FromEngine(*camera.GetDirection()));
    const Vector3d position = FromEngine(camera.GetPosition());
    if (Math::IsFinite(position)) EyePosition = position;
    ComputeEyeMatrices();
    return 1;
}

void LispsmContext::SetLightDirection(const Vector3d& direction) {
    if (IsUsable(direction)) LightDirection = Math::Normalize(direction);
}

void LispsmContext::SetViewDirection(const Vector3d& direction) {
    if (IsUsable(direction)) ViewDirection = Math::Normalize(direction);
}

void LispsmContext::SetUpVector(const Vector3d& up) {
    if (IsUsable(up)) UpVector = Math::Normalize(up);
}

void LispsmContext::ComputeEyeProjection(std::int32_t width, std::int32_t height) {
    // The angle is 120 degrees, and -tan(120) equals 1 / tan(30), about 1.732, the scale for a 60
    // degree field. At 1920 x 900 the aspect is 2.133 and the x scale about 0.812.
    const double s = -std::tan(2.094395088214827);
    const double aspect = (width > 0 && height > 0) ? static_cast<double>(width) / height : 1.0;
    EyeProjection = Matrix4{};
    EyeProjection(0, 0) = s / aspect;
    EyeProjection(1, 1) = s;
    // Depth runs from -1 at the near plane to 1 at the far plane, for eye points with negative z.
    // FrustumBody depends on this when it unprojects a cube from -1 to 1.
    EyeProjection(2, 2) = (NearPlane + FarPlane) / (NearPlane - FarPlane);
    EyeProjection(2, 3) = 2 * NearPlane * FarPlane / (NearPlane - FarPlane);
    EyeProjection(3, 2) = -1;
    EyeProjection(3, 3) = 0;
}

void LispsmContext::ComputeEyeMatrices() {
    const Vector3d up = UpFor(ViewDirection, UpVector, Vector3d(0, 1, 0));
    EyeView = LookMatrix(EyePosition, ViewDirection, up);
    EyeViewProjection = MultiplyMatrix(EyeProjection, EyeView);
    m_EyeValid = InvertMatrix(EyeViewProjection, InverseEyeViewProjection) && IsFinite(EyeView);
}

int LispsmContext::ComputeLightMatrices() {
    if (!m_EyeValid) return 0;
    // Works on locals so that a failure at any point leaves the three stored light matrices
    // matching each other.
    Matrix4 view;
    Matrix4 projection;
    if (!ComputeLispsmMatrices(view, projection)) return 0;
    const Matrix4 viewProjection = MultiplyMatrix(projection, view);
    if (!IsFinite(viewProjection)) return 0;
    LightView = view;
    LightProjection = projection;
    LightViewProjection = viewProjection;
    return 1;
}

bool LispsmContext::ComputeLispsmMatrices(Matrix4& view, Matrix4& projection) const {
    const ConvexBody visible = VisibleBody();
    const std::vector<Vector3d> points = ShadowCasterPoints(visible);

    view = LookMatrix(EyePosition, LightDirection, UpFor(LightDirection, ViewDirection, UpVector));
    projection = Matrix4{};
    // With no points there is nothing to fit, and the projection stays the identity.
    if (points.empty()) return IsFinite(view);

    projection = LightToY();
    Matrix4 lightSpace = MultiplyMatrix(projection, view);
    // The view direction is carried into light space as the difference of two transformed points.
    // Its y part runs along the light, so dropping it leaves the direction as seen across the
    // shadow map.
    const Vector3d nearest = NearestVisiblePoint(visible);
    Vector3d a = TransformPoint(lightSpace, nearest + ViewDirection) - TransformPoint(lightSpace, nearest);
    a.y = 0;
    // Looking along the light there is no direction to warp along: fit the plain light view.
    const bool warp = Math::Length(a) >= kParallel;
    // Turns the map about the light's axis until the viewer looks along -z, the axis
    // ComputeWarpMatrix works on.
    if (warp) projection = MultiplyMatrix(LookMatrix(Vector3d(), a, Vector3d(0, 1, 0)), projection);

    if (warp) {
        lightSpace = MultiplyMatrix(projection, view);
        projection = MultiplyMatrix(ComputeWarpMatrix(points, lightSpace, nearest), projection);
    }

    // lightSpace has to be rebuilt whenever projection changes. The bounds are taken after the
    // warp because the warp moves the points, and a fit made earlier would no longer match them.
    lightSpace = MultiplyMatrix(projection, view);
    projection = MultiplyMatrix(FitToUnitCube(PointsBounds(points, lightSpace)), projection);
    // Undoes the axis swap and makes depth grow away from the light: a point farthest along the
    // light has y = 1 after the fit, z = -1 after YToLight and z = 1 after FlipZ.
    projection = MultiplyMatrix(YToLight(), projection);
    projection = MultiplyMatrix(FlipZ(), projection);
    return IsFinite(view) && IsFinite(projection);
}

ConvexBody LispsmContext::FrustumBody() const {
    std::array<Vector3d, 8> corners = BoxCorners(AABox(Vector3d(-1, -1, -1), Vector3d(1, 1, 1)));
    for (Vector3d& corner : corners) corner = TransformPoint(InverseEyeViewProjection, corner);
    return BodyFromCorners(corners);
}

ConvexBody LispsmContext::VisibleBody() const {
    ConvexBody body = FrustumBody();
    ClipBodyByBox(body, SceneBox);
    return body;
}

std::vector<Vector3d> LispsmContext::ShadowCasterPoints() const { return ShadowCasterPoints(VisibleBody()); }

// Things outside the view can still cast shadows into it, so each visible vertex also contributes
// the point where its path toward the light leaves SceneBox.
std::vector<Vector3d> LispsmContext::ShadowCasterPoints(const ConvexBody& visible) const {
    std::vector<Vector3d> points = CollectVertices(visible);
    ExtrudeTowardLight(points, LightDirection, SceneBox);
    return points;
}

Vector3d LispsmContext::NearestVisiblePoint() const { return NearestVisiblePoint(VisibleBody()); }

Vector3d LispsmContext::NearestVisiblePoint(const ConvexBody& visible) const {
    const std::vector<Vector3d> unique = WeldVertices(visible);
    if (unique.empty()) return EyePosition;
    size_t best = 0;
    double bestZ = TransformPoint(EyeView, unique[0]).z;
    for (size_t i = 1; i < unique.size(); ++i) {
        const double z = TransformPoint(EyeView, unique[i]).z;
        // Points ahead of the eye have negative z, so -5 is nearer than -20. The strict comparison
        // keeps the earlier vertex on a tie.
        if (z > bestZ) {
            bestZ = z;
            best = i;
        }
    }
    return unique[best];
}

Matrix4 LispsmContext::ComputeWarpMatrix(const std::vector<Vector3d>& points, const Matrix4& lightSpace,
                                         const Vector3d& nearest) const {
    const AABox box = PointsBounds(points, lightSpace);
    const Vector3d cs = TransformPoint(lightSpace, nearest);
    const Settings* settings = Settings::GetInstance();
    // The fixed distance counts only when Settings exist and have the formula switched off.
    double n = settings ? settings->m_FixedWarpDistance : 1.0;
    if (!settings || settings->m_UseWarpFormula) n = ComputeWarpDistance(box, lightSpace, nearest);

    const double depth = std::fabs(box.max.z - box.min.z);
    // +infinity means no warp; NaN, a distance that is not positive or a body without depth
    // would make the frustum singular, so they leave the map unwarped too.
    if (!std::isfinite(n) || n <= 0 || depth == 0) return Matrix4{};

    // The warp's centre lies n in front of the box's near face, max.z. Sizes keep scale 1 there
    // and shrink to n / (n + depth) at the far face: n = 10 and depth = 30 give 0.25. A smaller n
    // therefore warps more strongly.
    const double farPlane = n + depth;
    const Matrix4 t = TranslationMatrix(Vector3d(-cs.x, -cs.y, -(box.max.z + n)));
    Matrix4 f;
    f(0, 0) = n;
    f(1, 1) = n;
    f(2, 2) = (n + farPlane) / (n - farPlane);
    f(2, 3) = 2 * n * farPlane / (n - farPlane);
    f(3, 2) = -1;
    f(3, 3) = 0;
    // The frustum matrix sends the near face to -1 and the far face to 1; the flip puts the near
    // face back on the larger z, as it was in light space.
    return MultiplyMatrix(FlipZ(), MultiplyMatrix(f, t));
}

double LispsmContext::ComputeWarpDistance(const AABox& box, const Matrix4& lightSpace, const Vector3d& nearest) const {
    const Vector3d cs = TransformPoint(lightSpace, nearest);
    Matrix4 inverse;
    // NaN tells ComputeWarpMatrix to leave the map unwarped.
    if (!InvertMatrix(lightSpace, inverse)) return std::nan("");

    // The plane through the nearest point across the view direction, in light space.
    Planed viewPlane;
    viewPlane.normal = ViewDirection;
    viewPlane.distance = Math::Dot(ViewDirection, nearest);
    // Planes transform by the inverse transpose of the matrix that moves points.
    const Planed plane = TransformPlane(TransposeMatrix(inverse), viewPlane);
    // Where the line x = cs.x, z = max.z meets it. A plane along that line (view across the
    // light) holds every point of it: take the nearest point's height.
    double y = cs.y;
    if (plane.normal.y != 0) {
        y = (plane.distance - plane.normal.z * box.max.z - plane.normal.x * cs.x) / plane.normal.y;
        if (!std::isfinite(y)) y = cs.y;
    }
    const Vector3d p0(cs.x, y, box.max.z);
    const Vector3d p1(cs.x, y, box.min.z);
    // Eye depths of the line's two ends. With a depth of 30, z0 = -1 and z1 = -4 give 30 / (2 - 1)
    // = 30. Equal depths divide by zero and give infinity, a ratio below 0 gives NaN, and one from
    // 0 up to 1 a negative distance; the caller then skips the warp.
    const double z0 = TransformPoint(EyeView, TransformPoint(inverse, p0)).z;
    const double z1 = TransformPoint(EyeView, TransformPoint(inverse, p1)).z;
    return std::fabs(box.max.z - box.min.z) / (std::sqrt(z1 / z0) - 1);
}

Matrix4 FitToUnitCube(const AABox& box) {
    Matrix4 r;
    for (int k = 0; k < 3; ++k) {
        // For 2 to 6 the scale is 0.5 and the offset -2, so 2 goes to -1 and 6 to 1. A flat axis
        // at 3 would divide by zero, so it is only shifted by -3.
        const double extent = box.max[k] - box.min[k];
        if (extent > 0 && std::isfinite(extent)) {
            r(k, k) = 2 / extent;
            r(k, 3) = -(box.min[k] + box.max[k]) / extent;
        } else {
            r(k, 3) = -(box.min[k] + box.max[k]) / 2;
        }
    }
    return r;
}

Mat4 ToEngineMatrix(const Matrix4& m) {
    Mat4 r;
    float* out = r.Data();
    for (int i = 0; i < 16; ++i) out[i] = static_cast<float>(m.m[i]);
    // Flips only the incoming z, so a converted view times a converted projection would flip it
    // twice. Multiply first and convert the product, as is done for LightViewProjection.
    for (int i = 8; i < 12; ++i) out[i] = -out[i];
    return r;
}

void RemapDepthRange(Mat4& m) {
    // Replaces clip z by (z + w) / 2: with w = 4, z = -4 becomes 0 and z = 4 stays 4, which is 0
    // and 1 after the divide. Apply it once per matrix, as a second pass would squeeze depth into
    // 0.5 to 1.
    for (int row = 0; row < 4; ++row) m[row][2] = (m[row][2] + m[row][3]) * 0.5f;
}

}  // namespace Zelta::Light
