#pragma once
// The device part of a primitive: builds its material groups and their mesh data, and draws
// one batch of elements with their matrices and colours as vertex-shader constants.
#include "engine/mesh/primitive/Primitive.h"
#include "sys/os/ErrorSink.h"

namespace Zelta::Mesh {

class zePrimitivePlatform : public zePrimitive {
public:
    explicit zePrimitivePlatform(const zeIParameters* descriptor);

    int Draw() override;
    int AttachEvents(zeIEventManager* manager, std::int32_t groupOrdinal) {
        return zePrimitive::AttachEvents(manager, groupOrdinal);
    }

private:
    sys::os::RepeatGuard m_NoDevice;
};

}  // namespace Zelta::Mesh
