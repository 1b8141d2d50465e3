// Dressing the selected node with a station of the catalogue, and the two steps station and path
// placement share: bringing a catalogue item's meshes into the scene, and dressing a node.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/EventBits.h"
#include "engine/core/EventManager.h"
#include "engine/core/Instance.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/Project.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTexture.h"
#include "game/bridge/EditorGlobals.h"
#include "game/bridge/EditorServices.h"
#include "game/bridge/ToolWindows.h"
#include "game/builder/SceneRecordBuilders.h"
#include "game/builder/ShaderPresetTable.h"
#include "game/core/CurrentScene.h"
#include "game/core/Game.h"
#include "game/placement/Station.h"
#include "game/placement/XMLMesh.h"
#include "game/track/Coaster.h"
#include "game/track/TrackPiece.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Path.h"
#include "sys/os/StartFolder.h"
#include "sys/os/Text.h"

namespace {

using Zelta::Vec3;


}  // namespace

// Walks the current coaster's pieces in list order and returns the first whose marker state is 1.
// Null stands for no current coaster, an index outside the list, an empty slot or no marked piece,
// so a non-null result also proves that m_CurrentCoaster is a usable index.
zeGame::zeTrackPiece* zeGame::SelectedNodeOfCurrentCoaster() {
    if (m_CurrentCoaster < 0 || m_CurrentCoaster >= static_cast<std::int32_t>(m_CoasterList.size())) return nullptr;
    const zeCoaster* coaster = m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)];
    if (!coaster) return nullptr;
    for (zeTrackPiece* piece : coaster->m_TrackPieceList)
        if (piece && piece->m_MarkerState == 1) return piece;
    return nullptr;
}

// Works in three passes over the item's meshes: add a description for each, link children to
// parents, then have the project build the engine meshes. The passes stay apart because a child
// may be listed after its parent and is found by name among descriptions that must already exist.
void zeGame::LoadCatalogueMeshes(std::uint8_t& loaded, std::vector<zeXMLMesh>& meshes) {
    loaded = 1;
    static const ShaderPresetTable presets;
    Zelta::SceneRecord* scene = CurrentScene();
    const std::int32_t sceneIndex = SceneIndexOf(scene);
    // A fresh zeXMLMesh holds 0 here, which would be a valid description index. With -1 set first,
    // a mesh whose description can't be made is skipped by the later passes and by DressNode.
    for (zeXMLMesh& mesh : meshes) mesh.MeshDescIndex() = -1;
    if (!scene) return;
    for (zeXMLMesh& mesh : meshes) {
        std::vector<std::int32_t> textures;
        for (const std::wstring& name : mesh.m_Textures) textures.push_back(FindOrAddSceneTexture(*scene, sceneIndex, name));
        // The count before adding is the index the new description will get: with 7 in the scene,
        // the new one is number 7.
        const std::int32_t index = scene->GetMeshDescCount();
        const std::wstring firstPart = mesh.m_Parts.empty() ? std::wstring() : mesh.m_Parts.front().m_FileName;
        // A description takes at most the first two textures, with -1 for a missing one. A nonzero
        // result is a failure and leaves the mesh at -1. The first part file goes in here, which
        // is why the loop below starts at part 1.
        if (AddMeshDescription(presets, sceneIndex, mesh.m_Name.c_str(), textures.size() > 0 ? textures[0] : -1,
                               textures.size() > 1 ? textures[1] : -1, -1, -1, firstPart) != 0)
            continue;
        for (std::size_t p = 1; p < mesh.m_Parts.size(); ++p) AddMeshPart(sceneIndex, index, mesh.m_Parts[p].m_FileName);
        scene->meshDescs[static_cast<std::size_t>(index)]->m_Scene = scene;
        mesh.MeshDescIndex() = index;
    }
    for (const zeXMLMesh& mesh : meshes) {
        const std::int32_t parent = mesh.MeshDescIndex();
        if (parent < 0) continue;
        Zelta::MeshDesc* parentDesc = scene->meshDescs[static_cast<std::size_t>(parent)];
        for (const zeXMLChild& child : mesh.m_Children) {
            const std::wstring wanted = sys::os::AsciiLower(child.m_Name);
            std::int32_t found = -1;
            // The search covers the whole scene, not just this item's meshes, and stops at the
            // first name that matches with ASCII case ignored. The parent itself is passed over,
            // so a child sharing its parent's name can't link the mesh to itself.
            for (std::int32_t k = 0; k < scene->GetMeshDescCount() && found < 0; ++k) {
                const Zelta::MeshDesc* desc = scene->meshDescs[static_cast<std::size_t>(k)];
                if (k != parent && desc && sys::os::AsciiLower(desc->m_Name) == wanted) found = k;
            }
            if (found < 0) {
                sys::os::ShowNoticeBox(L"Child object not found");
                continue;
            }
            // The link is kept on both sides and the two must agree: the parent lists the child's
            // index, and the child's m_ParentIndex is what makes DressNode give it no item of its
            // own.
            parentDesc->m_ChildList.push_back(found);
            Zelta::MeshDesc* childDesc = scene->meshDescs[static_cast<std::size_t>(found)];
            childDesc->m_ParentIndex = parent;
            childDesc->m_Placement912[0] = child.m_Position;
            childDesc->m_Placement912[1] = child.m_Scale;
        }
    }
    // Runs after all links are made, so each description is handed over with its child list and
    // child placements filled in.
    for (const zeXMLMesh& mesh : meshes)
        if (mesh.MeshDescIndex() >= 0 && m_Project)
            m_Project->PopulateScenery(m_World, scene, scene->meshDescs[static_cast<std::size_t>(mesh.MeshDescIndex())],
                                       mesh.MeshDescIndex());
}

