// The dinosaur swing ride's poses.
#include "game/rideprops/Dino.h"

#include <cmath>

#include "game/play/PlayMode.h"

using Zelta::Vec3;

// Gives the shared array-ride frame the angles and poses of a turning base with six bobbing arms.
// Reset clears both angles before the shared reset, because that one ends by calling Place, which
// reads them. From then on Animate calls Advance while start flag 0 is set, and Place on each
// frame the ride shows.
zeGame::zeDino::zeDino(std::vector<Zelta::zeIEntity*> parts, std::vector<Zelta::zeIInstance*> partInstances,
                       std::vector<Zelta::zeIPhysics*> bodies, CollisionList collision)
    : zeGenericArray(std::move(parts), std::move(partInstances), std::move(bodies), std::move(collision), 0) {}

int zeGame::zeDino::Reset(Zelta::SPT::zeIQuadTree* world, const zePlacement* placement) {
    m_Turn = 0.0f;
    m_Bob = 0.0f;
    m_Speed = 0.01f;
    return zeGenericArray::Reset(world, placement);
}

void zeGame::zeDino::Advance(float delta) {
    m_Turn = Turn(m_Turn, 4.0f * delta);
    m_Bob = Turn(m_Bob, 4.0f * delta);
}

// Part 0 is the base, 1-6 the poles, 7-12 the dinosaurs; pole k and dinosaur k + 6 share a seat.
void zeGame::zeDino::Place() {
    constexpr float kPi = 3.1415927f;
    static const float kSeats[] = {0.0f, 0.0f, kPi / 3, 2 * kPi / 3, kPi, 4 * kPi / 3, 5.2359877f};
    const Vec3& p = m_Placement.m_Position;
    const Vec3& r = m_Placement.m_Rotation;
    for (std::size_t part = 0; part < m_PartInstances.size() && part < 13; ++part) {
        const float seat = kSeats[part <= 6 ? part : part - 6];
        // Parts k and k + 6 have the same parity, so a pole and its dinosaur get the same phase
        // and rise together.
        const float phase = part >= 2 && part % 2 == 0 ? kPi : 0.0f;
        // Maps the sine from [-1, 1] to a lift of 0 to π/4; at m_Bob 0 every arm stands at π/8.
        const float lift = (std::sin(m_Bob + phase) * 0.5f + 0.5f) * (kPi / 4);
        const float around = seat + kPi / 2 - m_Turn;
        Vec3 at = p;
        // The lift has to be applied before the turn about the vertical axis. At lift 0 the
        // dinosaur ends 45 + 10 = 55 from the centre.
        if (part >= 7) at += Turned({0, 1, 0}, around, Turned({0, 0, 1}, lift, {45, 0, 0}));
        if (part >= 1) {
            at += Turned({0, 1, 0}, around, {10, 0, 0});
            at.y += 19.0f;
        }
        const float pitch = part >= 1 && part <= 6 ? lift : r.y;
        PlacePart(part, at, {seat - m_Turn + r.x, pitch, r.z});
    }
    FollowPart(0, 0);
}
