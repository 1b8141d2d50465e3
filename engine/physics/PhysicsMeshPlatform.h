#pragma once
#include "engine/physics/PhysicsMesh.h"
#include "engine/physics/PhysicsPlatform.h"

namespace Zelta::Physics {

// The creatable triangle mesh ("zePhysicsMesh"): a shape only, never a body.
class zePhysicsMeshPlatform : public zePhysicsPlatform, public zePhysicsMesh {
public:
    explicit zePhysicsMeshPlatform(const zeIParameters* descriptor);
    ~zePhysicsMeshPlatform() override;

    zePhysicsPlatform* Platform() override { return this; }
    // The triangle data goes after the shape that uses it.
    void Release() override;
    int SetVertices(const float* vertices) override;

private:
    dxTriMeshData* m_Data = nullptr;
};

}  // namespace Zelta::Physics