// Makes one scene item per top-level mesh and returns the new items, or an empty list without a
// scene. The offset is measured in the node's own frame: x to the side, y up, z along the track's
// heading. The angles are added to that heading. The same pointers go into the scene's list, the
// node's attached items and the result, so removing an item has to deal with the scene and the
// node alike.
std::vector<Zelta::SceneItem*> zeGame::DressNode(zeTrackPiece& node, const std::vector<zeXMLMesh>& meshes,
                                                 const Vec3& offset, const Vec3& angles) {
    std::vector<Zelta::SceneItem*> made;
    Zelta::SceneRecord* scene = CurrentScene();
    if (!scene) return made;
    Zelta::zeIInstance* marker = node.m_Markers[kMarkerNormal];
    for (const zeXMLMesh& mesh : meshes) {
        const std::int32_t index = mesh.MeshDescIndex();
        if (index < 0 || index >= scene->GetMeshDescCount()) continue;
        Zelta::MeshDesc* desc = scene->meshDescs[static_cast<std::size_t>(index)];
        if (!desc) continue;
        scene->SetCurrentMeshDesc(index);
        if (desc->m_ParentIndex >= 0) continue;

        Vec3 at = MarkerPosition(marker);
        // The marker gives only the place on the map. Its height is replaced by the terrain's, so
        // the item stands on the ground however high the node is, raised by offset.y alone.
        at.y = TerrainHeightAt(at);
        Vec3 direction(0, 0, 1);
        if (marker)
            if (const Vec3* d = marker->GetDirection()) direction = *d;
        // Dropping the slope keeps buildings level on an inclined node. The vector is then shorter
        // than 1 and must be normalized again, or offset.z would shrink with the slope: (0.6, 0.8,
        // 0) becomes (0.6, 0, 0), then (1, 0, 0).
        direction.y = 0.0f;
        sys::math::Vec3Normalize(&direction, direction);
        // A quarter turn of the heading in the ground plane. For heading (1, 0, 0) the side is (0,
        // 0, -1), so an offset of (2, 0, 5) moves the item by (5, 0, -2).
        Vec3 side(direction.z, 0.0f, -direction.x);
        sys::math::Vec3Normalize(&side, side);
        Vec3 rotation;
        Zelta::DirectionToAngles(direction, Vec3(0, 1, 0), rotation);
        rotation = rotation + angles;

        auto* item = new Zelta::SceneItem();
        item->m_MeshDescId = desc->m_Id;
        item->m_Position = at + Vec3(0, offset.y, 0) + direction * offset.z + side * offset.x;
        item->m_Scale = Vec3(1, 1, 1);
        item->m_Rotation = rotation;
        item->m_Kind = Zelta::SceneItem::kAttachedToNode;
        item->m_Name = SceneItemName(desc->m_Name, scene->items.size());
        item->m_MeshDescIndex = index;
        item->m_LinkGroup = 0;
        item->m_LinkId = -1;
        item->m_Bolted = 0;
        scene->items.push_back(item);
        scene->SetItemSelected(*item, 1);
        scene->selectedItem = scene->GetItemCount() - 1;
        if (m_Project)
            m_Project->PopulateThemeScenery(m_WorldEvents, desc, item, scene, m_SceneRoot, item->m_Objects.get(), nullptr,
                                            0, 0, nullptr, nullptr, 0);
        node.m_AttachedItems.push_back(item);
        made.push_back(item);
    }
    return made;
}

