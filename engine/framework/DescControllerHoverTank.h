#pragma once
#include "engine/framework/DescController.h"

namespace Zelta {

// The creation record of zeControllerHoverTank: the common fields only.
class zeDescControllerHoverTank : public zeDescController {
public:
    using zeDescController::zeDescController;
};

}  // namespace Zelta
