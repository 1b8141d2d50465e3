/*
 * Turns the editor options and the open scene into answers about optional passes, and starts those
 * passes. Options are read at each call, so a change applies from the next query.
 */
#include "engine/mesh/MeshPassOptions.h"

#include <algorithm>

#include "engine/core/EventManager.h"
#include "engine/core/Zelta.h"
#include "engine/framework/EditorOptions.h"
#include "engine/project/SceneTable.h"

namespace Zelta::Mesh {

bool ShadowsOption() { return g_Options.shadows != 0; }

bool ReflectSceneryOption() { return g_Options.reflectScenery != 0; }

bool RefractSceneryOption() { return g_Options.refractScenery != 0; }

std::int32_t FinestSceneryLevel() { return 2 - std::clamp(g_Options.sceneryDetail, 0, 2); }

// The comparison is strict: water at 5 does not cover a box whose lowest point is 5.
bool WaterAbove(const BoundingBox& box) {
    const SceneTable* table = g_SceneTable;
    const SceneRecord* first = table ? table->scenes[0] : nullptr;
    return first && first->GetWaterHeight() > box.min.y;
}

void ActivatePass(IZelta* root, zeIEventManager* hub, zeIEventEntry* entry) {
    entry->SetStartTime(root->GetTime());
    hub->ActivateEvent(entry);
}

// The caller's flag limits this to one activation until the caller clears it.
void JoinRefractionLater(bool& refracting, bool joins, IZelta* root, zeIEventManager* hub, zeIEventEntry* refraction) {
    if (refracting || !joins) return;
    refracting = true;
    ActivatePass(root, hub, refraction);
    hub->Dispatch(ZE_EVENT_HOUSEKEEPING);
}

}  // namespace Zelta::Mesh
