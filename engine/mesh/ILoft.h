#pragma once
// A mesh entity swept from cross-sections along a path spline (track roads, fences, paths).
#include <cstdint>

#include "engine/mesh/Mesh.h"

namespace Zelta::Mesh {

class zeILoft : public zeIMesh {
public:
    // Rewrites every group's vertices in place from the current path and shapes (-1: every ring,
    // else the ring at that path step) and refits the instances. Counts must stay the same.
    virtual int Rebuild(std::int32_t step) = 0;
    // Draws each strand only up to this path step, so a loft can be shown growing.
    virtual int SetVisibleStepLimit(std::int32_t limit) = 0;
};

}  // namespace Zelta::Mesh
