/*
 * Passes the calls made on a body to its platform part and keeps the body and its linked node in
 * step. On the update event the body's placement is written to the node; on the restore event and
 * in Update() the node's placement is written to the body and its motion is cleared. Position,
 * rotation and velocities are read from the platform part, while direction, up and scale are
 * stored here, and direction and up together are turned into a rotation. A shape's most derived
 * destructor has to call Teardown(), while Platform() can still be called.
 */
#include "engine/physics/Physics.h"

#include <cmath>

#include "engine/core/Element.h"
#include "engine/core/EngineError.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/mesh/MeshGroup.h"
#include "engine/mesh/static/StaticMesh.h"
#include "engine/mesh/static/StaticMeshData.h"
#include "engine/project/MeshDesc.h"
#include "engine/physics/DescPhysics.h"
#include "engine/physics/PhysicsPlatform.h"

namespace Zelta::Physics {

namespace {

// NaN and both infinities fail, and one bad component refuses the whole vector. The setters below
// test before they store or forward anything, because a NaN that got into the simulation would
// spread through its arithmetic.
bool Finite(float x, float y, float z) { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
bool Finite(const Vec3& v) { return Finite(v.x, v.y, v.z); }

bool Finite(const Mat4& m) {
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            if (!std::isfinite(m[row][column])) return false;
    return true;
}

}  // namespace

// Each step hands a null on to the next, so an element without a group, instance, static mesh or
// mesh data ends at the one test of `data` and counts as not pivot driven.
bool IsPivotDriven(zeIElement& element) {
    zeIGroup* group = element.GetOwnerGroup();
    auto* instance = group ? dynamic_cast<zeInstance*>(group->GetOwnerInstance()) : nullptr;
    auto* mesh = instance ? dynamic_cast<Mesh::zeIStaticMesh*>(instance->GetOwnerEntity()) : nullptr;
    Mesh::zeIMeshGroup* first = mesh && mesh->GetMeshGroupCount() > 0 ? mesh->GetMeshGroup(0) : nullptr;
    auto* data = first ? dynamic_cast<Mesh::zeIStaticMeshData*>(first->GetMeshData()) : nullptr;
    if (!data || data->GetSettings().s3 != kPivotMode) return false;
    const MeshDesc* desc = data->GetMeshDescription();
    return desc && desc->m_S5 != 0;
}

// The derived constructors still run after the early return here, which is why the platform parts
// ask IsConstructed() before they build a shape.
zePhysics::zePhysics(const zeIParameters* descriptor) {
    m_Packet.owner = this;
    const auto* record = dynamic_cast<const zeDescPhysics*>(descriptor);
    if (!record) {
        ShowEngineError(L"Physics constructor error");
        MarkConstructionFailed();
        return;
    }
    m_Name = record->GetName();
    // Taken unchecked; the box and cylinder platform parts use it only when it is positive and
    // finite.
    m_Mass = record->m_Mass;
    m_Dynamic = record->m_Dynamic;
    // Not owned: nothing here deletes the node, so it has to stay valid for as long as the body is
    // updated or reset.
    m_LinkedNode = record->m_LinkedNode;
}

// The class that implements Platform() is already gone when this runs, so the simulation side
// cannot be taken down from here.
zePhysics::~zePhysics() = default;

void zePhysics::Teardown() {
    if (m_TornDown) return;
    // Set before the event goes out, so a handler that leads back here returns at once. Handlers
    // still find the body in place, since it is destroyed after the dispatch.
    m_TornDown = true;
    Dispatch(ZE_EVENT_SHUTDOWN);
    Platform()->DestroyBody();
    Platform()->Release();
}

int zePhysics::RegisterEvents(zeIEventManager* manager) {
    // No manager is not an error: the body then gets neither event and its node is not moved by
    // OnUpdate().
    if (!manager) return 1;
    manager->RegisterEvent(ZE_EVENT_UPDATE, zeDelegate::Make<&zePhysics::OnUpdate>(this), this, 0, kUnlimitedLifetime,
                           0.0f, -1, true);
    manager->RegisterEvent(ZE_EVENT_RESTORE, zeDelegate::Make<&zePhysics::OnRestore>(this), this, 0,
                           kUnlimitedLifetime, 0.0f, -1, true);
    return 1;
}

// Writes the body's placement to the node in one of three ways: direction, up and position for a
// plain node, pivot angles and offset for a pivot-driven element, world values and matrices for
// other elements.
void zePhysics::OnUpdate() {
    if (!m_LinkedNode) return;
    const Mat4 rotation = GetRotation();
    // The rest axes, turned by the body's rotation, give the node's frame: a half turn about up
    // makes forward (0, 0, -1) and leaves up at (0, 1, 0).
    Vec3 forward{0, 0, 1}, up{0, 1, 0};
    Vec3TransformNormal(forward, rotation);
    Vec3TransformNormal(up, rotation);
    const Vec3 position = GetPosition();
    auto* element = dynamic_cast<zeIElement*>(m_LinkedNode);
    if (!element) {
        m_LinkedNode->SetDirection(forward.x, forward.y, forward.z);
        m_LinkedNode->SetUp(up.x, up.y, up.z);
        m_LinkedNode->SetPosition(position.x, position.y, position.z);
        return;
    }
    // Returns before the world values, so a pivot-driven element keeps its own world matrix and
    // only its pivot moves.
    if (IsPivotDriven(*element)) {
        Vec3 angles;
        DirectionToAngles(forward, up, angles);
        element->SetPivotRotation(angles.x, angles.y, angles.z);
        element->SetPivotOffset(position.x, position.y, position.z);
        return;
    }
    element->SetWorldDirection(forward.x, forward.y, forward.z);
    element->SetWorldUp(up.x, up.y, up.z);
    element->SetWorldPosition(position.x, position.y, position.z);
    Mat4 scaling, placement, world;
    // The body's rotation carries no scale, so the element's own has to be put back: a pivot scale
    // of (2, 1, 1) and a scale of (1.5, 1, 1) give (3, 1, 1).
    MatrixScaling(scaling, Vec3Modulate(*element->GetPivotScale(), *element->GetScale()));
    sys::math::MatrixLookAtInverseLH(&placement, position, position + forward, up);
    // Scale comes first, so it acts along the element's own axes before the element is turned and
    // moved.
    sys::math::MatrixMultiply(&world, scaling, placement);
    element->SetWorldMatrix(world);
    // Gets the bare rotation; the scale is only in the world matrix.
    element->SetRotationScaleMatrix(rotation);
}

void zePhysics::OnRestore() { Reset(0); }

int zePhysics::Reset(int) {
    Dispatch(ZE_EVENT_RESTORE);
    if (!m_LinkedNode) return 1;
    // The node goes back first, so that the placement taken next is the restored one and not where
    // the simulation had left it.
    m_LinkedNode->Reset(0);
    TakeNodePlacement();
    return 1;
}

int zePhysics::Update(int) {
    if (m_LinkedNode) TakeNodePlacement();
    return 1;
}

// Callers check m_LinkedNode first. A node that returns null for direction or up leaves the stored
// value in use.
void zePhysics::TakeNodePlacement() {
    const Vec3 position = m_LinkedNode->GetPosition();
    SetPosition(position.x, position.y, position.z);
    if (const Vec3* direction = m_LinkedNode->GetDirection()) SetDirection(direction->x, direction->y, direction->z);
    // SetDirection() may fail against the old up and still be put right here. With old up (0, 1,
    // 0), a new direction (0, 1, 0) gives no frame, but it is stored, and the new up (0, 0, 1)
    // then completes the turn.
    if (const Vec3* up = m_LinkedNode->GetUp()) SetUp(up->x, up->y, up->z);
    // Without these four calls the body would carry its old speed and pending forces into the new
    // place.
    SetLinearVelocity(0, 0, 0);
    SetForce(0, 0, 0);
    SetTorque(0, 0, 0);
    SetAngularVelocity(0, 0, 0);
}

Vec3 zePhysics::GetPosition() { return Platform()->GetPosition(); }

int zePhysics::SetPosition(float x, float y, float z) {
    if (!Finite(x, y, z)) return 0;
    Platform()->SetPosition({x, y, z});
    return 1;
}

// A result of 0 has two meanings: the value was not finite and nothing changed, or it was stored
// but gives no frame with the current up. SetUp() works the same way.
int zePhysics::SetDirection(float x, float y, float z) {
    if (!Finite(x, y, z)) return 0;
    m_Direction = {x, y, z};
    return UpdateOrientation();
}

int zePhysics::SetUp(float x, float y, float z) {
    if (!Finite(x, y, z)) return 0;
    m_Up = {x, y, z};
    return UpdateOrientation();
}

int zePhysics::SetScale(float x, float y, float z) {
    if (!Finite(x, y, z)) return 0;
    m_Scale = {x, y, z};
    return 1;
}

int zePhysics::UpdateOrientation() {
    // A direction that is zero or along up gives no frame to turn to.
    Vec3 side;
    Vec3Cross(side, m_Up, m_Direction);
    // This is the squared length of the cross product, so the limit is a length of 1e-6. Up (0, 1,
    // 0) with direction (0, 0, 1) gives 1 and passes; direction (0, 2, 0) gives 0 and the old
    // rotation stays. The inputs are not normalised, so a very short direction such as (0, 0,
    // 1e-7) is refused too.
    if (Vec3Dot(side, side) < 1e-12f) return 0;
    Mat4 rotation;
    // With the eye at the origin the result is a pure rotation without a translation.
    sys::math::MatrixLookAtInverseLH(&rotation, Vec3{}, m_Direction, m_Up);
    return SetRotation(rotation);
}

Mat4 zePhysics::GetRotation() { return Platform()->GetRotation(); }

int zePhysics::SetRotation(const Mat4& rotation) {
    if (!Finite(rotation)) return 0;
    return Platform()->SetRotation(rotation) ? 1 : 0;
}

Vec3 zePhysics::GetLinearVelocity() { return Platform()->GetLinearVelocity(); }

int zePhysics::SetLinearVelocity(float x, float y, float z) {
    if (!Finite(x, y, z)) return 0;
    Platform()->SetLinearVelocity({x, y, z});
    return 1;
}

// The pointer leads to a member that each call overwrites, so a caller that wants to compare two
// readings has to copy the first.
const Vec3* zePhysics::GetAngularVelocity() {
    m_AngularVelocity = Platform()->GetAngularVelocity();
    return &m_AngularVelocity;
}

int zePhysics::SetAngularVelocity(float x, float y, float z) {
    if (!Finite(x, y, z)) return 0;
    Platform()->SetAngularVelocity({x, y, z});
    return 1;
}

int zePhysics::SetForce(float x, float y, float z) {
    if (!Finite(x, y, z)) return 0;
    Platform()->SetForce({x, y, z});
    return 1;
}

int zePhysics::AddForce(float x, float y, float z) {
    if (!Finite(x, y, z)) return 0;
    Platform()->AddForce({x, y, z});
    return 1;
}

int zePhysics::AddTorque(float x, float y, float z) {
    if (!Finite(x, y, z)) return 0;
    Platform()->AddTorque({x, y, z});
    return 1;
}

int zePhysics::SetTorque(float x, float y, float z) {
    if (!Finite(x, y, z)) return 0;
    Platform()->SetTorque({x, y, z});
    return 1;
}

int zePhysics::AddForceAtPosition(const Vec3& force, const Vec3& position) {
    if (!Finite(force) || !Finite(position)) return 0;
    Platform()->AddForceAtPosition(force, position);
    return 1;
}

float zePhysics::GetMass() { return Platform()->GetMass(); }

// The platform part decides which masses it accepts. m_Mass is not touched, so GetDescriptorMass()
// still gives the descriptor's value afterwards.
int zePhysics::SetMass(float mass) { return Platform()->SetMass(mass) ? 1 : 0; }

int zePhysics::AddContact(const Vec3& point, const Vec3& normal, float depth, float softErp, float softCfm,
                          float friction, const Vec3& direction) {
    if (!Finite(point) || !Finite(normal) || !Finite(direction) || !Finite(depth, softErp, softCfm) ||
        !std::isfinite(friction))
        return 0;
    Platform()->AddContact(point, normal, depth, softErp, softCfm, friction, direction);
    return 1;
}

int zePhysics::SetGravityMode(int mode) {
    Platform()->SetGravityMode(mode);
    return 1;
}

int zePhysics::SetPhysicsEnabled(int enabled) {
    Platform()->SetPhysicsEnabled(enabled);
    return 1;
}

int zePhysics::SetBodyDisabled(std::uint8_t disabled) {
    Platform()->SetBodyDisabled(disabled);
    return 1;
}

// Does not mark the object as torn down, so Teardown() later calls the platform's DestroyBody() a
// second time.
int zePhysics::DestroyBody() {
    Platform()->DestroyBody();
    return 1;
}

std::uint8_t zePhysics::IsKinematic() { return Platform()->IsKinematic(); }

int zePhysics::SetKinematic(std::uint8_t kinematic) {
    Platform()->SetKinematic(kinematic);
    return 1;
}

int zePhysics::SetCategoryBits(std::uint32_t bits) {
    Platform()->SetCategoryBits(bits);
    return 1;
}

int zePhysics::SetCollideBits(std::uint32_t bits) {
    Platform()->SetCollideBits(bits);
    return 1;
}

std::uint32_t zePhysics::GetCategoryBits() { return Platform()->GetCategoryBits(); }

std::uint32_t zePhysics::GetCollideBits() { return Platform()->GetCollideBits(); }

// A later call replaces the callback, and nothing in this class sets the flag back to 0.
int zePhysics::SetCollisionCallback(const zeCallback<zeIPhysics*>& callback) {
    m_Packet.callback = callback;
    m_Packet.callbackSet = 1;
    return 1;
}

int zePhysics::AddHingeJoint(zeIPhysics* other, const Vec3& anchor, const Vec3& axis) {
    if (!Finite(anchor) || !Finite(axis)) return 0;
    Platform()->AddHingeJoint(other, anchor, axis);
    return 1;
}

int zePhysics::AddFixedJoint(zeIPhysics* other) {
    Platform()->AddFixedJoint(other);
    return 1;
}

int zePhysics::SetJointAnchor(std::int32_t index, float x, float y, float z) {
    if (!Finite(x, y, z)) return 0;
    Platform()->SetJointAnchor(index, {x, y, z});
    return 1;
}

int zePhysics::AddAngularMotor(zeIPhysics* other, float velocity1, float velocity2, float velocity3, float code1,
                               float code2, float code3, float, float lowStop, float highStop) {
    // The stops are tested only for NaN because the physics library takes an infinite stop as no
    // limit: -infinity and +infinity pass here, while an infinite velocity is refused.
    if (!Finite(velocity1, velocity2, velocity3) || std::isnan(lowStop) || std::isnan(highStop)) return 0;
    const float codes[3] = {code1, code2, code3};
    Platform()->AddAngularMotor(other, {velocity1, velocity2, velocity3}, codes, lowStop, highStop);
    return 1;
}

}  // namespace Zelta::Physics
