// Turning and scaling the selected nodes of a coaster about its reference node: the selected
// start node, else the first selected piece node. Without one, nodes turn and scale about the
// world origin.
#include <algorithm>
#include <cmath>

#include "engine/core/Instance.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineNode.h"
#include "game/bridge/EditorBridge.h"
#include "game/core/Game.h"
#include "game/editing/ViewEditingMath.h"
#include "game/track/Coaster.h"
#include "game/track/TrackPiece.h"
#include "sys/input/VirtualKeys.h"
#include "sys/math/Math.h"
#include "sys/os/ErrorSink.h"

using Zelta::Vec3;
using sys::math::Mat4;

namespace {

// World to the reference node's frame (x its side, y its up, z its direction) and back.
struct ReferenceFrame {
    Mat4 toLocal, toWorld;
};

ReferenceFrame FrameOf(Zelta::zeIInstance* marker) {
    ReferenceFrame frame;
    sys::math::MatrixIdentity(&frame.toLocal);
    sys::math::MatrixIdentity(&frame.toWorld);
    if (!marker) return frame;
    const Vec3 p = marker->GetPosition();
    const Vec3 d = marker->GetDirection() ? *marker->GetDirection() : Vec3(0, 0, 1);
    const Vec3 u = marker->GetUp() ? *marker->GetUp() : Vec3(0, 1, 0);
    sys::math::MatrixLookAtLH(&frame.toLocal, p, p + d, u);
    sys::math::MatrixLookAtInverseLH(&frame.toWorld, p, p + d, u);
    return frame;
}

Vec3 Through(const Vec3& p, const Mat4& a, const Mat4& b, const Mat4& c) {
    Vec3 r;
    sys::math::Vec3TransformCoord(&r, p, a);
    sys::math::Vec3TransformCoord(&r, r, b);
    sys::math::Vec3TransformCoord(&r, r, c);
    return r;
}

// Each step normalised, so a frame that is not quite orthonormal does not stretch the vector.
Vec3 TurnDirection(const Vec3& v, const Mat4& a, const Mat4& b, const Mat4& c) {
    Vec3 r = v;
    for (const Mat4* m : {&a, &b, &c}) {
        sys::math::Vec3TransformNormal(&r, r, *m);
        sys::math::Vec3Normalize(&r, r);
    }
    return r;
}

struct NodeTurn {
    Mat4 rotation;
    const ReferenceFrame* frame;
};

Vec3 TurnedPosition(Zelta::zeIInstance* marker, const NodeTurn& turn) {
    return Through(marker->GetPosition(), turn.frame->toLocal, turn.rotation, turn.frame->toWorld);
}

// Direction and up of the four markers, and the node's side with them; the position is the
// caller's, after its limits.
void TurnMarkers(const std::array<Zelta::zeIInstance*, 4>& markers, const NodeTurn& turn, Vec3& side) {
    Zelta::zeIInstance* normal = markers[zeGame::kMarkerNormal];
    if (!normal) return;
    const Vec3 d0 = normal->GetDirection() ? *normal->GetDirection() : Vec3(0, 0, 1);
    const Vec3 u0 = normal->GetUp() ? *normal->GetUp() : Vec3(0, 1, 0);
    const Vec3 d = TurnDirection(d0, turn.frame->toLocal, turn.rotation, turn.frame->toWorld);
    const Vec3 u = TurnDirection(u0, turn.frame->toLocal, turn.rotation, turn.frame->toWorld);
    for (Zelta::zeIInstance* marker : markers)
        if (marker) marker->SetDirection(d.x, d.y, d.z);
    for (Zelta::zeIInstance* marker : markers)
        if (marker) marker->SetUp(u.x, u.y, u.z);
    zeView::UpdateNodeSide(side, d, u);
}

Zelta::zeIInstance* ReferenceMarker(const zeGame::zeCoaster& coaster) {
    if (coaster.m_MarkerState == 1) return coaster.m_StartMarkers[zeGame::kMarkerNormal];
    for (const zeGame::zeTrackPiece* piece : coaster.m_TrackPieceList)
        if (piece && piece->m_MarkerState == 1) return piece->m_Markers[zeGame::kMarkerNormal];
    return nullptr;
}

bool NextToLastOfCircuit(const zeGame::zeCoaster& coaster, std::size_t j) {
    return coaster.m_ClosedCircuit && coaster.m_TrackPieceList.size() > 2 && j == coaster.m_TrackPieceList.size() - 2;
}

}  // namespace

