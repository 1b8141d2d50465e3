#pragma once
// A flat ride built from many part meshes: each part is the ride's own instance of its mesh, placed
// every frame from the ride's angles and its stored placement. The subclasses give the angles and
// the poses. Instances are their entities', bodies the physics manager's.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/core/Game.h"
#include "game/core/Placement.h"
#include "game/play/ObjectiveInstance.h"
#include "game/rideprops/PhysicsCollisionData.h"

namespace Zelta {
class zeIEntity;
}  // namespace Zelta

class zeGame::zeGenericArray : public zeGame::zeObjectiveInstance {
public:
    using CollisionList = std::vector<std::unique_ptr<zePhysicsCollisionData>>;
    // `partInstances` holds the ride's instance of each entity of `parts` (the first is the main
    // instance); `collision` one record per part. `startFlag` indexes the ride start flags.
    zeGenericArray(std::vector<Zelta::zeIEntity*> parts, std::vector<Zelta::zeIInstance*> partInstances,
                   std::vector<Zelta::zeIPhysics*> bodies, CollisionList collision, std::size_t startFlag);

    // Earns the objective's points times the multiplier and plays the hit sound. Returns 1.
    int OnHit(Zelta::zeIPhysics* other) override;
    // With a placement the ride keeps a copy of it (the caller's is never written), every part takes
    // it and the collision takes its scale; then the parts are reset into `world`, the bodies come
    // to rest and the parts stand at the start pose of the subclass's angles. Returns 1.
    int Reset(Zelta::SPT::zeIQuadTree* world, const zePlacement* placement) override;
    // Every part and proxy follows, then the main instance and the bodies. Returns 1.
    int Show(bool hide) override;
    // The per-frame handler: while the main instance shows, the angles advance once the ride's start
    // flag is set, and every part is placed. Returns 1.
    int Animate(std::uint32_t);

    std::vector<Zelta::zeIEntity*> m_Parts;
    std::vector<Zelta::zeIInstance*> m_PartInstances;
    zePlacement m_Placement;  // zero until the first reset with a placement
    CollisionList m_Collision;
    std::size_t m_StartFlag;
    float m_Speed = 0.01f;

protected:
    // The angle steps of one frame; `delta` is the speed times the frame factor.
    virtual void Advance(float delta) = 0;
    // Every part at the pose of the current angles.
    virtual void Place() = 0;
    // Part `part`'s instance at `position` turned by `angles` (yaw, pitch, roll).
    void PlacePart(std::size_t part, const Zelta::Vec3& position, const Zelta::Vec3& angles);
    // Body `body` to part `part`'s first element, at rest. A scene with fewer bodies has none to move.
    void FollowPart(std::size_t body, std::size_t part);
    // `angle` + `by`, kept inside (-2 pi, 2 pi).
    static float Turn(float angle, float by);
    // `point` turned by `angle` about `axis` (left-handed, as the engine turns).
    static Zelta::Vec3 Turned(const Zelta::Vec3& axis, float angle, const Zelta::Vec3& point);
};
