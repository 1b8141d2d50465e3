#pragma once
// The device part of a vegetation entity: builds the entity and issues its batched draw calls.
#include "engine/proceduralgardens/Branch.h"
#include "sys/os/ErrorSink.h"

namespace Zelta::ProceduralGardens {

class zeBranchPlatform final : public zeBranch {
public:
    // A missing material or level leaves the entity not constructed, so its creator releases it
    // with whatever it made.
    explicit zeBranchPlatform(const zeIParameters* descriptor);
    int DrawBatch() override;

private:
    sys::os::RepeatGuard m_NoDevice;
};

}  // namespace Zelta::ProceduralGardens
