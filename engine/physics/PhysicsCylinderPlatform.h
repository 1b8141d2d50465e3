#pragma once
#include "engine/physics/PhysicsCylinder.h"
#include "engine/physics/PhysicsPlatform.h"

namespace Zelta::Physics {

// The creatable cylinder ("zePhysicsCylinder"), upright on the engine's axes.
class zePhysicsCylinderPlatform : public zePhysicsPlatform, public zePhysicsCylinder {
public:
    explicit zePhysicsCylinderPlatform(const zeIParameters* descriptor);
    ~zePhysicsCylinderPlatform() override;

    zePhysicsPlatform* Platform() override { return this; }
    int SetSize(float radius, float length) override;
};

}  // namespace Zelta::Physics
