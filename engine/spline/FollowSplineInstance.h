#pragma once
// One object that a follow-spline process places on its chain of splines; the game layer
// derives its train cars from it.

namespace Zelta {
class zeINode;
}  // namespace Zelta

namespace Zelta::Spline {

class zeFollowSplineInstance {
public:
    virtual ~zeFollowSplineInstance() = default;

    zeINode* target = nullptr;  // the node that is moved; not owned
    // Distance behind the previous follower (not used for the first).
    float spacing = 0.0f;
    // Along the side vector (forward × up, to the left of travel), the up and the forward vector.
    float sideOffset = 0.0f;
    float upOffset = 0.0f;
    float forwardOffset = 0.0f;
};

}  // namespace Zelta::Spline
