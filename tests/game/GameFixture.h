/*
 * Start queues a creation record and runs one root update, and the game it returns is then wrapped
 * in the inspector, whose accessors mostly hand out references to the live members, so a write
 * through one changes the running game at once. Listener turns events of the game's hub into text
 * lines in a log that the test supplies. TemporaryDocuments redirects the documents folder for the
 * whole process, and GameTest holds one from SetUp to TearDown, so a game belongs between those
 * two calls. The step and box hooks and the world pointer are global, so TearDown clears them
 * before the next test.
 */
#pragma once
// The engine as the application has it before it creates the game, a way to start the game, and
// the inspector through which tests reach the game's state.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/CameraManager.h"
#include "engine/project/SceneTable.h"
#include "game/core/DescGame.h"
#include "game/core/Game.h"
#include "game/track/TrackPreset.h"
#include "sys/os/KnownFolders.h"
#include "tests/engine/core/EngineFixture.h"

// The references and member addresses given out here point into the game, so they and the
// inspector are valid only while that game lives. Fixtures drop the inspector before they delete
// the game's process.
class zeGameInspector {
public:
    // Borrows the game and does not own it; explicit, so that a game is never turned into an
    // inspector by accident.
    explicit zeGameInspector(zeGame& game) : g(game) {}
    std::uint8_t& Riding() { return g.m_Riding; }
    std::uint8_t& EditorActive() { return g.m_EditorActive; }
    std::uint8_t& CursorShown() { return g.m_CursorShown; }
    std::uint8_t& PhysicsKeepsRunning() { return g.m_PhysicsKeepsRunning; }
    std::uint8_t& CKeyToggle() { return g.m_CKeyToggle; }
    std::int32_t& Countdown() { return g.m_Countdown; }
    std::int32_t& FrameRate() { return g.m_FrameRate; }
    std::int32_t& PendingIndex() { return g.m_PendingIndex; }
    std::array<std::uint8_t, 4>& SnapFlags() { return g.m_SnapFlags; }
    std::uint8_t& SelectionLock() { return g.m_SelectionLock; }
    std::array<float, 2>& MouseDrag() { return g.m_MouseDrag; }
    // Returned by value, and the path below as const, so tests can read what track was requested
    // but cannot change it, unlike the neighbouring state.
    std::int32_t RequestedTrackNumber() const { return g.m_RequestedTrackNumber; }
    const std::wstring& RequestedTrackPath() const { return g.m_RequestedTrackPath; }
    std::uint8_t& VisualOptionChanged1() { return g.m_VisualOptionChanged1; }
    std::uint8_t& VisualOptionChanged2() { return g.m_VisualOptionChanged2; }
    std::array<std::uint8_t, 2>& VisualOptionChangedPair() { return g.m_VisualOptionChangedPair; }
    // Dereferences the game's options pointer, so it must be set before this is called; there is
    // no null check.
    zeGame::zeOptions& Options() { return *g.m_Options; }
    // A reference to the pointer itself, so a test can assign another project as well as read the
    // current one. The inspector does nothing about the object that was there before.
    Zelta::Project::zeIProject*& Project() { return g.m_Project; }
    // Forwards to the game's own step, so a test can run it alone after it has prepared the state
    // the step works on.
    void BindLibraries() { g.BindLibraries(); }
    std::vector<zeGame::zeCoaster*>& Coasters() { return g.m_CoasterList; }
    std::vector<zeGame::zeObjectiveInstance*>& ObjectiveInstances() { return g.m_ObjectiveInstances; }
    zeGame::zeObjective*& HelpArrow() { return g.m_HelpArrow; }
    Zelta::zeINode*& GliderNode() { return g.m_GliderNode; }
    std::array<zeGame::zeTrackPiece*, 8>& StationOpenings() { return g.m_StationOpenings; }
    // The same member as LinkBridge() further down: a value written through one name is seen
    // through the other, so a test cannot set the two apart.
    zeGame::zeTrackPiece*& RideCameraRig() { return g.m_LinkBridge; }
    // The park's set-up for the mode.
    std::int32_t& StationOpening() { return g.m_StationOpening; }
    float& LinkDistance() { return g.m_LinkDistance; }
    std::uint8_t& CameraFlag() { return g.m_CameraFlag; }
    std::uint8_t& ParkSetUpDone() { return g.m_ParkSetUpDone; }
    std::vector<Zelta::Vec3>& TreePositions() { return g.m_TreePositions; }
    std::vector<Zelta::Vec3>& MeshPositions() { return g.m_MeshPositions; }
    std::vector<Zelta::Vec3>& LampLFPositions() { return g.m_LampLFPositions; }
    std::vector<Zelta::Vec3>& TSLaunchLFPositions() { return g.m_TSLaunchLFPositions; }
    std::vector<Zelta::Vec3>& TSLF2Positions() { return g.m_TSLF2Positions; }
    std::vector<zeGame::zeTrackPreset*>& Presets() { return g.m_TrackPresets; }
    // A flat two-node preset from the origin to `end`, whose nodes take `steps` and handles of
    // `handle`; its index.
    std::int32_t AddPreset(const Zelta::Vec3& end, std::int32_t steps = 21, float handle = 33.3f) {
        // Both nodes get the same step count and the same value for both handles, which keeps the
        // preset symmetrical. The preset and its nodes are allocated here and only the game's list
        // keeps the pointer, so the caller has nothing to delete.
        g.m_TrackPresets.push_back(new zeGame::zeTrackPreset(
            {new zeGame::zeTrackNode(Zelta::Vec3(0, 0, 0), 0, 0, 0, steps, handle, handle, 0, 0),
             new zeGame::zeTrackNode(end, 0, 0, 0, steps, handle, handle, 0, 0)},
            0));
        // The new preset is the last entry: with 15 presets before the call the list holds 16 and
        // the result is 15. The index holds as long as no earlier entry is removed.
        return static_cast<std::int32_t>(g.m_TrackPresets.size()) - 1;
    }
    std::vector<zeGame::zeTrackStyle*>& TrackStyles() { return g.m_TrackStyles; }
    std::vector<zeGame::zeSupportPrimitiveDesc*>& SupportPrimitiveSets() { return g.m_SupportPrimitiveSets; }
    std::vector<zeGame::zeSupportConfig*>& SupportConfigs() { return g.m_SupportConfigs; }
    std::vector<zeGame::zeSupportGroup*>& SupportGroups() { return g.m_SupportGroups; }
    // The editor bridge's state.
    std::int32_t& CurrentCoaster() { return g.m_CurrentCoaster; }
    std::uint8_t& SupportEditing() { return g.m_SupportEditing; }
    std::uint8_t& EditingEnabled() { return g.m_EditingEnabled; }
    std::uint8_t& TerrainBoundsDirty() { return g.m_TerrainBoundsDirty; }
    Zelta::Vec3& TerrainBoundsMin() { return g.m_TerrainBoundsMin; }
    Zelta::Vec3& TerrainBoundsMax() { return g.m_TerrainBoundsMax; }
    std::int32_t& TransformMode() { return g.m_TransformMode; }
    std::int32_t& HDRMeasureLuminance() { return g.m_HDRMeasureLuminance; }
    std::int32_t& PendingCoaster() { return g.m_PendingCoaster; }
    std::uint8_t& PaintActive() { return g.m_PaintActive; }
    std::uint8_t& PaintColour() { return g.m_PaintColour; }
    std::vector<Zelta::zeInstanceObjects*>& PendingObjects() { return g.m_PendingObjects; }
    std::vector<Zelta::SceneItem*>& PendingItems() { return g.m_PendingItems; }
    std::int32_t& PendingLibraryIndex() { return g.m_PendingLibraryIndex; }
    std::int32_t& PendingLibraryKind() { return g.m_PendingLibraryKind; }
    std::vector<zeGame::zeStation*>& StationList() { return g.m_StationList; }
    std::vector<zeGame::zePath*>& PathList() { return g.m_PathList; }
    std::vector<zeGame::zeTerrain*>& TerrainList() { return g.m_TerrainList; }
    std::vector<zeGame::zeVeg*>& VegList() { return g.m_VegList; }
    std::uint8_t& PathModelPending() { return g.m_PathModelPending; }
    std::vector<Zelta::zeTrainFile>& PathModels() { return g.m_PathModelList; }
    Zelta::Vec3& PendingRotation() { return g.m_PendingRotation; }
    // Library placement.
    std::int32_t& PlaceDelayFrames() { return g.m_PlaceDelayFrames; }
    Zelta::Vec3& PendingPosition() { return g.m_PendingPosition; }
    Zelta::Vec3& PendingScale() { return g.m_PendingScale; }
    Zelta::zeIInstance*& PickedObject() { return g.m_PickedObject; }
    zeGame::zeTrackPiece*& PickedPiece() { return g.m_PickedPiece; }
    Zelta::zeITerrain*& Terrain() { return g.m_Terrain; }
    Zelta::Water::zeWaterData*& Water() { return g.m_Water; }
    Zelta::SPT::zeIQuadTree*& SceneRoot() { return g.m_SceneRoot; }
    Zelta::zeIInstance*& ActiveMarker() { return g.m_ActiveMarker; }
    // Gives the addresses of the game's own mesh pointers, so a test can loop over the slots and
    // fill or replace them. A slot's address is valid even while the mesh pointer in it is null.
    // The order is normal, selected, locked, arrow, placement, and callers that index the array
    // depend on it.
    std::array<Zelta::zeIEntity**, 5> MarkerMeshes() {
        return {&g.m_NodeNormalMesh, &g.m_NodeSelectedMesh, &g.m_NodeLockedMesh, &g.m_NodeArrowMesh,
                &g.m_PlacementNodeMesh};
    }
    std::int32_t& CameraMode() { return g.m_CameraMode; }
    std::int32_t& RequestedCameraMode() { return g.m_RequestedCameraMode; }
    // Reads m_SecondCameraMode; the accessor and the member carry different names.
    std::int32_t& SavedCameraMode() { return g.m_SecondCameraMode; }
    std::int32_t& TrackPieceCounter() { return g.m_TrackPieceCounter; }
    std::uint8_t& GliderControllerFlag() { return g.m_GliderControllerFlag; }
    Zelta::zeIControllerGlider*& GliderController() { return g.m_GliderController; }
    std::vector<std::int32_t>& TrackPaletteCodes() { return g.m_TrackPaletteCodes; }
    std::int32_t& DraggedNode() { return g.m_DraggedNode; }
    Zelta::Vec3& BuildPoint() { return g.m_BuildPoint; }
    Zelta::Vec3& CameraTarget() { return g.m_CameraTarget; }
    float& CameraFollowDistance() { return g.m_CameraFollowDistance; }
    std::array<std::uint8_t, 2>& CameraMovePending() { return g.m_CameraMovePending; }
    // Returns m_SupportPaletteKinds, the support counterpart of m_TrackPaletteCodes under a
    // differing member name.
    std::vector<std::int32_t>& SupportPaletteCodes() { return g.m_SupportPaletteKinds; }
    std::uint8_t& StereoEyeFlag() { return g.m_StereoEyeFlag; }
    // Calls the game's method directly, so a test can reach the results without playing a ride to
    // its end.
    void ShowRideResults() { g.ShowRideResults(); }
    float& StereoEyeSeparation() { return g.m_StereoEyeSeparation; }
    float& StereoFocalDistance() { return g.m_StereoFocalDistance; }
    // The reference in auto& matters: plain auto would return a copy, and what a test writes would
    // never reach the game.
    auto& StereoCamera() { return g.m_StereoCamera; }
    std::uint8_t& ShadowOptionApplied() { return g.m_ShadowOptionApplied; }
    std::array<Zelta::zeITexture*, 5>& ColourTextures() { return g.m_ColourTextures; }
    std::int32_t& SupportPieceCounter() { return g.m_SupportPieceCounter; }
    // The same scheme as MarkerMeshes() with the first four slots in the same order, so index 2 is
    // the locked mesh in both arrays; there is no placement slot here.
    std::array<Zelta::zeIEntity**, 4> SupportMarkerMeshes() {
        return {&g.m_SupportNodeNormalMesh, &g.m_SupportNodeSelectedMesh, &g.m_SupportNodeLockedMesh,
                &g.m_SupportNodeArrowMesh};
    }
    Zelta::zeIEventManager*& WorldEvents() { return g.m_WorldEvents; }
    std::int32_t& ApplicationMode() { return g.m_ApplicationMode; }
    std::int32_t& StageCount() { return g.m_StageCount; }
    std::wstring& Theme() { return g.m_Theme; }
    // Real-time track building.
    std::uint8_t& RealtimeBuilding() { return g.m_RealtimeBuilding; }
    std::uint8_t& RideCameraEase() { return g.m_RideCameraEase; }
    zeIBuildIndicator*& BuildIndicator() { return g.m_BuildIndicator; }
    std::uint8_t& RealtimeBuildingStage() { return g.m_RealtimeBuildingStage; }
    std::uint8_t& CloseChase() { return g.m_CloseChase; }
    float& BuildPermit() { return g.m_BuildPermit; }
    std::int32_t& BuildState() { return g.m_BuildState; }
    float& BuildBoost() { return g.m_BuildBoost; }
    std::uint8_t& RideCameraSwitched() { return g.m_RideCameraSwitched; }
    std::int32_t& ViewToggle() { return g.m_ViewToggle; }
    // View editing.
    Zelta::Vec2& PieceCursor() { return g.m_PieceCursor; }
    Zelta::Vec3& NodeTurn() { return g.m_NodeTurn; }
    Zelta::Vec3& PendingStart() { return g.m_PendingStart; }
    std::uint8_t& PendingStartSet() { return g.m_PendingStartSet; }
    std::int32_t& SupportRebuildMode() { return g.m_SupportRebuildMode; }
    Zelta::Vec3& FocusTarget() { return g.m_FocusTarget; }
    std::uint8_t& HasFocusTarget() { return g.m_HasFocusTarget; }
    Zelta::Vec3& OrbitPivot() { return g.m_OrbitPivot; }
    float& CameraDistance() { return g.m_CameraDistance; }
    std::uint8_t& RectActive() { return g.m_RectActive; }
    std::vector<Zelta::zeIElement*>& TrainPartSelected() { return g.m_TrainPartSelected; }
    std::vector<Zelta::zeIElement*>& TrainPartOthers() { return g.m_TrainPartOthers; }
    std::uint8_t& InPark() { return g.m_InPark; }
    // Reads and writes m_InputDeviceFlag, so a search for the accessor's name will not lead to the
    // member.
    std::uint8_t& GamepadPresent() { return g.m_InputDeviceFlag; }
    std::uint8_t& EditingBlocked() { return g.m_EditingBlocked; }
    Zelta::Vec3& TurnVelocity() { return g.m_TurnVelocity; }
    Zelta::Vec3& MoveVelocity() { return g.m_MoveVelocity; }
    float& GridSize() { return g.m_GridSize; }
    // The pending placement's drag.
    Zelta::Vec3& PendingRawPosition() { return g.m_PendingRawPosition; }
    Zelta::Vec3& PendingRotationSum() { return g.m_PendingRotationSum; }
    Zelta::Vec3& PendingScaleSum() { return g.m_PendingScaleSum; }
    // The pointer is untyped, so the caller must know what it was set to before casting it.
    void*& PendingLibraryData() { return g.m_PendingLibraryData; }
    Zelta::Vec2& PlaceCursor() { return g.m_PlaceCursor; }
    Zelta::Vec2& ManipCursor() { return g.m_ManipCursor; }
    Zelta::Vec2& SupportCursor() { return g.m_SupportCursor; }
    std::uint8_t& TurnLatch() { return g.m_TurnLatch; }
    std::int32_t& DragState() { return g.m_DragState; }
    std::uint8_t& SnapFound() { return g.m_SnapFound; }
    std::uint8_t& SnapToGrid() { return g.m_SnapToGrid; }
    float& PlacementHeight() { return g.m_PlacementHeight; }
    // The ride's state.
    Zelta::zeIEntity*& NodeStartMesh() { return g.m_NodeStartMesh; }
    std::uint8_t& ResultsShown() { return g.m_ResultsShown; }
    std::uint8_t& FollowTrain() { return g.m_FollowTrain; }
    std::uint8_t& InstructionsShown() { return g.m_InstructionsShown; }
    std::int32_t& RideTarget() { return g.m_RideTarget; }
    std::int32_t& ParkVariant() { return g.m_ParkVariant; }
    float& SkimTime() { return g.m_SkimTime; }
    float& RideTime() { return g.m_RideTime; }
    std::uint8_t& Gliding() { return g.m_Gliding; }
    std::int32_t& CurrentObjective() { return g.m_CurrentObjective; }
    std::uint8_t& FirstStuntGemPrompt() { return g.m_FirstStuntGemPrompt; }
    float& GroundTime() { return g.m_GroundTime; }
    std::int32_t& ExplosionSound() { return g.m_ExplosionSound; }
    float& FollowDistance() { return g.m_FollowDistance; }
    float& StageTime() { return g.m_StageTime; }
    // Shares m_LinkBridge with RideCameraRig(). A fixture that replaces the piece has to delete
    // the old one itself, as assigning through the reference only overwrites the pointer.
    zeGame::zeTrackPiece*& LinkBridge() { return g.m_LinkBridge; }
    std::uint8_t& LinkRequested() { return g.m_LinkRequested; }
    std::int32_t& LinkCandidate() { return g.m_LinkCandidate; }
    std::uint8_t& CameraToTrain() { return g.m_CameraToTrain; }
    zeGame::zeTrackPiece*& FinalPiece() { return g.m_FinalPiece; }
    Zelta::Vec3& LastSamplePosition() { return g.m_LastSamplePosition; }
    Zelta::Vec3& LastSupportPosition() { return g.m_LastSupportPosition; }
    // Stage placement.
    std::int32_t& SupportCategory() { return g.m_SupportCategory; }
    std::int32_t& SupportChoice() { return g.m_SupportChoice; }
    float& StageTrackValue() { return g.m_StageTrackValue; }
    std::vector<zeGame::zeObjectiveGroup*>& ObjectiveGroups() { return g.m_ObjectiveGroups; }

private:
    // A reference cannot be pointed at another object, so a second game needs a second inspector.
    zeGame& g;
};

