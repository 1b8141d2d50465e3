#pragma once
// The device part of the static mesh: one indexed draw per batch of elements.
#include "engine/mesh/static/StaticMesh.h"
#include "sys/os/ErrorSink.h"

namespace Zelta::Mesh {

class zeStaticMeshPlatform : public zeStaticMesh {
public:
    // Builds the parts, their subscriptions and the pass entries.
    explicit zeStaticMeshPlatform(const zeIParameters* descriptor);

    int Draw(zeIStaticMeshData* level) override;
    int DeviceReady() { return 1; }

private:
    sys::os::RepeatGuard m_NoDevice;
};

}  // namespace Zelta::Mesh
