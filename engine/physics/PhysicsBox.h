#pragma once
#include "engine/physics/Physics.h"

namespace Zelta {

// A box-shaped rigid body.
class zeIPhysicsBox : public zeIPhysics {
public:
    // The box's three size values.
    virtual Vec3 GetSize() = 0;
};

}  // namespace Zelta
