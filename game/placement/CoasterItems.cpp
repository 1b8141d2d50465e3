// New coasters, paths, fences and walls made from train-format items: the Train Library, opened
// train files and the built-in path models.
#include <algorithm>

#include "engine/core/Instance.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/Project.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "engine/quadtree/QuadTree.h"
#include "engine/spline/FollowSpline.h"
#include "engine/spline/FollowSplineInstance.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineManager.h"
#include "game/track/Coaster.h"
#include "game/core/CurrentScene.h"
#include "game/bridge/EditorServices.h"
#include "game/core/Game.h"
#include "game/bridge/LibraryFolder.h"
#include "game/bridge/LibraryRequest.h"
#include "game/core/Placement.h"
#include "game/editing/SceneItemSelection.h"
#include "game/bridge/ToolWindows.h"
#include "game/track/TrackPiece.h"
#include "game/track/TrackPieceEntity.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Text.h"

namespace {

// The Path Structure Library among the editor's library entries.
constexpr std::int32_t kPathStructureLibrary = 16;

// The barrier kind of a path record by its model number: fences and walls.
std::int32_t BarrierKind(std::int32_t model) {
    switch (model) {
        case 4: return 2;
        case 5: return 1;
        case 6: return 3;
        case 7: return 4;
        default: return 0;
    }
}

}  // namespace

// The item's descriptions come into the scene once; an item whose file gives none stays unloaded
// so that the next use tries again.
bool zeGame::LoadCoasterItem(Zelta::zeTrainFile& item, bool trainBlock) {
    if (item.m_Loaded) return true;
    item.m_FileName = sys::os::AsciiLower(item.m_FileName);
    Zelta::SceneRecord* scene = CurrentScene();
    if (!scene) return true;
    bool read = true;
    item.m_MeshDescList.clear();
    item.m_PlaceFlags.clear();
    for (std::size_t i = 0; i < scene->meshDescs.size(); ++i)
        if (Zelta::MeshDesc* desc = scene->meshDescs[i]; desc && sys::os::AsciiLower(desc->m_SourceFile) == item.m_FileName) {
            item.m_MeshDescList.push_back(static_cast<std::int32_t>(i));
            item.m_PlaceFlags.push_back(desc->m_PlaceFlag != 0);
        }
    if (item.m_MeshDescList.empty() && m_Project) {
        std::vector<Zelta::MeshDesc*> added;
        std::vector<std::int32_t> flags;
        read = m_Project->LoadObjectFile(item.m_FileName, m_World, 0, &added, &flags,
                                         trainBlock ? &item.m_Settings : nullptr, &item.m_StationOffset) != 0;
        for (std::size_t k = 0; k < added.size(); ++k) {
            Zelta::MeshDesc* desc = added[k];
            const auto at = std::find(scene->meshDescs.begin(), scene->meshDescs.end(), desc);
            if (!desc || at == scene->meshDescs.end()) continue;
            desc->m_SourceFile = item.m_FileName;
            desc->m_PlaceFlag = static_cast<std::uint8_t>(k < flags.size() && flags[k] != 0);
            item.m_MeshDescList.push_back(static_cast<std::int32_t>(at - scene->meshDescs.begin()));
            item.m_PlaceFlags.push_back(desc->m_PlaceFlag != 0);
        }
    }
    item.m_Loaded = item.m_MeshDescList.empty() ? 0 : 1;
    return read;
}

