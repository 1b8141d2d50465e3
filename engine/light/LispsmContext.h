#pragma once
// Light-space perspective shadow-map geometry: once per shadow pass, the directional light's
// view, projection and their product, warped along the viewer's projected view direction so
// that shadow-map texels go where the viewer looks.
//
// All work is in double precision in a right-handed frame whose z is the engine's z negated:
// positions and directions taken from the engine have z negated, and ToEngineMatrix folds the
// flip back into every matrix it returns.
//
// The light manager keeps one context beside its Settings. Each shadow pass:
//     context.UpdateEyeFromCamera();
//     context.SetLightDirection(d.x, d.y, -d.z);
//     context.ComputeLightMatrices();
//     Mat4 view = ToEngineMatrix(context.LightView);
//     Mat4 projection = ToEngineMatrix(context.LightProjection); RemapDepthRange(projection);
//     Mat4 viewProjection = ToEngineMatrix(context.LightViewProjection); RemapDepthRange(viewProjection);
// A degenerate frame (no camera, zero vectors, a singular eye, non-finite results) keeps the
// previous frame's matrices, so the outputs are always finite.
#include <cstdint>
#include <vector>

#include "engine/core/MathHelpers.h"
#include "engine/light/AABox.h"
#include "engine/light/ConvexBody.h"
#include "engine/light/ConvexGeometry.h"
#include "engine/light/Matrix4.h"

namespace Zelta {
class zeICamera;
}

namespace Zelta::Light {

class LispsmContext {
public:
    // Construction values; the matrices are computed from them at once.
    LispsmContext();

    // Copies the camera manager's current camera; 0 (nothing changed) when there is none.
    int UpdateEyeFromCamera();
    // Up, projection (Settings aspect), direction, position (z negated each), eye matrices.
    int UpdateEyeFromCamera(zeICamera& camera);

    // Each stores the vector normalised; a zero or non-finite vector is ignored.
    void SetLightDirection(double x, double y, double z) { SetLightDirection(Vector3d(x, y, z)); }
    void SetLightDirection(const Vector3d& direction);
    void SetViewDirection(const Vector3d& direction);
    void SetUpVector(const Vector3d& up);

    // 60 degrees vertically, aspect width / height (a zero height gives aspect 1).
    void ComputeEyeProjection(std::int32_t width, std::int32_t height);
    // EyeView, EyeViewProjection and its inverse. An up parallel to the view direction is
    // replaced by a perpendicular one.
    void ComputeEyeMatrices();
    // LightView, LightProjection, LightViewProjection = LightProjection . LightView. Returns 1
    // when they were computed, 0 when the frame was degenerate and the previous ones were kept.
    int ComputeLightMatrices();

    // The steps, for tests and tools. V and P receive the light view and projection; false when
    // the result is not finite (V and P then hold what was computed).
    bool ComputeLispsmMatrices(Matrix4& view, Matrix4& projection) const;
    // The eye frustum (cube -1..1 through InverseEyeViewProjection) as six quadrilaterals.
    ConvexBody FrustumBody() const;
    // The frustum body clipped by SceneBox.
    ConvexBody VisibleBody() const;
    // The visible body's vertices (duplicates kept) and their exits from SceneBox toward the light.
    std::vector<Vector3d> ShadowCasterPoints() const;
    // The welded visible vertex nearest the eye (greatest eye-space z; the earlier on ties), in
    // world space; the eye position when nothing is visible.
    Vector3d NearestVisiblePoint() const;
    // The warp along light-space z; nearest is NearestVisiblePoint. Identity when the warp
    // distance is not finite and positive.
    Matrix4 ComputeWarpMatrix(const std::vector<Vector3d>& points, const Matrix4& lightSpace,
                              const Vector3d& nearest) const;
    // n = |dz| / (sqrt(z1 / z0) - 1) from the eye depths at the near and far faces of box.
    double ComputeWarpDistance(const AABox& box, const Matrix4& lightSpace, const Vector3d& nearest) const;

    Vector3d EyePosition;
    Vector3d ViewDirection;
    Vector3d UpVector;
    // The direction in which light travels.
    Vector3d LightDirection;
    double NearPlane = 1.0;
    double FarPlane = 10240.0;
    // Where shadows are cast and received.
    AABox SceneBox{Vector3d(-5120, 0, -5120), Vector3d(5120, 255, 5120)};

    Matrix4 EyeView;
    Matrix4 EyeProjection;
    Matrix4 EyeViewProjection;
    Matrix4 InverseEyeViewProjection;

    Matrix4 LightView;
    Matrix4 LightProjection;
    Matrix4 LightViewProjection;

private:
    std::vector<Vector3d> ShadowCasterPoints(const ConvexBody& visible) const;
    Vector3d NearestVisiblePoint(const ConvexBody& visible) const;

    // False when the eye matrices are degenerate: the light matrices then stay as they are.
    bool m_EyeValid = false;
};

// Per axis k: scale 2 / (max.k - min.k) and offset -(min.k + max.k) / (max.k - min.k); a flat
// axis keeps scale 1 and is centred on 0.
Matrix4 FitToUnitCube(const AABox& box);

// The engine's row-vector matrix for engine coordinates: the same 16 numbers in single
// precision (so the transpose), elements 8 to 11 negated to flip the incoming z.
Mat4 ToEngineMatrix(const Matrix4& m);
// M . translation(0, 0, 1) . scaling(1, 1, 0.5): clip depth -1..1 becomes 0..1.
void RemapDepthRange(Mat4& m);

}  // namespace Zelta::Light