// Every path returns 1, so the result doesn't tell whether a station was placed. The station goes
// to the marked node of the current coaster, and only if nothing is attached to it yet.
std::int32_t zeGame::PlaceStation(std::intptr_t stationIndex) {
    if (stationIndex < 0 || stationIndex >= static_cast<std::intptr_t>(m_StationList.size()) ||
        !m_StationList[static_cast<std::size_t>(stationIndex)])
        return 1;
    zeStation& station = *m_StationList[static_cast<std::size_t>(stationIndex)];
    zeTrackPiece* node = SelectedNodeOfCurrentCoaster();
    if (!node) {
        sys::os::ShowNoticeBox(L"Please select a track node");
        return 1;
    }
    if (!node->m_AttachedItems.empty()) {
        sys::os::ShowNoticeBox(L"A station already exists in this location");
        return 1;
    }
    if (zeIToolWindows* tools = GetToolWindows()) tools->ToolChoices().transformMode = 0;
    SetTransformMode(0);
    // The meshes are brought in once, on the first placement; later placements reuse the indices
    // stored in station.m_Meshes.
    if (!station.m_Loaded) LoadCatalogueMeshes(station.m_Loaded, station.m_Meshes);

    const auto& d = station.m_Dimensions;
    const std::vector<Zelta::SceneItem*> items =
        DressNode(*node, station.m_Meshes, Vec3(d[8], d[9], d[10]), Vec3(d[11], d[12], d[13]));
    // The node becomes a station only if at least one item was made. Then its accelerator and
    // brake settings are overwritten, whatever they were; otherwise they stay untouched.
    if (!items.empty()) {
        node->m_StationIndex = static_cast<std::int32_t>(stationIndex);
        node->m_AttachmentKind = 0;
        node->m_Accelerator.m_Enabled = 1;
        node->m_Accelerator.m_Direction = zeTrackBlock::kForwards;
        node->m_Accelerator.m_Strength = 10;
        node->m_Accelerator.m_SpeedLimit = 150;
        node->m_Accelerator.m_FirstEntry = 1;
        node->m_Accelerator.m_LastEntry = 1000;
        node->m_Brake.m_Enabled = 1;
        node->m_Brake.m_Direction = zeTrackBlock::kBothDirections;
        node->m_Brake.m_Strength = 25;
        node->m_Brake.m_SpeedLimit = 5;
        node->m_Brake.m_FirstEntry = 1;
        node->m_Brake.m_LastEntry = 1000;
    }

    if (zeIEditorServices* editor = GetEditorServices()) editor->RefreshToolDialogs();
    UpdateAttachedObjects(node);
    // The index and pointer need no check here: SelectedNodeOfCurrentCoaster found the node
    // through both.
    zeCoaster& coaster = *m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)];
    SelectTrackPiece(node, 1, 0);
    const auto at = std::find(coaster.m_TrackPieceList.begin(), coaster.m_TrackPieceList.end(), node);
    // The first piece of the track has none before it, so at - 1 is formed only past the
    // beginning.
    if (at != coaster.m_TrackPieceList.begin() && at != coaster.m_TrackPieceList.end()) SelectTrackPiece(*(at - 1), 0, 0);
    RebuildChangedSupports(false, false);
    SelectTrackPiece(node, 1, 0);
    if (coaster.m_Settings.m_TrackStyle == 6) RebuildSelectedPieces(2);
    if (m_World)
        if (Zelta::zeIEventManager* events = m_WorldEvents) {
            events->Dispatch(Zelta::ZE_EVENT_HOUSEKEEPING);
            events->Dispatch(0x80);
        }
    return 1;
}
