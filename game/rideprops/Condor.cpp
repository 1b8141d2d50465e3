// The condor tower's poses.
#include "game/rideprops/Condor.h"

#include <cmath>

#include "game/play/PlayMode.h"

using Zelta::Vec3;

zeGame::zeCondor::zeCondor(std::vector<Zelta::zeIEntity*> parts, std::vector<Zelta::zeIInstance*> partInstances,
                           std::vector<Zelta::zeIPhysics*> bodies, CollisionList collision)
    : zeGenericArray(std::move(parts), std::move(partInstances), std::move(bodies), std::move(collision), 3) {}

int zeGame::zeCondor::Reset(Zelta::SPT::zeIQuadTree* world, const zePlacement* placement) {
    m_Spin = 0.0f;
    m_TurnAngle = 0.0f;
    m_Lift = 4.712389f;  // the cars start at the foot of the tower
    m_Speed = 0.01f;
    return zeGenericArray::Reset(world, placement);
}

void zeGame::zeCondor::Advance(float delta) {
    m_Spin = Turn(m_Spin, 4.0f * delta);
    m_TurnAngle = Turn(m_TurnAngle, 2.0f * delta);
    m_Lift = Turn(m_Lift, delta);
}

// Base (0), pipes (1) and top (2) stand around the tower; the part (3), the spinner (4) and the
// four cars (5-8) rise with the lift, the cars on arms turned by the turn angle.
void zeGame::zeCondor::Place() {
    constexpr float kPi = 3.1415927f;
    const Vec3& p = m_Placement.m_Position;
    const Vec3& r = m_Placement.m_Rotation;
    Vec3 forward, up;
    Zelta::AnglesToDirection(r, forward, up);
    const float height = (std::sin(m_Lift) * 0.5f + 0.5f) * 140.0f;
    PlacePart(0, {p.x, p.y - 35.0f, p.z}, r);
    PlacePart(1, p + Vec3{-7.5f, 25.0f, 7.5f}, r);
    PlacePart(2, p + Vec3{0.0f, 85.0f, 0.0f}, r);
    for (std::size_t part = 3; part < m_PartInstances.size() && part < 9; ++part) {
        Vec3 at = p;
        float yaw = part == 3 ? r.x : r.x + m_TurnAngle;
        if (part >= 5) {
            at += Turned({0, 1, 0}, m_TurnAngle + static_cast<float>(part - 5) * (kPi / 2), {38, 0, 0});
            yaw += m_Spin;
        }
        at += forward * 0.474f;
        at += Vec3{2.107f * forward.z, 0.0f, -2.107f * forward.x};
        at.y += height;
        PlacePart(part, at, {yaw, r.y, r.z});
    }
    FollowPart(19, 2);
    for (std::size_t car = 0; car < 4; ++car) FollowPart(20 + car, 5 + car);
}
