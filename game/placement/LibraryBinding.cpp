// The library panes' clicks: which handler each library's items get, and the two item kinds that
// place nothing (materials and environments).
#include <cstddef>
#include <vector>

#include "engine/project/MaterialDescriptionRecord.h"
#include "engine/project/Project.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/TrainFile.h"
#include "game/bridge/EditorServices.h"
#include "game/bridge/LibraryFolder.h"
#include "game/bridge/LibraryRequest.h"
#include "game/bridge/SceneryBuilderTools.h"
#include "game/bridge/ToolWindows.h"
#include "game/builder/BuilderState.h"
#include "game/core/CurrentScene.h"
#include "game/core/Game.h"
#include "game/editing/SceneItemSelection.h"

namespace {

// The clicked item, or null when the request does not name one of its list.
Zelta::zeTrainFile* RequestedItem(std::intptr_t argument) {
    const auto* request = reinterpret_cast<const zeLibraryRequest*>(argument);
    auto* items = request ? reinterpret_cast<std::vector<Zelta::zeTrainFile>*>(request->items) : nullptr;
    if (!items || request->index < 0 || request->index >= static_cast<std::int32_t>(items->size())) return nullptr;
    return &(*items)[static_cast<std::size_t>(request->index)];
}

}  // namespace

zeGame::LibraryItemHandler zeGame::ObjectLibraryHandler(std::int32_t kind) {
    if (kind == 3) return &zeGame::PlaceCoasterItem;
    if (kind == 12) return &zeGame::OpenSceneFromLibrary;
    return &zeGame::PlaceCustomScenery;
}

int zeGame::BindLibraryFolder(LibraryFolder* folder, CEntity* pane, LibraryItemHandler handler, std::int32_t* page) {
    if (!folder) return 1;
    if (folder->paneEntry.pane) pane = folder->paneEntry.pane;
    // Object libraries choose per folder: a folder's kind decides what its items are.
    const LibraryItemHandler chosen = handler ? handler : ObjectLibraryHandler(folder->kind);
    if (zeIEditorServices* editor = GetEditorServices())
        editor->SetLibraryFiles(pane, &folder->files, page ? *page : -1, EditorCallback{this, chosen});
    if (page) ++*page;
    for (LibraryFolder& child : folder->subFolders) BindLibraryFolder(&child, pane, handler, page);
    return 1;
}

int zeGame::BindObjectLibraryTree(LibraryFolder* folder) { return BindLibraryFolder(folder, nullptr, nullptr, nullptr); }
int zeGame::BindMaterialLibraryTree(LibraryFolder* folder) {
    return BindLibraryFolder(folder, nullptr, &zeGame::OnMaterialLibraryItem, nullptr);
}
int zeGame::BindEnvironmentLibraryTree(LibraryFolder* folder) {
    return BindLibraryFolder(folder, nullptr, &zeGame::OnEnvironmentLibraryItem, nullptr);
}
int zeGame::BindObjectLibraryList(LibraryFolder* folder, std::int32_t& index) {
    return BindLibraryFolder(folder, nullptr, nullptr, &index);
}
int zeGame::BindMaterialLibraryList(LibraryFolder* folder, std::int32_t& index) {
    return BindLibraryFolder(folder, nullptr, &zeGame::OnMaterialLibraryItem, &index);
}
int zeGame::BindEnvironmentLibraryList(LibraryFolder* folder, std::int32_t& index) {
    return BindLibraryFolder(folder, nullptr, &zeGame::OnEnvironmentLibraryItem, &index);
}

void zeGame::DropPendingPlacement() {
    if (m_PendingObjects.empty()) return;
    m_SelectionLock = 0;
    // The pending objects are the selected items; they were never placed, so they go.
    const std::vector<Zelta::SceneItem*> pending = m_PendingItems;
    for (Zelta::SceneItem* item : pending) DeleteSceneItem(item);
    m_PendingObjects.clear();
    m_PendingItems.clear();
    m_PendingLibraryData = nullptr;
}

std::int32_t zeGame::OnMaterialLibraryItem(std::intptr_t argument) {
    Zelta::zeTrainFile* item = RequestedItem(argument);
    if (!item) return 1;
    DropPendingPlacement();
    SwitchToolsOff(true);
    Zelta::SceneRecord* scene = CurrentScene();
    if (!scene) return 1;
    if (!item->m_Loaded && m_Project) {
        // Only a material the file added is the item's: a file that adds none leaves the item
        // unloaded (the next click reads it again) rather than tying it to another material.
        const std::size_t before = scene->materials.size();
        m_Project->LoadMaterialFile(item->m_FileName, m_World);
        if (scene->materials.size() > before && scene->materials.back()) {
            item->m_Loaded = 1;
            item->m_LoadedMaterial = scene->materials.back()->m_Material;
        }
    }
    if (!item->m_Loaded) return 1;
    std::int32_t found = -1;
    for (std::size_t i = 0; i < scene->materials.size(); ++i)
        if (scene->materials[i] && scene->materials[i]->m_Material == item->m_LoadedMaterial) {
            found = static_cast<std::int32_t>(i);
            break;
        }
    if (found < 0) return 1;
    scene->currentMaterial = found;

    zeIEditorServices* editor = GetEditorServices();
    zeISceneryBuilderTools* builder = GetSceneryBuilderTools();
    const std::int32_t mode = builder ? builder->GetBuilderState().m_Mode : BuilderState::kWorld;
    if (editor && builder && editor->IsBuilderPaneVisible() &&
        (mode == BuilderState::kPlace || mode == BuilderState::kPlaceThenEdit)) {
        builder->GetBuilderState().m_MaterialIndex = found;
        builder->ApplySelectedMaterial();
    } else {
        if (!m_PaintActive)
            if (zeIToolWindows* tools = GetToolWindows()) tools->UsePaintCursor();
        m_PaintActive = 1;
        m_PaintColour = 0;
    }
    if (editor) editor->RefreshToolDialogs();
    return 1;
}

std::int32_t zeGame::OnEnvironmentLibraryItem(std::intptr_t argument) {
    Zelta::zeTrainFile* item = RequestedItem(argument);
    if (!item) return 1;
    DropPendingPlacement();
    if (CurrentScene()) ClearSceneSelection(1);
    SwitchToolsOff(true);
    // Read on every click: the file may have changed, and reading it again restores it.
    item->m_Loaded = 1;
    if (m_Project) m_Project->LoadEnvironmentFile(item->m_FileName, m_World);
    if (zeIEditorServices* editor = GetEditorServices()) editor->RefreshToolDialogs();
    return 1;
}
