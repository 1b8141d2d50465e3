#pragma once
// A breakable wall: pieces of the wall mesh that the player's train knocks out of sight, with the
// dust and fragment emitters of the breaking. It is done once no piece is visible. Its instances
// are the wall entity's, its emitters the particle manager's.
#include <cstdint>
#include <vector>

#include "game/core/Game.h"
#include "game/core/Placement.h"
#include "game/play/ObjectiveInstance.h"

namespace Zelta {
class zeIEntity;
namespace Particle {
class zeIParticleEmitter;
}  // namespace Particle
}  // namespace Zelta

class zeGame::zeBreakout : public zeGame::zeObjectiveInstance {
public:
    zeBreakout(Zelta::zeIEntity* wall, std::int32_t level);

    // The train's kinematic body on a wall not yet done plays the hit sound; nothing else changes.
    // Returns 1 when accepted.
    int OnHit(Zelta::zeIPhysics* other) override;
    // Every piece visible again at its start (the placement is not used); bodies still and enabled.
    int Reset(Zelta::SPT::zeIQuadTree* world, const zePlacement* placement) override;
    int Show(bool) override { return 1; }
    // Per frame, with a non-zero value when the game had its vehicle node at subscription (a
    // subscription value holds no pointer here): done once every piece is out of sight. Returns 1.
    int Update(std::uint32_t value);
    // The emitters and the pieces go. Returns 1.
    int DeleteInstances(Zelta::SPT::zeIQuadTree* world) override;

    Zelta::zeIEntity* m_WallEntity;  // the mesh manager's; may be null
    zePlacement m_Placement;
    std::vector<Zelta::zeIInstance*> m_Walls;
    std::vector<Zelta::Particle::zeIParticleEmitter*> m_Effects;
    std::int32_t m_Level;
};
