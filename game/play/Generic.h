#pragma once
// A prop of the stage scene: a physics prop (shape value -1) is its main instance with the bodies
// and collision proxies the scene gives it; a simple prop's instances are made by the stage
// placement. Instances are their entities', bodies the physics manager's.
#include <cstdint>
#include <vector>

#include "game/core/Game.h"
#include "game/core/Placement.h"
#include "game/play/ObjectiveInstance.h"

namespace Zelta {
class zeIEntity;
class zeIPhysicsBox;
class zeIPhysicsCylinder;
}  // namespace Zelta

class zeGame::zeGeneric : public zeGame::zeObjectiveInstance {
public:
    struct Proxies {
        std::vector<Zelta::zeIInstance*> boxes, cylinders, meshes;
        // One per proxy, boxes first, then cylinders, then meshes; null where the scene has none.
        std::vector<Zelta::zeIPhysics*> bodies;
        std::vector<Zelta::Vec3> positions, rotations, scales, elementPositions;
    };
    zeGeneric(Zelta::zeIInstance* main, std::vector<Zelta::zeIPhysics*> bodies,
              std::vector<Zelta::zeIPhysicsBox*> boxes, std::vector<Zelta::zeIPhysicsCylinder*> cylinders,
              std::vector<Zelta::Vec3> sizes, Zelta::zeIEntity* entity, std::int32_t shape, std::int32_t physics,
              Proxies proxies);

    // Earns the objective's points times the multiplier and plays the hit sound. Returns 1.
    int OnHit(Zelta::zeIPhysics* other) override;
    // With a placement the bodies and proxies take its scale and the proxies its frame; a physics
    // prop's first element takes its model part's offset at that scale, and mesh proxies rebuild
    // their collision from their vertices at that scale.
    int Reset(Zelta::SPT::zeIQuadTree* world, const zePlacement* placement) override;
    // The proxies follow; a physics prop then shows or hides its main instance and bodies.
    int Show(bool hide) override;
    int Update(std::uint32_t) { return 1; }
    // A simple prop's placed instances and bodies go. Returns 1.
    int DeleteInstances(Zelta::SPT::zeIQuadTree* world) override;

    Zelta::zeIEntity* m_Entity;
    zePlacement m_Placement;
    std::vector<Zelta::zeIInstance*> m_PlacedInstances;
    std::vector<Zelta::zeIPhysicsBox*> m_PlacedBodies;
    std::vector<Zelta::zeIPhysicsBox*> m_Boxes;
    std::vector<Zelta::zeIPhysicsCylinder*> m_Cylinders;
    std::vector<Zelta::Vec3> m_Sizes;  // each box's, then each cylinder's
    std::int32_t m_Shape;
    std::int32_t m_Physics;
    Proxies m_Proxies;
};

// The instance's first element takes the offset of the first part of the entity's model at
// `scale` (nothing when either is missing).
void PlaceFirstPartOffset(Zelta::zeIEntity* entity, Zelta::zeIInstance* instance, const Zelta::Vec3& scale);
// Boxes and cylinders sized from their stored sizes at the placement's scale; each proxy placed
// in the placement's frame at its stored offset and turn, sized, and reset.
void ScalePropCollision(const zeGame::zePlacement& placement, std::vector<Zelta::zeIPhysicsBox*>& boxes,
                        std::vector<Zelta::zeIPhysicsCylinder*>& cylinders, const std::vector<Zelta::Vec3>& sizes,
                        zeGame::zeGeneric::Proxies& proxies);
