#pragma once
#include "engine/physics/PhysicsBox.h"
#include "engine/physics/PhysicsPlatform.h"

namespace Zelta::Physics {

// The creatable box ("zePhysicsBox"): a box geometry and, when dynamic, a body of uniform density
// scaled to the mass.
class zePhysicsBoxPlatform : public zePhysicsPlatform, public zePhysicsBox {
public:
    explicit zePhysicsBoxPlatform(const zeIParameters* descriptor);
    ~zePhysicsBoxPlatform() override;

    zePhysicsPlatform* Platform() override { return this; }
    int SetSize(float x, float y, float z) override;
    int SetAutoDisable(std::uint8_t flag) override;
};

}  // namespace Zelta::Physics
