#pragma once
// The mesh manager as the rigs' library, with the indices checked: a clip map may name an
// animation that was deleted since, and a sequence number comes from the game layer.
#include "engine/mesh/skinned/BonesLibrary.h"

namespace Zelta::Mesh {

class zeMeshManagerBonesLibrary : public zeIBonesLibrary {
public:
    const AnimationSequence* GetAnimationSequence(int index) const override;
    const zeIBonesAnimation* GetBonesAnimation(int index) const override;
};

}  // namespace Zelta::Mesh
