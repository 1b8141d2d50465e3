/*
 * Carries engine calls to one ODE shape and, when a mass is given, to the body that moves it.
 * Attach stores both handles; from then on the pose calls prefer the body and fall back on the
 * shape, while calls that apply forces or add joints do nothing without a body. Vectors cross with
 * y and z exchanged, a swap that undoes itself: (1, 2, 3) becomes (1, 3, 2) in either direction.
 * Joints and motors made here are kept until DestroyBody, but contacts go into the manager's group
 * and last one step.
 */
#include "engine/physics/PhysicsPlatform.h"

#include <ode/ode.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsManagerPlatform.h"

namespace Zelta::Physics {

namespace {

// Engine (x, y, z) is the library's (x, z, y).
Vec3 FromLibrary(const dReal* v) {
    return {static_cast<float>(v[0]), static_cast<float>(v[2]), static_cast<float>(v[1])};
}

// The library's rotation of an engine rotation matrix: through a quaternion whose y and z are
// exchanged, so that the mirror of the axis exchange turns the same way on both sides.
bool ToLibraryRotation(const Mat4& rotation, dMatrix3 out) {
    Quat q;
    sys::math::QuaternionRotationMatrix(&q, rotation);
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // A matrix that yields no usable quaternion is refused before out is written; dividing by such
    // a length would spread NaN or infinity into the simulation.
    if (!std::isfinite(length) || length < 1e-6f) return false;
    const Quat exchanged{q.x / length, q.z / length, q.y / length, q.w / length};
    Mat4 m;
    sys::math::MatrixRotationQuaternion(&m, exchanged);
    // The library's matrix has three rows of four, the fourth column being padding. Elements are
    // copied without transposing, and FromLibraryRotation reads them the same way, so the two must
    // change together.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column) out[row * 4 + column] = column < 3 ? m[row][column] : 0.0;
    return true;
}

Mat4 FromLibraryRotation(const dReal* r) {
    Mat4 m;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) m[row][column] = static_cast<float>(r[row * 4 + column]);
    Quat q;
    sys::math::QuaternionRotationMatrix(&q, m);
    const Quat exchanged{q.x, q.z, q.y, q.w};
    Mat4 out;
    sys::math::MatrixRotationQuaternion(&out, exchanged);
    return out;
}

// Null for a null object and for one that is only a shape. The joint calls pass that null on,
// which ties this body to the fixed world.
dBodyID BodyOf(zeIPhysics* other) {
    auto* physics = dynamic_cast<zePhysics*>(other);
    return physics ? physics->Platform()->GetBody() : nullptr;
}

}  // namespace

dxWorld* zePhysicsPlatform::World() {
    zeIPhysicsManagerPlatform* manager = zePhysicsManager::GetPlatform();
    return manager ? manager->GetWorld() : nullptr;
}

dxSpace* zePhysicsPlatform::Space() {
    zeIPhysicsManagerPlatform* manager = zePhysicsManager::GetPlatform();
    return manager ? manager->GetSpace() : nullptr;
}

bool zePhysicsPlatform::Attach(dxGeom* geometry, void* packet, const dMass* mass) {
    if (!geometry) return false;
    m_Geometry = geometry;
    // The near callback casts this pointer back to zeCollisionPacket, so it must point to one that
    // lives as long as the shape.
    dGeomSetData(m_Geometry, packet);
    if (!mass) return true;
    // World() is used unchecked here, so a caller that passes a mass must first make sure the
    // world exists.
    m_Body = dBodyCreate(World());
    dBodySetMass(m_Body, mass);
    dGeomSetBody(m_Geometry, m_Body);
    dBodySetLinearVel(m_Body, 0, 0, 0);
    dBodySetAngularVel(m_Body, 0, 0, 0);
    dBodySetPosition(m_Body, 0, 0, 0);
    dMatrix3 identity;
    dRSetIdentity(identity);
    dBodySetRotation(m_Body, identity);
    return true;
}

// The world lets resting bodies fall asleep, and the library does not step a sleeping body, so a
// new force or velocity would have no effect without this. It also enables a body that
// SetBodyDisabled put to rest.
void zePhysicsPlatform::Wake() {
    if (m_Body && !dBodyIsEnabled(m_Body)) dBodyEnable(m_Body);
}

Vec3 zePhysicsPlatform::GetPosition() const {
    if (m_Body) return FromLibrary(dBodyGetPosition(m_Body));
    if (m_Geometry) return FromLibrary(dGeomGetPosition(m_Geometry));
    return {};
}

