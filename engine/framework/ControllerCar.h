#pragma once
// Drives a physics body like a car from pad 0 and puts the current camera on it: the left stick
// gives the drive force, the right stick (or the screen point's edge) steers with a strength
// that grows with speed, and the body's frame follows the ground's slope.
#include "engine/framework/Controller.h"

namespace Zelta::Input {

class zeControllerCar : public zeController {
public:
    explicit zeControllerCar(const zeIParameters* descriptor) : zeController(descriptor) {}

    int Update() override;
    // Also keeps the manager as the pick event manager.
    int RegisterEvents(zeIEventManager* manager) override;

    virtual int UpdateCamera() { return PlaceCamera(); }
    virtual int UpdateMoveDirection() { return SteerMoveDirection(); }
    virtual int UpdateMotion();
};

}  // namespace Zelta::Input
