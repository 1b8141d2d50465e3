#pragma once
// The device part of the billboard: the batch's constants and one indexed draw per batch.
#include "engine/mesh/billboard/Billboard.h"

namespace Zelta::Mesh {

class zeBillboardPlatform : public zeBillboard {
public:
    explicit zeBillboardPlatform(const zeIParameters* descriptor);

    int Draw(zeIBillboardMeshData* data, zeIInstance* instance) override;
    int DeviceReady() { return 1; }
};

}  // namespace Zelta::Mesh
