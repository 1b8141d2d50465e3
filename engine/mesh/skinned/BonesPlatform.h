#pragma once
// The device part of the skinned mesh: one indexed draw per element with its bone palette.
#include "engine/mesh/skinned/Bones.h"
#include "sys/os/ErrorSink.h"

namespace Zelta::Mesh {

class zeBonesPlatform : public zeBones {
public:
    // Builds the groups, their subscriptions and the pass entries.
    explicit zeBonesPlatform(const zeIParameters* descriptor);

    int Draw(zeIBonesMeshData* level) override;

private:
    sys::os::RepeatGuard m_NoDevice;
};

}  // namespace Zelta::Mesh
