#pragma once
// The device part of the billboard: the batch's constants and one indexed draw per batch.
#include "engine/mesh/billboard/Billboard.h"
#include "sys/os/ErrorSink.h"

namespace Zelta::Mesh {

class zeBillboardPlatform : public zeBillboard {
public:
    explicit zeBillboardPlatform(const zeIParameters* descriptor);

    int Draw(zeIBillboardMeshData* data, zeIInstance* instance) override;
    int DeviceReady() { return 1; }

private:
    sys::os::RepeatGuard m_NoDevice;
};

}  // namespace Zelta::Mesh
