// The editor camera's focus: where a selection sits, aiming the orbit at a target or the ground
// ahead, and the editor's camera commands.
#include <algorithm>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Instance.h"
#include "engine/framework/ControllerLinkedNode.h"
#include "engine/framework/InputManager.h"
#include "engine/physics/PhysicsBox.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/MeshPart.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "engine/project/TerrainSettingsRecord.h"
#include "engine/project/WaterDescriptionRecord.h"
#include "game/bridge/EditorBridge.h"
#include "game/bridge/EditorServices.h"
#include "game/bridge/SceneryBuilderTools.h"
#include "game/core/CurrentScene.h"
#include "game/ride/Ride.h"
#include "game/track/Coaster.h"
#include "game/track/SupportPiece.h"
#include "game/track/TrackPiece.h"
#include "sys/math/Math.h"

using Zelta::Vec3;

namespace {

// A focus target with y at or below this value counts as used up. FocusCameraOnTarget tests with a
// strict greater-than and writes this same value to retire a target, so the two must stay in step.
constexpr float kNoTarget = -100000.0f;
// The zoom in RunCameraNavigation clamps m_CameraDistance to the same 5 to 2000 with its own
// literals, so a change here has to be made there too.
constexpr float kMinDistance = 5.0f, kMaxDistance = 2000.0f;

// A camera without a rotation looks along +Z, so callers get a usable direction in either case.
Vec3 ForwardOf(Zelta::zeICamera& camera) {
    Vec3 forward(0, 0, 1), up(0, 1, 0);
    if (const Vec3* angles = camera.GetRotation()) Zelta::AnglesToDirection(*angles, forward, up);
    return forward;
}

}  // namespace

// The ground under p as the camera respects it: water + 3 counts as ground, within 1 to 1000.
static float GroundUnder(zeGame& game, const Vec3& p, const Zelta::Water::zeWaterData* water) {
    // With water enabled at level 20, terrain at 10 or 22 gives 23, while terrain at 30 stays 30.
    // Disabled or absent water changes nothing.
    float g = game.TerrainHeightAt(p);
    if (water && water->m_Enabled && g < water->m_HeightLevel + 3.0f) g = water->m_HeightLevel + 3.0f;
    return std::clamp(g, 1.0f, 1000.0f);
}

// Returns 1 with the point in out, or 0 with out left at the origin. Nodes of the current editing
// mode come first: the first coaster in list order whose last selection entry has a normal marker
// decides. Only when no node answers is the scene's selected item used.
int zeGame::GetSelectionPosition(Vec3& out) {
    out = Vec3(0, 0, 0);
    auto markerOf = [](Zelta::zeIInstance* marker, Vec3& at) {
        if (!marker) return false;
        at = marker->GetPosition();
        return true;
    };
    // With no coasters at all the second branch runs, loops over nothing and falls through to the
    // scene item.
    if (!m_SupportEditing && !m_CoasterList.empty()) {
        for (zeCoaster* coaster : m_CoasterList)
            if (coaster && !coaster->m_SelectTrackPieceList.empty() && coaster->m_SelectTrackPieceList.back())
                if (markerOf(coaster->m_SelectTrackPieceList.back()->m_Markers[kMarkerNormal], out)) return 1;
    } else {
        for (zeCoaster* coaster : m_CoasterList)
            if (coaster && !coaster->m_SelectSupportPieceList.empty() && coaster->m_SelectSupportPieceList.back())
                if (markerOf(coaster->m_SelectSupportPieceList.back()->m_Markers[kMarkerNormal], out)) return 1;
    }
    const Zelta::SceneRecord* scene = CurrentScene();
    if (!scene) return 0;
    const std::int32_t item = scene->selectedItem, desc = scene->GetCurrentMeshDesc();
    // Both indexes are checked before they are used, so a negative one, meaning no selection, and
    // one past the end return 0 alike.
    if (item < 0 || item >= scene->GetItemCount() || desc < 0 || desc >= scene->GetMeshDescCount()) return 0;
    const Zelta::SceneItem* sceneItem = scene->items[static_cast<std::size_t>(item)];
    const Zelta::MeshDesc* meshDesc = scene->meshDescs[static_cast<std::size_t>(desc)];
    if (!sceneItem || !meshDesc) return 0;
    out = sceneItem->m_Position;
    // A selected part moves the point by its offset: an item at (10, 0, 5) with a part offset of
    // (0, 2, 0) gives (10, 2, 5). Without a valid part the item's own position stands.
    const std::int32_t part = meshDesc->m_SelectedPart;
    if (part >= 0 && part < meshDesc->GetPartCount() && meshDesc->m_PartList[static_cast<std::size_t>(part)])
        out = out + meshDesc->m_PartList[static_cast<std::size_t>(part)]->m_Offset;
    return 1;
}

