// Starting and stopping a ride: the trains go to their stations, the cars' bodies follow the
// track, the editing markers hide; the stop puts the editing state back.
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/audio/SoundInstance.h"
#include "engine/core/Element.h"
#include "engine/core/Entity.h"
#include "engine/core/EventBits.h"
#include "engine/core/Instance.h"
#include "engine/core/World.h"
#include "engine/framework/Controller.h"
#include "engine/framework/ControllerGlider.h"
#include "engine/framework/ControllerLinkedNode.h"
#include "engine/gui/GUIManager.h"
#include "engine/material/Texture.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshGroup.h"
#include "engine/mesh/static/StaticGroup.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsManager.h"
#include "engine/project/MeshDesc.h"
#include "engine/spline/FollowSpline.h"
#include "game/core/Game.h"
#include "game/placement/Station.h"
#include "game/play/PlayMode.h"
#include "game/ride/AnimatedPart.h"
#include "game/ride/Ride.h"
#include "game/ride/Train.h"
#include "game/ride/TrainPart.h"
#include "game/track/Coaster.h"
#include "game/track/TrackPiece.h"

// Nonzero makes the ride a test ride (see TestRiding). StartRide reads it to decide whether the
// results flag and score counters are reset, so it must be set before the start.
std::int32_t g_TrackRide = 1;
// Narrows RiddenCoasters to the current coaster. StopRide clears it, so it has to be set after the
// stop and before the start it is meant for.
std::uint8_t g_CurrentCoasterOnly = 0;

namespace {

void SetEntityInstancesVisible(Zelta::zeIEntity* entity, int visible) {
    if (!entity) return;
    for (std::int32_t i = 0; i < entity->GetInstanceCount(); ++i)
        if (Zelta::zeIInstance* instance = entity->GetInstance(i)) instance->SetVisible(visible);
}

// Works on the meshes' entities, so it reaches every instance of those meshes, not just the cars
// listed in a train.
void SetCarMeshesVisible(const zeGame::zeCoaster& coaster, int visible) {
    for (Zelta::MeshDesc* desc :
         {coaster.m_Settings.m_Car1Mesh, coaster.m_Settings.m_Car2Mesh, coaster.m_Settings.m_Car3Mesh})
        if (desc) SetEntityInstancesVisible(desc->m_Mesh, visible);
}

// Hides the instances of the coaster's car meshes but those in `kept` (sorted).
void HideOtherCars(const zeGame::zeCoaster& coaster, const std::vector<Zelta::zeIInstance*>& kept) {
    // The binary search relies on `kept` being sorted by pointer; an unsorted list would hide cars
    // that are being ridden.
    for (Zelta::MeshDesc* desc :
         {coaster.m_Settings.m_Car1Mesh, coaster.m_Settings.m_Car2Mesh, coaster.m_Settings.m_Car3Mesh}) {
        Zelta::zeIEntity* entity = desc ? desc->m_Mesh : nullptr;
        if (!entity) continue;
        for (std::int32_t i = 0; i < entity->GetInstanceCount(); ++i)
            if (Zelta::zeIInstance* instance = entity->GetInstance(i))
                if (!std::binary_search(kept.begin(), kept.end(), instance)) instance->SetVisible(0);
    }
}

// The coaster's first train when it has one with car parts; a coaster without one is not ridden.
zeGame::zeTrain* RiddenTrain(const zeGame::zeCoaster* coaster) {
    // Does not ask for a follow spline, unlike RideableTrain, so StartRide tests m_FollowSpline
    // before using it.
    if (!coaster || coaster->m_TrainList.empty()) return nullptr;
    zeGame::zeTrain* train = coaster->m_TrainList.front();
    return train && !train->m_Parts.empty() ? train : nullptr;
}

// The body takes the node's place, at rest, moved by the track and touching only what category 2
// marks.
void PlaceBodyAtNode(Zelta::zeIPhysics* body, Zelta::zeINode* node) {
    // Without a node the body keeps its place but is still enabled, stopped and made kinematic.
    if (!body) return;
    body->SetPhysicsEnabled(1);
    if (node) {
        const Zelta::Vec3 position = node->GetPosition();
        body->SetPosition(position.x, position.y, position.z);
        // The body takes an orientation only if it is a node as well. Direction and up are both
        // set before UpdateOrientation is called.
        if (auto* bodyNode = dynamic_cast<Zelta::zeINode*>(body)) {
            const Zelta::Vec3 direction = *node->GetDirection();
            const Zelta::Vec3 up = *node->GetUp();
            bodyNode->SetDirection(direction.x, direction.y, direction.z);
            bodyNode->SetUp(up.x, up.y, up.z);
            body->UpdateOrientation();
        }
    }
    body->SetLinearVelocity(0, 0, 0);
    body->SetForce(0, 0, 0);
    body->SetAngularVelocity(0, 0, 0);
    body->SetCategoryBits(1);
    body->SetCollideBits(2);
    body->SetKinematic(1);
}

// The car's mesh is drawn into the water's reflection while it rides. Nothing turns the switch off
// again, so the start sets it once for the whole ride.
void ReflectCarMesh(Zelta::zeIEntity* entity) {
    // A null entity or one that is not a mesh fails the cast and is skipped; only mesh group 0
    // gets the switch.
    auto* mesh = dynamic_cast<Zelta::Mesh::zeIMesh*>(entity);
    if (!mesh || mesh->GetMeshGroupCount() < 1) return;
    if (auto* group = dynamic_cast<Zelta::Mesh::zeIStaticGroup*>(mesh->GetMeshGroup(0))) group->SetReflection(1);
}

}  // namespace

