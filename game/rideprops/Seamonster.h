#pragma once
// The sea-monster ride: a turning head with eight arms whose hands swing ships and sails; parts
// head, two pupils, eight arms, hands, ships and sails.
#include "game/rideprops/GenericArray.h"

class zeGame::zeSeamonster : public zeGame::zeGenericArray {
public:
    zeSeamonster(std::vector<Zelta::zeIEntity*> parts, std::vector<Zelta::zeIInstance*> partInstances,
                 std::vector<Zelta::zeIPhysics*> bodies, CollisionList collision);
    // Back to the start angles, then the shared reset. Returns 1.
    int Reset(Zelta::SPT::zeIQuadTree* world, const zePlacement* placement) override;

    float m_Turn = 0.0f, m_Bob = 0.0f;

protected:
    void Advance(float delta) override;
    void Place() override;
};
