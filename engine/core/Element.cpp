#include "engine/core/Element.h"

#include <cstring>

#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/core/SceneMath.h"

namespace Zelta {
namespace {
Vec3 SwapYZ(const Vec3& v) { return {v.x, v.z, v.y}; }
}  // namespace

zeElement::zeElement(const std::wstring& name, zeIGroup* owner, const Vec3& localPosition, const Vec3& localRotation,
                     const Vec3& pivotRotationDegrees, const BoundingBox& localBox)
    : zeElement(name, owner, localPosition, localRotation, pivotRotationDegrees, localBox, {1, 1, 1}, {0, 0, 0}) {}

zeElement::zeElement(const std::wstring& name, zeIGroup* owner, const Vec3& localPosition, const Vec3& localRotation,
                     const Vec3& pivotRotationDegrees, const BoundingBox& localBox, const Vec3& pivotScale,
                     const Vec3& pivotOffset)
    : m_LocalPosition(localPosition),
      m_InitialPosition(localPosition),
      m_LocalRotation(localRotation),
      m_InitialRotation(localRotation),
      m_LocalBox(localBox),
      m_OwnerGroup(owner),
      m_PivotRotation(pivotRotationDegrees * kDegreesToRadians),
      m_PivotScale(pivotScale),
      m_PivotOffset(pivotOffset) {
    m_Name = name;
    SetLocalAxesFromRotation();
    m_WorldDirection = m_LocalDirection;
    m_WorldUp = m_LocalUp;
    TransformBoundingBox(m_WorldBox, m_LocalBox, m_WorldMatrix);
}

zeElement::~zeElement() {
    m_VertexOutput.clear();
    Dispatch(ZE_EVENT_SHUTDOWN);
}

void zeElement::SetLocalAxesFromRotation() {
    const Mat4 r = RotationFromAngles(m_LocalRotation);
    m_LocalDirection = TransformedNormal({0, 0, 1}, r);
    m_LocalUp = TransformedNormal({0, 1, 0}, r);
}

zeElement::OwnerFrame zeElement::CurrentOwnerFrame() const {
    if (!m_HasOwnerFrame) return {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 1, 1}};
    return {m_OwnerPosition, m_OwnerDirection, m_OwnerUp, m_OwnerScale};
}

int zeElement::UpdateFromOwner() {
    const OwnerFrame f = CurrentOwnerFrame();
    // Not a hand-down: the stored frame stays as the owner left it.
    const bool had = m_HasOwnerFrame;
    const Vec3 p = m_OwnerPosition, d = m_OwnerDirection, u = m_OwnerUp, s = m_OwnerScale;
    UpdateTransform(f.position, f.direction, f.up, f.scale, 1, 1);
    // A hand-down's owner refreshes its box once after all its elements; a change of this
    // element alone has to refresh it here.
    if (m_OwnerGroup)
        if (zeIInstance* instance = m_OwnerGroup->GetOwnerInstance()) instance->UpdateBoundingBox();
    if (!had) {
        m_OwnerPosition = p;
        m_OwnerDirection = d;
        m_OwnerUp = u;
        m_OwnerScale = s;
        m_HasOwnerFrame = false;
    }
    return 1;
}