void zePhysicsPlatform::SetPosition(const Vec3& p) {
    // Moving the body carries its shape along. Unlike the velocity and force calls, this does not
    // wake a sleeping body.
    if (m_Body)
        dBodySetPosition(m_Body, p.x, p.z, p.y);
    else if (m_Geometry)
        dGeomSetPosition(m_Geometry, p.x, p.z, p.y);
}

Mat4 zePhysicsPlatform::GetRotation() const {
    if (m_Body) return FromLibraryRotation(dBodyGetRotation(m_Body));
    if (m_Geometry) return FromLibraryRotation(dGeomGetRotation(m_Geometry));
    return Mat4{};
}

bool zePhysicsPlatform::SetRotation(const Mat4& rotation) {
    dMatrix3 r;
    // A refused matrix leaves the present rotation as it was.
    if (!ToLibraryRotation(rotation, r)) return false;
    if (m_Body)
        dBodySetRotation(m_Body, r);
    else if (m_Geometry)
        dGeomSetRotation(m_Geometry, r);
    return true;
}

Vec3 zePhysicsPlatform::GetLinearVelocity() const { return m_Body ? FromLibrary(dBodyGetLinearVel(m_Body)) : Vec3{}; }

void zePhysicsPlatform::SetLinearVelocity(const Vec3& v) {
    if (!m_Body) return;
    Wake();
    dBodySetLinearVel(m_Body, v.x, v.z, v.y);
}

Vec3 zePhysicsPlatform::GetAngularVelocity() const {
    return m_Body ? FromLibrary(dBodyGetAngularVel(m_Body)) : Vec3{};
}

void zePhysicsPlatform::SetAngularVelocity(const Vec3& v) {
    if (!m_Body) return;
    Wake();
    dBodySetAngularVel(m_Body, v.x, v.z, v.y);
}

void zePhysicsPlatform::AddTorque(const Vec3& t) {
    if (!m_Body) return;
    Wake();
    dBodyAddTorque(m_Body, t.x, t.z, t.y);
}

// Replaces the torque gathered so far, where AddTorque adds to it. The library clears the sum
// after each step, so a lasting torque has to be given again every step.
void zePhysicsPlatform::SetTorque(const Vec3& t) {
    if (!m_Body) return;
    Wake();
    dBodySetTorque(m_Body, t.x, t.z, t.y);
}

void zePhysicsPlatform::SetForce(const Vec3& f) {
    if (!m_Body) return;
    Wake();
    dBodySetForce(m_Body, f.x, f.z, f.y);
}

// Adds to the force gathered for the next step; SetForce would discard what other callers gave.
void zePhysicsPlatform::AddForce(const Vec3& f) {
    if (!m_Body) return;
    Wake();
    dBodyAddForce(m_Body, f.x, f.z, f.y);
}

void zePhysicsPlatform::AddForceAtPosition(const Vec3& f, const Vec3& p) {
    if (!m_Body) return;
    Wake();
    // The point is a world position, not an offset from the body; off the centre of mass the force
    // also adds torque.
    dBodyAddForceAtPos(m_Body, f.x, f.z, f.y, p.x, p.z, p.y);
}

void zePhysicsPlatform::SetGravityMode(int mode) {
    if (!m_Body) return;
    Wake();
    // Only 1 turns gravity on; any other value, 2 included, turns it off.
    dBodySetGravityMode(m_Body, mode == 1 ? 1 : 0);
}

float zePhysicsPlatform::GetMass() const {
    if (!m_Body) return 1.0f;
    dMass mass;
    dBodyGetMass(m_Body, &mass);
    return static_cast<float>(mass.mass);
}

bool zePhysicsPlatform::SetMass(float total) {
    // The negated comparison also refuses NaN, which a plain total <= 0 would let through.
    if (!(total > 0.0f) || !std::isfinite(total)) return false;
    if (!m_Body) return true;
    dMass mass;
    dBodyGetMass(m_Body, &mass);
    // Scales the inertia along with the mass: going from 2 to 6 triples both, so the body keeps
    // its mass distribution.
    dMassAdjust(&mass, total);
    dBodySetMass(m_Body, &mass);
    return true;
}

void zePhysicsPlatform::SetPhysicsEnabled(int enabled) {
    if (enabled == 1) {
        if (m_Body) dBodyEnable(m_Body);
        if (m_Geometry) dGeomEnable(m_Geometry);
    } else {
        // The shape is disabled too, so nothing collides with it, whereas SetBodyDisabled stops
        // only the body and leaves the shape in collision.
        if (m_Body) dBodyDisable(m_Body);
        if (m_Geometry) dGeomDisable(m_Geometry);
    }
}

void zePhysicsPlatform::SetBodyDisabled(std::uint8_t disabled) {
    if (!m_Body) return;
    if (disabled)
        dBodyDisable(m_Body);
    else
        dBodyEnable(m_Body);
}

