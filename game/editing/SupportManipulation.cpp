// Editing supports in the view: the arrows of selected supports grow and those of deselected ones
// shrink away, and a drag slides the selected supports of every coaster along their track.
#include <algorithm>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/Instance.h"
#include "engine/core/MathHelpers.h"
#include "engine/core/Zelta.h"
#include "engine/framework/InputManager.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/mesh/primitive/Primitive.h"
#include "engine/mesh/primitive/PrimitiveMeshData.h"
#include "engine/quadtree/QuadTree.h"
#include "engine/spline/FollowSpline.h"
#include "game/bridge/EditorGlobals.h"
#include "game/core/Game.h"
#include "game/track/Coaster.h"
#include "game/track/SupportPiece.h"
#include "game/track/TrackPiece.h"
#include "sys/math/Math.h"

using Zelta::Vec2;
using Zelta::Vec3;

namespace {

// Turns two inputs, each coaster's selected and deselected lists and the cursor's travel since the
// last call, into arrow sizes and movement along the track. UpdateSupportManipulation checks that
// editing is possible, runs AnimateSupportMarkers on the coasters and then, while the button is
// held and the current coaster has a selection, DragSupports. m_SupportCursor links one call to
// the next: it holds the cursor of the last dragging call, or (-1, -1) when no drag is under way.
// DragSupports converts the travel into a follower speed, updates the followers and then rebuilds
// the support meshes at their markers.
constexpr int kLeftButton = 19;
constexpr float kArrowLargest = 0.5f, kArrowSmallest = 0.1f;
// From the track's point down to the support's top.
constexpr float kSupportDrop = 4.2f;

void Show(Zelta::zeIInstance* marker, bool visible) {
    if (marker) marker->SetVisible(visible ? 1 : 0);
}

// A missing marker or scale counts as zero, so a growing arrow starts from one step and a
// shrinking one falls below the smallest size at once.
Vec3 ScaleOf(Zelta::zeIInstance* marker) { return marker && marker->GetScale() ? *marker->GetScale() : Vec3(0, 0, 0); }

// Null when the primitive has no first mesh group or when that group's data is of another type, so
// callers test the result before they place the mesh.
Zelta::Mesh::zeIPrimitiveMeshData* FirstMeshData(Zelta::Mesh::zeIPrimitive* primitive) {
    if (!primitive || primitive->GetMeshGroupCount() < 1 || !primitive->GetMeshGroup(0)) return nullptr;
    return dynamic_cast<Zelta::Mesh::zeIPrimitiveMeshData*>(primitive->GetMeshGroup(0)->GetMeshData());
}

}  // namespace

int zeGame::UpdateSupportManipulation() {
    if (!m_EditingEnabled || !m_SupportEditing || m_EditingBlocked || g_MouseOutsideView || m_Riding) return 1;
    Zelta::IZelta* root = Zelta::GetZelta();
    // Without the engine root the factor is 1, so steps and speeds keep their unscaled size.
    const float ff = root ? root->GetFrameFactor() : 1.0f;
    auto* input = Zelta::Input::zeInputManager::PeekInstance();
    const Zelta::zeVirtualPad* pad = input ? input->GetPadState(0) : nullptr;
    for (zeCoaster* coaster : m_CoasterList)
        if (coaster) AnimateSupportMarkers(*coaster, ff);

    // An index that is negative or past the end of the list gives no current coaster, and so no
    // drag. The sign is tested first because the cast would turn -1 into a huge number.
    const zeCoaster* current = m_CurrentCoaster >= 0 && static_cast<std::size_t>(m_CurrentCoaster) < m_CoasterList.size()
                                   ? m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)]
                                   : nullptr;
    if (pad && pad->m_Buttons[kLeftButton] != 0 && current && !current->m_SelectSupportPieceList.empty()) {
        const Vec2 cursor(pad->m_MouseX, pad->m_MouseY);
        // The selected supports of every coaster slide, not only the current one's.
        for (zeCoaster* coaster : m_CoasterList)
            if (coaster) DragSupports(*coaster, cursor, ff);
        // Stored after the loop because DragSupports measures against the previous value; storing
        // it earlier would leave the coasters with no travel at all.
        m_SupportCursor = cursor;
    } else {
        // Ends the drag. The next press finds this marker value and moves nothing on its first
        // call, so the supports don't jump by the distance the cursor covered while the button was
        // up.
        m_SupportCursor = Vec2(-1.0f, -1.0f);
    }
    return 1;
}