// The span looks straight into m_CoasterList, so no coaster may be added or removed while it is in
// use, and its entries may be null. With the flag set and coaster 2 of 5 current it holds that one
// entry; with no valid current coaster it is empty.
std::span<zeGame::zeCoaster* const> zeGame::RiddenCoasters() const {
    const std::span<zeCoaster* const> all(m_CoasterList);
    if (!g_CurrentCoasterOnly) return all;
    if (m_CurrentCoaster < 0 || m_CurrentCoaster >= static_cast<std::int32_t>(m_CoasterList.size())) return {};
    return all.subspan(static_cast<std::size_t>(m_CurrentCoaster), 1);
}

// Takes the first piece for which StationStart succeeds: with an empty slot, a plain piece and a
// station, segment becomes 2. Without any station the train starts on piece 0 at 77. The local
// `start` keeps a failed lookup from changing the caller's distance.
void zeGame::FindTrainStart(const zeCoaster& coaster, std::int32_t& segment, float& distance) const {
    segment = 0;
    distance = 77.0f;
    for (std::size_t i = 0; i < coaster.m_TrackPieceList.size(); ++i) {
        float start = 77.0f;
        // A path piece's index names a path, and a file may name a station the catalogue lacks.
        if (coaster.m_TrackPieceList[i] && StationStart(*coaster.m_TrackPieceList[i], start)) {
            segment = static_cast<std::int32_t>(i);
            distance = start;
            return;
        }
    }
}