std::int32_t zeGame::PlaceCoasterItem(std::intptr_t argument) {
    const auto* request = reinterpret_cast<const zeLibraryRequest*>(argument);
    auto* items = request ? reinterpret_cast<std::vector<Zelta::zeTrainFile>*>(request->items) : nullptr;
    if (!items || request->index < 0 || request->index >= static_cast<std::int32_t>(items->size())) return 1;
    Zelta::zeTrainFile& item = (*items)[static_cast<std::size_t>(request->index)];
    CancelPlacement();
    zeIEditorServices* editor = GetEditorServices();
    zeIToolWindows* tools = GetToolWindows();
    if (tools) tools->ToolChoices().transformMode = 0;
    m_TransformMode = 0;

    const bool read = LoadCoasterItem(item);
    if (editor) editor->RefreshToolDialogs();

    auto* coaster = new zeCoaster();
    m_CoasterList.push_back(coaster);
    m_CurrentCoaster = static_cast<std::int32_t>(m_CoasterList.size()) - 1;
    coaster->m_Settings = item.m_Settings;
    const bool path = coaster->m_Settings.m_TrackStyle == -1;
    if (path) {
        const Zelta::zeCoasterSettings::Colour white{255, 255, 255, 0};
        coaster->m_Settings.m_RailColour = coaster->m_Settings.m_TieColour = coaster->m_Settings.m_SupportColour = white;
        std::int32_t& flags = coaster->m_Settings.m_PathSettings.m_PartFlags;
        if (flags & 0x18) flags |= 0x18;
        if (tools) tools->PathDialogSettings() = coaster->m_Settings.m_PathSettings;
        coaster->m_PathObjectKind = BarrierKind(request->index);
    }

    std::vector<Zelta::MeshDesc*> models;
    if (Zelta::SceneRecord* scene = CurrentScene())
        for (const std::int32_t index : item.m_MeshDescList)
            if (index >= 0 && index < scene->GetMeshDescCount())
                models.push_back(scene->meshDescs[static_cast<std::size_t>(index)]);
    // A ride track placed from an item that brings no car to build a train of comes without one,
    // and the user is told once; a file that could not be read has been reported by its reader.
    // Paths, fences and walls have no cars, and coasters read back from a file keep what they had.
    const bool cars = std::any_of(models.begin(), models.end(),
                                  [](const Zelta::MeshDesc* model) { return model && model->m_ParentIndex == -1; });
    if (path || cars || !m_InteractivePlacement)
        BuildTrain(models);
    else if (read)
        sys::os::ShowError(
            L"The train " + item.m_FileName + L" holds no car models: its coaster is placed without a train.",
            L"Zelta Error");

    CreatePlacementFollowers(*coaster);
    auto* splines = Zelta::Spline::GetSplineManager();

    const std::int32_t number = ++m_TrackPieceCounter;
    if (m_InteractivePlacement) {
        zePlacement placement;
        const bool firstPath = path && m_CoasterList.size() == 1;
        placement.m_Position = firstPath ? Zelta::Vec3(100.0f, 61.0f, -1300.0f) : Zelta::Vec3(59.632004f, 82.5f, 48.016f);
        placement.m_Triple = {1, 1, 1};
        AddTrackPiece(L"Track Piece Opening West " + std::to_wstring(number), path ? 3 : 0, 0, 0, &placement, 0, 1,
                      nullptr);
    }

    CreateRideBufferPiece();

    coaster->m_LastTrackPiece = static_cast<std::int32_t>(coaster->m_TrackPieceList.size()) - 1;
    coaster->m_SelectTrackPieceList.clear();
    coaster->m_UnselectTrackPieceList.clear();
    coaster->m_SelectSupportPieceList.clear();
    coaster->m_UnselectSupportPieceList.clear();
    coaster->m_MarkerState = 1;
    if (!coaster->m_TrackPieceList.empty() && coaster->m_TrackPieceList.back())
        coaster->m_TrackPieceList.back()->m_MarkerState = 0;
    m_PendingCoaster = m_CurrentCoaster;

    if (m_InteractivePlacement && splines && !coaster->m_TrackPieceList.empty() && coaster->m_TrackPieceList[0]) {
        Zelta::Spline::zeISpline* first = coaster->m_TrackPieceList[0]->m_SegmentSpline;
        if (first)
            coaster->m_ExtraFollower =
                splines->CreateFollowSpline(L"Custom Trainb Follow Spline " + std::to_wstring(number), {first}, {}, 0,
                                            first->GetLength() / 2.0f, 0.0f, 0, nullptr);
    }
    if (editor) editor->RefreshToolDialogs();
    if (m_InteractivePlacement) {
        m_SupportEditing = 1;
        ToggleSupportEditing();
        AttachRideCameras();
    }
    StopRide(1);
    return 1;
}

