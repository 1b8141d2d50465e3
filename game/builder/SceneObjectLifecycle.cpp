/*
 * Releases and rebuilds engine objects for mesh descriptions of the current scene.
 * RefreshMeshDescription climbs to the root of the parent chain and has the scenery builder tools
 * release and recreate from there, while the two creation functions ask the last project in the
 * manager's list to build one item's objects or one description's mesh. Both then dispatch a
 * housekeeping event if the world accepts events. The release must come before the recreation, and
 * the selection is saved around the pair.
 */
#include "game/builder/SceneObjectLifecycle.h"

#include "engine/core/EventBits.h"
#include "engine/core/EventManager.h"
#include "engine/core/World.h"
#include "engine/core/Zelta.h"
#include "engine/project/InstanceObjects.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/Project.h"
#include "engine/project/ProjectManager.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "engine/quadtree/SPTManager.h"
#include "game/core/CurrentScene.h"
#include "game/bridge/EditorServices.h"
#include "game/bridge/SceneryBuilderTools.h"
#include "game/bridge/EditorGlobals.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Result.h"

namespace {

// Also rejects an empty slot in the list, so a true result means the pointer can be followed.
bool ValidDesc(const Zelta::SceneRecord& scene, std::int32_t index) {
    return index >= 0 && index < scene.GetMeshDescCount() && scene.meshDescs[static_cast<std::size_t>(index)];
}

}  // namespace

// With parents 4 to 2 to 0, starting at 4 returns 0. An invalid start index comes back unchanged,
// so callers check it first.
std::int32_t GetRootMeshDescription(const Zelta::SceneRecord& scene, std::int32_t index) {
    std::int32_t root = index;
    // The step limit ends a looping chain: with three descriptions where 0 and 1 name each other
    // as parent, a start at 0 goes 1, 0, 1 and returns 1.
    for (std::int32_t steps = 0; steps < scene.GetMeshDescCount(); ++steps) {
        if (!ValidDesc(scene, root)) break;
        const std::int32_t parent = scene.meshDescs[static_cast<std::size_t>(root)]->m_ParentIndex;
        if (!ValidDesc(scene, parent) || parent == root) break;
        root = parent;
    }
    return root;
}

// A description is appended after its children. If 0 has children 1 and 2, and 1 has child 3, the
// order is 3, 1, 2, 0. The kind test applies to children only, so the starting description is
// listed whatever its kind.
std::vector<std::int32_t> MeshTreeOrder(const Zelta::SceneRecord& scene, std::int32_t index) {
    std::vector<std::int32_t> order;
    if (!ValidDesc(scene, index)) return order;
    std::vector<bool> seen(static_cast<std::size_t>(scene.GetMeshDescCount()), false);
    const auto visit = [&](const auto& self, std::int32_t d) -> void {
        // Marked before descending, so a child list that leads back here cannot recurse without
        // end.
        seen[static_cast<std::size_t>(d)] = true;
        for (const std::int32_t child : scene.meshDescs[static_cast<std::size_t>(d)]->m_ChildList)
            if (ValidDesc(scene, child) && !seen[static_cast<std::size_t>(child)] &&
                scene.meshDescs[static_cast<std::size_t>(child)]->m_Kind != Zelta::MeshDesc::kVegetationBillboard)
                self(self, child);
        order.push_back(d);
    };
    visit(visit, index);
    return order;
}

std::int32_t RefreshMeshDescription(std::int32_t index) { return RefreshMeshDescription(index, {}); }

