/*
 * Deletes the processes of a registry, at once or through the root's queue, for one world or for
 * all.
 */
#include "engine/core/ProcessRegistry.h"

#include <algorithm>

#include "engine/core/Zelta.h"

namespace Zelta {

void DestroyProcesses(zeProcessList& registry, const std::wstring& worldName, int deferred) {
    IZelta* root = deferred ? Zelta::GetInstance() : nullptr;
    for (size_t i = 0; i < registry.size(); ++i) {
        zeIProcess* process = registry[i];
        if (!process) continue;
        if (!worldName.empty() && process->GetWorldName() != worldName) continue;
        if (deferred) {
            root->DeleteProcess(process, deferred, &registry);
        } else {
            // The slot is nulled before the delete, so a destructor reading the registry can't
            // find the dying process.
            registry.Set(i, nullptr);
            delete process;
        }
    }
    // Emptied slots go only after the walk, which keeps its indexes valid.
    registry.Remove(nullptr);
}

void DestroyRegistry(zeProcessList& registry) {
    if (Zelta* root = Zelta::PeekInstance()) {
        root->ProcessDeleteQueue();
        root->DropQueuedCreations(&registry);
    }
    DestroyProcesses(registry, L"", 0);
}

}  // namespace Zelta
