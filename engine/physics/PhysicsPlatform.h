#pragma once
// The simulation side of a physics object: its body (none for a shape that does not move), its
// shape, and the joints it made. Vectors come and go on the engine's axes; the library's axes
// exchange y and z.
#include <cstdint>
#include <vector>

#include "engine/core/MathHelpers.h"

struct dxBody;
struct dxGeom;
struct dxJoint;
struct dxWorld;
struct dxSpace;
struct dxTriMeshData;
struct dMass;
struct dContact;

namespace Zelta {
class zeIPhysics;
}

namespace Zelta::Physics {

class zePhysicsPlatform {
public:
    virtual ~zePhysicsPlatform() = default;
    zePhysicsPlatform() = default;
    zePhysicsPlatform(const zePhysicsPlatform&) = delete;
    zePhysicsPlatform& operator=(const zePhysicsPlatform&) = delete;

    // What the shape holds besides body and geometry (the mesh's triangle data).
    virtual void Release() {}

    Vec3 GetPosition() const;
    void SetPosition(const Vec3& position);
    Mat4 GetRotation() const;
    // Refused (false) for a matrix that holds no rotation.
    bool SetRotation(const Mat4& rotation);
    Vec3 GetLinearVelocity() const;
    void SetLinearVelocity(const Vec3& velocity);
    Vec3 GetAngularVelocity() const;
    void SetAngularVelocity(const Vec3& velocity);
    void AddTorque(const Vec3& torque);
    void SetTorque(const Vec3& torque);
    void SetForce(const Vec3& force);
    void AddForce(const Vec3& force);
    void AddForceAtPosition(const Vec3& force, const Vec3& position);
    void SetGravityMode(int mode);
    // 1.0 without a body.
    float GetMass() const;
    // Refused (false) for a total that is not positive.
    bool SetMass(float mass);
    void SetPhysicsEnabled(int enabled);
    void SetBodyDisabled(std::uint8_t disabled);
    void DestroyBody();
    void AddContact(const Vec3& point, const Vec3& normal, float depth, float softErp, float softCfm, float friction,
                    const Vec3& direction);
    std::uint8_t IsKinematic() const;
    void SetKinematic(std::uint8_t kinematic);
    std::uint32_t GetCategoryBits() const;
    void SetCategoryBits(std::uint32_t bits);
    std::uint32_t GetCollideBits() const;
    void SetCollideBits(std::uint32_t bits);
    void SetAutoDisable(std::uint8_t flag);
    // Joints to another object's body, or to the fixed world when it has none.
    void AddHingeJoint(zeIPhysics* other, const Vec3& anchor, const Vec3& axis);
    void AddFixedJoint(zeIPhysics* other);
    void SetJointAnchor(std::int32_t index, const Vec3& anchor);
    void DestroyJoint(std::int32_t index);
    // Stops beyond ±π mean no stop; codes other than the angular motor's parameters are skipped.
    void AddAngularMotor(zeIPhysics* other, const Vec3& velocities, const float codes[3], float lowStop,
                         float highStop);

    dxBody* GetBody() const { return m_Body; }
    dxGeom* GetGeometry() const { return m_Geometry; }
    std::int32_t GetJointCount() const { return static_cast<std::int32_t>(m_Joints.size()); }
    dxJoint* GetJoint(std::int32_t index) const;
    dxJoint* GetMotor() const { return m_Motor; }
    // Whether the code names a parameter of an angular motor's three axes.
    static bool IsAngularMotorParameter(int code);
    // The contact record AddContact hands to the library, zeroed first, on the library's axes.
    static void FillContact(::dContact& contact, const Vec3& point, const Vec3& normal, float depth, float softErp,
                            float softCfm, float friction, const Vec3& direction);

protected:
    // Takes the shape's geometry, with the packet as its user data, and, with a mass record, a
    // body at the origin, unturned and at rest. False when there is no world.
    bool Attach(dxGeom* geometry, void* packet, const ::dMass* mass);
    // Wakes a sleeping body before a change of its motion.
    void Wake();
    // The manager's world and space; null when it has none.
    static dxWorld* World();
    static dxSpace* Space();

    dxBody* m_Body = nullptr;
    dxGeom* m_Geometry = nullptr;
    std::vector<dxJoint*> m_Joints;
    dxJoint* m_Motor = nullptr;
    // Every motor made, the last one included: an earlier motor keeps driving its bodies.
    std::vector<dxJoint*> m_Motors;
};

}  // namespace Zelta::Physics
