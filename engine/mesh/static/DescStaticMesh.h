#pragma once
// The creation record of "zeStaticMesh".
#include "engine/mesh/DescMeshParts.h"

namespace Zelta::Mesh {

class zeDescStaticMesh : public zeDescMeshParts {
public:
    using zeDescMeshParts::zeDescMeshParts;
};

}  // namespace Zelta::Mesh
