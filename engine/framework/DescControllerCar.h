#pragma once
#include "engine/framework/DescController.h"

namespace Zelta {

// The creation record of zeControllerCar: the common fields only.
class zeDescControllerCar : public zeDescController {
public:
    using zeDescController::zeDescController;
};

}  // namespace Zelta
