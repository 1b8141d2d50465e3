// Riding: the glider, the ride cameras, the play modes' station and buffer pieces; starting and
// stopping a ride live in RideStart.cpp.
#include <cstddef>

#include "engine/core/CameraManager.h"
#include "engine/core/Element.h"
#include "engine/core/Instance.h"
#include "engine/core/Zelta.h"
#include "engine/framework/Controller.h"
#include "engine/framework/ControllerGlider.h"
#include "engine/framework/ControllerLinkedNode.h"
#include "engine/framework/InputManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/physics/PhysicsBox.h"
#include "engine/physics/PhysicsManager.h"
#include "game/core/Game.h"
#include "game/ride/Ride.h"
#include "game/ride/Train.h"
#include "game/ride/TrainPart.h"
#include "game/track/Coaster.h"
#include "game/track/TrackPiece.h"

// The node is made before the input check, so it can exist without a controller. The result is 1
// in both cases.
int zeGame::CreateGliderController() {
    Zelta::IZelta* root = Zelta::GetZelta();
    m_GliderNode = root ? root->CreateNode(L"Glider") : nullptr;
    auto* input = Zelta::Input::zeInputManager::PeekInstance();
    if (!input || !input->IsInitialised()) return 1;
    m_GliderController = dynamic_cast<Zelta::zeIControllerGlider*>(
        input->CreateControllerGlider(L"Controller Glider", 0, m_GliderNode, m_Terrain, 0, nullptr));
    return 1;
}

// Fills m_RideControllers in a fixed order: the four linked-node controllers at 0 to 3, then the
// first-person one at 4. The code below and AttachRideCameras pick controllers by these indices,
// so a new entry must not shift them.
int zeGame::CreateRideCameras() {
    auto* input = Zelta::Input::zeInputManager::PeekInstance();
    if (!input || !input->IsInitialised()) return 1;
    struct LinkedNode {
        const wchar_t* name;
        int mode;
        Zelta::Vec3 offset, angles;
    };
    // Angles are in radians: 2.3561945 is 135 degrees, 0.7853982 is 45, 0.3926991 is 22.5 and
    // 0.19634955 is 11.25.
    const LinkedNode cameras[] = {
        {L"Coaster Controller Locked Camera", 0, {0, 4.0f, -0.5f}, {0, 0, 0}},
        {L"Coaster Controller Locked Target", 1, {0, 4.0f, 0}, {2.3561945f, 0.19634955f, 0}},
        {L"Coaster Controller Locked Target 3rd", 1, {0, 4.0f, 0}, {0, 0.3926991f, 0}},
        {L"Editor Controller Locked Target", 1, {0, 0, 0}, {0, 0.7853982f, 0}},
    };
    for (const LinkedNode& c : cameras) {
        Zelta::zeIController* controller =
            input->CreateControllerLinkedNode(c.name, 0, c.mode, m_DummyNode, c.offset.x, c.offset.y, c.offset.z,
                                              c.angles.x, c.angles.y, c.angles.z, m_Terrain, 0, nullptr);
        // A null result is stored too, which keeps the later indices in place; the casts below
        // then yield null and are skipped.
        m_RideControllers.push_back(controller);
    }
    if (auto* third = dynamic_cast<Zelta::zeIControllerLinkedNode*>(m_RideControllers[2])) {
        third->SetDistance(50.0f);
        third->SetMode(0);
        third->SetAngleFollow(1.0f, 0.0f, 0.0f);
    }
    if (auto* editor = dynamic_cast<Zelta::zeIControllerLinkedNode*>(m_RideControllers[3])) editor->SetDistance(400.0f);

    if (Zelta::zeIPhysicsManager* physics = Zelta::GetPhysicsManager()) {
        m_FirstPersonBox = physics->CreateBox(L"First Person PhysicsBox ", Zelta::Vec3(2.0f, 6.0f, 2.0f), 1.0f, 1,
                                              nullptr, 0, nullptr);
        if (m_FirstPersonBox) {
            m_FirstPersonBox->SetPosition(70.0f, 70.0f, 0.0f);
            m_FirstPersonBox->SetPhysicsEnabled(0);
        }
    }
    Zelta::zeIController* firstPerson = input->CreateControllerFirstPerson(
        L"First Person Controller", 0, m_FirstPersonBox, m_Terrain, nullptr, nullptr, 0, nullptr);
    if (firstPerson) firstPerson->SetPickEventManager(m_WorldEvents);
    if (m_FirstPersonBox) m_FirstPersonBox->SetAutoDisable(0);
    m_RideControllers.push_back(firstPerson);
    return 1;
}

