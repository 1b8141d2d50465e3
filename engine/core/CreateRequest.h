#pragma once
#include <memory>
#include <string>

#include "engine/core/Parameters.h"
#include "engine/core/Process.h"

namespace Zelta {

class zeIEventManager;

// A creation waiting for the start of the next frame update. It owns its record, so only a
// record made for it (never one on a caller's stack) can be queued.
struct zeCreateRequest {
    std::wstring className;
    std::unique_ptr<zeIParameters> descriptor;
    zeProcessList* list = nullptr;
    zeIEventManager* eventManager = nullptr;
};

}  // namespace Zelta
