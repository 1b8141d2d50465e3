// The objects along a path name their catalogue or library item; binding an entry finds that
// item's description in the current scene, loading the item into the scene on first use.
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "engine/project/MeshDesc.h"
#include "engine/project/PathSettings.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/TrainFile.h"
#include "engine/project/TrainFileItem.h"
#include "game/bridge/EditorServices.h"
#include "game/bridge/LibraryFolder.h"
#include "game/bridge/LibraryRequest.h"
#include "game/core/CurrentScene.h"
#include "game/core/Game.h"
#include "game/placement/Veg.h"
#include "game/placement/XMLVeg.h"

namespace {

// The System library an entry's kind code names, by its library entry; -1 for other codes.
std::int32_t LibraryOfKindCode(std::int32_t kindCode) {
    switch (kindCode) {
        case 1221: return 15;  // Path Objects Library
        case 1222: return 3;   // Light
        case 1223: return 4;   // Particles Library 1
        case 1170: return 6;   // Build Set Library 1
        default: return -1;
    }
}

// The first word of the reserved block at 868: 0 marks the description an entry shows.
std::int32_t ReservedWord868(const Zelta::MeshDesc& desc) {
    std::int32_t word = 0;
    std::memcpy(&word, desc.m_Reserved868.data(), sizeof word);
    return word;
}

}  // namespace

int zeGame::BindPathObjectEntry(Zelta::zePathSettings* settings, std::int32_t index) {
    if (!settings || index < 0 || index >= static_cast<std::int32_t>(settings->m_PathObjects.size())) return 1;
    Zelta::zeTrainFileItem& entry = settings->m_PathObjects[static_cast<std::size_t>(index)];

    if (entry.kindCode == 1220) {
        for (std::size_t i = 0; i < m_VegList.size(); ++i) {
            zeVeg* veg = m_VegList[i];
            if (!veg || veg->m_Name != entry.name) continue;
            if (!veg->m_Loaded) PlaceVegetation(-1 - static_cast<std::intptr_t>(i));
            const Zelta::SceneRecord* scene = CurrentScene();
            const std::int32_t bound = veg->m_Vegs.empty() ? -1 : veg->m_Vegs.front().m_MeshDescIndex;
            if (scene && bound >= 0 && bound < scene->GetMeshDescCount()) entry.meshDescIndex = bound;
            return 1;
        }
        return 1;
    }

    const std::int32_t library = LibraryOfKindCode(entry.kindCode);
    zeIEditorServices* editor = GetEditorServices();
    LibraryFolder* folder = library >= 0 && editor ? editor->GetLibraryTree(library) : nullptr;
    if (!folder || folder->files.empty()) return 1;
    std::vector<Zelta::zeTrainFile>& items = folder->files;
    for (std::size_t i = 0; i < items.size(); ++i) {
        Zelta::zeTrainFile& item = items[i];
        if (item.m_Name != entry.name) continue;
        if (!item.m_Loaded) {
            zeLibraryRequest request{-1 - static_cast<std::int32_t>(i), reinterpret_cast<std::intptr_t>(&items)};
            PlaceCustomScenery(reinterpret_cast<std::intptr_t>(&request));
        }
        const Zelta::SceneRecord* scene = CurrentScene();
        if (!scene) return 1;
        // The item's list holds positions in the scene's list; one outside it is never used.
        std::int32_t chosen = -1;
        for (const std::int32_t d : item.m_MeshDescList)
            if (d >= 0 && d < scene->GetMeshDescCount() && scene->meshDescs[static_cast<std::size_t>(d)] &&
                ReservedWord868(*scene->meshDescs[static_cast<std::size_t>(d)]) == 0) {
                chosen = d;
                break;
            }
        if (chosen < 0 && !item.m_MeshDescList.empty()) chosen = item.m_MeshDescList.front();
        if (chosen >= 0 && chosen < scene->GetMeshDescCount()) entry.meshDescIndex = chosen;
        return 1;
    }
    return 1;
}

int zeGame::BindPathObjectEntries(Zelta::zePathSettings* settings) {
    if (!settings) return 1;
    for (std::size_t i = 0; i < settings->m_PathObjects.size(); ++i)
        if (settings->m_PathObjects[i].meshDescIndex == -1) BindPathObjectEntry(settings, static_cast<std::int32_t>(i));
    return 1;
}
