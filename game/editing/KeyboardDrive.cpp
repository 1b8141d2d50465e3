// Keeping the editor camera on what is edited: W and S drive the support cursor along the current
// coaster's track and aim the orbit at it; the orbit controller follows the support cursor or the
// last selected node, the current camera mode's controller moves the camera, and the one-frame
// orbit jump (camera mode 3) ends in the frame it began.
#include <algorithm>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Instance.h"
#include "engine/core/MathHelpers.h"
#include "engine/framework/Controller.h"
#include "engine/framework/ControllerLinkedNode.h"
#include "engine/spline/FollowSpline.h"
#include "game/bridge/EditorBridge.h"
#include "game/core/Game.h"
#include "game/track/Coaster.h"
#include "game/track/TrackPiece.h"
#include "sys/math/Math.h"

using Zelta::Vec3;

namespace {

constexpr float kDriveSpeed = 30.0f;
constexpr float kFarthestOrbit = 2000.0f;
constexpr std::size_t kOrbitMode = 3;

}  // namespace

int zeGame::UpdateKeyboardDrive() {
    if (!m_EditingEnabled || !m_SupportEditing || m_EditingBlocked) return 1;
    const bool forwards = IsKeyDown('W'), backwards = IsKeyDown('S');
    // Only a drive moves the camera, so the view stays free while the keys are up.
    if (!forwards && !backwards) return 1;
    zeCoaster* coaster = m_CurrentCoaster >= 0 && static_cast<std::size_t>(m_CurrentCoaster) < m_CoasterList.size()
                             ? m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)]
                             : nullptr;
    if (!coaster) return 1;
    if (coaster->m_RideFollower) {
        coaster->m_RideFollower->SetSpeed(backwards ? -kDriveSpeed : kDriveSpeed);
        coaster->m_RideFollower->Update(0);
    }
    Zelta::zeICamera* camera = ActiveCamera();
    if (!camera || !coaster->m_SupportPlacementNode) return 1;
    const Vec3 eye = camera->GetPosition();
    m_CameraDistance = std::min(sys::math::Vec3Length(coaster->m_SupportPlacementNode->GetPosition() - eye), kFarthestOrbit);
    Vec3 look(0, 0, 1), up(0, 1, 0);
    if (camera->GetRotation()) Zelta::AnglesToDirection(*camera->GetRotation(), look, up);
    m_OrbitPivot = eye + look * m_CameraDistance;
    if (m_RideControllers.size() > kOrbitMode)
        if (auto* orbit = dynamic_cast<Zelta::zeIControllerLinkedNode*>(m_RideControllers[kOrbitMode]))
            orbit->SetDistance(m_CameraDistance);
    m_SecondCameraMode = m_CameraMode = static_cast<std::int32_t>(kOrbitMode);
    return 1;
}

int zeGame::UpdateCameraFollow() {
    if (m_EditingBlocked) return 1;
    auto* orbit = m_RideControllers.size() > kOrbitMode
                      ? dynamic_cast<Zelta::zeIControllerLinkedNode*>(m_RideControllers[kOrbitMode])
                      : nullptr;
    const zeCoaster* coaster = m_CurrentCoaster >= 0 && static_cast<std::size_t>(m_CurrentCoaster) < m_CoasterList.size()
                                   ? m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)]
                                   : nullptr;
    if (m_EditingEnabled && orbit && coaster) {
        if (m_SupportEditing) {
            if (coaster->m_SupportPlacementNode) orbit->SetLinkedNode(coaster->m_SupportPlacementNode);
        } else if (!coaster->m_SelectTrackPieceList.empty() && coaster->m_SelectTrackPieceList.back()) {
            if (Zelta::zeIInstance* node = coaster->m_SelectTrackPieceList.back()->m_Markers[kMarkerNormal])
                orbit->SetLinkedNode(node);
        }
    }
    // The controllers are made without an event manager: the one of the current mode moves the
    // current camera from here, once a frame, and no other does.
    if (m_CameraMode >= 0 && static_cast<std::size_t>(m_CameraMode) < m_RideControllers.size())
        if (Zelta::zeIController* controller = m_RideControllers[static_cast<std::size_t>(m_CameraMode)])
            controller->Update();
    if (!m_EditingEnabled || m_CameraMode != static_cast<std::int32_t>(kOrbitMode)) return 1;
    m_SecondCameraMode = m_CameraMode = -1;
    auto* cameras = Zelta::Camera::zeCameraManager::PeekInstance();
    if (cameras && m_EditorCamera) cameras->SetCurrentCamera(m_EditorCamera);
    if (orbit && orbit->GetLinkedNode()) m_OrbitPivot = orbit->GetLinkedNode()->GetPosition();
    if (Zelta::zeICamera* camera = ActiveCamera())
        m_CameraDistance = sys::math::Vec3Length(m_OrbitPivot - camera->GetPosition());
    return 1;
}
