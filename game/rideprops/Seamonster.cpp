// The sea-monster ride's poses.
#include "game/rideprops/Seamonster.h"

#include <cmath>

#include "game/play/PlayMode.h"

using Zelta::Vec3;

// Poses a head with eight arms from two angles: m_Turn carries everything around the vertical axis
// and m_Bob swings the arms. Advance steps the angles, and Place works out every pose afresh from
// them and the placement, so no error builds up in the parts. Reset clears the angles before the
// shared reset, which then finds the start pose.
zeGame::zeSeamonster::zeSeamonster(std::vector<Zelta::zeIEntity*> parts, std::vector<Zelta::zeIInstance*> partInstances,
                                   std::vector<Zelta::zeIPhysics*> bodies, CollisionList collision)
    : zeGenericArray(std::move(parts), std::move(partInstances), std::move(bodies), std::move(collision), 8) {}

int zeGame::zeSeamonster::Reset(Zelta::SPT::zeIQuadTree* world, const zePlacement* placement) {
    m_Turn = 0.0f;
    m_Bob = 0.0f;
    m_Speed = 0.01f;
    return zeGenericArray::Reset(world, placement);
}

void zeGame::zeSeamonster::Advance(float delta) {
    m_Turn = Turn(m_Turn, 2.0f * delta);
    m_Bob = Turn(m_Bob, 4.0f * delta);
}

// Part 0 is the head, 1-2 the pupils; then eight each of arms (3-10), hands, ships and sails, the
// k-th of each on arm k.
void zeGame::zeSeamonster::Place() {
    constexpr float kPi = 3.1415927f;
    const Vec3& p = m_Placement.m_Position;
    const Vec3& r = m_Placement.m_Rotation;
    // 35 is 3 single parts plus 4 groups of 8; a shorter instance list just ends the loop early.
    for (std::size_t part = 0; part < m_PartInstances.size() && part < 35; ++part) {
        const float arm = part >= 3 ? static_cast<float>((part - 3) % 8) * (kPi / 4) : 0.0f;
        // Even parts belong to odd arms (part 4 is on arm 1, as are 12, 20 and 28), so
        // neighbouring arms swing in opposition while everything on one arm shares a phase.
        const float phase = part >= 4 && part % 2 == 0 ? kPi : 0.0f;
        // Maps the sine to 0 to 30 degrees: at m_Bob 0 every arm stands at 15, at a quarter turn
        // even arms reach 30 and odd arms 0.
        const float lift = (std::sin(m_Bob + phase) * 0.5f + 0.5f) * (kPi / 6);
        const float around = arm - m_Turn;
        Vec3 at = p;
        float yaw = around + r.x, pitch = r.y;
        if (part >= 3 && part <= 10) {
            at += Turned({0, 1, 0}, around, {13.5f, 0, 0});
            yaw -= kPi / 2;
            pitch = lift;
        } else if (part >= 11) {
            // Hand, ship and sail of an arm share this point, 61 out along the tilted arm; their
            // pitch stays the placement's, so they do not tilt with the lift.
            at += Turned({0, 1, 0}, around, Turned({-1, 0, 0}, lift + kPi / 16, {0, 0, 61}));
            at += Turned({0, 1, 0}, around, {0, 0, 14.3f});
            at.y += 0.5f;
            yaw -= kPi;
        }
        PlacePart(part, at, {yaw, pitch, r.z});
    }
    FollowPart(0, 0);
}
