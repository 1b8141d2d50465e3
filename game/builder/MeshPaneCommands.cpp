/*
 * Carries out the delete command, giving selected scene items precedence over the current
 * description. A missing scene, nothing to delete or a declined question gives S_OK; otherwise the
 * deletion's own result is returned.
 */
#include "game/builder/MeshPaneCommands.h"

#include <algorithm>

#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "game/core/CurrentScene.h"
#include "game/editing/SceneItemSelection.h"
#include "sys/os/ErrorSink.h"

HRESULT DeleteFromMeshPane() {
    Zelta::SceneRecord* scene = CurrentScene();
    if (!scene) return S_OK;
    // One selected item is enough to take this branch; empty slots are passed over.
    if (std::any_of(scene->items.begin(), scene->items.end(),
                    [](const Zelta::SceneItem* item) { return item && item->Selected() == 1; }))
        return DeleteSelectedSceneItems();
    if (scene->GetCurrentMeshDesc() == -1) return S_OK;
    const sys::os::MessageResult answer = sys::os::ShowMessage(
        {L"Delete Selected Mesh?", L"Delete Mesh", sys::os::MessageIcon::Question, sys::os::MessageButtons::YesNo});
    return answer == sys::os::MessageResult::Yes ? DeleteMeshWithItems() : S_OK;
}
