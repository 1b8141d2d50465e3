/*
 * Connects a model import to live engine objects. The methods that take a scene check their index
 * against its lists, and engine objects are built by whatever Project() returns, so without a
 * project nothing is built. Replacing a description takes two calls that share m_Rebuild:
 * ReleaseDescription hands the list over to collect the affected items, and BuildDescription later
 * uses it up by giving those items new objects.
 */
#include "game/builder/ModelImportWorld.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/EventManager.h"
#include "engine/core/FileManager.h"
#include "engine/core/World.h"
#include "engine/project/EditorRecords.h"
#include "engine/project/InstanceObjects.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/Project.h"
#include "engine/project/ProjectManager.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneItemObjects.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "engine/project/SceneTexture.h"
#include "engine/project/ThemeScenery.h"
#include "engine/quadtree/SPTManager.h"
#include "engine/terrain/TerrainManager.h"
#include "sys/gfx/XMeshImport.h"
#include "sys/os/Path.h"


// A set hook has the last word: if it returns null, the project manager is not asked. Otherwise
// the last project in the manager's list is used, and a missing manager, an empty list or a failed
// cast gives null, which callers must handle.
Zelta::Project::zeIProject* ModelImportWorld::Project() const {
    if (project) return project();
    auto* manager = dynamic_cast<Zelta::Project::zeProjectManager*>(Zelta::Project::GetProjectManager());
    if (!manager || manager->GetProjects().empty()) return nullptr;
    return dynamic_cast<Zelta::Project::zeIProject*>(manager->GetProjects().back());
}

bool ModelImportWorld::FileExists(const std::wstring& path) {
    if (Zelta::zeIFileManager* files = Zelta::File::zeFileManager::GetInstance()) return files->Exists(path);
    // Without a file manager the disk is asked directly. The error_code overload does not throw,
    // so an unreadable path simply counts as not existing.
    std::error_code ignored;
    return std::filesystem::exists(sys::os::WideToPath(path), ignored);
}

void ModelImportWorld::TextureAdded(Zelta::SceneRecord& scene, std::int32_t index) {
    if (index < 0 || index >= static_cast<std::int32_t>(scene.textures.size())) return;
    Zelta::g_TexturePreviewCallbacks.fromFile(scene.textures[static_cast<std::size_t>(index)]);
}

void ModelImportWorld::ReleaseDescription(Zelta::SceneRecord& scene, Zelta::MeshDesc& desc) {
    Zelta::Project::zeIProject* owner = Project();
    // With no project the object list is passed as null. This call is the only source of entries
    // for m_Rebuild.
    Zelta::Project::ReleaseReplacedDescription(scene, &desc, owner ? owner->GetObjectList() : nullptr, m_Rebuild);
}

// Nothing to do at this point: the waiting items get their objects in BuildDescription.
void ModelImportWorld::DescriptionReplaced(Zelta::SceneRecord&, std::int32_t) {}

void ModelImportWorld::BuildDescription(Zelta::SceneRecord& scene, std::int32_t index) {
    Zelta::Project::zeIProject* owner = Project();
    if (!owner || index < 0 || index >= scene.GetMeshDescCount()) return;
    Zelta::MeshDesc* desc = scene.meshDescs[static_cast<std::size_t>(index)];
    // The link to the scene is set before the project populates the description, and the
    // description is populated before the items that show it.
    desc->m_Scene = &scene;
    owner->PopulateScenery(Zelta::g_GameWorld, &scene, desc, index);
    // Items that showed a replaced description get the new one's objects.
    for (auto it = m_Rebuild.begin(); it != m_Rebuild.end();) {
        Zelta::SceneItem* item = *it;
        // Items of other descriptions stay for their own call. With waiting items on descriptions
        // 4, 7 and 4, building 4 handles the first and third and leaves the second.
        if (item->m_MeshDescIndex != index) {
            ++it;
            continue;
        }
        CreateItemObjects(scene, static_cast<std::int32_t>(
                                     std::find(scene.items.begin(), scene.items.end(), item) - scene.items.begin()));
        // erase returns the following entry, so only the skipping branch advances the iterator.
        it = m_Rebuild.erase(it);
    }
}

void ModelImportWorld::CreateItemObjects(Zelta::SceneRecord& scene, std::int32_t index) {
    Zelta::Project::zeIProject* owner = Project();
    if (!owner || index < 0 || index >= scene.GetItemCount()) return;
    Zelta::SceneItem* item = scene.items[static_cast<std::size_t>(index)];
    const std::int32_t desc = item->m_MeshDescIndex;
    // An item without a valid description, such as index -1, gets no objects.
    if (desc < 0 || desc >= scene.GetMeshDescCount()) return;
    owner->PopulateThemeScenery(dynamic_cast<Zelta::zeIEventManager*>(Zelta::g_GameWorld),
                                    scene.meshDescs[static_cast<std::size_t>(desc)], item, &scene,
                                    Zelta::SPT::FindSceneQuadTree(), item->m_Objects.get(), Zelta::Terrain::FindSceneTerrain(), 0, 0,
                                    nullptr, nullptr, 0);
}

void ModelImportWorld::AddToPlacementSelection(std::int32_t index) {
    if (!addToPlacement || !Zelta::g_SceneTable) return;
    // The index is looked up in the scene table's current scene, since the caller passes no scene.
    Zelta::SceneRecord* current = Zelta::g_SceneTable->scenes[Zelta::g_SceneTable->current];
    if (current && index >= 0 && index < current->GetItemCount())
        addToPlacement(current->items[static_cast<std::size_t>(index)]);
}

void ModelImportWorld::Log(const std::string& line) { sys::gfx::XMeshImport::LogImportInfo(line); }
