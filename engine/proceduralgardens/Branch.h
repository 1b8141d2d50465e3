#pragma once
// One kind of procedural tree or plant: an entity that grows its geometry from a tree definition
// and places one instance per tree.
#include "engine/mesh/Mesh.h"

namespace Zelta::ProceduralGardens {

class zeIBranch : public Mesh::zeIMesh {};

}  // namespace Zelta::ProceduralGardens