std::int32_t RefreshMeshDescription(std::int32_t index, const std::function<void()>& whileReleased) {
    Zelta::SceneRecord* scene = CurrentScene();
    zeISceneryBuilderTools* tools = GetSceneryBuilderTools();
    // On this early exit `whileReleased` is not run, so a caller cannot count on it for work that
    // must happen regardless.
    if (!scene || !tools || !ValidDesc(*scene, index)) return 0;
    // Taken before the release, since the tools may move the selection while they work.
    const std::int32_t selectedDesc = scene->GetCurrentMeshDesc();
    const std::int32_t selectedItem = selectedDesc == -1 ? -1 : scene->selectedItem;
    // The root's whole tree and every item placed from it go and come back together: a child's
    // instances hang under the objects of its root's items.
    const std::int32_t root = GetRootMeshDescription(*scene, index);
    tools->ReleaseMeshDescriptionObjects(root);
    // The one-argument overload passes an empty function, and calling that would throw.
    if (whileReleased) whileReleased();
    tools->RecreateMeshDescriptionObjects(root);
    scene->SetCurrentMeshDesc(selectedDesc);
    scene->selectedItem = selectedItem;
    return 0;
}

std::int32_t CreateSceneItemObject(std::int32_t item, std::int32_t desc) {
    if (item == -1) {
        sys::os::ShowMessage({L"WARNING - ERROR IN ADD MESH ARRAY", L"Message for me", sys::os::MessageIcon::None,
                              sys::os::MessageButtons::Ok});
        return 0;
    }
    Zelta::SceneRecord* scene = CurrentScene();
    if (!scene || !ValidDesc(*scene, desc) || item < 0 || item >= scene->GetItemCount()) return 0;
    Zelta::SceneItem* sceneItem = scene->items[static_cast<std::size_t>(item)];
    if (!sceneItem || !sceneItem->m_Objects) return 0;
    auto* manager = dynamic_cast<Zelta::Project::zeProjectManager*>(Zelta::Project::GetProjectManager());
    if (!manager || manager->GetProjects().empty()) return 0;
    // The last project in the list is treated as the open one.
    auto* project = dynamic_cast<Zelta::Project::zeIProject*>(manager->GetProjects().back());
    if (!project) return 0;
    Zelta::zeIWorld* world = nullptr;
    if (Zelta::IZelta* engine = Zelta::GetZelta()) world = engine->FindWorld(L"World 1");
    auto* events = dynamic_cast<Zelta::zeIEventManager*>(world);
    // The start index was validated and the climb only steps to valid parents, so the root needs
    // no check of its own.
    Zelta::MeshDesc* rootDesc = scene->meshDescs[static_cast<std::size_t>(GetRootMeshDescription(*scene, desc))];
    project->PopulateThemeScenery(events, rootDesc, sceneItem, scene, Zelta::SPT::FindSceneQuadTree(),
                                  sceneItem->m_Objects.get(), nullptr, 0, 0, nullptr, nullptr, 0);
    // Sent after the build, and skipped when no world was found or it is not an event manager.
    if (events) events->Dispatch(Zelta::ZE_EVENT_HOUSEKEEPING);
    return 0;
}

std::int32_t RecreateMeshDescriptionMesh(std::int32_t index) {
    Zelta::SceneRecord* scene = CurrentScene();
    if (!scene || !ValidDesc(*scene, index)) return E_FAIL;
    auto* manager = dynamic_cast<Zelta::Project::zeProjectManager*>(Zelta::Project::GetProjectManager());
    if (!manager || manager->GetProjects().empty()) return E_FAIL;
    auto* project = dynamic_cast<Zelta::Project::zeIProject*>(manager->GetProjects().back());
    if (!project) return E_FAIL;
    // Selection changes only once the scene, description and project are known to exist, so a
    // failing call leaves it alone.
    scene->SetCurrentMeshDesc(index);
    Zelta::zeIWorld* world = nullptr;
    if (Zelta::IZelta* engine = Zelta::GetZelta()) world = engine->FindWorld(L"World 1");
    Zelta::MeshDesc* desc = scene->meshDescs[static_cast<std::size_t>(index)];
    // The description's link to its scene is set before the project builds from it.
    desc->m_Scene = scene;
    project->PopulateScenery(world, scene, desc, index);
    if (auto* events = dynamic_cast<Zelta::zeIEventManager*>(world)) events->Dispatch(Zelta::ZE_EVENT_HOUSEKEEPING);
    g_MeshObjectsChanged = 1;
    return 0;
}
