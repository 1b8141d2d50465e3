// Closing a coaster's circuit: the last piece's end is put on the first piece's start, or pulled
// away from it again.
#include <cmath>

#include "engine/core/Instance.h"
#include "engine/quadtree/QuadTree.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineNode.h"
#include "engine/spline/SplineStep.h"
#include "game/core/Game.h"
#include "game/play/Track.h"
#include "game/track/Coaster.h"
#include "game/track/LoftEntity.h"
#include "game/track/TrackLoftDesc.h"
#include "game/track/TrackPiece.h"

using Zelta::Vec3;

// Works on the last piece of the current coaster and returns 1 on every path, so the result does
// not tell a refusal from a change. The end node is moved first; the markers, start point, spline,
// entities and supports then follow it.
int zeGame::SetTrackClosed(std::uint8_t closed) {
    if (m_CurrentCoaster < 0 || m_CurrentCoaster >= static_cast<std::int32_t>(m_CoasterList.size()) ||
        !m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)])
        return 1;
    zeCoaster& coaster = *m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)];
    const auto& track = coaster.m_TrackPieceList;
    // An unchanged state must stop here: opening an open circuit again would pull the end away a
    // second time. Fewer than three pieces are never closed or opened.
    if (closed == coaster.m_ClosedCircuit || track.size() < 3) return 1;
    zeTrackPiece* last = track.back();
    Zelta::Spline::zeISpline* spline = last ? last->m_SegmentSpline : nullptr;
    if (!spline || spline->GetNodeCount() < 2) return 1;
    Zelta::Spline::zeISplineNode* end = spline->GetNode(spline->GetNodeCount() - 1);
    Zelta::Spline::zeISplineNode* start = spline->GetNode(0);
    if (!end || !start) return 1;

    Vec3 target;
    Vec3 forward(0, 0, 1), up(0, 1, 0);
    bool orient = false;
    if (closed) {
        // A Kids stage closes onto its track goal; a stage without one onto the coaster's own start.
        zeTrackPiece* first = track.front();
        if (m_Theme == L"Kids")
            for (zeObjectiveInstance* object : m_ObjectiveInstances)
                if (auto* goal = dynamic_cast<zeTrack*>(object); goal && !goal->m_TrackPieces.empty()) {
                    if (goal->m_TrackPieces.front() && goal->m_TrackPieces.front()->m_SegmentSpline)
                        first = goal->m_TrackPieces.front();
                    // Only the first track goal that has pieces counts. If its front piece is null
                    // or has no spline, the coaster's own first piece stays the target.
                    break;
                }
        Zelta::Spline::zeISplineNode* node =
            first && first->m_SegmentSpline ? first->m_SegmentSpline->GetNode(0) : nullptr;
        // The last refusal, placed before the first write, so that a failed closing leaves the end
        // node as it was.
        if (!node) return 1;
        target = node->GetPosition();
        if (const Vec3* angles = node->GetYawPitchRoll()) end->SetYawPitchRoll(angles->x, angles->y, angles->z);
        end->SetPosition(target.x, target.y, target.z);
        const Vec3 from = start->GetPosition();
        const float d = std::hypot(target.x - from.x, target.y - from.y, target.z - from.z);
        // Two thirds of the straight distance from the piece's start to the target: a distance of
        // 30 gives a handle of 20. The start node's handle is kept.
        end->SetInHandleLength(d * 2.0f / 3.0f);
        // Without a built step there is no frame to copy, and the markers below are moved but not
        // turned.
        if (node->GetStepCount() > 0)
            if (const Zelta::Spline::zeSplineStep* step = node->GetStep(0)) {
                forward = step->forward;
                up = step->up;
                orient = true;
            }
    } else {
        target = end->GetPosition();
        // The pull is 100 along the world's z axis, whatever way the track runs; the node's angles
        // and handles stay.
        target.z -= 100.0f;
        end->SetPosition(target.x, target.y, target.z);
    }
    coaster.m_ClosedCircuit = closed;

    for (Zelta::zeIInstance* marker : last->m_Markers) {
        if (!marker) continue;
        marker->SetPosition(target.x, target.y, target.z);
        if (orient) {
            marker->SetDirection(forward.x, forward.y, forward.z);
            marker->SetUp(up.x, up.y, up.z);
        }
        if (m_SceneRoot) m_SceneRoot->VerifyNodePlacement(marker);
    }
    // Kept equal to the position of the normal marker, which was just moved.
    last->m_StartPoint = target;
    if (m_SceneRoot && last->m_MeshInstance) m_SceneRoot->VerifyNodePlacement(last->m_MeshInstance);
    // Built after the node changes and before the entity group, which is laid along this spline.
    spline->Build();
    if (last->m_MeshInstance && last->m_MeshInstance->GetVisible()) {
        // Style -1 is a path: only then are the piece and its own loft description and parts
        // passed on.
        const bool path = coaster.m_Settings.m_TrackStyle == -1;
        const zeTrackLoftDesc* loftDesc =
            path && !last->m_Loft.m_LoftDescs.empty() ? last->m_Loft.m_LoftDescs.front() : nullptr;
        const std::vector<zeLoftEntityPart*>* definitions =
            path && !last->m_Loft.m_LoftEntities.empty() && last->m_Loft.m_LoftEntities.front()
                ? &last->m_Loft.m_LoftEntities.front()->m_Parts
                : nullptr;
        CreateEntityGroup(last->m_Preset, last->m_Entities, spline, definitions, 1.0f, loftDesc, path ? last : nullptr);
    }
    RebuildTrackPieceSupports(m_CurrentCoaster, static_cast<std::int32_t>(track.size()) - 1);
    return 1;
}
