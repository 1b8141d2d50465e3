// Dragging the selected nodes of coasters and paths in the view: the whole coaster by its start
// node, or the selected piece nodes one by one, each kept above the water, the ground and the
// limits, with the supports following.
#include <algorithm>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/Instance.h"
#include "engine/core/PickResult.h"
#include "engine/core/Zelta.h"
#include "engine/framework/InputManager.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/project/WaterDescriptionRecord.h"
#include "engine/quadtree/QuadTree.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineNode.h"
#include "engine/terrain/Terrain.h"
#include "game/bridge/EditorBridge.h"
#include "game/bridge/EditorGlobals.h"
#include "game/bridge/EditorServices.h"
#include "game/bridge/EditorToolState.h"
#include "game/bridge/ToolWindows.h"
#include "game/editing/ViewEditingMath.h"
#include "game/track/Coaster.h"
#include "game/track/TrackPiece.h"
#include "sys/input/VirtualKeys.h"
#include "sys/math/Math.h"
#include "sys/os/ErrorSink.h"

using Zelta::Vec3;

namespace {

constexpr int kLeftButton = 19;

Zelta::zeVirtualPad* PadZero() {
    auto* input = Zelta::Input::zeInputManager::PeekInstance();
    return input ? input->GetPadState(0) : nullptr;
}

// The editor's terrain-binding choice for new and moved nodes.
std::int32_t EditorTerrainBinding() {
    zeIEditorServices* editor = GetEditorServices();
    const EditorToolState* tools = editor ? editor->GetToolState() : nullptr;
    return tools ? tools->terrainBinding : 2;
}

// The camera's flat forward and right of a move.
struct MoveAxes {
    Vec3 flatForward{0, 0, 1};
    Vec3 right{1, 0, 0};
};
MoveAxes AxesOf(Zelta::zeICamera* camera) {
    MoveAxes axes;
    if (!camera || !camera->GetRotation()) return axes;
    Vec3 forward, up;
    Zelta::AnglesToDirection(*camera->GetRotation(), forward, up);
    Zelta::Vec3Cross(axes.right, up, forward);
    Zelta::Vec3Normalize(axes.right, axes.right);
    const Vec3 flat(forward.x, 0.0f, forward.z);
    if (sys::math::Vec3Length(flat) > 1e-6f) Zelta::Vec3Normalize(axes.flatForward, flat);
    return axes;
}

// The cursor placement found nothing under the cursor and lowered the point out of sight.
bool SunkOutOfSight(const Vec3& placed, const Vec3& from) { return placed.y < from.y - 50000.0f; }

}  // namespace

bool zeGame::ScreenToGround(Vec3& out, float x, float y) {
    Zelta::zeICamera* camera = ActiveCamera();
    Zelta::IZelta* root = Zelta::GetZelta();
    if (!camera || !root) return false;
    const Vec3 forward = camera->GetDirection() ? *camera->GetDirection() : Vec3(0, 0, 1);
    const Vec3 up = camera->GetUp() ? *camera->GetUp() : Vec3(0, 1, 0);
    const zeView::zeCursorRay ray =
        zeView::CursorRay(camera->GetPosition(), forward, up, camera->GetAspectRatio(), x, y);
    root->SetPickResult(Zelta::zePickResult{});
    root->SetPickMode(0);
    root->SetPickRay(Zelta::zePickRay{ray.origin, ray.end});
    if (!m_Terrain) return false;
    Zelta::zePickResult result;
    m_Terrain->Pick(&result, Zelta::zePickRay{ray.origin, ray.end});
    if (result.hit != 1) return false;
    out = result.position;
    return true;
}

Vec3 zeGame::LimitNode(Vec3 p, std::int32_t binding, bool clampToTerrain) {
    p.y = zeView::LimitNodeHeight(p.y, m_Water && m_Water->m_Enabled, m_Water ? m_Water->m_HeightLevel : 0.0f);
    if (clampToTerrain && binding == 0) p.y = std::max(p.y, TerrainHeightAt(p) + 1.0f);
    return p;
}

