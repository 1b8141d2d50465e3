#pragma once
#include "engine/physics/Physics.h"

namespace Zelta {

// An upright cylinder-shaped rigid body: its axis is the engine's up.
class zeIPhysicsCylinder : public virtual zeIPhysics {
public:
    // Radius and length; zeros when the body has no shape.
    virtual int GetSize(float* radius, float* length) {
        if (radius) *radius = 0.0f;
        if (length) *length = 0.0f;
        return 1;
    }
    virtual int SetSize(float, float) { return 1; }
};

namespace Physics {

class zePhysicsCylinder : public zeIPhysicsCylinder, public zePhysics {
public:
    int GetSize(float* radius, float* length) override;

protected:
    // From a zeDescCylinder.
    explicit zePhysicsCylinder(const zeIParameters* descriptor);

    float m_Radius = 0.0f;
    float m_Length = 0.0f;
};

}  // namespace Physics
}  // namespace Zelta