int zeElement::UpdateTransform(const Vec3& position, const Vec3& direction, const Vec3& up, const Vec3& scale, int flag,
                               int) {
    m_OwnerPosition = position;
    m_OwnerDirection = direction;
    m_OwnerUp = up;
    m_OwnerScale = scale;
    m_HasOwnerFrame = true;

    const Mat4 ownerRotation = InverseLookAt({0, 0, 0}, direction, up);
    Mat4 ownerTranslation;
    MatrixTranslation(ownerTranslation, position);
    Mat4 localTranslation;
    MatrixTranslation(localTranslation, m_LocalPosition);

    m_WorldScale = MultiplyComponents(m_LocalScale, scale);
    Mat4 scaling, flattening, pivot;
    if (flag == 1) {
        MatrixScaling(scaling, m_WorldScale);
        MatrixScaling(flattening, {m_WorldScale.x, kFlattenFactor, m_WorldScale.z});
        Mat4 pivotScaling, pivotTranslation;
        // Turning the owner leaves the pivot as it was: rebuilt only when its inputs change.
        const Vec3 key[3] = {m_PivotScale, m_PivotRotation, m_PivotOffset};
        if (!m_PivotCached || std::memcmp(key, m_PivotKey, sizeof key) != 0) {
            MatrixScaling(pivotScaling, m_PivotScale);
            MatrixTranslation(pivotTranslation, m_PivotOffset);
            m_PivotMatrix = pivotScaling * RotationFromAngles(m_PivotRotation) * pivotTranslation;
            std::memcpy(m_PivotKey, key, sizeof key);
            m_PivotCached = true;
        }
        pivot = m_PivotMatrix;
    }

    const Mat4 placement = pivot * ownerRotation * ownerTranslation;
    if (m_PivotMode != 0)
        m_WorldMatrix = localTranslation * scaling * placement;
    else
        m_WorldMatrix = scaling * InverseLookAt({0, 0, 0}, m_LocalDirection, m_LocalUp) * localTranslation * placement;
    m_FlattenedMatrix = localTranslation * flattening * placement;

    m_WorldPosition = {m_WorldMatrix[3][0], m_WorldMatrix[3][1], m_WorldMatrix[3][2]};
    m_WorldDirection = Normalized(TransformedPoint({0, 0, 1}, m_WorldMatrix) - m_WorldPosition);
    m_WorldUp = Normalized(TransformedPoint({0, 1, 0}, m_WorldMatrix) - m_WorldPosition);

    UpdateBoundingBox();

    m_RotationScaleMatrix = m_WorldMatrix;
    m_RotationScaleMatrix[3][0] = m_RotationScaleMatrix[3][1] = m_RotationScaleMatrix[3][2] = 0.0f;
    return 1;
}

int zeElement::UpdateBoundingBox() {
    TransformBoundingBox(m_WorldBox, m_LocalBox, m_WorldMatrix);
    return 1;
}

int zeElement::SetPosition(float x, float y, float z) {
    const OwnerFrame f = CurrentOwnerFrame();
    Mat4 view;
    MatrixLookAt(view, f.position, f.position + f.direction, f.up);
    m_LocalPosition = TransformedPoint({x, y, z}, view);
    return UpdateFromOwner();
}

int zeElement::SetDirection(float x, float y, float z) {
    const OwnerFrame f = CurrentOwnerFrame();
    Mat4 view;
    MatrixLookAt(view, {0, 0, 0}, f.direction, f.up);
    Mat4 pivot;
    sys::math::MatrixRotationYawPitchRoll(&pivot, m_PivotRotation.y, m_PivotRotation.x, -m_PivotRotation.z);
    m_LocalDirection = TransformedNormal({x, y, z}, view * pivot);
    return UpdateFromOwner();
}

int zeElement::SetUp(float x, float y, float z) {
    const OwnerFrame f = CurrentOwnerFrame();
    Mat4 view;
    MatrixLookAt(view, {0, 0, 0}, f.direction, f.up);
    Mat4 pivot;
    sys::math::MatrixRotationYawPitchRoll(&pivot, m_PivotRotation.y, m_PivotRotation.x, -m_PivotRotation.z);
    m_LocalUp = TransformedNormal({x, y, z}, view * pivot);
    return UpdateFromOwner();
}

int zeElement::SetScale(float x, float y, float z) {
    const OwnerFrame f = CurrentOwnerFrame();
    // An owner scaled to nothing on an axis leaves that axis's local scale as it was.
    const float wanted[3] = {x, y, z};
    const float owner[3] = {f.scale.x, f.scale.y, f.scale.z};
    float* local[3] = {&m_LocalScale.x, &m_LocalScale.y, &m_LocalScale.z};
    for (int i = 0; i < 3; ++i)
        if (owner[i] != 0.0f) *local[i] = wanted[i] / owner[i];
    return UpdateFromOwner();
}

int zeElement::SetVisible(int visible) { return Store(m_Visible, visible); }

