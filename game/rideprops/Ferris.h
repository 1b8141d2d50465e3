#pragma once
// The Ferris ride: a wheel whose gondola bodies turn with it once its ride has started, and a
// ring of targets the vehicle collects to complete it. Instances are their entities', bodies the
// physics manager's.
#include <array>
#include <cstdint>
#include <vector>

#include "game/core/Game.h"
#include "game/play/ObjectiveInstance.h"

class zeGame::zeFerris : public zeGame::zeObjectiveInstance {
public:
    using Instances = std::vector<Zelta::zeIInstance*>;
    zeFerris(Zelta::zeIInstance* main, std::vector<Zelta::zeIPhysics*> gondolas,
             std::vector<Zelta::zeIPhysics*> wheelBodies, Instances targets, Zelta::zeIInstance* wheelPart,
             Zelta::zeIInstance* basePart, std::array<Instances, 4> riders, Zelta::zeINode* vehicle);

    // An accepted hit also earns the points and speeds the wheel up. Returns 1.
    int OnHit(Zelta::zeIPhysics* other) override;
    // Back to the first frame; the placement (not changed) stands the base there and the wheel
    // and main instance 68.126 higher, turned to a yaw of π/2.
    int Reset(Zelta::SPT::zeIQuadTree* world, const zePlacement* placement) override;
    int Show(bool hide) override;
    // One frame: targets near `vehicle` are collected, the wheel and its gondolas posed, and the
    // wheel turned while the ride has started. Returns 1.
    int Animate(Zelta::zeINode* vehicle);
    // The per-frame handler: one frame with the vehicle of the subscription.
    int Update(std::uint32_t) { return Animate(m_Vehicle); }

    std::vector<Zelta::zeIPhysics*> m_WheelBodies;
    Instances m_Targets;
    float m_WheelAngle = 0.0f;
    float m_WheelSpeed = 0.01f;
    Zelta::zeIInstance* m_WheelPart;
    Zelta::zeIInstance* m_BasePart;
    std::array<Instances, 4> m_Riders;
    Zelta::Vec3 m_TargetSpin{};
    Zelta::zeINode* m_Vehicle;  // the game's, as it was at subscription; may be null
};