void zeGame::AnimateSupportMarkers(zeCoaster& coaster, float ff) {
    // At a frame factor of 1 the scale changes by 0.1 a call, so an arrow takes about four calls
    // from 0.1 to 0.5.
    const float step = 0.1f * ff;
    for (zeSupportPiece* support : coaster.m_SelectSupportPieceList) {
        if (!support) continue;
        auto& m = support->m_Markers;
        Show(m[kMarkerNormal], false);
        // State 1 shows the selected marker and every other state the locked one, so exactly one
        // of the two is asked to be visible.
        Show(m[kMarkerSelected], support->m_MarkerState == 1);
        Show(m[kMarkerLocked], support->m_MarkerState != 1);
        Show(m[kMarkerArrow], true);
        if (Zelta::zeIInstance* arrow = m[kMarkerArrow]) {
            Vec3 s = ScaleOf(arrow) + Vec3(step, step, step);
            // Testing x alone is enough while the arrow is scaled evenly: the step is the same on
            // all three axes, and the limits set all three alike.
            if (s.x > kArrowLargest) s = Vec3(kArrowLargest, kArrowLargest, kArrowLargest);
            arrow->SetScale(s.x, s.y, s.z);
        }
    }
    // Supports whose arrow has finished shrinking are gathered here and handed over after the
    // loop, so that the list isn't altered while the loop walks it.
    std::vector<zeSupportPiece*> shrunk;
    for (zeSupportPiece* support : coaster.m_UnselectSupportPieceList) {
        if (!support) continue;
        auto& m = support->m_Markers;
        Show(m[kMarkerNormal], true);
        Show(m[kMarkerArrow], true);
        Show(m[kMarkerSelected], false);
        Show(m[kMarkerLocked], false);
        Zelta::zeIInstance* arrow = m[kMarkerArrow];
        if (!arrow) continue;
        Vec3 s = ScaleOf(arrow) - Vec3(step, step, step);
        // An arrow at 0.15 with a step of 0.1 would reach 0.05, so it is held at 0.1 and its
        // support is listed as finished.
        if (s.x < kArrowSmallest) {
            s = Vec3(kArrowSmallest, kArrowSmallest, kArrowSmallest);
            shrunk.push_back(support);
        }
        arrow->SetScale(s.x, s.y, s.z);
    }
    RemoveShrunkSupports(coaster.m_UnselectSupportPieceList, shrunk);
}