void zePhysicsPlatform::DestroyBody() {
    // Destroying a body only detaches its joints, so they are destroyed one by one first. The
    // cleared lists and null handles make a second call harmless.
    for (dJointID joint : m_Joints) dJointDestroy(joint);
    m_Joints.clear();
    for (dJointID motor : m_Motors) dJointDestroy(motor);
    m_Motors.clear();
    m_Motor = nullptr;
    if (m_Body) dBodyDestroy(m_Body);
    m_Body = nullptr;
    if (m_Geometry) dGeomDestroy(m_Geometry);
    m_Geometry = nullptr;
}

void zePhysicsPlatform::FillContact(dContact& contact, const Vec3& point, const Vec3& normal, float depth,
                                    float softErp, float softCfm, float friction, const Vec3& direction) {
    // The library reads fields the mode does not name: every one starts at zero.
    std::memset(&contact, 0, sizeof contact);
    // The approximation flags make mu a coefficient scaled by the normal force instead of a fixed
    // force limit. The soft flags put this contact's ERP and CFM in place of the world's, and
    // without dContactFDir1 the library would choose its own friction direction.
    contact.surface.mode = dContactApprox1_1 | dContactApprox1_2 | dContactSoftERP | dContactSoftCFM | dContactFDir1;
    contact.surface.mu = friction;
    contact.surface.soft_erp = softErp;
    contact.surface.soft_cfm = softCfm;
    contact.geom.pos[0] = point.x;
    contact.geom.pos[1] = point.z;
    contact.geom.pos[2] = point.y;
    contact.geom.normal[0] = normal.x;
    contact.geom.normal[1] = normal.z;
    contact.geom.normal[2] = normal.y;
    contact.geom.depth = depth;
    contact.fdir1[0] = direction.x;
    contact.fdir1[1] = direction.z;
    contact.fdir1[2] = direction.y;
}

void zePhysicsPlatform::AddContact(const Vec3& point, const Vec3& normal, float depth, float softErp, float softCfm,
                                   float friction, const Vec3& direction) {
    if (!m_Body) return;
    zeIPhysicsManagerPlatform* manager = zePhysicsManager::GetPlatform();
    if (!manager || !manager->GetWorld() || !manager->GetContactGroup()) return;
    Wake();
    dContact contact;
    FillContact(contact, point, normal, depth, softErp, softCfm, friction, direction);
    // The manager empties this group after each step, so the contact must be added again for every
    // step it should hold.
    dJointID joint = dJointCreateContact(manager->GetWorld(), manager->GetContactGroup(), &contact);
    dJointAttach(joint, m_Body, nullptr);
}

std::uint8_t zePhysicsPlatform::IsKinematic() const { return m_Body && dBodyIsKinematic(m_Body) ? 1 : 0; }

void zePhysicsPlatform::SetKinematic(std::uint8_t kinematic) {
    if (!m_Body) return;
    // A kinematic body follows its velocity but is not moved by forces, gravity or contacts.
    if (kinematic)
        dBodySetKinematic(m_Body);
    else
        dBodySetDynamic(m_Body);
}

std::uint32_t zePhysicsPlatform::GetCategoryBits() const {
    return m_Geometry ? static_cast<std::uint32_t>(dGeomGetCategoryBits(m_Geometry)) : 0;
}

// The space tests a pair when either shape's category bits meet the other's collide bits. Category
// 1 with collide 2 therefore meets category 2 even if that one's collide bits are 0.
void zePhysicsPlatform::SetCategoryBits(std::uint32_t bits) {
    if (m_Geometry) dGeomSetCategoryBits(m_Geometry, bits);
}

std::uint32_t zePhysicsPlatform::GetCollideBits() const {
    return m_Geometry ? static_cast<std::uint32_t>(dGeomGetCollideBits(m_Geometry)) : 0;
}

void zePhysicsPlatform::SetCollideBits(std::uint32_t bits) {
    if (m_Geometry) dGeomSetCollideBits(m_Geometry, bits);
}

void zePhysicsPlatform::SetAutoDisable(std::uint8_t flag) {
    // Overrides, for this body alone, the sleeping that the manager turns on for the world.
    if (m_Body) dBodySetAutoDisableFlag(m_Body, flag ? 1 : 0);
}

