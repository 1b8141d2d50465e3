#pragma once
// What a rig looks up every frame: the sequence table and the loaded bone animations by index.
// The mesh manager answers it; tests give their own.
namespace Zelta::Mesh {

struct AnimationSequence;
class zeIBonesAnimation;

class zeIBonesLibrary {
public:
    virtual ~zeIBonesLibrary() = default;
    // Null for an index outside the table or the list.
    virtual const AnimationSequence* GetAnimationSequence(int index) const = 0;
    virtual const zeIBonesAnimation* GetBonesAnimation(int index) const = 0;
};

}  // namespace Zelta::Mesh
