#pragma once
// The device part of a loft: finds its path, builds its material groups and their mesh data,
// and draws one batch of elements with their matrices as vertex-shader constants.
#include "engine/mesh/loft/Loft.h"
#include "sys/os/ErrorSink.h"

namespace Zelta::Mesh {

class zeLoftPlatform : public zeLoft {
public:
    explicit zeLoftPlatform(const zeIParameters* descriptor);

    int Draw(zeLoftMeshDataPlatform& data) override;

private:
    sys::os::RepeatGuard m_NoDevice;
};

}  // namespace Zelta::Mesh
