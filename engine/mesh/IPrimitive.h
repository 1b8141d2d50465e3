#pragma once
// A mesh entity whose geometry is generated from shape descriptions (supports of cylinders and
// beams). Callers change its shapes by editing the shared descriptions, then call Rebuild.
#include "engine/mesh/Mesh.h"

namespace Zelta::Mesh {

class zeIPrimitive : public zeIMesh {
public:
    // Regenerates every group's vertices in place from the current descriptions (same side
    // counts and shape counts) and refits the instances' elements. Always 1.
    virtual int Rebuild() = 0;
};

}  // namespace Zelta::Mesh
