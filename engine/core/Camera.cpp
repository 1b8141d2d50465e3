/*
 * Turns a camera's position, orientation and lens values into a view matrix, a projection matrix
 * and a frustum for testing boxes. A setter stores its value and, where a matrix depends on it,
 * rebuilds that half at once. The view rebuild fills the frustum's eye and axes, the projection
 * rebuild its slopes and depth limits, and the box test reads both. Orientation comes from angles
 * or from vectors set directly, and whichever was applied last holds.
 */
#include "engine/core/Camera.h"

#include <cmath>

#include "engine/core/CameraManager.h"
#include "engine/core/DescCamera.h"
#include "engine/core/EngineError.h"
#include "engine/core/SceneMath.h"

namespace Zelta::Camera {

zeCamera::zeCamera(const zeIParameters* descriptor) {
    // A null descriptor and one of another type both end here, before any matrix is built.
    const auto* record = dynamic_cast<const zeDescCamera*>(descriptor);
    if (!record) {
        ShowEngineError(L"Camera constructor error");
        MarkConstructionFailed();
        return;
    }
    m_Name = record->GetName();
    m_Position = record->m_Position;
    m_Rotation = record->m_Rotation;
    m_FieldOfView = record->m_FieldOfView;
    m_AspectRatio = record->m_AspectRatio;
    m_NearPlane = record->m_NearPlane;
    m_FarPlane = record->m_FarPlane;
    // Must follow the copies above, since it builds both matrices from them.
    zeCamera::Reset();
}

zeCamera::~zeCamera() {
    if (auto* manager = zeCameraManager::PeekInstance()) manager->ForgetCamera(this);
}

// Overwrites any direction and up vector set directly; the angles themselves are not changed by
// those setters.
void zeCamera::RebuildOrientation() { AnglesToDirection(m_Rotation, m_Direction, m_Up); }

void zeCamera::RebuildView() {
    MatrixLookAt(m_ViewMatrix, m_Position, m_Position + m_Direction, m_Up);
    Mat4 inverse;
    // The inverse of the view matrix is the camera's placement in the world: rows 0 to 2 are
    // right, up and forward, row 3 the position. If there is no inverse, the frustum keeps its
    // former eye and axes.
    if (!sys::math::MatrixInverse(&inverse, nullptr, m_ViewMatrix)) return;
    m_Frustum.eye = {inverse[3][0], inverse[3][1], inverse[3][2]};
    m_Frustum.forward = {inverse[2][0], inverse[2][1], inverse[2][2]};
    m_Frustum.right = {inverse[0][0], inverse[0][1], inverse[0][2]};
    m_Frustum.up = {inverse[1][0], inverse[1][1], inverse[1][2]};
}

void zeCamera::RebuildProjection() {
    const float n = m_NearPlane, f = m_FarPlane;
    if (m_Orthographic) {
        m_ProjectionMatrix = Mat4(2.0f / m_OrthoWidth, 0, 0, 0,   //
                                  0, 2.0f / m_OrthoHeight, 0, 0,  //
                                  0, 0, 1.0f / (f - n), 0,        //
                                  0, 0, n / (n - f), 1);
    } else {
        const float ys = 1.0f / std::tan(m_FieldOfView / 2.0f);
        const float xs = ys / m_AspectRatio;
        m_ProjectionMatrix = Mat4(xs, 0, 0, 0, 0, ys, 0, 0, 0, 0, f / (f - n), 1, 0, 0, -n * f / (f - n), 0);
    }
    // Half the visible width and height per unit of depth. A vertical field of view of 90 degrees
    // and an aspect ratio of 2 give 2 and 1, so at depth 10 the view reaches 20 sideways and 10
    // up.
    const float t = std::tan(m_FieldOfView * 0.5f);
    m_Frustum.horizontalFactor = m_AspectRatio * t;
    m_Frustum.verticalFactor = t;
    m_Frustum.nearPlane = n;
    m_Frustum.farPlane = f;
}

// Returns to perspective, but keeps position, angles, field of view and planes. The camera becomes
// the current one only if there is none yet.
int zeCamera::Reset() {
    m_Orthographic = 0;
    m_Switch = 0;
    m_Mode = 1;
    m_Direction = {0, 0, 1};
    m_Up = {0, 1, 0};
    m_OrthoWidth = m_OrthoHeight = 5;
    RebuildOrientation();
    RebuildView();
    RebuildProjection();
    if (zeICameraManager* manager = zeCameraManager::GetInstance())
        if (!manager->GetCurrentCamera()) manager->SetCurrentCamera(this);
    return 1;
}

int zeCamera::SetPosition(float x, float y, float z) {
    m_Position = {x, y, z};
    RebuildView();
    return 1;
}

// The angles are not updated, so the next SetRotation or Reset discards this direction.
int zeCamera::SetDirection(float x, float y, float z) {
    m_Direction = {x, y, z};
    RebuildView();
    return 1;
}

int zeCamera::SetUp(float x, float y, float z) {
    m_Up = {x, y, z};
    RebuildView();
    return 1;
}

int zeCamera::SetScale(float x, float y, float z) {
    // Neither matrix uses the scale, so nothing is rebuilt.
    m_Scale = {x, y, z};
    return 1;
}

int zeCamera::SetRotation(const Vec3* rotation) {
    // Null keeps the angles but still rebuilds the orientation from them.
    if (rotation) m_Rotation = *rotation;
    RebuildOrientation();
    RebuildView();
    return 1;
}

int zeCamera::SetMode(int mode) {
    m_Mode = mode;
    return 1;
}

int zeCamera::SetPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane) {
    m_FieldOfView = fieldOfView;
    m_AspectRatio = aspectRatio;
    m_NearPlane = nearPlane;
    m_FarPlane = farPlane;
    m_Orthographic = 0;
    RebuildProjection();
    return 1;
}