// Unlike its neighbours, this reports failure: 0 when there is no GUI manager or the menu could
// not be made.
int zeGame::LoadGameMenu(const std::wstring& name, const std::wstring& file) {
    Zelta::GUI::zeIGUIManager* gui = Zelta::GUI::GetGUIManager();
    if (!gui) return 0;
    // On the manager's own hub the menu follows the manager's update and render.
    m_GameMenu = gui->CreateMenu(name, file, L"", 0, dynamic_cast<Zelta::zeIEventManager*>(gui));
    return m_GameMenu ? 1 : 0;
}

// Links the controllers to the current coaster's first train and first track piece. On the early
// returns the earlier links stay as they were.
int zeGame::AttachRideCameras() {
    const auto count = static_cast<std::int32_t>(m_CoasterList.size());
    // With three coasters an index of 3 becomes 2; with none, an index of 0 becomes -1 and takes
    // the branch without a coaster.
    if (m_CurrentCoaster >= count) m_CurrentCoaster = count - 1;
    Zelta::zeINode* follow = nullptr;
    Zelta::zeINode* editorTarget = nullptr;
    if (m_CurrentCoaster < 0) {
        // Nothing to ride: the rig is followed when there is one; otherwise the cameras stay.
        if (!m_LinkBridge || !m_LinkBridge->m_MeshInstance) return 1;
        follow = editorTarget = m_LinkBridge->m_MeshInstance;
    } else {
        const zeCoaster* coaster = m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)];
        const zeTrain* train = coaster && !coaster->m_TrainList.empty() ? coaster->m_TrainList.front() : nullptr;
        if (!train || train->m_Parts.empty()) return 1;
        // The front part is the fallback; the first plain part is preferred. The front entry may
        // itself be null, hence the check on the chosen part below.
        const zeTrainPart* chosen = train->m_Parts.front();
        for (const zeTrainPart* part : train->m_Parts)
            if (part && part->m_Role == zeTrainPart::kPlain) {
                chosen = part;
                break;
            }
        follow = chosen ? chosen->m_Element : nullptr;
        const zeTrackPiece* first = coaster->m_TrackPieceList.empty() ? nullptr : coaster->m_TrackPieceList.front();
        editorTarget = first ? first->m_Markers[kMarkerNormal] : nullptr;
    }
    // Index 3 is the editor's controller and gets the track marker; 0 to 2 follow the train. The
    // first-person controller at 4 is left out.
    for (std::size_t c = 0; c < 4 && c < m_RideControllers.size(); ++c)
        if (auto* linked = dynamic_cast<Zelta::zeIControllerLinkedNode*>(m_RideControllers[c]))
            linked->SetLinkedNode(c == 3 ? editorTarget : follow);
    return 1;
}

// Does nothing while the editor is active; StepCameraMode has no such check, so callers that need
// stepping there can use it directly.
int zeGame::CycleCameraMode(bool backwards) {
    if (m_EditorActive) return 1;
    return StepCameraMode(backwards);
}

// Mode 2 stands for two views, told apart by the follow distance of 50 or 100. In the construction
// ride the forward cycle is 0, 2 at 50, 2 at 100, then 0 again; backwards runs through the same
// views in reverse. A track ride going forward alternates between 0 and 1.
int zeGame::StepCameraMode(bool backwards) {
    std::int32_t m = m_RequestedCameraMode;
    float& d = m_FollowDistance;
    if (backwards) {
        --m;
        if (m == 1) {
            // Comparing floats exactly works because this method assigns these very literals.
            if (d == 100.0f) {
                d = 50.0f;
                m = 2;
            } else {
                m = 0;
            }
        }
        if (m < 0) {
            d = 100.0f;
            m = 2;
        }
    } else {
        ++m;
        // Coming from mode 2 the sum is 3 and wraps to 0; the distance then decides whether the
        // far view is still to come.
        if (m >= 2) m = 0;
        if (g_TrackRide == 0) {
            if (m == 1) {
                d = 50.0f;
                m = 2;
            } else if (m == 0 && d == 50.0f) {
                d = 100.0f;
                m = 2;
            }
        }
    }
    m_RequestedCameraMode = m;
    m_CameraMode = m;
    if (auto* cameras = Zelta::Camera::zeCameraManager::PeekInstance()) {
        // Stepping back from a mode above 3 can leave a value over 2, which belongs to the
        // editor's camera.
        Zelta::zeICamera* camera = m <= 2 ? m_RideCamera : m_EditorCamera;
        if (camera) cameras->SetCurrentCamera(camera);
    }
    return 1;
}
