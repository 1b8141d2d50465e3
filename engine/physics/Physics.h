#pragma once
// A rigid body, as animation playback and the vehicle controllers drive it. Bodies are nodes
// too: code holding a node finds the body by a cast, which gives null for other nodes. Every
// operation that changes the body wakes it first.
#include "engine/core/MathHelpers.h"

namespace Zelta {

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
};

}  // namespace Zelta
