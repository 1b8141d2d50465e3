/*
 * Bounds-checked lookups of animation sequences and bones animations in the mesh manager; a
 * missing manager or an index out of range gives null.
 */
#include "engine/mesh/MeshManagerBonesLibrary.h"

#include "engine/mesh/skinned/BonesAnimation.h"
#include "engine/mesh/MeshManager.h"

namespace Zelta::Mesh {

const AnimationSequence* zeMeshManagerBonesLibrary::GetAnimationSequence(int index) const {
    zeIMeshManager* manager = GetMeshManager();
    return manager && index >= 0 && index < kAnimationSequenceCount ? manager->GetAnimationSequence(index) : nullptr;
}

const zeIBonesAnimation* zeMeshManagerBonesLibrary::GetBonesAnimation(int index) const {
    zeIMeshManager* manager = GetMeshManager();
    // The bound is read at each call: with a count of 3, index 2 passes and 3 gives null.
    return manager && index >= 0 && index < manager->GetBonesAnimationCount() ? manager->GetBonesAnimation(index)
                                                                              : nullptr;
}

}  // namespace Zelta::Mesh