// Null comes back for a mode past the list, for an empty slot and for a controller of another
// kind, so callers have to test the result.
Zelta::zeIControllerLinkedNode* zeGame::CameraController(std::size_t mode) const {
    return mode < m_RideControllers.size() ? dynamic_cast<Zelta::zeIControllerLinkedNode*>(m_RideControllers[mode])
                                           : nullptr;
}

// Runs after the camera has moved: it leaves the eye where it is and derives the orbit distance
// and pivot from it. FocusCameraOnSelection does the reverse and places the camera from the pivot.
// Clearing m_HasFocusTarget first sends the next zoom down the straight dolly path until a new
// selection sets it again.
int zeGame::FocusCameraOnTarget() {
    m_HasFocusTarget = 0;
    // With the toggle off the pivot is left alone here; FocusCameraOnSelection derives it from the
    // camera at the next turn.
    if (!m_CKeyToggle) return 1;
    Zelta::zeICamera* camera = ActiveCamera();
    if (!camera) return 1;
    const Vec3 eye = camera->GetPosition();
    const Vec3 f = ForwardOf(*camera);
    if (m_FocusTarget.y > kNoTarget) {
        // The frustum test takes a box, so the point is passed as a box of no size.
        const Zelta::BoundingBox at{m_FocusTarget, m_FocusTarget};
        if (camera->IsInFrustum(&at)) {
            const Vec3 d = m_FocusTarget - eye;
            // The distance is the straight line to the target, but the pivot lies on the view
            // axis. A target 120 ahead and 50 to the side gives a distance of 130 and a pivot 130
            // straight ahead, so the view does not swing round to the target.
            m_CameraDistance = std::clamp(sys::math::Vec3Length(d), kMinDistance, kMaxDistance);
            if (Zelta::zeIControllerLinkedNode* orbit = EditorOrbitController()) orbit->SetDistance(m_CameraDistance);
            m_OrbitPivot = eye + f * m_CameraDistance;
            return 1;
        }
    }
    // The target cannot be seen: it is used up, and the orbit aims at the ground ahead.
    m_FocusTarget.y = kNoTarget;
    const float g = GroundUnder(*this, eye, m_Water);
    // Height above the lowest point the camera may take here, which is 3 over the ground.
    const float h = eye.y - (g + 3.0f);
    // The pitch is held away from 0, where the sine below would be zero and the distance
    // unbounded. At h = 100, looking down by 0.5236 gives 100 / 0.5 = 200, while a level view uses
    // 0.4 and gives about 257. Looking up counts like looking down.
    const float a = std::clamp(std::fabs(std::atan2(f.y, std::sqrt(f.x * f.x + f.z * f.z))), 0.4f, 1.4707963f);
    m_CameraDistance = std::clamp(h / std::sin(a), kMinDistance, kMaxDistance);
    if (Zelta::zeIControllerLinkedNode* orbit = EditorOrbitController()) orbit->SetDistance(m_CameraDistance);
    m_OrbitPivot = eye + f * m_CameraDistance;
    return 1;
}

// With the toggle off the camera stays and the pivot follows it. With the toggle on the camera is
// placed m_CameraDistance behind the pivot along its present view direction, so the pivot, the
// distance and the rotation must be set before the call.
int zeGame::FocusCameraOnSelection() {
    Zelta::zeICamera* camera = ActiveCamera();
    if (!camera) return 1;
    const Vec3 f = ForwardOf(*camera);
    if (!m_CKeyToggle) {
        m_OrbitPivot = camera->GetPosition() + f * m_CameraDistance;
        if (Zelta::zeIControllerLinkedNode* orbit = EditorOrbitController(); orbit && camera->GetRotation()) {
            const Vec3 angles = *camera->GetRotation();
            // The orbit controller takes over the camera's own angles, so both describe the same
            // view.
            orbit->SetOrbitAngles(angles.x, angles.y, angles.z);
        }
        return 1;
    }
    Vec3 p = m_OrbitPivot - f * m_CameraDistance;
    p.y = std::max(p.y, GroundUnder(*this, p, m_Water) + 3.0f);
    const Zelta::SceneRecord* scene = CurrentScene();
    const float groundScale = scene && scene->terrainSettings ? scene->terrainSettings->m_GroundScale : 10.0f;
    // The allowed half width grows with the ground scale: 10, also the value used without
    // settings, gives 2000 and 5 gives 1000. The absolute value keeps the clamp range valid for a
    // negative scale.
    const float limit = std::fabs(groundScale) / 10.0f * 2000.0f;
    p.x = std::clamp(p.x, -limit, limit);
    p.z = std::clamp(p.z, -limit, limit);
    // The ceiling comes last and wins over the ground clearance: ground at 1000 asks for 1003, and
    // the camera ends at 1000.
    p.y = std::min(p.y, 1000.0f);
    camera->SetPosition(p.x, p.y, p.z);
    return 1;
}

