// Re-shaping the pieces that moved, were inserted or changed: each follows the end markers of its
// neighbours, and its supports and terrain follow it once no node is being dragged.
#include <cstddef>
#include <cstdint>

#include "engine/core/Instance.h"
#include "engine/core/MathHelpers.h"
#include "engine/mesh/loft/Loft.h"
#include "engine/quadtree/QuadTree.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineNode.h"
#include "game/bridge/EditorBridge.h"
#include "game/bridge/EditorGlobals.h"
#include "game/core/Game.h"
#include "game/ride/Train.h"
#include "game/track/Coaster.h"
#include "game/track/LoftEntity.h"
#include "game/track/TrackPiece.h"
#include "sys/input/VirtualKeys.h"

namespace {

bool Marked(const zeGame::zeTrackPiece* piece) {
    return piece && (piece->m_MarkerState == 1 || piece->m_MarkerState == 2);
}
bool Attached(const zeGame::zeTrackPiece* piece) { return piece && piece->m_AttachmentKind != -1; }

// A piece is re-shaped when it or a neighbour that pulls it is selected or locked: the piece
// before it, the one before an attached previous piece, or (outside a full pass) an attached
// next piece.
bool NeedsRebuild(const zeGame::zeCoaster& coaster, std::size_t j, bool all) {
    const auto& track = coaster.m_TrackPieceList;
    if (all || coaster.m_Joined || Marked(track[j])) return true;
    if (j > 0 && Marked(track[j - 1])) return true;
    if (j > 1 && Attached(track[j - 1]) && Marked(track[j - 2])) return true;
    return !all && j + 1 < track.size() && Attached(track[j + 1]) && Marked(track[j + 1]);
}

// Puts a spline node where a marker stands, turned as the marker faces.
void NodeToMarker(Zelta::Spline::zeISplineNode* node, Zelta::zeIInstance* marker, bool editor) {
    if (!node || !marker) return;
    const Zelta::Vec3 position = marker->GetPosition();
    const Zelta::Vec3 forward = marker->GetDirection() ? *marker->GetDirection() : Zelta::Vec3(0, 0, 1);
    const Zelta::Vec3 up = marker->GetUp() ? *marker->GetUp() : Zelta::Vec3(0, 1, 0);
    Zelta::Vec3 angles;
    Zelta::DirectionToAngles(forward, up, angles);
    node->SetPosition(position.x, position.y, position.z);
    node->SetYawPitchRoll(angles.x, angles.y, angles.z);
    if (editor) {
        // The node's own frame vectors are not recomputed from the angles; the editor reads them.
        Zelta::Vec3 direction, nodeUp;
        Zelta::AnglesToDirection(angles, direction, nodeUp);
        node->SetDirection(direction.x, direction.y, direction.z);
        node->SetUp(nodeUp.x, nodeUp.y, nodeUp.z);
    }
}

}  // namespace

int zeGame::RebuildChangedSupports(bool all, bool evenWithCtrl) {
    g_SceneModified = 1;
    const std::int32_t current = m_CurrentCoaster;
    for (std::size_t c = 0; c < m_CoasterList.size(); ++c) {
        zeCoaster* coaster = m_CoasterList[c];
        if (!coaster) continue;
        m_CurrentCoaster = static_cast<std::int32_t>(c);
        for (std::size_t j = 0; j < coaster->m_TrackPieceList.size(); ++j) {
            if (!coaster->m_TrackPieceList[j] || !NeedsRebuild(*coaster, j, all)) continue;
            RebuildChangedPiece(*coaster, j);
            // The train waiting on the track is stood on it again.
            if (!coaster->m_TrainList.empty() && coaster->m_TrainList.front())
                coaster->m_TrainList.front()->m_Standing = 0;
            if (m_DraggedNode != -1) continue;
            RebuildTrackPieceSupports(static_cast<std::int32_t>(c), static_cast<std::int32_t>(j));
            // The supports' rebuild may replace records; read the piece again.
            zeTrackPiece* piece = j < coaster->m_TrackPieceList.size() ? coaster->m_TrackPieceList[j] : nullptr;
            if (piece && piece->m_TerrainBinding != 0 && piece->m_MeshInstance &&
                (evenWithCtrl || !IsKeyDown(sys::input::VK_CONTROL)))
                AddInstanceToTerrainBounds(piece->m_MeshInstance);
        }
    }
    m_CurrentCoaster = current;
    return 1;
}

void zeGame::RebuildChangedPiece(zeCoaster& coaster, std::size_t j) {
    zeTrackPiece& piece = *coaster.m_TrackPieceList[j];
    auto* loft = dynamic_cast<Zelta::Mesh::zeILoft*>(piece.m_TrackMesh);
    // These kinds may have been shown growing: the whole piece is lofted again.
    if (loft && (piece.m_Kind == 2 || piece.m_Kind == 3)) loft->SetVisibleStepLimit(99);
    Zelta::Spline::zeISpline* spline = piece.m_SegmentSpline;
    if (spline && spline->GetNodeCount() > 0) {
        const bool editor = m_ApplicationMode == kModeEditor;
        zeTrackPiece* previous = j > 0 ? coaster.m_TrackPieceList[j - 1] : nullptr;
        Zelta::zeIInstance* start =
            j == 0 ? coaster.m_StartMarkers[kMarkerNormal] : previous ? previous->m_Markers[kMarkerNormal] : nullptr;
        NodeToMarker(spline->GetNode(0), start, editor);
        NodeToMarker(spline->GetNode(spline->GetNodeCount() - 1), piece.m_Markers[kMarkerNormal], editor);
        spline->Build();
    }
    if (loft) loft->Rebuild(-1);
    if (piece.m_MeshInstance && m_SceneRoot) m_SceneRoot->VerifyNodePlacement(piece.m_MeshInstance);
    if (!piece.m_MeshInstance || !piece.m_MeshInstance->GetVisible()) return;
    if (coaster.m_Settings.m_TrackStyle == -1) {
        zeLoftEntity* entity = piece.m_Loft.m_LoftEntities.empty() ? nullptr : piece.m_Loft.m_LoftEntities.front();
        CreateEntityGroup(piece.m_Preset, piece.m_Entities, spline, entity ? &entity->m_Parts : nullptr, 1.0f,
                          piece.m_Loft.m_LoftDescs.empty() ? nullptr : piece.m_Loft.m_LoftDescs.front(), &piece);
    } else {
        CreateEntityGroup(piece.m_Preset, piece.m_Entities, spline, nullptr, 1.0f, nullptr, nullptr);
    }
}
