#pragma once
// Deleting the processes of a manager's registry by world, shared by the managers that own
// processes.
#include <string>

#include "engine/core/Process.h"

namespace Zelta {

// Every process of `registry` whose world name equals `worldName` (every process when the name
// is empty): deleted at once with deferred 0, else queued on the root for its next update. The
// registry keeps the order of the rest. Walks by index: a destructor may touch other registries.
void DestroyProcesses(zeProcessList& registry, const std::wstring& worldName, int deferred);

// A registry that goes with its manager: the root's queued deletions run first and its queued
// creations into the registry are dropped (both name the registry), then every process is
// deleted at once.
void DestroyRegistry(zeProcessList& registry);

}  // namespace Zelta