int zeCamera::SetOrthographic(float width, float height, float nearPlane, float farPlane) {
    m_OrthoWidth = width;
    m_OrthoHeight = height;
    m_NearPlane = nearPlane;
    m_FarPlane = farPlane;
    m_Orthographic = 1;
    RebuildProjection();
    return 1;
}

int zeCamera::SetSwitch(std::uint8_t value) {
    m_Switch = value;
    return 1;
}

int zeCamera::SetNearPlane(float value) {
    m_NearPlane = value;
    RebuildProjection();
    return 1;
}

int zeCamera::SetFarPlane(float value) {
    m_FarPlane = value;
    RebuildProjection();
    return 1;
}

int zeCamera::SetFieldOfView(float value) {
    m_FieldOfView = value;
    RebuildProjection();
    return 1;
}

int zeCamera::SetAspectRatio(float value) {
    m_AspectRatio = value;
    RebuildProjection();
    return 1;
}

// Replaces the matrix alone, leaving the frustum as it was. It lasts until a setter rebuilds the
// view.
int zeCamera::SetViewMatrix(const Mat4& matrix) {
    m_ViewMatrix = matrix;
    return 1;
}

int zeCamera::SetProjectionMatrix(const Mat4& matrix) {
    m_ProjectionMatrix = matrix;
    return 1;
}

// One corner inside is enough to accept the box. Otherwise it is rejected only when all eight
// corners lie beyond the same plane, so a large box that surrounds the view is kept, and so may be
// one just past an edge of it.
bool zeCamera::IsInFrustum(const BoundingBox* box) {
    if (!box) return false;
    const zeFrustum& f = m_Frustum;
    int left = 0, right = 0, below = 0, above = 0, nearer = 0, farther = 0;
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner{(i & 1) ? box->max.x : box->min.x, (i & 2) ? box->max.y : box->min.y,
                          (i & 4) ? box->max.z : box->min.z};
        const Vec3 c = corner - f.eye;
        const float x = Vec3Dot(f.right, c), y = Vec3Dot(f.up, c), z = Vec3Dot(f.forward, c);
        // With a factor of 1 and depth 10 the limits are -10 and 10, so x = -12 counts as left.
        // Behind the eye both comparisons can hold; testing left first counts the corner once.
        const bool isLeft = -f.horizontalFactor * z > x, isRight = !isLeft && x > f.horizontalFactor * z;
        const bool isBelow = -f.verticalFactor * z > y, isAbove = !isBelow && y > f.verticalFactor * z;
        const bool isNear = z < f.nearPlane, isFar = !isNear && z > f.farPlane;
        if (!(isLeft || isRight || isBelow || isAbove || isNear || isFar)) return true;
        left += isLeft;
        right += isRight;
        below += isBelow;
        above += isAbove;
        nearer += isNear;
        farther += isFar;
    }
    return !(left == 8 || right == 8 || below == 8 || above == 8 || nearer == 8 || farther == 8);
}

}  // namespace Zelta::Camera
