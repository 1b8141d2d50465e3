#pragma once
// Drives a physics body as a hover tank from pad 0 and puts the current camera on it: it moves
// where the left stick points, jumps on E, boosts on Q while the meter lasts, hops while
// grounded, leans with the sticks and aims through an on-screen point.
#include "engine/framework/Controller.h"

namespace Zelta::Input {

class zeControllerHoverTank : public zeController {
public:
    explicit zeControllerHoverTank(const zeIParameters* descriptor) : zeController(descriptor) {}

    int Update() override;
    // Also keeps the manager as the pick event manager.
    int RegisterEvents(zeIEventManager* manager) override;

    virtual int UpdateCamera() { return PlaceCamera(); }
    virtual int UpdateMoveDirection() { return SteerMoveDirection(); }
    virtual int UpdateScreenPoint();
    virtual int UpdateMotion();
};

}  // namespace Zelta::Input