namespace gametest {

using Root = Zelta::testing::Root;

// Writes "game 0x…" into a log for each event bit of the hub it listens to.
class Listener : public Zelta::zeProcess {
public:
    // The log is borrowed and written to on each event, so it must outlive the listener's
    // subscriptions.
    explicit Listener(std::vector<std::string>* log) : m_Log(log) {}
    // Subscribes for each bit of `mask` on the game's own hub, active at once.
    void Listen(zeGame& game, Zelta::zeEventMask mask) {
        // Walks the bits from the lowest up and ends when the shift pushes the bit out and leaves
        // 0. A mask of 0x6 makes two registrations, for 0x2 and 0x4, each passing its own bit
        // along so the log can tell them apart. The housekeeping bit is left out, as this method
        // dispatches that event itself right after the loop.
        for (Zelta::zeEventMask bit = 1; bit != 0; bit <<= 1)
            if ((mask & bit) && bit != Zelta::ZE_EVENT_HOUSEKEEPING)
                game.RegisterEvent(bit, Zelta::zeDelegate::Make<&Listener::OnEvent>(this), this, bit,
                                   Zelta::kUnlimitedLifetime, 0.0f, -1, true);
        // Dispatched by hand so that the new subscriptions count from here on, without waiting for
        // a frame of the root.
        game.Dispatch(Zelta::ZE_EVENT_HOUSEKEEPING);
    }
    void OnEvent(std::uint32_t value) {
        // The longest text is "game 0x" with eight hex digits and the terminator, 16 characters,
        // so 24 is enough for any 32-bit value.
        char text[24];
        std::snprintf(text, sizeof text, "game 0x%x", value);
        m_Log->push_back(text);
    }

private:
    std::vector<std::string>* m_Log;
};

// The steps of the game's start only: the frame and the clearing name theirs "frame/…" and
// "clear/…".
inline std::vector<std::string> StartSteps(const std::vector<std::string>& steps) {
    // Order and duplicates are kept, so the result can be compared with an expected sequence. The
    // test is for a slash anywhere: of "load", "frame/draw" and "clear/list" only "load" remains,
    // and a start step named with a slash would be dropped too.
    std::vector<std::string> start;
    for (const std::string& step : steps)
        if (step.find('/') == std::string::npos) start.push_back(step);
    return start;
}

// Points the documents folder at an empty temporary one while it lives: a started game reads and
// saves the player's profile there, never in the user's folders.
class TemporaryDocuments {
public:
    // The process id keeps test programs that run side by side apart, for example
    // "zelta-game-documents-4242". Two instances with the same name in one process would share a
    // folder, and the first to go would delete it for both.
    explicit TemporaryDocuments(const std::string& name)
        : folder(std::filesystem::temp_directory_path() /
                 ("zelta-" + name + "-documents-" + std::to_string(::getpid()))) {
        std::error_code ec;
        // Clears what an earlier run with the same process id may have left. The folder is only
        // removed here, not created, and the error code keeps a failure from throwing.
        std::filesystem::remove_all(folder, ec);
        sys::os::SetDocumentsFolderOverride(folder);
    }
    // A copy's destructor would take back the override and delete the folder while the first
    // object still relied on both.
    TemporaryDocuments(const TemporaryDocuments&) = delete;
    TemporaryDocuments& operator=(const TemporaryDocuments&) = delete;
    ~TemporaryDocuments() {
        // The override goes first, so that nothing is directed to the folder once it is being
        // deleted. An empty path is set, not the previous override, so nested instances do not
        // restore each other.
        sys::os::SetDocumentsFolderOverride({});
        std::error_code ec;
        // Uses the error code form because an exception leaving a destructor would end the test
        // program.
        std::filesystem::remove_all(folder, ec);
    }
    // Constant, so the destructor removes exactly the folder that the constructor cleared and set.
    const std::filesystem::path folder;
};

// The root, the camera manager and the "Game" class, as the application has them before it
// creates the game.
class GameTest : public Zelta::testing::EngineTest {
protected:
    // The root is initialised before the camera manager and the game's class are set up. The class
    // has to be registered before Start, which asks the root for a process by the class name
    // "Game".
    void SetUp() override {
        EngineTest::SetUp();
        root = Root::GetInstance();
        root->Initialise();
        Zelta::Camera::zeCameraManager::GetInstance()->Init();
        zeGame::RegisterCreator();
        // Drops what the set-up itself put in the sink, so a test that checks the sink sees only
        // what it caused.
        sink.Clear();
        // Made before any test body runs, so a game started by Start already finds the temporary
        // folder.
        temporaryDocuments = std::make_unique<TemporaryDocuments>("game");
        documents = temporaryDocuments->folder;
    }
    void TearDown() override {
        temporaryDocuments.reset();
        // These hooks are static members and outlive the test; left set, they would call into
        // objects of a finished test when the next one runs.
        zeGame::s_StepObserver = nullptr;
        zeGame::s_BoxDrawer = nullptr;
        Zelta::g_GameWorld = nullptr;
        EngineTest::TearDown();
    }
    // Queues the game as the application does and runs the frame that creates it.
    zeGame* Start(const std::wstring& theme, const std::wstring& mode) {
        // The record carries the instance name and the arguments in the order theme, mode. The
        // name must match the one passed to FindProcess below, or the game is created but not
        // found.
        auto record = std::make_unique<zeDescGame>(L"Game Instance", std::vector<std::wstring>{theme, mode});
        root->CreateProcess(L"Game", std::move(record), 1, root->GetEventManager());
        // CreateProcess only queues the record; this update is the frame in which the game comes
        // into being, so a lookup before it would find nothing.
        root->Update();
        // The result is null when no process has that name or it is not a zeGame, so callers check
        // it before use.
        return dynamic_cast<zeGame*>(root->FindProcess(L"Game Instance"));
    }
    // Borrowed from GetInstance and null until SetUp has run; the fixture does not delete it.
    Root* root = nullptr;
    std::unique_ptr<TemporaryDocuments> temporaryDocuments;
    // A copy of the temporary folder's path, so tests can look at saved files without going
    // through the owner.
    std::filesystem::path documents;
};

}  // namespace gametest
