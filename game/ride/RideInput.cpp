// The ride's steps at the head of the per-frame editing handler: the test ride's camera switch on
// special pieces, the chase camera's easing, the real-time building state from the pad, the
// camera-mode buttons and the play modes' toggles. They run in every application mode, editing
// enabled or not.
#include <cstddef>

#include "engine/core/Node.h"
#include "engine/framework/Controller.h"
#include "engine/framework/ControllerGlider.h"
#include "engine/framework/ControllerLinkedNode.h"
#include "engine/framework/InputManager.h"
#include "engine/framework/VirtualPad.h"
#include "engine/material/Texture.h"
#include "engine/spline/FollowSpline.h"
#include "game/core/Game.h"
#include "game/play/BuildIndicator.h"
#include "game/ride/ChaseCamera.h"
#include "game/ride/Ride.h"
#include "game/ride/Train.h"
#include "game/ride/TrainPart.h"
#include "game/track/Coaster.h"
#include "game/track/TrackPiece.h"

namespace {

// Indices into the pad's m_Buttons and m_PreviousButtons, so both arrays must reach at least index
// 9.
constexpr std::size_t kBuildButton = 0, kReverseButton = 1, kDropButton = 2, kCameraForward = 5, kCameraBack = 6,
                      kToggleA = 8, kToggleB = 9;
constexpr float kBuildHeightLimit = 500.0f;

bool Down(const Zelta::zeVirtualPad& pad, std::size_t b) { return pad.m_Buttons[b] != 0; }
// True just in the frame the button goes down, so a held button steps a camera mode or flips a
// toggle once.
bool Pressed(const Zelta::zeVirtualPad& pad, std::size_t b) { return pad.m_Buttons[b] && !pad.m_PreviousButtons[b]; }

}  // namespace

bool zeGame::TestRiding() const { return m_Riding && g_TrackRide != 0; }

// A non-null result also proves that m_CurrentCoaster is in range and its coaster is not null;
// callers index m_CoasterList afterwards without checking again.
zeGame::zeTrain* zeGame::CurrentFirstTrain() const {
    if (m_CurrentCoaster < 0 || static_cast<std::size_t>(m_CurrentCoaster) >= m_CoasterList.size()) return nullptr;
    const zeCoaster* coaster = m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)];
    return coaster && !coaster->m_TrainList.empty() ? coaster->m_TrainList.front() : nullptr;
}

// The first three steps come before the pad check because the camera switch and the easing must go
// on when no pad is present; RunRealtimeBuildState looks up the pad for itself.
int zeGame::RunRideInput() {
    RunTestRideCameraSwitch();
    RunChaseCameraEase();
    RunRealtimeBuildState();
    auto* input = Zelta::Input::zeInputManager::PeekInstance();
    const Zelta::zeVirtualPad* pad = input ? input->GetPadState(0) : nullptr;
    if (!pad) return 1;
    if (Pressed(*pad, kCameraBack)) CycleCameraMode(true);
    if (Pressed(*pad, kCameraForward)) CycleCameraMode(false);
    // The camera buttons above still work on a test ride; the toggles below do not.
    if (TestRiding()) return 1;
    if (m_ApplicationMode == kModeCampaign) {
        // Either button flips the same toggle: from 0 one press gives -1 and colours the bridge
        // texture 1,0,0, the next gives 0 and 0,0,1. Both pressed in one frame flip it twice,
        // which leaves it as it was.
        for (std::size_t b : {kToggleB, kToggleA}) {
            if (!Pressed(*pad, b)) continue;
            m_ViewToggle = m_ViewToggle == 0 ? -1 : 0;
            if (Zelta::zeITexture* bridge = GetColourTexture(kRailBridgeTexture)) {
                if (m_ViewToggle == -1)
                    bridge->SetColour(1, 0, 0, 1);
                else
                    bridge->SetColour(0, 0, 1, 1);
            }
        }
    } else if ((m_ApplicationMode == kModeFreeRide || m_ApplicationMode == kModeEditor) && m_RealtimeBuilding) {
        auto* glider = dynamic_cast<Zelta::zeIController*>(m_GliderController);
        if (glider && (Pressed(*pad, kToggleA) || Pressed(*pad, kToggleB))) glider->SetActive(!glider->IsActive());
    }
    return 1;
}

