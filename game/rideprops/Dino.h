#pragma once
// The dinosaur swing ride: six arms on a turning base, neighbours bobbing in opposite phase; parts
// "DinoBase01", six poles, six dinosaurs.
#include "game/rideprops/GenericArray.h"

class zeGame::zeDino : public zeGame::zeGenericArray {
public:
    zeDino(std::vector<Zelta::zeIEntity*> parts, std::vector<Zelta::zeIInstance*> partInstances,
           std::vector<Zelta::zeIPhysics*> bodies, CollisionList collision);
    // Back to the start angles, then the shared reset. Returns 1.
    int Reset(Zelta::SPT::zeIQuadTree* world, const zePlacement* placement) override;

    float m_Turn = 0.0f, m_Bob = 0.0f;

protected:
    void Advance(float delta) override;
    void Place() override;
};
