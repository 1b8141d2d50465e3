#pragma once
// The space-shuttle ride: a shuttle on a turning arm once its ride has started; the vehicle
// passing close launches it, and it flies off levelling out. Instances are their entities',
// bodies the physics manager's.
#include <array>
#include <cstdint>
#include <vector>

#include "game/core/Game.h"
#include "game/play/ObjectiveInstance.h"

class zeGame::zeSpaceShuttle : public zeGame::zeObjectiveInstance {
public:
    using Instances = std::vector<Zelta::zeIInstance*>;
    zeSpaceShuttle(Zelta::zeIInstance* main, Zelta::zeIInstance* arm, Zelta::zeIInstance* secondPart,
                   Zelta::zeIInstance* thirdPart, Zelta::zeINode* vehicle);

    // Back to the first frame, not launched; the placement (not changed) is used turned to a yaw
    // of π/2, the arm 98.981 above it.
    int Reset(Zelta::SPT::zeIQuadTree* world, const zePlacement* placement) override;
    int Show(bool hide) override;
    // One frame: the vehicle close to the shuttle launches it; a launched shuttle flies on until a
    // coordinate reaches ±2000 and levels out all the while. Returns 1.
    int Animate(Zelta::zeINode* vehicle);
    int Update(std::uint32_t) { return Animate(m_Vehicle); }

    static constexpr std::size_t kExhaust = 3;

    // The arm, the second and the third part.
    std::array<Zelta::zeIInstance*, 3> m_Parts;
    std::vector<Zelta::zeIPhysics*> m_ExtraBodies;
    std::array<Instances, 8> m_Lists;
    float m_ArmAngle = 0.0f;
    float m_ArmSpeed = 0.01f;
    std::uint8_t m_Launched = 0;
    std::uint8_t m_LaunchAlways = 0;
    Zelta::Vec3 m_FlightPosition{};
    Zelta::Vec3 m_FlightDirection{0, 0, 1};
    Zelta::Vec3 m_FlightUp{0, 1, 0};
    Zelta::zeINode* m_Vehicle;  // the game's, as it was at subscription; may be null
};
