/*
 * Turns an owner's frame and an element's local values into a world matrix, position, scale and
 * box. UpdateTransform is the centre: the owner calls it directly, and setters such as SetPosition
 * reach it through UpdateFromOwner, which replays the last frame. It makes the matrix, position
 * and box at once and only marks the axes, the rotation-scale matrix and the flattened matrix as
 * stale, to be made when read. Matrices act on row vectors, so the left factor of a product
 * applies first and the translation sits in the last row.
 */
#include "engine/core/Element.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/core/SceneMath.h"

namespace Zelta {
namespace {
Vec3 SwapYZ(const Vec3& v) { return {v.x, v.z, v.y}; }

// Bit for bit, as a cache key compares (a NaN matches itself); in registers, since the values
// compared were often stored a moment before.
bool SameBits(const Vec3& a, const Vec3& b) {
    // A float comparison would never match a NaN and would rebuild the matrix at each update. By
    // bits, 0.0 and -0.0 differ, which at worst costs one rebuild.
    return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
           std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y) &&
           std::bit_cast<std::uint32_t>(a.z) == std::bit_cast<std::uint32_t>(b.z);
}

[[gnu::always_inline]] inline Vec3 UnitVector(const Vec3& v) {
    Vec3 out;
    sys::math::Vec3Normalize(&out, v);
    return out;
}

// Owners face few directions (a park's items stand as placed, the builder's preview turns every
// object through the same steps), and the turn is a pure function of direction and up: the last
// turns are kept, by the bits of their inputs.
void OwnerTurn(Mat4& out, const Vec3& direction, const Vec3& up) {
    struct Turn {
        std::uint32_t key[6];
        bool used;
        float matrix[16];
    };
    // Two ways a set, the older one replaced.
    struct Set {
        Turn ways[2];
        std::uint8_t older;
    };
    // Static storage starts zeroed, so no entry is marked used. One table per thread needs no
    // lock.
    static thread_local Set sets[64];
    const std::uint32_t key[6] = {std::bit_cast<std::uint32_t>(direction.x), std::bit_cast<std::uint32_t>(direction.y),
                                  std::bit_cast<std::uint32_t>(direction.z), std::bit_cast<std::uint32_t>(up.x),
                                  std::bit_cast<std::uint32_t>(up.y),        std::bit_cast<std::uint32_t>(up.z)};
    // Each part mixed on its own and then folded, so that the multiplications run side by side.
    const std::uint32_t hash = ((key[0] * 0x9E3779B1u) ^ (key[1] * 0x85EBCA77u) ^ (key[2] * 0xC2B2AE3Du) ^
                                (key[3] * 0x27D4EB2Fu) ^ (key[4] * 0x165667B1u) ^ (key[5] * 0xD3A2646Cu)) *
                               0x9E3779B1u;
    // The top 6 of the 32 hash bits pick one of the 64 sets, so the shift and the table size must
    // change together.
    Set& set = sets[hash >> 26];
    static_assert(sizeof set.ways[0].matrix == sizeof out.m);
    for (std::uint8_t way = 0; way < 2; ++way) {
        const Turn& turn = set.ways[way];
        if (turn.used && std::memcmp(turn.key, key, sizeof key) == 0) {
            std::memcpy(out.m, turn.matrix, sizeof out.m);
            // The way just hit is now the newer one: a hit in way 0 sets older to 1, and way 1 is
            // replaced next.
            set.older = way ^ 1;
            return;
        }
    }
    // With the eye at the origin the result is a pure rotation, so one entry serves owners at any
    // position.
    sys::math::MatrixLookAtInverseLH(&out, {0, 0, 0}, direction, up);
    Turn& turn = set.ways[set.older];
    set.older ^= 1;
    std::memcpy(turn.key, key, sizeof key);
    std::memcpy(turn.matrix, out.m, sizeof out.m);
    turn.used = true;
}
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
    SetWorldAxes(m_LocalDirection, m_LocalUp);
    TransformBoundingBox(m_WorldBox, m_LocalBox, m_WorldMatrix);
}