void zeGame::TurnCoasterNodes(zeCoaster& coaster, float dy, float ff, bool turnPending, bool& wholeCoaster) {
    // A typed turn takes one axis only: X over Z over Y.
    Vec3 axis(0, 1, 0);
    float angle = 0.0f;
    const float amount = turnPending ? 0.0f : 40.0f * dy;
    if (turnPending) {
        if (m_NodeTurn.y != 0.0f) {
            axis = Vec3(1, 0, 0);
            angle = m_NodeTurn.y;
        } else if (m_NodeTurn.z != 0.0f) {
            axis = Vec3(0, 0, 1);
            angle = m_NodeTurn.z;
        } else {
            angle = m_NodeTurn.x;
        }
    } else {
        angle = -amount * (0.1f * ff);  // the cursor moving up turns positive
        if (m_TransformMode == 1 && IsKeyDown(sys::input::VK_SHIFT))
            axis = Vec3(1, 0, 0);
        else if (m_TransformMode == 1 && IsKeyDown(sys::input::VK_MENU))
            axis = Vec3(0, 0, 1);
    }
    const ReferenceFrame frame = FrameOf(ReferenceMarker(coaster));
    NodeTurn turn{{}, &frame};
    sys::math::MatrixRotationAxis(&turn.rotation, axis, angle);
    auto& track = coaster.m_TrackPieceList;

    if (coaster.m_MarkerState == 1 && !coaster.m_Joined) {
        // The whole coaster turns rigidly about its start node, bolted pieces with it.
        wholeCoaster = true;
        if (track.empty() || !track[0]) return;
        if (Zelta::zeIInstance* start = coaster.m_StartMarkers[kMarkerNormal]) {
            const Vec3 p = LimitNode(TurnedPosition(start, turn), track[0]->m_TerrainBinding, true);
            TurnMarkers(coaster.m_StartMarkers, turn, coaster.m_Side);
            for (Zelta::zeIInstance* marker : coaster.m_StartMarkers)
                if (marker) marker->SetPosition(p.x, p.y, p.z);
        }
        for (zeTrackPiece* piece : track) {
            if (!piece || !piece->m_Markers[kMarkerNormal]) continue;
            const Vec3 p = LimitNode(TurnedPosition(piece->m_Markers[kMarkerNormal], turn), piece->m_TerrainBinding, true);
            TurnMarkers(piece->m_Markers, turn, piece->m_Side);
            PlaceNode(coaster, *piece, p, p, false);
        }
        return;
    }

    bool answeredYes = false;
    const std::vector<zeTrackPiece*> selected = coaster.m_SelectTrackPieceList;
    for (zeTrackPiece* P : selected) {
        if (!P) continue;
        if (P->m_Bolted) {
            // A typed turn has no cursor amount: bolted pieces stay, silently.
            if (std::fabs(amount) <= 0.01f) continue;
            if (std::find(m_BoltRefused.begin(), m_BoltRefused.end(), P) != m_BoltRefused.end()) continue;
            if (!answeredYes) {
                const sys::os::MessageResult answer =
                    sys::os::ShowMessage({L"This Path has been bolted.  Would you like to unbolt?", L"Unbolt?",
                                          sys::os::MessageIcon::None, sys::os::MessageButtons::YesNo});
                if (answer != sys::os::MessageResult::Yes) {
                    // As for a move: the No holds for this drag.
                    for (zeTrackPiece* other : selected)
                        if (other && other->m_Bolted) m_BoltRefused.push_back(other);
                    continue;
                }
            }
            P->m_Bolted = 0;
            answeredYes = true;
        }
        const auto at = std::find(track.begin(), track.end(), P);
        if (at == track.end()) continue;
        std::size_t j = static_cast<std::size_t>(at - track.begin());
        if (NextToLastOfCircuit(coaster, j)) continue;
        // A run of selected attached pieces turns its last node; an unselected attached successor
        // is turned in place of P.
        while (j + 1 < track.size() && track[j + 1] && track[j + 1]->m_StationIndex != -1) {
            ++j;
            if (track[j]->m_MarkerState != 1) break;
        }
        zeTrackPiece* N = track[j];
        if (!N->m_Markers[kMarkerNormal]) continue;
        const Vec3 p = LimitNode(TurnedPosition(N->m_Markers[kMarkerNormal], turn), N->m_TerrainBinding, true);
        TurnMarkers(N->m_Markers, turn, N->m_Side);
        PlaceNode(coaster, *N, p, p, true);
    }
}

void zeGame::ScaleCoasterNodes(zeCoaster& coaster, float dy, float ff) {
    if (coaster.m_MarkerState == 1 && !coaster.m_Joined) return;  // a start node is never scaled
    // May go through zero on a fast drag: the nodes then pass the reference node to its other side.
    const float s = 1.0f + (-(40.0f * dy) * (0.1f * ff));
    Mat4 scaling;
    if (IsKeyDown(sys::input::VK_SHIFT))
        sys::math::MatrixScaling(&scaling, 1.0f, s, 1.0f);
    else if (IsKeyDown(sys::input::VK_MENU))
        sys::math::MatrixScaling(&scaling, s, 1.0f, s);
    else
        sys::math::MatrixScaling(&scaling, s, s, s);
    const ReferenceFrame frame = FrameOf(ReferenceMarker(coaster));
    auto& track = coaster.m_TrackPieceList;
    const std::vector<zeTrackPiece*> selected = coaster.m_SelectTrackPieceList;
    for (zeTrackPiece* P : selected) {
        if (!P || !P->m_Markers[kMarkerNormal]) continue;
        const auto at = std::find(track.begin(), track.end(), P);
        if (at != track.end() && NextToLastOfCircuit(coaster, static_cast<std::size_t>(at - track.begin()))) continue;
        const Vec3 p = LimitNode(Through(P->m_Markers[kMarkerNormal]->GetPosition(), frame.toLocal, scaling, frame.toWorld),
                                 P->m_TerrainBinding, true);
        // Handles first: placing the node updates its attached objects, which follow them.
        if (Zelta::Spline::zeISpline* spline = P->m_SegmentSpline; spline && spline->GetNodeCount() >= 2) {
            if (Zelta::Spline::zeISplineNode* first = spline->GetNode(0))
                first->SetOutHandleLength(first->GetOutHandleLength() * s);
            if (Zelta::Spline::zeISplineNode* last = spline->GetNode(1))
                last->SetInHandleLength(last->GetInHandleLength() * s);
        }
        PlaceNode(coaster, *P, p, p, false);
    }
}