// Works in two passes over the selection: the first gives the followers one shared speed and
// updates them, the second reads the markers and rebuilds the meshes. The speed is worked out per
// coaster, from the directions of that coaster's own selected supports.
void zeGame::DragSupports(zeCoaster& coaster, const Vec2& cursor, float ff) {
    float amount = 0.0f;
    // The exact comparison works because the marker value is assigned as the literal -1, not
    // computed.
    const bool dragging = !(m_SupportCursor.x == -1.0f && m_SupportCursor.y == -1.0f);
    const float ddx = cursor.x - m_SupportCursor.x, ddy = cursor.y - m_SupportCursor.y;
    if (dragging && (ddx != 0.0f || ddy != 0.0f)) {
        // Cursor y runs downwards, so the minus sign makes an upward drag positive. With a factor
        // of 1, a move of 0.02 right and 0.01 up gives h = 6 and v = 3.
        const float v = -(300.0f * ddy) * ff, h = (300.0f * ddx) * ff;
        Vec3 forward(0, 0, 1), up(0, 1, 0), right(1, 0, 0);
        if (Zelta::zeICamera* camera = ActiveCamera(); camera && camera->GetRotation())
            Zelta::AnglesToDirection(*camera->GetRotation(), forward, up);
        // The right vector is taken from the camera's full forward, before the next step flattens
        // that forward onto the ground plane.
        sys::math::Vec3Cross(&right, up, forward);
        sys::math::Vec3Normalize(&right, right);
        sys::math::Vec3Normalize(&forward, Vec3(forward.x, 0.0f, forward.z));
        // A camera looking straight up or down has no level forward left, so world Z stands in for
        // it.
        if (forward == Vec3(0, 0, 0)) forward = Vec3(0, 0, 1);
        // The supports' common axis: a flat one is dragged with the camera's forward, an upright
        // one with the cursor's height.
        Vec3 axis(0, 0, 0);
        for (const zeSupportPiece* support : coaster.m_SelectSupportPieceList)
            if (support && support->m_Markers[kMarkerNormal] && support->m_Markers[kMarkerNormal]->GetDirection())
                axis = axis + *support->m_Markers[kMarkerNormal]->GetDirection();
        sys::math::Vec3Normalize(&axis, axis);
        // The limit of 0.5 on a unit axis lies 30 degrees above or below level; from there on,
        // vertical cursor travel means height instead of depth.
        Vec3 motion = std::fabs(axis.y) < 0.5f ? right * h + forward * v : right * h + Vec3(0.0f, v, 0.0f);
        sys::math::Vec3Normalize(&motion, motion);
        // The dot product gives the share of the drag that runs along the axis, and its sign the
        // way to go. With h = 6 and v = 3 the full amount is 90; a drag square to the axis gives 0
        // and one against it a negative speed.
        amount = (std::fabs(v) + std::fabs(h)) * 10.0f * sys::math::Vec3Dot(axis, motion);
    }
    // A support keeps the spline list it had before pieces were appended: a drag may carry it on
    // to them.
    const auto splineCount = static_cast<std::size_t>(
        std::count_if(coaster.m_TrackPieceList.begin(), coaster.m_TrackPieceList.end(),
                      [](const zeTrackPiece* piece) { return piece && piece->m_SegmentSpline; }));
    Zelta::Spline::zeSplineList splineList;
    for (zeSupportPiece* support : coaster.m_SelectSupportPieceList) {
        if (!support || !support->m_Follower) continue;
        // The lists are compared by length alone. The new list is built for the first support that
        // needs it and then reused for the others of this coaster.
        if (support->m_Follower->GetSplines().size() != splineCount) {
            if (splineList.empty())
                for (zeTrackPiece* piece : coaster.m_TrackPieceList)
                    if (piece && piece->m_SegmentSpline) splineList.push_back(piece->m_SegmentSpline);
            support->m_Follower->SetSplines(splineList);
        }
        // Set even when the amount is 0, so a cursor held still replaces the speed left by the
        // previous call.
        support->m_Follower->SetSpeed(amount);
        support->m_Follower->Update(0);
    }
    if (!coaster.m_SelectSupportPieceList.empty()) coaster.m_SupportPlaces.Forget();
    // Only the supports the drag moved are rebuilt: a frame's cost stays with the selection, not
    // with every support of the park.
    for (zeSupportPiece* support : coaster.m_SelectSupportPieceList) {
        if (!support || (support->m_MarkerState != 1 && support->m_MarkerState != 2)) continue;
        Zelta::zeIInstance* marker = support->m_Markers[kMarkerNormal];
        if (!marker || !marker->GetDirection() || !marker->GetUp()) continue;
        const Vec3 u = *marker->GetUp();
        // The drop follows the marker's own up, so a tilted marker also shifts the top sideways.
        // An upright marker at height 20 puts it at 15.8.
        const Vec3 top = marker->GetPosition() - u * kSupportDrop;
        Vec3 angles;
        Zelta::DirectionToAngles(*marker->GetDirection(), u, angles);
        if (Zelta::Mesh::zeIPrimitiveMeshData* data = FirstMeshData(support->m_Primitive)) {
            data->SetPosition(top.x, top.y, top.z);
            data->SetRotation(angles.x, angles.y, angles.z);
        }
        // The rebuild comes after the new position and angles are in the mesh data, and the scene
        // node's placement is checked after the rebuild.
        if (support->m_Primitive) support->m_Primitive->Rebuild();
        zeSupportPiece::NoteRebuilt();
        if (m_SceneRoot && support->m_Instance) m_SceneRoot->VerifyNodePlacement(support->m_Instance);
    }
}
