// The balloon wheel's poses.
#include "game/rideprops/FerrisWheel.h"

#include "game/play/PlayMode.h"

using Zelta::Vec3;

zeGame::zeFerrisWheel::zeFerrisWheel(std::vector<Zelta::zeIEntity*> parts,
                                     std::vector<Zelta::zeIInstance*> partInstances,
                                     std::vector<Zelta::zeIPhysics*> bodies, CollisionList collision)
    : zeGenericArray(std::move(parts), std::move(partInstances), std::move(bodies), std::move(collision), 2) {}

int zeGame::zeFerrisWheel::Reset(Zelta::SPT::zeIQuadTree* world, const zePlacement* placement) {
    m_Wheel = 0.0f;
    m_Speed = 0.01f;
    return zeGenericArray::Reset(world, placement);
}

void zeGame::zeFerrisWheel::Advance(float delta) { m_Wheel = Turn(m_Wheel, 2.0f * delta); }

// Part 0, the frame, stands; the star (1) turns about the wheel's forward axis and the balloons
// (2-9) ride its rim upright, each followed by the body of its own number.
void zeGame::zeFerrisWheel::Place() {
    constexpr float kPi = 3.1415927f;
    const Vec3& p = m_Placement.m_Position;
    const Vec3& r = m_Placement.m_Rotation;
    const float sy = m_Placement.m_Triple.y;
    Vec3 forward, up;
    Zelta::AnglesToDirection(r, forward, up);
    PlacePart(1, {p.x, p.y + 25.349f * sy, p.z}, {r.x, r.y, r.z - m_Wheel});
    for (std::size_t k = 0; k < 8; ++k) {
        Vec3 at = p + Turned(forward, m_Wheel - static_cast<float>(k) * (kPi / 4), {0, 16.326f * sy, 0});
        at = at - up * 8.0f - forward * 15.0f;
        at.y += 25.349f * sy;
        PlacePart(k + 2, at, r);
        FollowPart(k + 2, k + 2);
    }
}
