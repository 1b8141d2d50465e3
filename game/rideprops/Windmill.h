#pragma once
// The windmill: the mill stands, its fan spins about its hub; parts "WM" and "WindmillFan01".
#include "game/rideprops/GenericArray.h"

class zeGame::zeWindmill : public zeGame::zeGenericArray {
public:
    zeWindmill(std::vector<Zelta::zeIEntity*> parts, std::vector<Zelta::zeIInstance*> partInstances,
               std::vector<Zelta::zeIPhysics*> bodies, CollisionList collision, float angle, Zelta::zeIInstance* fan);
    // Back to the start angles, then the shared reset. Returns 1.
    int Reset(Zelta::SPT::zeIQuadTree* world, const zePlacement* placement) override;

    float m_Fan = 0.0f;
    Zelta::zeIInstance* m_FanInstance = nullptr;  // the fan's entity's

protected:
    void Advance(float delta) override;
    void Place() override;
};
