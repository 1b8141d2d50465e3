#pragma once
// The balloon wheel: a star turning on its hub and eight balloons that keep upright; parts "FW",
// "FWStar01", eight balloons.
#include "game/rideprops/GenericArray.h"

class zeGame::zeFerrisWheel : public zeGame::zeGenericArray {
public:
    zeFerrisWheel(std::vector<Zelta::zeIEntity*> parts, std::vector<Zelta::zeIInstance*> partInstances,
                  std::vector<Zelta::zeIPhysics*> bodies, CollisionList collision);
    // Back to the start angles, then the shared reset. Returns 1.
    int Reset(Zelta::SPT::zeIQuadTree* world, const zePlacement* placement) override;

    float m_Wheel = 0.0f;

protected:
    void Advance(float delta) override;
    void Place() override;
};
