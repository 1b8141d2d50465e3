#pragma once
// The castle: a ground, its parts and a ring of towers placed around the placement. It does not
// animate and never scores by itself. Instances are their entities', bodies the physics manager's.
#include <array>
#include <cstdint>
#include <vector>

#include "game/core/Game.h"
#include "game/play/ObjectiveInstance.h"

class zeGame::zeCastle : public zeGame::zeObjectiveInstance {
public:
    using Instances = std::vector<Zelta::zeIInstance*>;
    zeCastle(Zelta::zeIInstance* ground, std::vector<Zelta::zeIPhysics*> collisionBodies, Instances parts,
             Instances towers, std::vector<Zelta::zeIPhysics*> towerBodies);

    // Back to the start; with a placement (not changed; used turned to a yaw of π/2) tower i
    // stands where i mod 8 says around it.
    int Reset(Zelta::SPT::zeIQuadTree* world, const zePlacement* placement) override;
    int Show(bool hide) override;
    int Animate(std::uint32_t) { return 1; }

    Instances m_Parts;
    Instances m_Towers;
    std::vector<Zelta::zeIPhysics*> m_TowerBodies;
    std::array<Instances, 5> m_Lists;
};
