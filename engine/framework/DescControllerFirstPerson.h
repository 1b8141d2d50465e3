#pragma once
#include "engine/framework/DescController.h"

namespace Zelta {

// The creation record of zeControllerFirstPerson: the common fields only.
class zeDescControllerFirstPerson : public zeDescController {
public:
    using zeDescController::zeDescController;
};

}  // namespace Zelta