int zeGame::CreatePathFromModel(std::int32_t model) {
    if (CurrentScene()) ClearSceneSelection(1);
    const zeLibraryRequest request{model, reinterpret_cast<std::intptr_t>(&m_PathModelList)};
    PlaceCoasterItem(reinterpret_cast<std::intptr_t>(&request));
    RefreshModelPanes(true);
    return 1;
}

// The default path, laid from path model 0 and left unselected. Without an open scene, or
// without model 0's file read (the defaults would make a ride track), there is none.
int zeGame::CreateDefaultCoaster() {
    if (!CurrentScene() || m_PathModelList.empty() || m_PathModelList[0].m_Settings.m_TrackStyle != -1) return 1;
    CreatePathFromModel(0);
    m_PendingCoaster = -1;
    if (m_CurrentCoaster >= 0 && m_CurrentCoaster < static_cast<std::int32_t>(m_CoasterList.size()))
        if (zeCoaster* coaster = m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)];
            coaster && !coaster->m_TrackPieceList.empty())
            SelectTrackPiece(coaster->m_TrackPieceList.front(), 1, 1);
    // The path's structure, the system Path Structure Library's first item, goes onto the selected
    // node; a library without items gives the path none. Dressing the path is no click: it leaves
    // the click delay as it found it, and the file's materials do not become the current one.
    if (zeIEditorServices* editor = GetEditorServices())
        if (LibraryFolder* structures = editor->GetLibraryTree(kPathStructureLibrary);
            structures && !structures->files.empty()) {
            const std::int32_t delay = m_PlaceDelayFrames;
            Zelta::SceneRecord* scene = CurrentScene();
            const std::int32_t material = scene ? scene->currentMaterial : -1;
            m_PlaceDelayFrames = 0;
            const zeLibraryRequest request{0, reinterpret_cast<std::intptr_t>(&structures->files)};
            PlaceCustomScenery(reinterpret_cast<std::intptr_t>(&request));
            m_PlaceDelayFrames = delay;
            if (scene && CurrentScene() == scene) scene->currentMaterial = material;
        }
    SelectTrackPiece(nullptr, 1, 1);
    if (CurrentScene()) ClearSceneSelection(1);
    return 1;
}

// Each open of a train file is a one-item list of its own: the item is read again unless its
// descriptions are already in the scene.
std::int32_t zeGame::LoadTrainFile(std::intptr_t argument) {
    const auto* path = reinterpret_cast<const wchar_t*>(argument);
    if (!path) return 1;
    if (CurrentScene()) ClearSceneSelection(1);
    std::vector<Zelta::zeTrainFile> items{Zelta::zeTrainFile(path)};
    const zeLibraryRequest request{0, reinterpret_cast<std::intptr_t>(&items)};
    PlaceCoasterItem(reinterpret_cast<std::intptr_t>(&request));
    RefreshModelPanes(true);
    return 1;
}

// The file's items join the pending placement (kind 4) behind whatever is pending already.
std::int32_t zeGame::LoadSceneryFile(std::intptr_t argument) {
    const auto* path = reinterpret_cast<const wchar_t*>(argument);
    Zelta::SceneRecord* scene = CurrentScene();
    if (!path || !scene || !m_Project) return 1;
    ClearSceneSelection(1);
    const std::size_t first = scene->items.size();
    m_Project->LoadObjectFile(path, m_World, 1, nullptr, nullptr, nullptr, nullptr);
    m_SelectionLock = 1;
    m_PendingLibraryIndex = -1;
    m_PendingLibraryKind = 4;
    m_PendingLibraryData = nullptr;
    for (std::size_t i = first; i < scene->items.size(); ++i)
        if (Zelta::SceneItem* item = scene->items[i]) {
            m_PendingObjects.push_back(item->m_Objects.get());
            m_PendingItems.push_back(item);
        }
    RefreshModelPanes(true);
    return 1;
}

