#pragma once
// The creation record of "zeBones" (skinned meshes); the same layout as the static mesh's.
#include "engine/mesh/DescMeshParts.h"

namespace Zelta::Mesh {

class zeDescBones : public zeDescMeshParts {
public:
    using zeDescMeshParts::zeDescMeshParts;
};

}  // namespace Zelta::Mesh
