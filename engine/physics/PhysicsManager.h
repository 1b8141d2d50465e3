#pragma once
// The physics manager as the game drives it: the game pauses the simulation while nothing rides.
#include "engine/core/ServiceSlot.h"

namespace Zelta {

class zeIPhysicsManager {
public:
    virtual ~zeIPhysicsManager() = default;
    // While set, the physics update returns at once. Returns 1.
    virtual int SetPaused(int paused) = 0;
};

// Null until a physics manager is registered.
inline zeIPhysicsManager* GetPhysicsManager() { return zeServiceSlot<zeIPhysicsManager>::Get(); }

}  // namespace Zelta
