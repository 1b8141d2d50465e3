#pragma once
// The condor tower: four cars spin on arms that turn about the tower and rise and fall along it.
#include "game/rideprops/GenericArray.h"

class zeGame::zeCondor : public zeGame::zeGenericArray {
public:
    zeCondor(std::vector<Zelta::zeIEntity*> parts, std::vector<Zelta::zeIInstance*> partInstances,
             std::vector<Zelta::zeIPhysics*> bodies, CollisionList collision);
    // Back to the start angles, then the shared reset. Returns 1.
    int Reset(Zelta::SPT::zeIQuadTree* world, const zePlacement* placement) override;

    float m_Spin = 0.0f, m_TurnAngle = 0.0f, m_Lift = 0.0f;

protected:
    void Advance(float delta) override;
    void Place() override;
};