void zeGame::PlaceNode(zeCoaster& coaster, zeTrackPiece& piece, const Vec3& p, const Vec3& markerPoint, bool handles) {
    for (Zelta::zeIInstance* marker : piece.m_Markers)
        if (marker) marker->SetPosition(markerPoint.x, markerPoint.y, markerPoint.z);
    piece.m_StartPoint = p;
    if (m_SceneRoot)
        for (Zelta::zeIInstance* marker : piece.m_Markers)
            if (marker) m_SceneRoot->VerifyNodePlacement(marker);
    if (handles) FollowChordWithHandles(coaster, piece, markerPoint);
    // A node with attached objects is placed again where they stand, at the node as shown (on the
    // grid when snapping); its own point stays off the grid by as much, so that a slow drag still
    // crosses grid lines.
    UpdateAttachedObjects(&piece);
    if (!(piece.m_StartPoint == p)) piece.m_StartPoint = piece.m_StartPoint + (p - markerPoint);
}

void zeGame::FollowChordWithHandles(zeCoaster& coaster, zeTrackPiece& piece, const Vec3& p) {
    const bool path = coaster.m_Settings.m_TrackStyle == -1;
    // Path handles stay half the chord to the node before, so the curve keeps its shape as the
    // node moves. A ride's link and library pieces (kinds 2 and 3) take theirs so once, when first
    // moved; on a ride the first piece's handles are never set this way.
    if (!(path || piece.m_Kind == 2 || piece.m_Kind == 3) || !piece.m_SecondFlag) return;
    if (!path) piece.m_SecondFlag = 0;
    const auto& track = coaster.m_TrackPieceList;
    const auto at = std::find(track.begin() + (path || track.empty() ? 0 : 1), track.end(), &piece);
    if (at == track.end()) return;
    const std::size_t j = static_cast<std::size_t>(at - track.begin());
    const Vec3 previous = MarkerPosition(j == 0 ? coaster.m_StartMarkers[kMarkerNormal]
                                                : (track[j - 1] ? track[j - 1]->m_Markers[kMarkerNormal] : nullptr));
    Zelta::Spline::zeISpline* spline = piece.m_SegmentSpline;
    if (spline && spline->GetNodeCount() >= 2) SetSegmentHandles(spline, sys::math::Vec3Length(p - previous));
    // A link or library piece after the node follows the chord from it.
    zeTrackPiece* next = j + 1 < track.size() ? track[j + 1] : nullptr;
    if (!next || (next->m_Kind != 2 && next->m_Kind != 3)) return;
    const float chord = sys::math::Vec3Length(p - MarkerPosition(next->m_Markers[kMarkerNormal]));
    if (spline && spline->GetNodeCount() >= 2)
        if (Zelta::Spline::zeISplineNode* end = spline->GetNode(1)) end->SetOutHandleLength(chord * 1.5f / 3.0f);
    if (next->m_SegmentSpline && next->m_SegmentSpline->GetNodeCount() >= 2)
        SetSegmentHandles(next->m_SegmentSpline, chord);
}

int zeGame::MoveCoaster(std::int32_t index, const Vec3& target) {
    if (index < 0 || index >= static_cast<std::int32_t>(m_CoasterList.size())) return 1;
    zeCoaster* coaster = m_CoasterList[static_cast<std::size_t>(index)];
    bool moved = false;
    if (coaster && coaster->m_MarkerState == 1 && !coaster->m_Joined && !coaster->m_TrackPieceList.empty()) {
        moved = true;
        const std::int32_t binding = EditorTerrainBinding();
        const Vec3 start = LimitNode(target, binding, true);
        const Vec3 offset = start - MarkerPosition(coaster->m_StartMarkers[kMarkerNormal]);
        for (Zelta::zeIInstance* marker : coaster->m_StartMarkers)
            if (marker) marker->SetPosition(start.x, start.y, start.z);
        for (zeTrackPiece* piece : coaster->m_TrackPieceList) {
            if (!piece) continue;
            const Vec3 p =
                LimitNode(MarkerPosition(piece->m_Markers[kMarkerNormal]) + offset, piece->m_TerrainBinding, true);
            PlaceNode(*coaster, *piece, p, p, false);
        }
    }
    RebuildChangedSupports(moved, false);
    return 1;
}

