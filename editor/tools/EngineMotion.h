#pragma once
// The motion pane's engine side on the running engine and the current scene. What belongs to the
// main frame (the physics command, the pivot pane, the builder, the open project) is handed in by
// the frame as callbacks; one never filled does nothing.
#include <functional>

#include "editor/tools/MotionEngine.h"

class EngineMotion final : public MotionEngine {
public:
    Zelta::zeIAnimation* FindAnimation(const std::wstring& name) override;
    Zelta::zeIAnimation* CreateAnimation(const std::wstring& name,
                                         const std::vector<Zelta::AnimationKeyRecord>& keys) override;
    void AddToWorld(Zelta::zeIInstance* instance) override;
    std::vector<Zelta::zeINode*> DescriptionTargets(std::int32_t desc) override;
    std::vector<Zelta::zeINode*> PartTargets(std::int32_t desc, std::int32_t part) override;
    bool ItemPlacement(std::int32_t item, MotionPlacement& out) override;
    void StopPhysics(Zelta::zeINode* target) override;
    std::int32_t NextPartAnimationNumber() override;
    bool PhysicsPaused() override;
    void TogglePhysics() override;
    void ShowPivotPane(bool shown) override;
    void SetSubObjectMode(bool on) override;
    std::vector<Zelta::zeIAnimationInstance*> ProjectInstances() override;

    std::function<void()> onTogglePhysics;
    std::function<void(bool)> onShowPivot;
    std::function<void(bool)> onSubObject;
    // Unset: the instances of the current scene's description and part animations.
    std::function<std::vector<Zelta::zeIAnimationInstance*>()> projectInstances;
};
