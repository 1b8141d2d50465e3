#pragma once
// The carousel: horses, centre, rail and stairs turn about the upright through the placement; its
// concrete base and roof stand.
#include "game/rideprops/GenericArray.h"

class zeGame::zeCarousel : public zeGame::zeGenericArray {
public:
    zeCarousel(std::vector<Zelta::zeIEntity*> parts, std::vector<Zelta::zeIInstance*> partInstances,
               std::vector<Zelta::zeIPhysics*> bodies, CollisionList collision);
    // Back to the start angles, then the shared reset. Returns 1.
    int Reset(Zelta::SPT::zeIQuadTree* world, const zePlacement* placement) override;

    float m_Turn = 0.0f;

protected:
    void Advance(float delta) override;
    void Place() override;
};
