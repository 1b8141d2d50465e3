// The editor's rides: the test ride along the built track and the real-time construction ride,
// started and stopped from the editor's commands, and the way back to the editor camera.
#include "engine/core/CameraManager.h"
#include "engine/framework/ControllerLinkedNode.h"
#include "game/bridge/EditorServices.h"
#include "game/bridge/ToolWindows.h"
#include "game/core/Game.h"
#include "game/ride/Ride.h"
#include "game/ride/Train.h"
#include "game/track/Coaster.h"
#include "sys/os/ErrorSink.h"

namespace {

void Tell(const wchar_t* text) { sys::os::ShowMessage({text, L"", sys::os::MessageIcon::Information}); }

}  // namespace

// Returns 1 on every path, so the result does not tell whether a ride began; m_EditorRide does.
int zeGame::StartEditorRide(bool trackRide) {
    if (!m_Started) return 1;
    // A running ride ends even if the checks below then refuse the new one. Ending an editor ride
    // also puts back the saved camera mode, which the saving step further down then sees.
    if (m_Riding) EndEditorRide();
    if (m_InPark) OnEditorCommand(6);
    zeCoaster* current = m_CurrentCoaster >= 0 && static_cast<std::size_t>(m_CurrentCoaster) < m_CoasterList.size()
                             ? m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)]
                             : nullptr;
    if (trackRide) {
        bool any = false;
        for (const zeCoaster* coaster : m_CoasterList) any = any || RideableTrain(coaster);
        if (!any) {
            Tell(L"There is no train to ride. Place a coaster from the Train Library first.");
            return 1;
        }
    } else {
        if (!m_InputDeviceFlag) {
            Tell(L"Realtime track construction can only be used with a dual thumbstick controller");
            return 1;
        }
        // The current coaster may be null here, and the dereference just below relies on this test
        // turning that case away.
        if (!RideableTrain(current)) {
            Tell(L"There is no train to ride. Place a coaster from the Train Library first.");
            return 1;
        }
        if (current->m_ClosedCircuit) {
            Tell(L"Freeride mode is for unfinished coasters only");
            return 1;
        }
    }
    // A coaster still following the cursor would be ridden where it hangs.
    CancelPlacement();
    // Both switches must be set before StartRide, which takes the kind of ride from them.
    g_TrackRide = trackRide ? 1 : 0;
    g_CurrentCoasterOnly = trackRide ? 0 : 1;
    m_RequestedCameraMode = trackRide ? 0 : 2;
    // Modes 0 to 2 belong to rides, so just a mode outside them is remembered for EndEditorRide.
    // Starting from mode 2 keeps the mode saved earlier.
    if (m_CameraMode > 2 || m_CameraMode < 0) m_SecondCameraMode = m_CameraMode;
    // Falls back to the first coaster with a rideable train. This has to precede
    // AttachRideCameras, which links the cameras to the current coaster.
    if (trackRide && !RideableTrain(current))
        for (std::size_t c = 0; c < m_CoasterList.size(); ++c)
            if (RideableTrain(m_CoasterList[c])) {
                m_CurrentCoaster = static_cast<std::int32_t>(c);
                break;
            }
    AttachRideCameras();
    StartRide();
    m_CameraMode = m_RequestedCameraMode;
    if (auto* cameras = Zelta::Camera::zeCameraManager::PeekInstance(); cameras && m_RideCamera)
        cameras->SetCurrentCamera(m_RideCamera);
    m_EditorRide = 1;
    ReportRideState();
    return 1;
}

// Stops whatever ride is running, but the camera is handed back just once, while m_EditorRide is
// set.
int zeGame::EndEditorRide() {
    if (m_Riding) StopRide(1);
    if (!m_EditorRide) return 1;
    m_EditorRide = 0;
    m_CameraMode = m_SecondCameraMode;
    if (auto* cameras = Zelta::Camera::zeCameraManager::PeekInstance(); cameras && m_EditorCamera)
        cameras->SetCurrentCamera(m_EditorCamera);
    ReportRideState();
    return 1;
}

void zeGame::ReportRideState() {
    if (zeIToolWindows* tools = GetToolWindows()) {
        // Gives 0 for no ride, 1 for a track ride and 2 for the construction ride.
        const std::int32_t ride = !m_Riding ? 0 : g_TrackRide != 0 ? 1 : 2;
        tools->ToolChoices().ride = ride;
    }
}
