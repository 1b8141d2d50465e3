#pragma once
// What the motion pane needs of the engine, the project and the other panes, so that its logic
// runs on a recording fake in tests and on the running engine in the editor.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/AnimationKeyRecord.h"

namespace Zelta {
class zeIAnimation;
class zeIAnimationInstance;
class zeIInstance;
class zeINode;
}  // namespace Zelta

// A placed item's initial transform, which whole-object keys are relative to.
struct MotionPlacement {
    Zelta::Vec3 position{0, 0, 0};
    Zelta::Vec3 rotation{0, 0, 0};  // radians
    Zelta::Vec3 scale{1, 1, 1};
};

class MotionEngine {
public:
    virtual ~MotionEngine() = default;
    // The engine's animation of that name, or null.
    virtual Zelta::zeIAnimation* FindAnimation(const std::wstring& name) = 0;
    // A new engine animation holding a copy of `keys`.
    virtual Zelta::zeIAnimation* CreateAnimation(const std::wstring& name,
                                                 const std::vector<Zelta::AnimationKeyRecord>& keys) = 0;
    // The instance handed to the world "World 1", then one housekeeping dispatch.
    virtual void AddToWorld(Zelta::zeIInstance* instance) = 0;
    // The engine instances of the current scene's items of description `desc`, in item order.
    virtual std::vector<Zelta::zeINode*> DescriptionTargets(std::int32_t desc) = 0;
    // Per scene object of description `desc`: the first body of part `part`, else its element.
    virtual std::vector<Zelta::zeINode*> PartTargets(std::int32_t desc, std::int32_t part) = 0;
    // Scene item `item`'s initial transform; false when there is no such item.
    virtual bool ItemPlacement(std::int32_t item, MotionPlacement& out) = 0;
    // A physics target's force, linear velocity, torque and angular velocity zeroed; others untouched.
    virtual void StopPhysics(Zelta::zeINode* target) = 0;
    // The shared part-animation counter after incrementing it.
    virtual std::int32_t NextPartAnimationNumber() = 0;
    virtual bool PhysicsPaused() = 0;
    virtual void TogglePhysics() = 0;
    // The pivot pane shown or hidden.
    virtual void ShowPivotPane(bool shown) = 0;
    // The builder's sub-object mode entered (its 1037) or left (mode 0, the compound mesh dropped
    // when the builder's list is empty, the builder refreshed).
    virtual void SetSubObjectMode(bool on) = 0;
    // The open project's animation instances.
    virtual std::vector<Zelta::zeIAnimationInstance*> ProjectInstances() = 0;
};
