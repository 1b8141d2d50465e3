#pragma once
// The collision of one part of an array ride: the bodies the scene gives the part's instance with
// their stored sizes, and its collision proxies with their stored frames. Owns nothing.
#include <vector>

#include "game/core/Game.h"
#include "game/play/Generic.h"

class zeGame::zePhysicsCollisionData {
public:
    std::vector<Zelta::zeIPhysicsBox*> m_Boxes;
    std::vector<Zelta::zeIPhysicsCylinder*> m_Cylinders;
    std::vector<Zelta::Vec3> m_Sizes;  // each box's, then each cylinder's (radius, length, 1)
    zeGeneric::Proxies m_Proxies;
};