int zeElement::SetEnabled(int enabled) { return Store(m_Enabled, enabled); }

int zeElement::SetLocalPosition(float x, float y, float z) { return StoreAndUpdate(m_LocalPosition, {x, y, z}); }

int zeElement::SetLocalRotation(float yaw, float pitch, float roll) {
    // The update runs before the axes follow: the next update shows the new rotation.
    m_LocalRotation = {yaw, pitch, roll};
    UpdateFromOwner();
    SetLocalAxesFromRotation();
    return 1;
}

int zeElement::SetWorldMatrix(const Mat4& matrix) { return Store(m_WorldMatrix, matrix); }

int zeElement::SetRotationScaleMatrix(const Mat4& matrix) { return Store(m_RotationScaleMatrix, matrix); }

int zeElement::Reset(int) {
    Dispatch(ZE_EVENT_RESTORE);
    m_LocalPosition = m_InitialPosition;
    m_LocalScale = m_InitialScale;
    m_LocalRotation = m_InitialRotation;
    m_Switch = 1;
    SetLocalAxesFromRotation();
    m_WorldDirection = m_LocalDirection;
    m_WorldUp = m_LocalUp;
    MatrixIdentity(m_RotationScaleMatrix);
    MatrixIdentity(m_WorldMatrix);
    UpdateBoundingBox();
    UpdateFromOwner();
    return 1;
}

int zeElement::SetPlacement(const Vec3& position, const Vec3& rotation, const BoundingBox& box) {
    m_LocalPosition = position;
    m_LocalRotation = rotation;
    m_LocalBox = box;
    // Turns the current axes, not the defaults: placing twice turns twice.
    const Mat4 r = RotationFromAngles(rotation);
    m_LocalDirection = TransformedNormal(m_LocalDirection, r);
    m_LocalUp = TransformedNormal(m_LocalUp, r);
    m_WorldDirection = m_LocalDirection;
    m_WorldUp = m_LocalUp;
    MatrixIdentity(m_RotationScaleMatrix);
    MatrixIdentity(m_WorldMatrix);
    UpdateBoundingBox();
    return 1;
}

int zeElement::Update() {
    Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    return 1;
}

int zeElement::Render() {
    Dispatch(ZE_EVENT_RENDER);
    return 1;
}

int zeElement::GetPair(float& first, float& second) {
    first = m_Pair[0];
    second = m_Pair[1];
    return 1;
}

int zeElement::SetPair(float first, float second) {
    m_Pair[0] = first;
    m_Pair[1] = second;
    return 1;
}

Vec3 zeElement::SourcePosition(int index) const {
    float xyz[3];
    std::memcpy(xyz, m_VertexSource + static_cast<size_t>(index) * static_cast<size_t>(m_VertexStride), sizeof xyz);
    return {xyz[0], xyz[1], xyz[2]};
}

int zeElement::SetVertexArray(const void* source, int count, int stride) {
    // Each vertex must hold its position; a second call reuses the output array.
    if (!source || count <= 0 || stride < static_cast<int>(3 * sizeof(float))) return 1;
    m_VertexSource = static_cast<const std::uint8_t*>(source);
    m_VertexCount = count;
    m_VertexStride = stride;
    m_VertexOutput.assign(static_cast<size_t>(count), Vec3{});
    for (int i = 0; i < count; ++i) m_VertexOutput[static_cast<size_t>(i)] = SwapYZ(SourcePosition(i));
    return 1;
}

int zeElement::TransformVertices() {
    for (int i = 0; i < m_VertexCount; ++i)
        m_VertexOutput[static_cast<size_t>(i)] = SwapYZ(TransformedPoint(SourcePosition(i), m_WorldMatrix));
    return 1;
}

int zeElement::ScaleVertices(float sx, float sy, float sz) {
    for (int i = 0; i < m_VertexCount; ++i)
        m_VertexOutput[static_cast<size_t>(i)] = SwapYZ(MultiplyComponents(SourcePosition(i), {sx, sy, sz}));
    return 1;
}

}  // namespace Zelta