// Before the game has started each command is ignored. The result is 1 in every case, unknown
// codes included, so it does not tell whether anything was done.
std::int32_t zeGame::OnEditorCommand(std::intptr_t code) {
    if (!m_Started) return 1;
    auto* cameras = Zelta::Camera::zeCameraManager::PeekInstance();
    auto* input = Zelta::Input::zeInputManager::PeekInstance();
    switch (code) {
        case 0:
            // Command 0 ends a ride only while g_TrackRide is 0; during the other kind it calls
            // StartEditorRide(false) instead. Command 1 below ends whichever ride is running.
            if (m_Riding && g_TrackRide == 0)
                EndEditorRide();
            else
                StartEditorRide(false);
            break;
        case 1:
            if (m_Riding)
                EndEditorRide();
            else
                StartEditorRide(true);
            break;
        case 2:
        case 3: EndEditorRide(); break;
        case 4:
            // The next ride camera; the game's own step is off while the editor is active.
            if (m_Riding) StepCameraMode(false);
            break;
        case 6:
            if (!m_InPark) {
                CancelPlacement();
                if (m_InputDeviceFlag == 1 && input) input->SetDeviceKind(Zelta::kInputDeviceController);
                // The mode is saved before 4 overwrites it, because leaving the walk restores it
                // from here.
                m_SecondCameraMode = m_CameraMode;
                m_CameraMode = 4;
                if (cameras && m_FirstPersonCamera) cameras->SetCurrentCamera(m_FirstPersonCamera);
                // Walking is no ride: the ride switches go, and the walker's body takes part.
                g_TrackRide = 0;
                g_CurrentCoasterOnly = 0;
                m_InPark = 1;
                // A selection rectangle still being dragged is dropped, so RunSelection does not
                // finish it and select from the walker's view.
                m_RectActive = 0;
                if (m_FirstPersonBox) m_FirstPersonBox->SetPhysicsEnabled(1);
            } else {
                if (input) input->SetDeviceKind(Zelta::kInputDeviceKeyboardMouse);
                m_InPark = 0;
                m_CameraMode = m_SecondCameraMode;
                if (cameras && m_EditorCamera) cameras->SetCurrentCamera(m_EditorCamera);
                if (m_FirstPersonBox) m_FirstPersonBox->SetPhysicsEnabled(0);
            }
            break;
        case 7: {
            if (m_InPark) break;
            Vec3 p;
            if (!GetSelectionPosition(p)) break;
            // Distance, pivot and toggle are set before FocusCameraOnSelection reads them. With
            // the toggle off that call would move the pivot to the camera instead of the camera to
            // the selection. For a pivot of (0, 50, 0) and a view along +Z the camera goes to (0,
            // 50, -200), before the limits apply.
            m_CameraDistance = 200.0f;
            m_FocusTarget = p;
            m_OrbitPivot = p;
            m_CKeyToggle = 1;
            m_HasFocusTarget = 1;
            if (Zelta::zeIControllerLinkedNode* orbit = EditorOrbitController()) orbit->SetDistance(m_CameraDistance);
            FocusCameraOnSelection();
            break;
        }
        case 8:
        case 9:
            if (zeISceneryBuilderTools* builder = GetSceneryBuilderTools()) {
                // Without a scene table the object is added under scene index 0.
                const std::int32_t scene = Zelta::g_SceneTable ? Zelta::g_SceneTable->current : 0;
                builder->AddSceneryObject(scene);
                builder->PressBuilderButton(1035);
                if (CurrentScene()) {
                    // Code 8 selects shape 0; code 9 selects shape 6 and also opens the builder
                    // pane below.
                    builder->SelectShape(code == 8 ? 0 : 6);
                    builder->ReinitBuilderDialog();
                }
                builder->ReinitBuilderDialog();
                if (code == 9) builder->ShowBuilderPane();
            }
            break;
        case 10:
            if (zeISceneryBuilderTools* builder = GetSceneryBuilderTools(); builder && CurrentScene()) {
                builder->SetBuilderButtonChecked(1023, false);
                // Mode 0 is one of the two builder modes in which RunSelection accepts clicks.
                builder->GetBuilderState().m_Mode = 0;
                builder->DeleteSelectedCompoundIfEmpty();
                builder->ReinitBuilderDialog();
            }
            break;
        default: break;
    }
    return 1;
}
