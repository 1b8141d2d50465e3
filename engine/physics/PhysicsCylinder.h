#pragma once
#include "engine/physics/Physics.h"

namespace Zelta {

// An upright cylinder-shaped rigid body.
class zeIPhysicsCylinder : public zeIPhysics {};

}  // namespace Zelta