// Puts the ridden trains at their start and sets the ride state going. It does not undo an earlier
// ride; StartInstructionsReplay calls StopRide first for that.
int zeGame::StartRide() {
    m_Riding = 1;
    m_FollowTrain = m_EditorActive ? 0 : 1;
    if (g_TrackRide == 0) m_ResultsShown = 0;
    m_RideTarget = -1;
    m_TerrainErrorWarning.Clear();
    m_SkySwitch = -1;
    if (Zelta::zeITexture* bridge = m_ColourTextures[kRailBridgeTexture]) bridge->SetColour(1, 0, 0, 1);
    auto* lockedCamera =
        m_RideControllers.size() > 0 ? dynamic_cast<Zelta::zeIControllerLinkedNode*>(m_RideControllers[0]) : nullptr;
    if (lockedCamera) lockedCamera->SetMode(g_TrackRide != 0 ? 1 : 0);

    const std::span<zeCoaster* const> taken = RiddenCoasters();
    // Of the car meshes' instances only the ridden trains' own cars stay; they are shown below.
    std::vector<Zelta::zeIInstance*> riding;
    for (const zeCoaster* coaster : taken)
        if (const zeTrain* train = RiddenTrain(coaster))
            riding.insert(riding.end(), train->m_CarInstances.begin(), train->m_CarInstances.end());
    // HideOtherCars searches this list by halves, so it must be sorted before the loop below.
    std::sort(riding.begin(), riding.end());
    // The hiding runs with the cars of all ridden trains in one list. If it used each train's own
    // cars alone, two coasters sharing a car mesh would hide each other's.
    for (const zeCoaster* coaster : taken)
        if (coaster) HideOtherCars(*coaster, riding);
    for (zeCoaster* coaster : taken) {
        zeTrain* train = RiddenTrain(coaster);
        if (!train) continue;
        for (Zelta::zeIInstance* instance : train->m_Instances)
            if (instance) instance->SetVisible(1);
        if (coaster->m_SupportPlacementNode) coaster->m_SupportPlacementNode->SetVisible(0);
        if (coaster->m_SupportPlacementArrow) coaster->m_SupportPlacementArrow->SetVisible(0);
        std::int32_t segment = 0;
        float distance = 77.0f;
        FindTrainStart(*coaster, segment, distance);
        for (zeAnimatedPart* bar : train->m_SafetyBars)
            if (bar) bar->m_Value = 0.0f;
        // Piece, distance and speed are set before the update, and the update comes before the
        // bodies are placed: the train's parts follow this spline, and PlaceBodyAtNode copies the
        // position of their nodes. In the other order the bodies would take the places of the
        // previous ride.
        if (Zelta::Spline::zeIFollowSpline* follow = train->m_FollowSpline) {
            follow->SetSplineIndex(segment);
            follow->SetDistance(distance);
            follow->SetSpeed(0.0f);
            follow->Update(0);
        }
        train->m_StateTimer = 0.0f;
        train->m_RideState = 0;
        for (zeTrainPart* part : train->m_Parts) {
            if (!part) continue;
            if (part->m_Element) part->m_Element->SetVisible(1);
            PlaceBodyAtNode(part->m_Physics, part->target);
            ReflectCarMesh(part->m_MeshEntity);
        }
        for (Zelta::zeIInstance* instance : train->m_CarInstances)
            if (instance) instance->SetVisible(1);
    }

    // Physics resumes only now that the ridden bodies stand at their nodes with no velocity or
    // force left over.
    if (Zelta::zeIPhysicsManager* physics = Zelta::GetPhysicsManager()) physics->SetPaused(0);
    m_TopSpeed = 0.0f;
    if (g_TrackRide == 0) ResetScoreCounters();

    const auto markers = GetNodeMarkerMeshes();
    // Hides the first nine marker meshes, in every instance they have.
    for (std::size_t m = 0; m < 9; ++m) SetEntityInstancesVisible(markers[m], 0);

    auto* lockedTarget =
        m_RideControllers.size() > 1 ? dynamic_cast<Zelta::zeIControllerLinkedNode*>(m_RideControllers[1]) : nullptr;
    if (lockedTarget) {
        const Zelta::Vec3 angles = RideOrbitAngles(m_Theme, m_ParkVariant);
        lockedTarget->SetDistance(15.0f);
        lockedTarget->SetOrbitAngles(angles.x, angles.y, angles.z);
    }
    if (lockedCamera) lockedCamera->SetOrbitAngles(0.0f, 0.0f, 0.0f);
    return 1;
}

// Returns the angles in the order SetOrbitAngles takes them; RunChaseCameraEase eases the second
// as the pitch. The variant matters for "Kids" alone: variant 2 there gives -5.61 and 0.39, and a
// variant outside 1 to 3 takes the default. Any other theme gets 2.46 and 0.20.
Zelta::Vec3 zeGame::RideOrbitAngles(const std::wstring& theme, std::int32_t parkVariant) {
    if (theme != L"Kids") return {2.4561944f, 0.19634955f, 0.0f};
    switch (parkVariant) {
        case 1: return {-1.4224433f, 0.3926991f, 0.0f};
        case 2: return {-5.6112337f, 0.3926991f, 0.0f};
        case 3: return {-4.5640359f, 0.3926991f, 0.0f};
        default: return {-2.4696410f, 0.3926991f, 0.0f};
    }
}

