// Deleting a coaster, path, fence or wall with everything that belongs to it, its links from
// other nodes and the child paths joined to its own nodes.
#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/core/Instance.h"
#include "engine/quadtree/QuadTree.h"
#include "engine/spline/FollowSpline.h"
#include "engine/spline/FollowSplineInstance.h"
#include "engine/spline/SplineManager.h"
#include "game/bridge/EditorServices.h"
#include "game/core/Game.h"
#include "game/track/Coaster.h"
#include "game/track/SupportPiece.h"
#include "game/track/TrackPiece.h"

int zeGame::DeleteCoaster(std::int32_t index, std::uint8_t unlink) {
    if (index < 0 || index >= static_cast<std::int32_t>(m_CoasterList.size()) ||
        !m_CoasterList[static_cast<std::size_t>(index)])
        return 1;
    zeCoaster* coaster = m_CoasterList[static_cast<std::size_t>(index)];

    if (unlink)
        for (zeCoaster* other : m_CoasterList) {
            if (!other || other == coaster) continue;
            auto& track = other->m_TrackPieceList;
            for (std::size_t k = 0; k < track.size(); ++k) {
                zeTrackPiece* piece = track[k];
                if (!piece) continue;
                auto& joined = piece->m_JoinedCoasters;
                const auto entry = std::find(joined.begin(), joined.end(), index);
                if (entry == joined.end()) continue;
                if (joined.size() == 1) {
                    piece->m_PartMask = 0;
                    if (piece->m_AttachedItems.empty()) piece->ClearAttachment();
                    if (k > 0 && track[k - 1]) {
                        zeTrackPiece* before = track[k - 1];
                        if (before->m_JoinedCoasters.empty()) before->m_LinkedPiece = nullptr;
                        if (before->m_AttachedItems.empty()) before->ClearAttachment();
                    }
                }
                joined.erase(entry);
            }
        }

    // The child paths joined to its nodes, kept as records: their indices shift below.
    std::vector<zeCoaster*> children;
    for (zeTrackPiece* piece : coaster->m_TrackPieceList)
        if (piece)
            for (std::int32_t m : piece->m_JoinedCoasters)
                if (m != index && m >= 0 && m < static_cast<std::int32_t>(m_CoasterList.size())) {
                    zeCoaster* child = m_CoasterList[static_cast<std::size_t>(m)];
                    if (child && std::find(children.begin(), children.end(), child) == children.end())
                        children.push_back(child);
                }

    m_CurrentCoaster = index;
    StopRide(0);
    auto* splines = Zelta::Spline::zeSplineManager::PeekInstance();
    if (coaster->m_ExtraFollower) {
        // Its followers (a train item taken into the builder) are its own to delete.
        coaster->m_ExtraFollower->SetFollowers({});
        if (splines) splines->DeleteFollowSpline(coaster->m_ExtraFollower, 0);
        coaster->m_ExtraFollower = nullptr;
    }
    // A coaster with no pieces has none to remove; its markers and record still go.
    while (coaster->m_TrackPieceList.size() > 1) {
        const std::size_t before = coaster->m_TrackPieceList.size();
        RemoveTrackPiece(coaster->m_TrackPieceList[1], 0);
        if (coaster->m_TrackPieceList.size() == before) break;
    }
    if (!coaster->m_TrackPieceList.empty()) RemoveTrackPiece(coaster->m_TrackPieceList[0], 1);

    if (coaster->m_RideFollower) {
        if (splines) splines->DeleteFollowSpline(coaster->m_RideFollower, 0);
        coaster->m_RideFollower = nullptr;
    }
    delete coaster->m_PlacementArrowFollower;
    coaster->m_PlacementArrowFollower = nullptr;
    delete coaster->m_PlacementNodeFollower;
    coaster->m_PlacementNodeFollower = nullptr;

    auto removeMarker = [this](Zelta::zeIInstance*& marker, Zelta::zeIEntity* mesh) {
        if (!marker) return;
        if (m_SceneRoot) m_SceneRoot->RemoveNode(marker);
        // A coaster read from a file marks its start with the start node's own mesh: the marker
        // goes back to the mesh that made it.
        if (const auto* made = dynamic_cast<const Zelta::zeInstance*>(marker); made && made->GetOwnerEntity())
            mesh = made->GetOwnerEntity();
        if (mesh) mesh->DeleteInstance(marker);
        marker = nullptr;
    };
    removeMarker(coaster->m_SupportPlacementArrow, m_NodeArrowMesh);
    removeMarker(coaster->m_SupportPlacementNode, m_PlacementNodeMesh);
    auto& start = coaster->m_StartMarkers;
    removeMarker(start[kMarkerSelected], m_NodeSelectedMesh);
    removeMarker(start[kMarkerLocked], m_NodeLockedMesh);
    removeMarker(start[kMarkerNormal], m_NodeNormalMesh);
    removeMarker(start[kMarkerArrow], m_NodeArrowMesh);
    if (m_WorldEvents) m_WorldEvents->Dispatch(Zelta::ZE_EVENT_HOUSEKEEPING);

    RemoveTrains(index);
    // Supports on no removed segment go with the coaster; a track piece still listed (a stage
    // piece) belongs to its stage.
    for (zeSupportPiece* support : coaster->m_SupportPieceList) {
        if (!support) continue;
        if (m_SceneRoot) {
            for (Zelta::zeIInstance* marker : support->m_Markers)
                if (marker) m_SceneRoot->RemoveNode(marker);
            if (support->m_Instance) m_SceneRoot->RemoveNode(support->m_Instance);
        }
        delete support;
    }
    coaster->m_SupportPieceList.clear();
    delete coaster;
    m_CoasterList.erase(m_CoasterList.begin() + index);
    m_CurrentCoaster = static_cast<std::int32_t>(m_CoasterList.size()) - 1;
    if (zeIEditorServices* editor = GetEditorServices()) editor->RefreshToolDialogs();
    m_SupportEditing = 1;
    ToggleSupportEditing();
    AttachRideCameras();
    if (m_WorldEvents) m_WorldEvents->Dispatch(Zelta::ZE_EVENT_HOUSEKEEPING);
    m_CurrentCoaster = static_cast<std::int32_t>(m_CoasterList.size()) - 1;

    // Every node names the coasters after it one lower; one still naming the deleted coaster
    // (joined to it without unlinking) forgets it rather than name its successor.
    for (zeCoaster* other : m_CoasterList)
        if (other)
            for (zeTrackPiece* piece : other->m_TrackPieceList)
                if (piece) {
                    std::erase(piece->m_JoinedCoasters, index);
                    for (std::int32_t& joined : piece->m_JoinedCoasters)
                        if (joined > index) --joined;
                }

    for (zeCoaster* child : children) {
        const auto at = std::find(m_CoasterList.begin(), m_CoasterList.end(), child);
        if (at != m_CoasterList.end()) DeleteCoaster(static_cast<std::int32_t>(at - m_CoasterList.begin()), 0);
    }
    return 1;
}
