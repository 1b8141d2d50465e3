#pragma once
// The quad tree that partitions the scene for culling and picking, as the game's frame uses it.
#include "engine/core/ServiceSlot.h"

namespace Zelta::SPT {

class zeIQuadTree {
public:
    virtual ~zeIQuadTree() = default;
    // The game clears it after every frame.
    virtual void SetFlag(bool flag) = 0;
};

}  // namespace Zelta::SPT
