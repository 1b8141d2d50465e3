#pragma once
// Path finding: the grid over the ground plane in which obstacles are marked by key, and the
// entities that follow paths over it.
#include <cstdint>
#include <string>

#include "engine/core/MathHelpers.h"
#include "engine/core/ServiceSlot.h"

namespace Zelta {
class zeIEventManager;
class zeIInstance;
class zeINode;
}  // namespace Zelta

namespace Zelta::AI {

class zeIFollowPath;

class zeIAIManager {
public:
    virtual ~zeIAIManager() = default;
    // An entity moving the node with the behaviour settings that the owner keeps (not owned),
    // keeping away from the target: name, settings owner, node, target, deferred, event manager.
    // Null when none is made; until path finding exists, none is.
    virtual zeIFollowPath* CreateFollowPath(const std::wstring&, void*, zeINode*, zeINode*, int, zeIEventManager*) {
        return nullptr;
    }
    // Deferred or at once. Returns 1.
    virtual int DestroyFollowPath(zeIFollowPath*, int) { return 1; }
    // Marks the cell of the point, or without one every cell under the instance's elements, with
    // the key; with `clear`, takes that key off the same cells instead: instance, point, (not
    // used), key, clear. Returns 1.
    virtual int MarkObstacle(zeIInstance*, const Vec3*, std::int32_t, std::int32_t, std::int32_t) { return 1; }
};

// Null until a path-finding manager is registered.
inline zeIAIManager* GetAIManager() { return zeServiceSlot<zeIAIManager>::Get(); }

}  // namespace Zelta::AI
