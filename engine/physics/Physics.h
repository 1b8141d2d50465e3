#pragma once
// A rigid body, as animation playback and the vehicle controllers drive it and as a placed item
// makes it. Bodies are nodes too: code holding a node finds the body by a cast, which gives null
// for other nodes. Every operation that changes the body wakes it first.
#include <cstdint>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/MathHelpers.h"

namespace Zelta {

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

class zeIPhysics {
public:
    virtual ~zeIPhysics() = default;
    virtual Vec3 GetPosition() = 0;
    virtual int SetPosition(float x, float y, float z) = 0;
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
    virtual float GetMass() = 0;
    // Pushes the body away from the ground along the normal.
    virtual int AddContact(const Vec3& point, const Vec3& normal, float depth, float a, float b, float c,
                           const Vec3& direction) = 0;

    // The operations below answer as a body without a simulation until the physics has one; each
    // returns 1.
    // 1: gravity pulls the body; otherwise it does not.
    virtual int SetGravityMode(int) { return 1; }
    // 1: the body and its shape take part in the simulation; otherwise neither does.
    virtual int SetPhysicsEnabled(int) { return 1; }
    // The shape's category and collide masks: two shapes touch when either's category meets the
    // other's collide mask.
    virtual int SetCategoryBits(std::uint32_t) { return 1; }
    virtual int SetCollideBits(std::uint32_t) { return 1; }
    // Null for a body without one.
    virtual Physics::zeCollisionPacket* GetCollisionPacket() { return nullptr; }
    // Joins the body to another about an axis through the anchor (world positions).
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
};

}  // namespace Zelta
