#pragma once
// A spinning marker arrow (kind 11) or a hidden support blocker (kind 12); any other kind does
// nothing. Its instances are the arrow entity's.
#include <cstdint>
#include <vector>

#include "game/core/Game.h"
#include "game/core/Placement.h"
#include "game/play/ObjectiveInstance.h"

namespace Zelta {
class zeIEntity;
}  // namespace Zelta

class zeGame::zeArrow : public zeGame::zeObjectiveInstance {
public:
    zeArrow(Zelta::zeIEntity* arrow, std::int32_t kind, zeGame* game);

    int Reset(Zelta::SPT::zeIQuadTree* world, const zePlacement* placement) override;
    int Show(bool) override { return 1; }
    // Per frame: spins; the help arrow's blocker also grows with its distance from the camera.
    int Update(std::uint32_t value);
    // One arrow at the placement, filed in `world`; a blocker is listed for the supports too.
    int CreateInstance(Zelta::SPT::zeIQuadTree* world);
    int DeleteInstances(Zelta::SPT::zeIQuadTree* world) override;

    Zelta::zeIEntity* m_ArrowEntity;  // the mesh manager's; may be null
    std::int32_t m_Kind;
    zePlacement m_Placement;
    std::vector<Zelta::zeIInstance*> m_Arrows;
    Zelta::Vec3 m_Spin{};
    zeGame* m_Game;  // for the mode; may be null
};