// Also called by BuildTrain when no ride may have been started, so each step has to work on a game
// that is already stopped.
int zeGame::StopRide(int resetWorld) {
    m_Riding = 0;
    m_FollowTrain = 0;
    g_CurrentCoasterOnly = 0;
    m_SkimTime = 0.0f;
    m_GroundTime = 0.0f;
    m_CurrentObjective = -1;
    m_FirstStuntGemPrompt = 1;
    if (!m_PhysicsKeepsRunning)
        if (Zelta::zeIPhysicsManager* physics = Zelta::GetPhysicsManager()) physics->SetPaused(1);
    ResetRideObjectives(m_ObjectiveGroups, m_World);
    g_PropAnimation.fill(1);
    g_RideStartFlags.fill(0);
    // The restore event goes out only when the caller asks for it and the world has an event
    // target; the rest of the stop does not depend on it.
    if (resetWorld && m_WorldEvents) m_WorldEvents->Dispatch(Zelta::ZE_EVENT_RESTORE);

    // Undoes HideOtherCars. It goes over all coasters rather than RiddenCoasters, because
    // g_CurrentCoasterOnly was cleared above and the ridden set is no longer known.
    for (const zeCoaster* coaster : m_CoasterList)
        if (coaster) SetCarMeshesVisible(*coaster, 1);
    for (const zeCoaster* coaster : m_CoasterList) {
        zeTrain* train = RiddenTrain(coaster);
        if (!train) continue;
        for (zeTrainPart* part : train->m_Parts) {
            if (!part) continue;
            if (part->m_Element) part->m_Element->SetVisible(0);
            if (part->m_Physics) part->m_Physics->SetPhysicsEnabled(0);
        }
        // A train's sound list may be empty or hold entries TrainSound gives nothing for; these
        // are passed over. m_LiftSounding is cleared along with the sounds so that it does not
        // claim a lift sound that was stopped here.
        for (std::size_t k = 0; k < train->m_Sounds.size(); ++k)
            if (auto* sound = TrainSound(*train, k)) sound->Stop();
        train->m_LiftSounding = 0;
    }
    ShowRideObjectives(m_ObjectiveGroups);

    m_Gliding = 0;
    m_LinkRequested = 0;
    if (m_LinkBridge && m_LinkBridge->m_MeshInstance && m_LinkBridge->m_MeshInstance->GetVisible())
        m_LinkBridge->m_MeshInstance->SetVisible(0);
    if (auto* glider = dynamic_cast<Zelta::zeIController*>(m_GliderController)) glider->SetSpeed(0.0f);
    // A glider left straight would make RunRealtimeBuildState return before it reads the build
    // buttons.
    if (m_GliderController) m_GliderController->SetStraight(false);
    m_RideTime = 0.0f;
    return 1;
}

// g_TrackRide is set before StartRide, which reads it for the camera mode and the scores. The stop
// clears g_CurrentCoasterOnly, so the replay takes every coaster that has a train with cars.
int zeGame::StartInstructionsReplay() {
    g_TrackRide = 1;
    if (m_RequestedCameraMode == 2) m_RequestedCameraMode = 0;
    StopRide(1);
    StartRide();
    // The page is shown on the first replay; later ones find the flag set and just restart the
    // ride.
    if (!m_InstructionsShown) {
        m_InstructionsShown = 1;
        if (Zelta::GUI::zeIGUIManager* gui = Zelta::GUI::GetGUIManager())
            gui->ShowPage(m_GuiRoot + L"InstructionsReplay/InstructionsReplay.xml", 0.0f);
    }
    m_CameraMode = m_RequestedCameraMode;
    return 1;
}
