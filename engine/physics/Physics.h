#pragma once
// A rigid body, as animation playback and the vehicle controllers drive it and as a placed item
// makes it. Bodies are nodes: code holding a node finds the body by a cast, which gives null for
// other nodes. Every operation that changes the body wakes it first. Vectors are on the
// engine's axes.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/EventManager.h"
#include "engine/core/MathHelpers.h"
#include "engine/core/Node.h"
#include "engine/core/Process.h"

namespace Zelta {

class zeIElement;
class zeIPhysics;

namespace Particle {
class zeIParticleEmitter;
}

namespace Physics {

// What a body tells the bodies it touches: the callback it wants to hear contacts on, and what the
// placed item that made it left for the particles that hit it.
struct zeCollisionPacket {
    zeIPhysics* owner = nullptr;
    std::uint8_t callbackSet = 0;
    zeCallback<zeIPhysics*> callback;
    // The index value of the placed item the body was made for.
    std::int32_t itemValue = 0;
    // The emitters of the element the body stands for; not owned.
    const std::vector<Particle::zeIParticleEmitter*>* emitters = nullptr;
};

}  // namespace Physics

class zeIPhysics : public zeINode {
public:
    ~zeIPhysics() override = default;

    // The node parts answer, until a class gives them meaning, as an unnamed node that has no
    // event manager, box, direction, up or scale of its own and ignores what it is told.
    const std::wstring& GetName() const override {
        static const std::wstring none;
        return none;
    }
    int Reset(int) override { return 1; }
    zeIEventManager* GetEventManager() override { return nullptr; }
    BoundingBox* GetBoundingBox() override { return nullptr; }
    Vec3 GetPosition() override = 0;
    int SetPosition(float x, float y, float z) override = 0;
    Vec3* GetDirection() override { return nullptr; }
    int SetDirection(float, float, float) override { return 1; }
    Vec3* GetUp() override { return nullptr; }
    int SetUp(float, float, float) override { return 1; }
    Vec3* GetScale() override { return nullptr; }
    int SetScale(float, float, float) override { return 1; }
    int GetVisible() override { return 1; }
    int SetVisible(int) override { return 1; }
    int GetEnabled() override { return 1; }
    int SetEnabled(int) override { return 1; }
    Vec3 GetLocalPosition() override { return {}; }
    int SetLocalPosition(float, float, float) override { return 1; }

    // A rotation matrix; a body without a simulated body turns its shape.
    virtual Mat4 GetRotation() = 0;
    virtual int SetRotation(const Mat4& rotation) = 0;
    virtual Vec3 GetLinearVelocity() = 0;
    virtual int SetLinearVelocity(float x, float y, float z) = 0;
    virtual const Vec3* GetAngularVelocity() = 0;
    virtual int SetAngularVelocity(float x, float y, float z) = 0;
    virtual int SetForce(float x, float y, float z) = 0;
    // At the centre of mass, for the next simulation step.
    virtual int AddForce(float x, float y, float z) = 0;
    virtual int AddTorque(float x, float y, float z) = 0;
    // 1.0 for a body that is only a shape.
    virtual float GetMass() = 0;
    // Pushes the body away from the ground along the normal for one step: contact point, normal,
    // depth, soft ERP, soft CFM, friction, friction direction.
    virtual int AddContact(const Vec3& point, const Vec3& normal, float depth, float softErp, float softCfm,
                           float friction, const Vec3& direction) = 0;

    // The operations below answer as a body without a simulation until the physics has one; each
    // returns 1 unless it answers a value.
    // 1: gravity pulls the body; otherwise it does not.
    virtual int SetGravityMode(int) { return 1; }
    // 1: the body and its shape take part in the simulation; otherwise neither does.
    virtual int SetPhysicsEnabled(int) { return 1; }
    // The shape's category and collide masks: two shapes touch when either's category meets the
    // other's collide mask.
    virtual int SetCategoryBits(std::uint32_t) { return 1; }
    virtual int SetCollideBits(std::uint32_t) { return 1; }
    virtual std::uint32_t GetCategoryBits() { return 0; }
    virtual std::uint32_t GetCollideBits() { return 0; }
    // Null for a body without one.
    virtual Physics::zeCollisionPacket* GetCollisionPacket() { return nullptr; }
    // Called with the other body once per contact point the simulation finds.
    virtual int SetCollisionCallback(const zeCallback<zeIPhysics*>&) { return 1; }
    // Joins the body to another about an axis through the anchor (world positions). Another
    // that is no simulated body stands for the fixed world.
    virtual int AddHingeJoint(zeIPhysics*, const Vec3&, const Vec3&) { return 1; }
    virtual int AddFixedJoint(zeIPhysics*) { return 1; }
    // Moves the world anchor of the body's joint `index` (the order its part lists them in).
    virtual int SetJointAnchor(std::int32_t, float, float, float) { return 1; }
    // A body linked to a scene node takes the node's placement and comes to rest.
    virtual int Update(int) { return 1; }
    // A motor on the last joint to the other body: three velocities, three further values, one
    // that is not used, the low and the high stop.
    virtual int AddAngularMotor(zeIPhysics*, float, float, float, float, float, float, float, float, float) {
        return 1;
    }
    virtual int SetTorque(float, float, float) { return 1; }
    virtual int AddForceAtPosition(const Vec3&, const Vec3&) { return 1; }
    // Scales the body's mass record to the total.
    virtual int SetMass(float) { return 1; }
    // Non-zero: the body sleeps until something wakes it.
    virtual int SetBodyDisabled(std::uint8_t) { return 1; }
    // Removes the body, its joints and its shape from the simulation for good.
    virtual int DestroyBody() { return 1; }
    // Whether the body was asked to move (a mesh never does, even then).
    virtual std::uint8_t IsDynamic() { return 0; }
    virtual std::uint8_t IsKinematic() { return 0; }
    virtual int SetKinematic(std::uint8_t) { return 1; }
    // The rotation from the body's direction and up.
    virtual int UpdateOrientation() { return 1; }
};

namespace Physics {

class zePhysicsPlatform;

// The mode value (setting S3) of static mesh data whose parts may turn about their pivots.
inline constexpr std::int32_t kPivotMode = 1;
// Whether the simulation drives the element through its pivot: the first mesh group's data of the
// element's static mesh is in pivot mode and its description's switch (`m_S5`) is on. Any other
// element takes the body's placement as its world matrix.
bool IsPivotDriven(zeIElement& element);

// What every shape shares: the name, the linked node the body places each frame, the node
// values it stores and the collision packet. The simulation side is the platform part.
class zePhysics : public virtual zeIPhysics, public zeProcess, public zeEventManager {
public:
    ~zePhysics() override;

