// The castle's reset and showing.
#include "game/rideprops/Castle.h"

#include <cmath>

#include "engine/core/Instance.h"
#include "engine/physics/Physics.h"
#include "engine/quadtree/QuadTree.h"
#include "game/core/Placement.h"
#include "game/rideprops/RidePropParts.h"

using Zelta::Vec3;

namespace {
// Per tower i mod 8: the offset along the castle's right and forward axes and the extra yaw.
struct TowerSlot {
    float right, forward, turn;
};
constexpr TowerSlot kTowerSlots[8] = {{-78.712f, -53.62f, 0.0f},      {-78.712f, -8.269f, 1.5707964f},
                                      {-49.229f, 49.278f, 0.0f},      {-49.229f, 94.629f, 1.5707964f},
                                      {46.43f, 94.629f, 3.1415927f},  {46.43f, 49.278f, 4.712389f},
                                      {75.913f, -8.269f, 3.1415927f}, {75.913f, -53.77f, 4.712389f}};
}  // namespace

// The ground becomes the main instance and its collision bodies go to the base class. The tower
// bodies are kept apart because Reset updates them and Show switches them here.
zeGame::zeCastle::zeCastle(Zelta::zeIInstance* ground, std::vector<Zelta::zeIPhysics*> collisionBodies, Instances parts,
                           Instances towers, std::vector<Zelta::zeIPhysics*> towerBodies)
    : zeObjectiveInstance(ground, std::move(collisionBodies)),
      m_Parts(std::move(parts)),
      m_Towers(std::move(towers)),
      m_TowerBodies(std::move(towerBodies)) {}

// New initial poses are written first and the instances are reset afterwards. Without a placement
// the earlier initial poses stay in force and the base class is passed null too.
int zeGame::zeCastle::Reset(Zelta::SPT::zeIQuadTree* world, const zePlacement* placement) {
    // The caller's placement stays as it was, so a second reset stands where the first did.
    zePlacement at;
    if (placement) {
        at = *placement;
        at.m_Rotation.x = 1.5707964f;
        const float yaw = at.m_Rotation.x;
        // These axes come from the replaced yaw, so the caller's yaw has no influence on the
        // layout. At π/2, right is (0, 0, -1) and forward is (1, 0, 0), up to rounding.
        const Vec3 right{std::cos(yaw), 0.0f, -std::sin(yaw)}, forward{std::sin(yaw), 0.0f, std::cos(yaw)};
        for (std::size_t i = 0; i < m_Towers.size(); ++i) {
            Zelta::zeIInstance* tower = m_Towers[i];
            if (!tower) continue;
            const TowerSlot& slot = kTowerSlots[i % 8];
            // Tower 0 lands at the placement plus (-53.62, 0, 78.712): its forward offset runs
            // along x and its right offset against z. Tower 8 would share that slot.
            const Vec3 p = at.m_Position + right * slot.right + forward * slot.forward;
            tower->SetInitialPosition(p.x, at.m_Position.y, p.z);
            tower->SetInitialRotation(yaw + slot.turn, at.m_Rotation.y, at.m_Rotation.z);
        }
        for (Zelta::zeIInstance* part : m_Parts)
            if (part) {
                part->SetInitialPosition(at.m_Position.x, at.m_Position.y, at.m_Position.z);
                part->SetInitialRotation(at.m_Rotation.x, at.m_Rotation.y, at.m_Rotation.z);
            }
        for (std::size_t list = 0; list < m_Lists.size(); ++list)
            for (Zelta::zeIInstance* instance : m_Lists[list])
                if (instance) {
                    instance->SetInitialPosition(at.m_Position.x, at.m_Position.y, at.m_Position.z);
                    // Lists 1 to 4 take only the position and keep their own initial rotation.
                    if (list == 0) instance->SetInitialRotation(at.m_Rotation.x, at.m_Rotation.y, at.m_Rotation.z);
                }
    }
    // Towers and parts are reset twice: once without the world, after which the tower bodies
    // update, and then again with it. Keep the body update between the two passes. Lists 1 to 4
    // are reset only without the world.
    ResetInstances(m_Towers, nullptr, false);
    ResetInstances(m_Parts, nullptr, false);
    for (Zelta::zeIPhysics* body : m_TowerBodies)
        if (body) body->Update(0);
    ResetInstances(m_Towers, world, true);
    ResetInstances(m_Parts, world, true);
    ResetInstances(m_Lists[0], world, true);
    for (std::size_t list = 1; list < m_Lists.size(); ++list) ResetInstances(m_Lists[list], nullptr, false);
    return zeObjectiveInstance::Reset(world, placement ? &at : nullptr);
}

// The castle's own instances and tower bodies are switched here, and the base class is called last
// with the same flag. Bodies follow visibility, so hidden towers have their physics disabled.
int zeGame::zeCastle::Show(bool hide) {
    const int visible = hide ? 0 : 1;
    ShowInstances(m_Parts, visible);
    ShowInstances(m_Towers, visible);
    for (const Instances& list : m_Lists) ShowInstances(list, visible);
    for (Zelta::zeIPhysics* body : m_TowerBodies)
        if (body) body->SetPhysicsEnabled(visible);
    return zeObjectiveInstance::Show(hide);
}
