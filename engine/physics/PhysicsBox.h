#pragma once
#include "engine/physics/Physics.h"

namespace Zelta {

// A box-shaped rigid body.
class zeIPhysicsBox : public virtual zeIPhysics {
public:
    // The box's three edge lengths.
    virtual Vec3 GetSize() = 0;
    // The shape only: the mass stays what it was.
    virtual int SetSize(float, float, float) { return 1; }
    // Whether the body may fall asleep at rest; nothing for a box that is only a shape.
    virtual int SetAutoDisable(std::uint8_t) { return 1; }
};

namespace Physics {

// The box's size, each edge at least kMinimumBoxEdge so that a flat box still collides.
class zePhysicsBox : public zeIPhysicsBox, public zePhysics {
public:
    static constexpr float kMinimumBoxEdge = 0.0001f;

    Vec3 GetSize() override { return m_Size; }

protected:
    // From a zeDescBox.
    explicit zePhysicsBox(const zeIParameters* descriptor);
    // A zero or negative edge becomes the minimum.
    static Vec3 ClampSize(const Vec3& size);

    Vec3 m_Size{1, 1, 1};
};

}  // namespace Physics
}  // namespace Zelta