zeElement::~zeElement() {
    m_VertexOutput.clear();
    // Handlers run while the members still exist, but virtual calls on this object already resolve
    // to zeElement's own versions.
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
    // UpdateTransform overwrites these fields and sets m_HasOwnerFrame. Without a real frame the
    // copies go back below, so later calls still start from the identity frame.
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

    // Every matrix here only scales, turns and moves: inverses and products take the short forms.
    Mat4 ownerRotation;
    OwnerTurn(ownerRotation, direction, up);

    // Axis by axis: a local scale of 2 under an owner scale of 3 gives 6.
    const Vec3 worldScale = MultiplyComponents(m_LocalScale, scale);
    m_WorldScale = worldScale;

    // What comes before the owner's placement is the element's own: so is its cache.
    const LocalKey& key = m_LocalKey;
    // Comparing values means no setter has to invalidate the cache, and writes through returned
    // pointers are noticed too. A new input to the matrices below must also join LocalKey, or its
    // changes would go unseen.
    if (!m_LocalCached || !SameBits(worldScale, key.worldScale) || !SameBits(m_LocalPosition, key.position) ||
        !SameBits(m_LocalDirection, key.direction) || !SameBits(m_LocalUp, key.up) || m_PivotMode != key.pivotMode ||
        flag != key.flag) {
        Mat4 localTranslation;
        MatrixTranslation(localTranslation, m_LocalPosition);
        Mat4 scaling, flattening;
        if (flag == 1) {
            MatrixScaling(scaling, m_WorldScale);
            MatrixScaling(flattening, {m_WorldScale.x, kFlattenFactor, m_WorldScale.z});
        }
        if (m_PivotMode != 0) {
            // The position is scaled and the local turn left out: position (1, 0, 0) with scale
            // (2, 2, 2) puts the origin at (2, 0, 0).
            m_LocalMatrix = localTranslation * scaling;
        } else {
            Mat4 localRotation;
            sys::math::MatrixLookAtInverseLH(&localRotation, {0, 0, 0}, m_LocalDirection, m_LocalUp);
            // Here the move comes last and is not scaled, so the same values put the origin at (1,
            // 0, 0).
            m_LocalMatrix = scaling * localRotation * localTranslation;
        }
        m_LocalFlattened = localTranslation * flattening;
        m_LocalKey = {worldScale, m_LocalPosition, m_LocalDirection, m_LocalUp, m_PivotMode, flag};
        m_LocalCached = true;
    }

    // Without a pivot (none handed down, or no scale, turn or offset) the owner's turn is the
    // placement's.
    const bool plainPivot = flag != 1 || (m_PivotScale == Vec3(1, 1, 1) && m_PivotRotation == Vec3(0, 0, 0) &&
                                          m_PivotOffset == Vec3(0, 0, 0));
    Mat4 placement = ownerRotation;
    if (!plainPivot) {
        // Turning the owner leaves the pivot as it was: rebuilt only when its inputs change.
        if (!m_PivotCached || !SameBits(m_PivotScale, m_PivotKey[0]) || !SameBits(m_PivotRotation, m_PivotKey[1]) ||
            !SameBits(m_PivotOffset, m_PivotKey[2])) {
            Mat4 pivotScaling, pivotTranslation;
            MatrixScaling(pivotScaling, m_PivotScale);
            MatrixTranslation(pivotTranslation, m_PivotOffset);
            // Scale, then turn, then offset: the offset is not scaled or turned by the pivot, only
            // turned by the owner afterwards.
            m_PivotMatrix = pivotScaling * RotationFromAngles(m_PivotRotation) * pivotTranslation;
            m_PivotKey[0] = m_PivotScale;
            m_PivotKey[1] = m_PivotRotation;
            m_PivotKey[2] = m_PivotOffset;
            m_PivotCached = true;
        }
        sys::math::MatrixMultiplyAffine(&placement, m_PivotMatrix, ownerRotation);
    }
    // For an affine matrix, adding to the last row equals multiplying by a translation on the
    // right. The owner's position therefore comes after the pivot and the turn, unaffected by
    // either.
    placement[3][0] += position.x;
    placement[3][1] += position.y;
    placement[3][2] += position.z;
    sys::math::MatrixMultiplyAffine(&m_WorldMatrix, m_LocalMatrix, placement);
    m_Placement = placement;
    m_FlattenedStale = true;

    const float* w = m_WorldMatrix.Data();
    m_WorldPosition = {w[12], w[13], w[14]};
    m_AxesStale = true;
    m_RotationScaleStale = true;

    UpdateBoundingBox();
    return 1;
}

void zeElement::FreshenAxes() {
    // The images of (0, 0, 1) and (0, 1, 0) less that of the origin.
    const float* w = m_WorldMatrix.Data();
    const Vec3 origin(w[12], w[13], w[14]);
    // Subtracting the origin leaves a matrix row that still carries the scale, so it is
    // normalised: a row of length 2 becomes an axis of length 1.
    m_WorldAxes.direction = UnitVector(Vec3(w[8] + w[12], w[9] + w[13], w[10] + w[14]) - origin);
    m_WorldAxes.up = UnitVector(Vec3(w[4] + w[12], w[5] + w[13], w[6] + w[14]) - origin);
    m_AxesStale = false;
}

void zeElement::FreshenFromWorldMatrix() {
    if (m_AxesStale) FreshenAxes();
    if (m_RotationScaleStale) {
        m_RotationScaleMatrix = m_WorldMatrix;
        m_RotationScaleMatrix[3][0] = m_RotationScaleMatrix[3][1] = m_RotationScaleMatrix[3][2] = 0.0f;
        m_RotationScaleStale = false;
    }
}

void zeElement::SetWorldAxes(const Vec3& direction, const Vec3& up) {
    m_WorldAxes = {direction, up};
    // Left stale, the next read would replace these axes with ones derived from the matrix.
    m_AxesStale = false;
}