void zePhysicsPlatform::AddHingeJoint(zeIPhysics* other, const Vec3& anchor, const Vec3& axis) {
    dWorldID world = World();
    if (!m_Body || !world) return;
    dBodyID otherBody = BodyOf(other);
    // A body cannot be joined to itself.
    if (otherBody == m_Body) return;
    // With no group the joint outlives the step and is destroyed only by DestroyJoint or
    // DestroyBody.
    dJointID joint = dJointCreateHinge(world, nullptr);
    // Attaching comes first because the library stores anchor and axis relative to the attached
    // bodies.
    dJointAttach(joint, m_Body, otherBody);
    dJointSetHingeAnchor(joint, anchor.x, anchor.z, anchor.y);
    dJointSetHingeAxis(joint, axis.x, axis.z, axis.y);
    m_Joints.push_back(joint);
}

void zePhysicsPlatform::AddFixedJoint(zeIPhysics* other) {
    dWorldID world = World();
    if (!m_Body || !world) return;
    dBodyID otherBody = BodyOf(other);
    if (otherBody == m_Body) return;
    dJointID joint = dJointCreateFixed(world, nullptr);
    dJointAttach(joint, m_Body, otherBody);
    // Freezes the bodies' present relative pose, so both must be attached and in place by now.
    dJointSetFixed(joint);
    m_Joints.push_back(joint);
}

dxJoint* zePhysicsPlatform::GetJoint(std::int32_t index) const {
    if (index < 0 || index >= GetJointCount()) return nullptr;
    return m_Joints[static_cast<std::size_t>(index)];
}

void zePhysicsPlatform::SetJointAnchor(std::int32_t index, const Vec3& anchor) {
    dJointID joint = GetJoint(index);
    // The type test leaves fixed joints alone, as they have no anchor.
    if (joint && dJointGetType(joint) == dJointTypeHinge) dJointSetHingeAnchor(joint, anchor.x, anchor.z, anchor.y);
}

void zePhysicsPlatform::DestroyJoint(std::int32_t index) {
    dJointID joint = GetJoint(index);
    if (!joint) return;
    dJointDestroy(joint);
    // Later joints move down: after joint 0 of three goes, the old 1 and 2 answer to 0 and 1.
    m_Joints.erase(m_Joints.begin() + index);
}

// A code is an axis group times dParamGroup (256) plus a parameter. 257 is group 1, parameter 1,
// the second axis's high stop; 768 would be group 3 and is refused.
bool zePhysicsPlatform::IsAngularMotorParameter(int code) {
    if (code < 0) return false;
    const int group = code / dParamGroup;
    const int parameter = code % dParamGroup;
    return group < 3 && parameter >= dParamLoStop && parameter <= dParamStopCFM;
}

void zePhysicsPlatform::AddAngularMotor(zeIPhysics* other, const Vec3& velocities, const float codes[3],
                                        float lowStop, float highStop) {
    dWorldID world = World();
    if (!m_Body || !world) return;
    dBodyID otherBody = BodyOf(other);
    if (otherBody == m_Body) return;
    constexpr float kPi = 3.14159265358979f;
    // A limit beyond half a turn means no limit: a low stop of -4 becomes minus infinity, while -1
    // stays.
    const double low = lowStop < -kPi ? -dInfinity : lowStop;
    const double high = highStop > kPi ? dInfinity : highStop;
    m_Motor = dJointCreateAMotor(world, nullptr);
    // m_Motor names only the newest motor; the list keeps the earlier ones so that DestroyBody can
    // free them.
    m_Motors.push_back(m_Motor);
    dJointAttach(m_Motor, m_Body, otherBody);
    dJointSetAMotorMode(m_Motor, dAMotorEuler);
    // Euler mode needs axis 0 fixed to the first body and axis 2 to the second; the library
    // derives axis 1 itself.
    dJointSetAMotorAxis(m_Motor, 0, 1, 1, 0, 0);
    dJointSetAMotorAxis(m_Motor, 2, 2, 0, 0, 1);
    dJointSetAMotorParam(m_Motor, dParamLoStop2, low);
    dJointSetAMotorParam(m_Motor, dParamHiStop2, high);
    // These are rates about the motor's own axes 0, 1 and 2, so y and z are not exchanged here.
    dJointSetAMotorParam(m_Motor, dParamVel, velocities.x);
    dJointSetAMotorParam(m_Motor, dParamVel2, velocities.y);
    dJointSetAMotorParam(m_Motor, dParamVel3, velocities.z);
    for (int i = 0; i < 3; ++i) {
        // The bound keeps the conversion to int defined; the cast then drops any fraction.
        if (!std::isfinite(codes[i]) || std::fabs(codes[i]) > 1e6f) continue;
        const int code = static_cast<int>(codes[i]);
        // Runs last, so a code can replace a value set above: 257 overwrites the high stop with 5.
        if (IsAngularMotorParameter(code)) dJointSetAMotorParam(m_Motor, code, 5.0);
    }
}

}  // namespace Zelta::Physics