// The support placement node and its arrow, hidden, carried along the piece splines by the
// coaster's ride follower.
void zeGame::CreatePlacementFollowers(zeCoaster& coaster) {
    const std::wstring nodeFollowerName = L"Support Placement Node Follow Spline " + std::to_wstring(++m_SupportPieceCounter);
    const Zelta::Vec3 zero(0, 0, 0), half(0.5f, 0.5f, 0.5f);
    auto marker = [&](Zelta::zeIEntity* mesh, const wchar_t* name) -> Zelta::zeIInstance* {
        Zelta::zeIInstance* instance = mesh ? mesh->CreateInstance(name, zero, half, zero, 0) : nullptr;
        if (!instance) return nullptr;
        if (m_SceneRoot) m_SceneRoot->InsertNode(instance);
        instance->SetVisible(0);
        return instance;
    };
    coaster.m_SupportPlacementNode = marker(m_PlacementNodeMesh, L"Support Placement Node Instance");
    coaster.m_SupportPlacementArrow = marker(m_NodeArrowMesh, L"Support Placement NodeArrow Instance");
    auto follower = [](Zelta::zeIInstance* instance) {
        auto* record = new Zelta::Spline::zeFollowSplineInstance();
        record->target = instance;
        record->spacing = 0.0f;
        record->upOffset = 5.0f;
        return record;
    };
    coaster.m_PlacementNodeFollower = follower(coaster.m_SupportPlacementNode);
    coaster.m_PlacementArrowFollower = follower(coaster.m_SupportPlacementArrow);
    if (auto* splines = Zelta::Spline::GetSplineManager())
        coaster.m_RideFollower = splines->CreateFollowSpline(
            nodeFollowerName, {}, {coaster.m_PlacementNodeFollower, coaster.m_PlacementArrowFollower}, 0, 77.0f,
            0.0f, 0, nullptr);
}

// The hidden buffer piece is made once per game, on the current coaster, and stays in no
// coaster's list.
int zeGame::CreateRideBufferPiece() {
    if (m_CurrentCoaster < 0 || m_CurrentCoaster >= static_cast<std::int32_t>(m_CoasterList.size()) ||
        !m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)])
        return 1;
    zeCoaster* coaster = m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)];
    if (!m_LinkBridge) {
        auto& pieces = coaster->m_TrackPieceList;
        const std::size_t before = pieces.size();
        zePlacement origin;
        origin.m_Triple = {1, 1, 1};
        AddTrackPiece(L"Track Piece Buffer", 1, 3, 0, &origin, 0, 0, nullptr);
        if (pieces.size() > before && pieces.back()) {
            m_LinkBridge = pieces.back();
            if (m_LinkBridge->m_MeshInstance) m_LinkBridge->m_MeshInstance->SetVisible(0);
            // Out of every list, nothing would hide its node markers again.
            for (Zelta::zeIInstance* marker : m_LinkBridge->m_Markers)
                if (marker) marker->SetVisible(0);
            for (zeTrackPieceEntity* entity : m_LinkBridge->m_Entities)
                if (entity)
                    for (Zelta::zeINode* node : entity->m_List1)
                        if (node) node->SetVisible(0);
            pieces.pop_back();
        }
    }
    return 1;
}

int zeGame::LayPendingCoaster(const Zelta::Vec3& at) {
    if (m_PendingCoaster < 0 || m_PendingCoaster >= static_cast<std::int32_t>(m_CoasterList.size())) return 0;
    zeCoaster* coaster = m_CoasterList[static_cast<std::size_t>(m_PendingCoaster)];
    if (!coaster || coaster->m_Settings.m_TrackStyle == -1) return 0;
    // As the click that drops it: the coaster's start goes where the cursor met the ground, and its
    // newest piece is selected for the next append.
    MoveCoaster(m_PendingCoaster, at);
    if (!coaster->m_TrackPieceList.empty()) SelectTrackPiece(coaster->m_TrackPieceList.back(), 1, 0);
    m_PendingCoaster = -1;
    return 1;
}
