#pragma once
#include "engine/core/Process.h"

namespace Zelta {

// A deletion waiting for the start of the next frame update.
struct zeDeleteQue {
    zeIProcess* process = nullptr;
    zeProcessList* list = nullptr;
};

}  // namespace Zelta
