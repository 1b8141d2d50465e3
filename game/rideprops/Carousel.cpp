// The carousel's poses.
#include "game/rideprops/Carousel.h"

#include "game/play/PlayMode.h"

using Zelta::Vec3;

zeGame::zeCarousel::zeCarousel(std::vector<Zelta::zeIEntity*> parts, std::vector<Zelta::zeIInstance*> partInstances,
                               std::vector<Zelta::zeIPhysics*> bodies, CollisionList collision)
    : zeGenericArray(std::move(parts), std::move(partInstances), std::move(bodies), std::move(collision), 1) {}

int zeGame::zeCarousel::Reset(Zelta::SPT::zeIQuadTree* world, const zePlacement* placement) {
    m_Turn = 0.0f;
    m_Speed = 0.01f;
    return zeGenericArray::Reset(world, placement);
}

void zeGame::zeCarousel::Advance(float delta) { m_Turn = Turn(m_Turn, 2.0f * delta); }

// The concrete base (0) and the roof (1) stand; the rest turns about the upright through the
// placement, and body 1 rides with the second turning centre.
void zeGame::zeCarousel::Place() {
    const Vec3& r = m_Placement.m_Rotation;
    for (std::size_t part = 2; part < m_PartInstances.size() && part < 8; ++part)
        PlacePart(part, m_Placement.m_Position, {r.x - m_Turn, r.y, r.z});
    FollowPart(1, 5);
}