// m_RideCameraSwitched remembers that the switch was made here, so leaving the special piece
// cycles the camera back just once, and not at all for a player whose requested mode was not 1 on
// the piece.
void zeGame::RunTestRideCameraSwitch() {
    if (!TestRiding()) return;
    const zeTrain* train = CurrentFirstTrain();
    if (!train || !train->m_FollowSpline) return;
    const zeCoaster& coaster = *m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)];
    const std::int32_t p = train->m_FollowSpline->GetSplineIndex();
    const auto count = static_cast<std::int32_t>(coaster.m_TrackPieceList.size());
    // Piece 0 is left out along with indices past the end: with 10 pieces, 1 to 9 are looked up,
    // while 0 and 10 give null and count as ordinary track, which takes the switch-back branch.
    const zeTrackPiece* piece = p > 0 && p < count ? coaster.m_TrackPieceList[static_cast<std::size_t>(p)] : nullptr;
    if (piece && zeChase::SwitchesCamera(piece->m_Kind)) {
        if (m_RequestedCameraMode == 1) {
            m_RideCameraSwitched = 1;
            CycleCameraMode(false);
        }
    } else if (m_RideCameraSwitched) {
        m_RideCameraSwitched = 0;
        CycleCameraMode(false);
    }
}

// Moves the chase camera one step per frame towards targets worked out afresh from the ride's
// state. When the current camera mode has no linked-node controller it returns with
// m_RideCameraEase still set, so the easing resumes once such a mode is chosen.
void zeGame::RunChaseCameraEase() {
    if (!m_RideCameraEase) return;
    auto* chase =
        m_CameraMode >= 0 && static_cast<std::size_t>(m_CameraMode) < m_RideControllers.size()
            ? dynamic_cast<Zelta::zeIControllerLinkedNode*>(m_RideControllers[static_cast<std::size_t>(m_CameraMode)])
            : nullptr;
    if (!chase) return;
    zeChase::zeRideView view;
    view.testRide = TestRiding();
    view.campaignCloseChase = m_ApplicationMode == kModeCampaign && m_CloseChase;
    view.realtimeBuilding = m_RealtimeBuilding != 0;
    view.secondBuildingFlag = m_RealtimeBuildingStage != 0;
    view.followDistance = m_FollowDistance;
    if (const zeTrain* train = CurrentFirstTrain()) {
        const zeCoaster& coaster = *m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)];
        view.closedCircuit = coaster.m_ClosedCircuit != 0;
        view.trainState = train->m_RideState;
        if (train->m_FollowSpline) {
            view.speed = train->m_FollowSpline->GetSpeed();
            view.piece = train->m_FollowSpline->GetSplineIndex();
        }
        // Gives -1 for an index outside the track or an empty slot. With 10 pieces and the train
        // on piece 9, kindNext asks for 10 and gets -1; it does not wrap to piece 0, even on a
        // closed circuit.
        auto kind = [&coaster](std::int32_t at) {
            const bool in = at >= 0 && static_cast<std::size_t>(at) < coaster.m_TrackPieceList.size();
            const zeTrackPiece* piece = in ? coaster.m_TrackPieceList[static_cast<std::size_t>(at)] : nullptr;
            return piece ? piece->m_Kind : -1;
        };
        view.kindHere = kind(view.piece);
        view.kindNext = kind(view.piece + 1);
        const zeTrainPart* first = train->m_Parts.empty() ? nullptr : train->m_Parts.front();
        if (first && first->target) {
            const Zelta::Vec3 at = first->target->GetPosition();
            view.outside = zeChase::Outside(m_ApplicationMode == kModeEditor, at.x, at.z);
        }
    }
    const zeChase::zeTarget target = zeChase::Targets(view);
    // Arriving only ends the easing when the train is fast on a test ride, or building outside.
    const bool mayFinish = view.testRide ? view.speed > 50.0f : view.outside && view.realtimeBuilding;
    // Only y, the pitch, is eased; x and z are written back as read.
    const Zelta::Vec3 angles = chase->GetOrbitAngles();
    const zeChase::zeStep pitch = zeChase::Ease(angles.y, target.pitch);
    chase->SetOrbitAngles(angles.x, pitch.value, angles.z);
    const zeChase::zeStep distance = zeChase::Ease(chase->GetDistance(), target.distance);
    chase->SetDistance(distance.value);
    // Pitch and distance must both have arrived in the same frame. At a test-ride speed of exactly
    // 50 the flag stays set, and the next frame eases again towards new targets.
    if (pitch.arrived && distance.arrived && mayFinish) m_RideCameraEase = 0;
}