    // zeINode
    const std::wstring& GetName() const override { return m_Name; }
    // The restore event: the linked node's first placement, at rest.
    int Reset(int) override;
    zeIEventManager* GetEventManager() override { return this; }
    BoundingBox* GetBoundingBox() override { return &m_BoundingBox; }
    Vec3 GetPosition() override;
    int SetPosition(float x, float y, float z) override;
    Vec3* GetDirection() override { return &m_Direction; }
    int SetDirection(float x, float y, float z) override;
    Vec3* GetUp() override { return &m_Up; }
    int SetUp(float x, float y, float z) override;
    Vec3* GetScale() override { return &m_Scale; }
    // Stored only: the shape keeps its size.
    int SetScale(float x, float y, float z) override;
    int GetVisible() override { return 1; }
    int SetVisible(int) override { return 1; }
    int GetEnabled() override { return 1; }
    int SetEnabled(int) override { return 1; }
    Vec3 GetLocalPosition() override { return {}; }
    int SetLocalPosition(float, float, float) override { return 1; }

    // zeIPhysics; values that are not finite are refused (0) and change nothing.
    Mat4 GetRotation() override;
    int SetRotation(const Mat4& rotation) override;
    Vec3 GetLinearVelocity() override;
    int SetLinearVelocity(float x, float y, float z) override;
    const Vec3* GetAngularVelocity() override;
    int SetAngularVelocity(float x, float y, float z) override;
    int SetForce(float x, float y, float z) override;
    int AddForce(float x, float y, float z) override;
    int AddTorque(float x, float y, float z) override;
    int SetTorque(float x, float y, float z) override;
    int AddForceAtPosition(const Vec3& force, const Vec3& position) override;
    float GetMass() override;
    int SetMass(float mass) override;
    int AddContact(const Vec3& point, const Vec3& normal, float depth, float softErp, float softCfm, float friction,
                   const Vec3& direction) override;
    int SetGravityMode(int mode) override;
    int SetPhysicsEnabled(int enabled) override;
    int SetBodyDisabled(std::uint8_t disabled) override;
    int DestroyBody() override;
    std::uint8_t IsDynamic() override { return m_Dynamic; }
    std::uint8_t IsKinematic() override;
    int SetKinematic(std::uint8_t kinematic) override;
    int SetCategoryBits(std::uint32_t bits) override;
    int SetCollideBits(std::uint32_t bits) override;
    std::uint32_t GetCategoryBits() override;
    std::uint32_t GetCollideBits() override;
    zeCollisionPacket* GetCollisionPacket() override { return &m_Packet; }
    int SetCollisionCallback(const zeCallback<zeIPhysics*>& callback) override;
    int AddHingeJoint(zeIPhysics* other, const Vec3& anchor, const Vec3& axis) override;
    int AddFixedJoint(zeIPhysics* other) override;
    int SetJointAnchor(std::int32_t index, float x, float y, float z) override;
    // Like the restore event, but the node keeps where it is now.
    int Update(int) override;
    int AddAngularMotor(zeIPhysics* other, float velocity1, float velocity2, float velocity3, float code1,
                        float code2, float code3, float unused, float lowStop, float highStop) override;
    int UpdateOrientation() override;

    // zeIProcess: the update places the linked node, the restore event resets the body.
    int RegisterEvents(zeIEventManager* manager) override;
    // The node synchronisation, once per update before the step.
    void OnUpdate();
    void OnRestore();

    zeINode* GetLinkedNode() const { return m_LinkedNode; }
    float GetDescriptorMass() const { return m_Mass; }
    // The simulation side of this object.
    virtual zePhysicsPlatform* Platform() = 0;

protected:
    // From a zeDescPhysics; without one the object reports it and is not built.
    explicit zePhysics(const zeIParameters* descriptor);
    // Shut-down event, then the body goes; every shape's platform part calls it first thing.
    void Teardown();
    // Zero motion, then the node's placement.
    void TakeNodePlacement();

    zeINode* m_LinkedNode = nullptr;
    float m_Mass = 0.0f;
    std::uint8_t m_Dynamic = 0;
    BoundingBox m_BoundingBox{{-10, -10, -10}, {10, 10, 10}};
    Vec3 m_Direction{0, 0, 1};
    Vec3 m_Up{0, 1, 0};
    Vec3 m_Scale{1, 1, 1};
    zeCollisionPacket m_Packet;

private:
    Vec3 m_AngularVelocity;  // what GetAngularVelocity points at
    bool m_TornDown = false;
};

}  // namespace Physics
}  // namespace Zelta
