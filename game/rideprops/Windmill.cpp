// The windmill's poses.
#include "game/rideprops/Windmill.h"

#include "engine/core/Instance.h"
#include "game/play/PlayMode.h"

using Zelta::Vec3;

// Poses a mill and its fan from the placement and one stored angle. Advance only turns that angle
// by the elapsed time, and Place turns it into positions and directions. Reset zeroes the angle
// before the shared reset runs.
zeGame::zeWindmill::zeWindmill(std::vector<Zelta::zeIEntity*> parts, std::vector<Zelta::zeIInstance*> partInstances,
                               std::vector<Zelta::zeIPhysics*> bodies, CollisionList collision, float angle,
                               Zelta::zeIInstance* fan)
    : zeGenericArray(std::move(parts), std::move(partInstances), std::move(bodies), std::move(collision), 5),
      m_Fan(angle),
      m_FanInstance(fan) {}

int zeGame::zeWindmill::Reset(Zelta::SPT::zeIQuadTree* world, const zePlacement* placement) {
    m_Fan = 0.0f;
    m_Speed = 0.01f;
    return zeGenericArray::Reset(world, placement);
}

void zeGame::zeWindmill::Advance(float delta) { m_Fan = Turn(m_Fan, 4.0f * delta); }

void zeGame::zeWindmill::Place() {
    const Vec3& p = m_Placement.m_Position;
    const Vec3& r = m_Placement.m_Rotation;
    const float sy = m_Placement.m_Triple.y;
    PlacePart(0, p, r);
    if (!m_FanInstance) return;
    Vec3 forward, up, spin, spinUp;
    Zelta::AnglesToDirection(r, forward, up);
    Zelta::AnglesToDirection({0, 0, m_Fan}, spin, spinUp);
    // The hub lies behind and above the mill's origin, scaled by the placement's y. With y at 2 it
    // is 10 back and 45.312 up. The fan's own origin then sits 0.6 times y from the hub.
    Vec3 hub = p - forward * (5.0f * sy);
    hub.y += 22.656f * sy;
    const Vec3 at = hub + spinUp * (0.6f * sy);
    Vec3 direction, fanUp;
    Zelta::AnglesToDirection({r.x, r.y, r.z + m_Fan}, direction, fanUp);
    m_FanInstance->SetPosition(at.x, at.y, at.z);
    m_FanInstance->SetDirection(direction.x, direction.y, direction.z);
    m_FanInstance->SetUp(fanUp.x, fanUp.y, fanUp.z);
}