Mat4* zeElement::GetFlattenedMatrix() {
    // The pointer leads to the member itself, so a caller that keeps it across an update must call
    // again to have the matrix remade.
    if (m_FlattenedStale) {
        sys::math::MatrixMultiplyAffine(&m_FlattenedMatrix, m_LocalFlattened, m_Placement);
        m_FlattenedStale = false;
    }
    return &m_FlattenedMatrix;
}

Mat4* zeElement::GetRotationScaleMatrix() {
    FreshenFromWorldMatrix();
    return &m_RotationScaleMatrix;
}

int zeElement::UpdateBoundingBox() {
    // Starts from the local box each time, so repeated calls do not make the world box grow.
    TransformBoundingBox(m_WorldBox, m_LocalBox, m_WorldMatrix);
    return 1;
}

int zeElement::SetPosition(float x, float y, float z) {
    const OwnerFrame f = CurrentOwnerFrame();
    Mat4 view;
    // The view matrix of a viewer at the owner's position carries world points into the owner's
    // frame. The look-at takes a target point, hence position plus direction.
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
    // m_LocalRotation keeps its angles, so a later Reset derives the axes from angles again and
    // drops this direction.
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
    // World scale is local times owner, so the local value is the quotient: a wanted 6 under an
    // owner's 3 stores 2.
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

int zeElement::SetWorldMatrix(const Mat4& matrix) {
    // Settles the axes and rotation-scale matrix from the old matrix; if stale, a later read would
    // take them from the new one. World position and box are not recomputed, and the next
    // UpdateTransform overwrites the stored matrix.
    FreshenFromWorldMatrix();
    return Store(m_WorldMatrix, matrix);
}

int zeElement::SetRotationScaleMatrix(const Mat4& matrix) {
    m_RotationScaleStale = false;
    return Store(m_RotationScaleMatrix, matrix);
}

int zeElement::Reset(int) {
    // Handlers run first, so they still see the values from before the reset.
    Dispatch(ZE_EVENT_RESTORE);
    m_LocalPosition = m_InitialPosition;
    m_LocalScale = m_InitialScale;
    m_LocalRotation = m_InitialRotation;
    m_Switch = 1;
    SetLocalAxesFromRotation();
    SetWorldAxes(m_LocalDirection, m_LocalUp);
    MatrixIdentity(m_RotationScaleMatrix);
    m_RotationScaleStale = false;
    MatrixIdentity(m_WorldMatrix);
    UpdateBoundingBox();
    // Rebuilds the world values from the restored local ones and the last owner frame, replacing
    // the identity matrix set above.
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
    SetWorldAxes(m_LocalDirection, m_LocalUp);
    MatrixIdentity(m_RotationScaleMatrix);
    m_RotationScaleStale = false;
    // No update follows here, so the world box equals the local box placed by the identity matrix
    // until the next one. World position and scale keep their old values meanwhile.
    MatrixIdentity(m_WorldMatrix);
    UpdateBoundingBox();
    return 1;
}

int zeElement::Update() {
    Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    return 1;
}

int zeElement::Render() {
    // Neither m_Visible nor m_Enabled is tested here; a caller that honours them has to check
    // first.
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

// Copied as bytes, since a stride need not keep the floats aligned. Index 2 with stride 32 reads
// at byte 64. The index is not checked: callers loop below m_VertexCount.
Vec3 zeElement::SourcePosition(int index) const {
    float xyz[3];
    std::memcpy(xyz, m_VertexSource + static_cast<size_t>(index) * static_cast<size_t>(m_VertexStride), sizeof xyz);
    return {xyz[0], xyz[1], xyz[2]};
}

int zeElement::SetVertexArray(const void* source, int count, int stride) {
    // Each vertex must hold its position; a second call reuses the output array.
    if (!source || count <= 0 || stride < static_cast<int>(3 * sizeof(float))) return 1;
    // Only the pointer is kept, so the caller's vertices must outlive later TransformVertices and
    // ScaleVertices calls.
    m_VertexSource = static_cast<const std::uint8_t*>(source);
    m_VertexCount = count;
    m_VertexStride = stride;
    m_VertexOutput.assign(static_cast<size_t>(count), Vec3{});
    for (int i = 0; i < count; ++i) m_VertexOutput[static_cast<size_t>(i)] = SwapYZ(SourcePosition(i));
    return 1;
}

int zeElement::TransformVertices() {
    // Each pass reads the source, not the last output, so repeated calls do not pile up.
    for (int i = 0; i < m_VertexCount; ++i)
        m_VertexOutput[static_cast<size_t>(i)] = SwapYZ(TransformedPoint(SourcePosition(i), m_WorldMatrix));
    return 1;
}

int zeElement::ScaleVertices(float sx, float sy, float sz) {
    // Replaces what TransformVertices wrote. The factors apply before the swap: (1, 2, 3) scaled
    // by (1, 10, 1) is (1, 20, 3), stored as (1, 3, 20).
    for (int i = 0; i < m_VertexCount; ++i)
        m_VertexOutput[static_cast<size_t>(i)] = SwapYZ(MultiplyComponents(SourcePosition(i), {sx, sy, sz}));
    return 1;
}

}  // namespace Zelta