// Moves m_BuildState between 0 (idle), 2 (build held), 4 (reverse held) and 3 (drop held, editor
// alone). Each change calls FinishTrackPieceGrowth before the new state is stored, so a piece
// still growing is closed under the state that grew it.
void zeGame::RunRealtimeBuildState() {
    const bool mode =
        m_ApplicationMode == kModeCampaign || m_ApplicationMode == kModeFreeRide || m_ApplicationMode == kModeEditor;
    if (!mode || !m_RealtimeBuilding) return;
    auto* input = Zelta::Input::zeInputManager::PeekInstance();
    const Zelta::zeVirtualPad* pad = input ? input->GetPadState(0) : nullptr;
    if (!pad) return;
    const bool editor = m_ApplicationMode == kModeEditor;
    const bool straight = m_GliderController && m_GliderController->GetStraight();
    // The play modes' rig carries no build spline yet, so it is never at its end.
    const bool rigAtEnd = false;
    // Drop is tested first and so wins over build and reverse. While it stays held the state is
    // already 3, and the growth is not finished again each frame.
    if (Down(*pad, kDropButton) && editor) {
        if (rigAtEnd || m_BuildState == 3) return;
        FinishTrackPieceGrowth();
        m_BuildState = 3;
        if (m_GliderController) m_GliderController->SetStraight(true);
        return;
    }
    // A straight glider blocks building. In the editor this is also where a released drop ends:
    // state 3 goes back to 0 and the glider bends again, but build and reverse are not read until
    // the next frame.
    if (straight) {
        if (editor && m_BuildState == 3) {
            FinishTrackPieceGrowth();
            m_BuildState = 0;
            m_GliderController->SetStraight(false);
        }
        return;
    }
    const bool playMode = m_ApplicationMode == kModeFreeRide || editor;
    const zeTrain* train = CurrentFirstTrain();
    const zeTrainPart* first = train && !train->m_Parts.empty() ? train->m_Parts.front() : nullptr;
    const bool low = first && first->target && first->target->GetPosition().y < kBuildHeightLimit;
    std::int32_t wanted = 0;
    // Build wins when both buttons are held, but a refused build still lets reverse through. In
    // free ride with no permit, a first car at height 499 may build and one at 500 may not; a
    // train without a first car or its node counts as too high. Campaign needs the permit for both
    // buttons.
    if (Down(*pad, kBuildButton) && (m_BuildPermit > 0.0f || (playMode && low)))
        wanted = 2;
    else if (Down(*pad, kReverseButton) && (m_BuildPermit > 0.0f || playMode))
        wanted = 4;
    // A button held but refused sets the boost, and the state still drops to idle as if nothing
    // were held.
    if (wanted == 0) {
        if (Down(*pad, kBuildButton) || Down(*pad, kReverseButton)) m_BuildBoost = 2.0f;
        if (m_BuildState != 0) {
            FinishTrackPieceGrowth();
            m_BuildState = 0;
        }
        return;
    }
    // Holding the same button changes nothing, so the growth finishes and the campaign's indicator
    // is set at a change of state, not every frame.
    if (wanted == m_BuildState) return;
    FinishTrackPieceGrowth();
    m_BuildState = wanted;
    if (m_ApplicationMode == kModeCampaign && m_BuildIndicator) {
        m_BuildIndicator->SetBuilding(1);
        m_BuildIndicator->SetShown(1);
    }
}