int zeGame::UpdatePieceManipulation() {
    if (!m_EditingEnabled || m_EditingBlocked || m_SupportEditing || m_Riding) return 1;
    Zelta::IZelta* root = Zelta::GetZelta();
    const float ff = root ? root->GetFrameFactor() : 1.0f;
    const Zelta::zeVirtualPad* pad = PadZero();
    const bool left = pad && pad->m_Buttons[kLeftButton] != 0;
    const Zelta::Vec2 cursor = pad ? Zelta::Vec2(pad->m_MouseX, pad->m_MouseY) : Zelta::Vec2(0.5f, 0.5f);
    UpdateNodeMarkers();
    m_SnapToGrid = m_SnapFlags[0];
    const bool turnPending = m_NodeTurn.x != 0.0f || m_NodeTurn.y != 0.0f || m_NodeTurn.z != 0.0f;

    auto finish = [this] {
        if (m_SupportRebuildMode == 1) RebuildChangedSupports(true, true);
        if (m_SupportRebuildMode == 2) RebuildChangedSupports(false, true);
        m_SupportRebuildMode = 0;
        m_PieceCursor = {-1.0f, -1.0f};
        m_BoltRefused.clear();
    };
    auto manipulate = [&] {
        bool wholeCoaster = false, reference = false;
        for (std::size_t c = 0; c < m_CoasterList.size(); ++c)
            ManipulateCoaster(c, ff, wholeCoaster, reference, turnPending);
        RebuildChangedSupports(wholeCoaster, false);
        if (reference) {
            zeIToolWindows* tools = GetToolWindows();
            if (turnPending && tools)
                tools->RefreshNodeDialog();
            else if (!turnPending)
                UpdateNodeDialog();
        }
        m_PieceCursor = cursor;
    };

    if (m_PendingCoaster != -1 && left) {
        // A placement owns the mouse.
    } else if (m_SnapFound && m_PendingCoaster != -1) {
        finish();
    } else if (m_PendingStartSet || turnPending) {
        manipulate();
    } else if (!left || g_MouseOutsideView) {
        finish();
    } else if (m_PieceCursor.x == -1.0f) {
        m_PieceCursor = cursor;  // the press frame moves nothing
    } else {
        manipulate();
    }
    m_NodeTurn = Vec3(0, 0, 0);
    m_PendingStartSet = 0;
    return 1;
}

