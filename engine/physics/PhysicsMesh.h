#pragma once
#include "engine/physics/Physics.h"

namespace Zelta {

// A static rigid body shaped by a triangle mesh.
class zeIPhysicsMesh : public zeIPhysics {};

}  // namespace Zelta