void zeGame::ManipulateCoaster(std::size_t index, float ff, bool& wholeCoaster, bool& reference, bool turnPending) {
    zeCoaster* coaster = m_CoasterList[index];
    if (!coaster) return;
    // The reference node: the start node when it is selected, else the first selected piece's.
    // Its side vector is brought up to date with it.
    auto updateSide = [](Zelta::Vec3& side, Zelta::zeIInstance* marker) {
        if (!marker || !marker->GetDirection() || !marker->GetUp()) return;
        zeView::UpdateNodeSide(side, *marker->GetDirection(), *marker->GetUp());
    };
    bool hasReference = coaster->m_MarkerState == 1;
    if (hasReference) updateSide(coaster->m_Side, coaster->m_StartMarkers[kMarkerNormal]);
    if (!hasReference)
        for (zeTrackPiece* piece : coaster->m_TrackPieceList)
            if (piece && piece->m_MarkerState == 1) {
                hasReference = true;
                updateSide(piece->m_Side, piece->m_Markers[kMarkerNormal]);
                break;
            }
    if (hasReference) reference = true;
    // Nothing selected here: nothing to move, and no cursor rays to cast for it.
    if (coaster->m_MarkerState != 1 && coaster->m_SelectTrackPieceList.empty()) return;

    const Zelta::Vec2 cursor = [] {
        const Zelta::zeVirtualPad* pad = PadZero();
        return pad ? Zelta::Vec2(pad->m_MouseX, pad->m_MouseY) : Zelta::Vec2(0.5f, 0.5f);
    }();
    const float dx = cursor.x - m_PieceCursor.x, dy = cursor.y - m_PieceCursor.y;
    if (m_PendingStartSet) {
        if (turnPending) return;  // a move and a turn asked together: both are dropped
    } else if (turnPending || m_TransformMode == 1 || (m_TransformMode == 0 && IsKeyDown(sys::input::VK_MENU))) {
        TurnCoasterNodes(*coaster, dy, ff, turnPending, wholeCoaster);
        return;
    } else if (m_TransformMode == 2) {
        ScaleCoasterNodes(*coaster, dy, ff);
        return;
    }

    const MoveAxes axes = AxesOf(ActiveCamera());
    const bool shift = IsKeyDown(sys::input::VK_SHIFT);
    const bool ctrl = IsKeyDown(sys::input::VK_CONTROL), alt = IsKeyDown(sys::input::VK_MENU);
    const float F = -(300.0f * dy) * ff;
    const float S = shift ? 0.0f : (300.0f * dx) * ff;
    Vec3 groundBefore, groundNow, G;
    const bool groundDelta =
        ScreenToGround(groundBefore, m_PieceCursor.x, m_PieceCursor.y) && ScreenToGround(groundNow, cursor.x, cursor.y);
    if (groundDelta) G = groundNow - groundBefore;
    auto step = [&](Vec3 p, const zeTrackPiece& flags) {
        if (shift)
            p.y += F;
        else if (groundDelta && flags.m_Lifted != 1 && flags.m_TerrainBinding != 0)
            p = p + G;
        else
            p = p + axes.flatForward * F + axes.right * S;
        return p;
    };
    auto focusOn = [this](Zelta::zeIInstance* marker) {
        m_FocusTarget = MarkerPosition(marker);
        FocusCameraOnTarget();
    };
    const bool path = coaster->m_Settings.m_TrackStyle == -1;
    auto& track = coaster->m_TrackPieceList;

    if (coaster->m_MarkerState == 1 && !coaster->m_Joined) {
        if (ctrl && !alt && coaster->m_SelectTrackPieceList.size() <= 1 && !m_PendingStartSet) {
            // The cursor placement snaps the start node or tells where the cursor points.
            m_PendingItems.clear();
            m_PendingObjects.clear();
            const Vec3 from = MarkerPosition(coaster->m_StartMarkers[kMarkerNormal]);
            m_PendingPosition = from;
            m_PendingCoaster = static_cast<std::int32_t>(index);
            const bool snapped = (PlaceAtCursor(0, Vec3(0, 0, 0)) & 0xFF) != 0;
            m_SupportRebuildMode = 1;
            m_PendingItems.clear();
            m_PendingObjects.clear();
            m_PendingCoaster = -1;
            // Over empty sky the placement sinks out of sight; the coaster stays where it is.
            if (!snapped && !SunkOutOfSight(m_PendingPosition, from))
                MoveCoaster(static_cast<std::int32_t>(index), m_PendingPosition);
            focusOn(coaster->m_StartMarkers[kMarkerNormal]);
            return;
        }
        wholeCoaster = true;
        if (track.empty() || !track[0]) return;
        const std::int32_t binding = EditorTerrainBinding();
        const Vec3 old = MarkerPosition(coaster->m_StartMarkers[kMarkerNormal]);
        const Vec3 start = LimitNode(m_PendingStartSet ? m_PendingStart : step(old, *track[0]), binding, true);
        const Vec3 offset = start - old;
        for (Zelta::zeIInstance* marker : coaster->m_StartMarkers)
            if (marker) marker->SetPosition(start.x, start.y, start.z);
        for (zeTrackPiece* piece : track) {
            if (!piece) continue;
            const Vec3 at = MarkerPosition(piece->m_Markers[kMarkerNormal]);
            const Vec3 p = LimitNode(m_PendingStartSet ? at + offset : step(at, *piece), piece->m_TerrainBinding, true);
            PlaceNode(*coaster, *piece, p, p, false);
        }
        if (F > 0.2f || S > 0.2f) focusOn(coaster->m_StartMarkers[kMarkerNormal]);
        return;
    }

    // The selected piece nodes, one by one. The bolt question is asked at most once a frame; a No
    // holds for the piece until the button goes up, so a refusal is not asked again every frame.
    bool answeredYes = false;
    const std::vector<zeTrackPiece*> selected = coaster->m_SelectTrackPieceList;
    for (zeTrackPiece* P : selected) {
        if (!P) continue;
        if (P->m_Bolted) {
            if (std::fabs(F) <= 0.01f) continue;
            if (std::find(m_BoltRefused.begin(), m_BoltRefused.end(), P) != m_BoltRefused.end()) continue;
            if (!answeredYes) {
                const sys::os::MessageResult answer =
                    sys::os::ShowMessage({L"This Path has been bolted.  Would you like to unbolt?", L"Unbolt?",
                                          sys::os::MessageIcon::None, sys::os::MessageButtons::YesNo});
                if (answer != sys::os::MessageResult::Yes) {
                    // The other bolted pieces of this coaster share the refusal.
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
        const std::size_t j = static_cast<std::size_t>(at - track.begin());
        if (coaster->m_ClosedCircuit && track.size() > 2 && j == track.size() - 2) continue;
        zeTrackPiece* N = P;
        if (j + 1 < track.size() && track[j + 1] && track[j + 1]->m_StationIndex != -1) {
            if (track[j + 1]->m_MarkerState == 1) continue;
            N = track[j + 1];
        }
        Vec3 p;
        bool lowering = false;
        if (m_PendingStartSet) {
            p = m_PendingStart;
        } else {
            p = path ? N->m_StartPoint : MarkerPosition(N->m_Markers[kMarkerNormal]);
            if (shift) {
                p.y += F;
                if (F > 0.0f)
                    N->m_Lifted = 1;
                else
                    lowering = true;
            } else if (ctrl && !alt) {
                // The cursor placement snaps the node to a path edge or pad, or gives the point
                // under the cursor; a snapped node skips the limits and the grid.
                m_PendingItems.clear();
                m_PendingObjects.clear();
                m_PendingPosition = p;
                const std::int32_t pending = m_PendingCoaster;
                m_PendingCoaster = -2;
                const bool snapped = (PlaceAtCursor(0, Vec3(0, 0, 0)) & 0xFF) != 0;
                m_SupportRebuildMode = 2;
                m_PendingItems.clear();
                m_PendingObjects.clear();
                m_PendingCoaster = pending;
                if (!SunkOutOfSight(m_PendingPosition, p)) p = m_PendingPosition;
                if (Zelta::zeIInstance* normal = N->m_Markers[kMarkerNormal]) normal->SetPosition(p.x, p.y, p.z);
                N->m_StartPoint = p;
                if (snapped) {
                    PlaceNode(*coaster, *N, p, p, true);
                    continue;
                }
            } else if (groundDelta && N->m_Lifted != 1 && N->m_TerrainBinding != 0) {
                p = p + G;
            } else {
                p = p + axes.flatForward * F + axes.right * S;
            }
        }
        p = LimitNode(p, N->m_TerrainBinding, false);
        if (path) {
            const float limit = N->m_TerrainBinding == 2 ? 10.0f : 20.0f;
            Zelta::Spline::zeISpline* reference = nullptr;
            if (N->m_StationIndex == -1) {
                reference = N->m_SegmentSpline;
            } else {
                const auto n = std::find(track.begin() + 1, track.end(), N);
                if (n != track.end() && *(n - 1)) reference = (*(n - 1))->m_SegmentSpline;
            }
            if (reference && reference->GetNodeCount() > 0 && reference->GetNode(0))
                p = ClampSlope(p, reference->GetNode(0)->GetPosition(), limit);
        }
        const float t = TerrainHeightAt(p) + 1.0f;
        if (N->m_Lifted != 1 && N->m_TerrainBinding == 0) {
            p.y = t;
        } else if (lowering && p.y < t) {
            if (N->m_TerrainBinding == 0) p.y = t;
            N->m_Lifted = 0;
        }
        Vec3 shown = p;
        if (m_SnapToGrid && path) {
            shown.x = Zelta::SnapToGrid(p.x, m_GridSize);
            shown.z = Zelta::SnapToGrid(p.z, m_GridSize);
        }
        // The drag goes on from the unsnapped point, so slow drags still cross grid lines.
        PlaceNode(*coaster, *N, p, shown, true);
        if (F > 0.2f || S > 0.2f) focusOn(N->m_Markers[kMarkerNormal]);
        if (m_PendingStartSet) break;
    }
}
