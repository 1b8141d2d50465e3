#pragma once
// The game scene process. Its records live in its scope, each defined in a file of its own
// named after it (zeGame::zeCoaster in Coaster.h).
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EventManager.h"
#include "engine/core/MathHelpers.h"
#include "engine/core/Process.h"
#include "engine/project/EntityGroup.h"
#include "engine/project/GameTheme.h"
#include "engine/project/TrainFile.h"
#include "engine/spline/DistributeEntityDesc.h"
#include "sys/math/Math.h"
#include "sys/os/ErrorSink.h"

namespace CoasterChunk {
struct Segment;
struct Tail;
struct Chunk;
struct Limits;
}  // namespace CoasterChunk
namespace Zelta {
class zeIParameters;
struct zeFile;
struct NameConflictAnswer;
class zeInstanceObjects;
struct SceneItem;
struct SceneRecord;
struct MeshDesc;
class zeIWorld;
class zeINode;
class zeICamera;
class zeIInstance;
struct zePickRay;
struct zePickResult;
struct zeVirtualPad;
class zeIEntity;
class zeIElement;
class zeIControllerGlider;
class zeIControllerLinkedNode;
class zeIController;
class zeIPhysics;
class zeIPhysicsBox;
class IZeltaPlatform;
namespace Project {
class zeIProject;
}
namespace SPT {
class zeIQuadTree;
}
namespace Water {
struct zeWaterData;
}
namespace GUI {
class zeIPage;
class zeIMenu;
}
class zeITerrain;
class zeITexture;
class zePathSettings;
namespace Mesh {
class zeLoftDesc;
class zeLoftLODDesc;
class zePrimitiveLODDesc;
}  // namespace Mesh
namespace Particle {
class zeIParticleEmitter;
}  // namespace Particle
namespace Spline {
class zeISpline;
class zeIFollowSpline;
class zeSplineStep;
}  // namespace Spline
namespace Audio {
class zeISoundInstance;
}  // namespace Audio
}  // namespace Zelta

// A library pane's folder record: its files, its pane and its sub-folders.
struct LibraryFolder;
class CEntity;
class zeISceneryBuilderTools;
class zeIBuildIndicator;
struct BuilderState;
struct LightToolState;

// Created once by the application through the engine's factory ("Game"), it owns the scene's
// coasters and runs on the engine's events.
class zeGame : public Zelta::zeProcess, public Zelta::zeEventManager {
public:
    // A game that never starts: every handler does nothing and returns 1. What the editor's
    // callback pairs need when no scene runs.
    zeGame();
    // From a zeDescGame: copies its strings and lists, then runs InitGame. Without a record it
    // says so and stays as inert as the default game, since starting needs the theme and mode.
    explicit zeGame(const Zelta::zeIParameters* descriptor);
    // A started game clears its scene first (ClearScene); then its own records go.
    ~zeGame() override;

    // Makes the game creatable by the class name "Game" through the engine root. Returns 1.
    static int RegisterCreator();

    // Seven subscriptions on `manager`, unlimited, in a fixed order. Returns 1.
    int RegisterEvents(Zelta::zeIEventManager* manager) override;
    // Opens the engine, the editor and the default scene; see Game.cpp for its steps.
    void InitGame();

    // The mode a mode parameter names: the play mode's three by exact name, anything else the
    // editor.
    static std::int32_t ModeFromName(const std::wstring& name);
    // The station part names of a theme, in the order the station builder looks them up.
    static std::vector<std::wstring> StationPartNames(const std::wstring& theme);
    // The light matrix for a sun direction: a look-at from 1500 along the normalised direction
    // toward the origin, an orthographic 2560 x 2560 projection (1 to 3000) and the texture bias.
    static Zelta::Mat4 ComputeLightMatrix(const Zelta::Vec3& sunDirection);

    // Told the name of each step of the start, the frame and the clearing as it begins, so that
    // their order can be checked.
    static inline std::function<void(std::string_view)> s_StepObserver;
    // Draws the bounding boxes instead of the engine root's platform part when set (tests).
    static inline Zelta::IZeltaPlatform* s_BoxDrawer = nullptr;

    // Handlers of the engine's events; each returns 1.
    int OnFrameUpdate(std::uint32_t value);
    int OnRenderOverlay(std::uint32_t value);
    int OnPausing(std::uint32_t value);
    int OnResuming(std::uint32_t value);
    int OnReset(std::uint32_t value);
    int DrawFrameRate(std::uint32_t value);
    int OnPostRenderEnd(std::uint32_t value);

    // What the overlay draws over the view: written by the picking and the editor's commands, read
    // by the render and post-render handlers.
    struct zeOverlayState {
        std::uint8_t frameRateShown = 0;
        std::uint8_t frameRateLatch = 0;  // "F" toggles the frame rate only once per press
        std::uint8_t hoverNameShown = 0;
        Zelta::zeIInstance* hoveredInstance = nullptr;
        Zelta::zeIEntity* hoveredEntity = nullptr;  // null: the hovered name below is shown
        std::wstring hoveredName;
        std::array<std::uint8_t, 2> boxesShown{};
        Zelta::zeIElement* highlighted = nullptr;
        std::uint8_t selectionRectShown = 0;
        // Pixels from the view's top-left corner; the last closes the rectangle on the first.
        std::array<sys::math::Vec2, 5> selectionRect{};
    };
    zeOverlayState& GetOverlay() { return m_Overlay; }
    std::int32_t GetFrameRate() const { return m_FrameRate; }

    // Serves a pre-built track at the next frame; number -1 or an empty path asks for nothing.
    void RequestPrebuiltTrack(std::int32_t number) { m_RequestedTrackNumber = number; }
    void RequestPrebuiltTrack(const std::wstring& path) { m_RequestedTrackPath = path; }
    // Appends a pre-built track, by its number or from its file, to the current coaster. 1 when it
    // was built; 0, with one message naming the file and the coaster as it was, when the file
    // cannot be read, does not decode whole or there is no current coaster.
    int LoadPrebuiltTrack(std::int32_t number);
    int LoadPrebuiltTrack(const std::wstring& path);
    // The coaster data chunk of a park file at the handle's position. Each returns 1, or 0 when the
    // file cannot take or give the whole chunk; a failed read leaves the coasters as they were.
    int WriteCoasterChunk(Zelta::zeFile* file);
    int ReadCoasterChunk(Zelta::zeFile* file);
    // The message of the last chunk or track file that could not be read; empty after a good read.
    const std::string& GetCoasterFileError() const { return m_CoasterFileError; }

    // Clearing the scene, in this order when the game goes; each returns 1.
    int ClearScene();
    int RemoveAllTrains();
    int DeleteAllSupports();
    int DeleteStageObjectsAndPieces();
    int DeleteTrackPresets();
    int DeleteTrackStyles();
    int DeleteSupportDescriptions();
    int DeletePlacementFollowers();

    // Makes an emitter that is not running start afresh. Returns 1.
    static int RestartEmitter(Zelta::Particle::zeIParticleEmitter* emitter);

    // Start steps whose work lives with the track's look and the ride; each returns 1.
    int CreateTrackMaterials();
    int CreateNodeMarkers();
    int CreateSupportDescriptions();
    int CreateGliderController();
    int CreateRideCameras();
    // Play modes: the openings coaster, current, from the game's table of pieces (each side's
    // station and lift pair, kept in the station openings, then a drop and a plain run-out), a
    // default station on its first piece and a train of a one-car model. Returns 1.
    int BuildStationOpenings();
    // The hidden buffer piece "Track Piece Buffer", made once on the current coaster and kept out
    // of its list. Returns 1.
    int CreateRideBufferPiece();
    // The game's menu from that file, run by the GUI manager's own update and render; 0 without
    // a GUI manager or a menu.
    int LoadGameMenu(const std::wstring& name, const std::wstring& file);
    Zelta::GUI::zeIMenu* GetGameMenu() const { return m_GameMenu; }
    int StartRide();
    int StopRide(int resetWorld);
    // Restarts the ride as a track ride, showing the instructions-replay page once. Returns 1.
    int StartInstructionsReplay();
    // Completes the growing last piece of the current coaster, so its 100 steps are final. Returns 1.
    int FinishTrackPieceGrowth();
    // The play modes' switch of real-time track building: a change finishes the growing piece,
    // sets the chase camera easing and tells the build indicator 0, when there is one. Returns 1.
    int SetRealtimeBuilding(std::uint8_t building);
    // The orbit of the locked-target ride camera for a theme and park layout.
    static Zelta::Vec3 RideOrbitAngles(const std::wstring& theme, std::int32_t parkVariant);

    // What the start settled, for the editor and the frame.
    bool IsStarted() const { return m_Started; }
    std::int32_t GetApplicationMode() const { return m_ApplicationMode; }
    const std::wstring& GetTheme() const { return m_Theme; }
    const std::vector<std::wstring>& GetParameters() const { return m_Parameters; }
    const std::vector<std::wstring>& GetStationPartNames() const { return m_StationPartNames; }
    std::int32_t GetCameraMode() const { return m_CameraMode; }
    Zelta::zeICamera* GetEditorCamera() const { return m_EditorCamera; }
    Zelta::zeICamera* GetScreenshotCamera() const { return m_ScreenshotCamera; }
    Zelta::zeICamera* GetRideCamera() const { return m_RideCamera; }
    Zelta::zeICamera* GetFirstPersonCamera() const { return m_FirstPersonCamera; }
    bool IsEditingBlocked() const { return m_EditingBlocked != 0; }
    Zelta::zeINode* GetDummyNode() const { return m_DummyNode; }
    Zelta::Project::zeIProject* GetProject() const { return m_Project; }
    Zelta::zeIWorld* GetWorld() const { return m_World; }
    Zelta::zeIEventManager* GetWorldEvents() const { return m_WorldEvents; }
    Zelta::SPT::zeIQuadTree* GetQuadTree() const { return m_SceneRoot; }
    Zelta::Water::zeWaterData* GetWater() const { return m_Water; }
    Zelta::zeITerrain* GetTerrain() const { return m_Terrain; }
    bool UsedInputDevice() const { return m_InputDeviceFlag != 0; }
    float GetStereoEyeSeparation() const { return m_StereoEyeSeparation; }
    float GetStereoFocalDistance() const { return m_StereoFocalDistance; }

    // Coasters, their pieces, trains and supports.
    class zeCoaster;
    class zeTrackNode;
    class zeTrackPiece;
    class zeTrackBlock;
    class zeTrackLoft;
    class zeTrackLoftDesc;
    class zeLoftEntity;
    class zeLoftEntityPart;
    class zeTrackPieceEntity;
    class zeTrackPreset;
    class zeTrackStyle;
    class zeTrain;
    class zeTrainPart;
    class zeAnimatedPart;
    class zeTrainPiece;
    class zeSupportPiece;
    class zeSupportPrimitiveDesc;
    class zeSupportGroup;
    class zeSupportConfig;
    class zeSupportConfigItem;

    // Play mode.
    class zePlacement;
    class zeStage;
    class zePhysicsCollisionData;
    class zeObjective;
    class zeTrack;
    class zeObjectiveInstance;
    class zeObjectiveHUD;
    class zeToken;
    class zeArrow;
    class zeGeneric;
    class zeGenericArray;
    class zeDino;
    class zeSeamonster;
    class zeFerrisWheel;
    class zeWindmill;
    class zeCarousel;
    class zeCondor;
    class zeBreakout;
    class zeFerris;
    class zeBiplane;
    class zeSpaceShuttle;
    class zeDarkRide;
    class zeDayNightDay;
    class zeDayNightNight;
    class zeCastle;
    class zeObjectiveGroup;
    class zeClosestTrack;
    class zeStunt;
    class zeOptions;
    class zeControllerCue;
    // The play options the profile keeps; never null.
    zeOptions& GetOptions() const { return *m_Options; }
    // The stages in load order (a group's index is its stage number); owned.
    std::vector<zeObjectiveGroup*>& GetObjectiveGroups() { return m_ObjectiveGroups; }
    // Every objective instance the factories made (owned) and the score popups made for them (the
    // instances own those; the list numbers their names).
    std::vector<zeObjectiveInstance*>& GetObjectiveInstances() { return m_ObjectiveInstances; }
    std::vector<zeObjectiveHUD*>& GetScorePopups() { return m_ScorePopups; }
    const std::vector<zeObjectiveGroup*>& GetObjectiveGroups() const { return m_ObjectiveGroups; }
    // The factories the stage loader builds level items with; made empty on first use.
    class zeStageFactories;
    zeStageFactories& GetStageFactories();

    // Asset catalogues.
    class zeXMLPart;
    class zeXMLChild;
    class zeXMLMesh;
    class zeXMLVeg;
    class zeXMLPath;
    class zeXMLLight;
    class zeChildCoaster;
    class zeStation;
    class zePath;
    class zeTerrain;
    class zeVeg;

    // The coaster track styles by style value: 0, 1, 6, 7 and 8; the values between stay empty.
    // Made after the track materials, whose names they use. Returns 1.
    int CreateTrackStyles();
    // The loft description of a path piece from its settings (null: the path pane's): up to eight
    // parts, each swept from the start width (that of the preceding piece of the current coaster,
    // at least 1.0, or else of the linked piece) to the settings' width. The caller owns *out.
    // Returns 1.
    int CreateTrackLoftDescriptions(std::int32_t precedingIndex, zeTrackPiece* linked, zeTrackLoftDesc** out,
                                    const Zelta::zePathSettings* settings);
    // Spreads each definition's entity along the piece's spline into the matching entry of
    // `entities` (definitions null: the current coaster's style list for `preset`). Instances
    // already in an entry are moved rather than made again, so a re-shape never piles them up.
    // A path piece passes its loft description and itself; a piece of an intersection or mesh
    // holder gets nothing. Returns 1.
    int CreateEntityGroup(std::int32_t preset, const std::vector<zeTrackPieceEntity*>& entities,
                          Zelta::Spline::zeISpline* spline, const std::vector<zeLoftEntityPart*>* definitions,
                          float scale, const zeTrackLoftDesc* loftDesc, const zeTrackPiece* piece);

    // The track's look as the start made it: the five colour textures (null when missing), the ten
    // node marker meshes, the styles, the loft levels of detail and the support tables.
    enum : std::size_t { kRailTexture, kTieTexture, kRailBridgeTexture, kTieBridgeTexture, kSupportTexture };
    Zelta::zeITexture* GetColourTexture(std::size_t which) const {
        return which < m_ColourTextures.size() ? m_ColourTextures[which] : nullptr;
    }
    // Track start, normal, selected, locked, arrow; support normal, selected, locked, arrow; support
    // placement.
    std::array<Zelta::zeIEntity*, 10> GetNodeMarkerMeshes() const {
        return {m_NodeStartMesh,        m_NodeNormalMesh,        m_NodeSelectedMesh,        m_NodeLockedMesh,
                m_NodeArrowMesh,        m_SupportNodeNormalMesh, m_SupportNodeSelectedMesh, m_SupportNodeLockedMesh,
                m_SupportNodeArrowMesh, m_PlacementNodeMesh};
    }
    const std::vector<zeTrackStyle*>& GetTrackStyles() const { return m_TrackStyles; }
    const std::vector<Zelta::Mesh::zeLoftLODDesc*>& GetTrackLODs() const { return m_TrackLODs; }
    const std::vector<Zelta::Mesh::zeLoftLODDesc*>& GetPathLODs() const { return m_PathLODs; }
    const std::vector<Zelta::Mesh::zePrimitiveLODDesc*>& GetSupportLODs() const { return m_SupportLODs; }
    const std::vector<zeSupportPrimitiveDesc*>& GetSupportPrimitiveSets() const { return m_SupportPrimitiveSets; }
    const std::vector<zeSupportGroup*>& GetSupportGroups() const { return m_SupportGroups; }
    const std::vector<zeSupportConfig*>& GetSupportConfigs() const { return m_SupportConfigs; }
    // Numbers the path cross-section splines (and the pieces read from a coaster chunk).
    std::int32_t GetNameCounter() const { return m_NameCounter; }

    // Application modes: the play mode's three, and the editor's.
    static constexpr std::int32_t kModeCampaign = 0;
    static constexpr std::int32_t kModeRacing = 1;
    static constexpr std::int32_t kModeFreeRide = 2;
    static constexpr std::int32_t kModeEditor = 3;

    // Built-in track presets, addressed by number everywhere.
    static constexpr std::int32_t kTrackPresetCount = 88;
    static constexpr std::int32_t kTrackPresetStepCount = 100;
    // Appends presets 0 to 87 in order; the mode must be settled first, since Racing raises some
    // of them. Returns 1.
    static int CreateTrackPresets(std::vector<zeTrackPreset*>& presets, std::int32_t applicationMode);
    // Appends one preset; a number outside 0 to 87 appends nothing and returns 0.
    static int AddTrackPreset(std::vector<zeTrackPreset*>& presets, std::int32_t number, std::int32_t applicationMode);

    // Per-frame editing in the view, run by the frame update in this order; each returns 1.
    int UpdateCoasterEditing();
    int UpdateObjectManipulation();
    int UpdatePieceManipulation();
    int UpdateSupportManipulation();
    int UpdateKeyboardDrive();
    int UpdateCameraFollow();
    int UpdateTerrainBrush();
    // The ride's frame: trains, cameras and the riding state. Returns 1.
    int UpdateRide();
    // Shows the selected coaster's settings in the Properties pane, or its empty page.
    int SyncPropertiesPane();

    // The four node markers of a coaster's start node and of a piece's end node, by index.
    static constexpr std::size_t kMarkerNormal = 0, kMarkerSelected = 1, kMarkerLocked = 2, kMarkerArrow = 3;
    // The arrow's size while its node is selected, and where it rests once deselected.
    static constexpr float kArrowFullSize = 0.5f;
    static constexpr float kArrowRestSize = 0.1f;

    // Piece selection. A null piece with exclusive set clears the track selection, hiding every
    // marker with hideMarkers. Each returns 1.
    int SelectTrackPiece(zeTrackPiece* piece, std::uint8_t exclusive, std::uint8_t hideMarkers);
    int SelectSupportPiece(zeSupportPiece* support, std::uint8_t exclusive);
    // The first piece in state 1, coasters and pieces in order; null when none.
    zeTrackPiece* FindSelectedTrackPiece();
    // The node and path panes from the current coaster's selected node; each returns 1.
    int UpdateNodeDialog();
    int UpdatePathDialog();
    // Makes the first selected coaster current and returns it; null (nothing changed) when none.
    zeCoaster* MakeSelectedCoasterCurrent();
    // Points the ride cameras at the current coaster's train. Returns 1.
    int AttachRideCameras();
    // Steps the ride camera mode (and the follow distance) forwards or backwards, making the ride
    // or the editor camera current; not while the editor is active. Returns 1.
    int CycleCameraMode(bool backwards);
    // The step itself, for the editor's own camera command.
    int StepCameraMode(bool backwards);
    // The linked-node controller of a camera mode (1: the ride camera around the train, 3: the
    // editor's orbit); null when there is none.
    Zelta::zeIControllerLinkedNode* CameraController(std::size_t mode) const;
    Zelta::zeIControllerLinkedNode* EditorOrbitController() const { return CameraController(3); }
    // The editor's rides: a test ride along the built track or the real-time construction ride of
    // the current coaster, and their end, which gives the view back to the editor camera.
    int StartEditorRide(bool trackRide);
    int EndEditorRide();
    // Tells the editor's buttons what is ridden: 0 nothing, 1 a test ride, 2 the construction ride.
    void ReportRideState();
    const std::vector<Zelta::zeIController*>& GetRideControllers() const { return m_RideControllers; }
    Zelta::zeIPhysicsBox* GetFirstPersonBox() const { return m_FirstPersonBox; }
    Zelta::zeINode* GetGliderNode() const { return m_GliderNode; }
    // Flips support editing and shows every coaster's markers for the new mode. Returns 1.
    int ToggleSupportEditing();
    // Shows each node's marker for its state and grows or shrinks the arrows by one frame.
    // Returns 1.
    int UpdateNodeMarkers();
    // Takes the pieces whose arrows have shrunk out of a coaster's unselected list (first
    // occurrence each); one that is not there is reported and skipped. Returns 1.
    static int RemoveShrunkPieces(std::vector<zeTrackPiece*>& unselected, const std::vector<zeTrackPiece*>& shrunk);
    // The same for the supports whose arrows have shrunk. Returns 1.
    static int RemoveShrunkSupports(std::vector<zeSupportPiece*>& unselected,
                                    const std::vector<zeSupportPiece*>& shrunk);

    // Objects attached at a node follow it; placed objects keep instance, joints, quad tree and
    // terrain area in step. Each returns 1; a null record or instance changes nothing.
    int UpdateAttachedObjects(zeTrackPiece* piece);
    int SetPlacedObjectPosition(Zelta::zeInstanceObjects* objects, Zelta::zeIInstance* instance, float x, float y,
                                float z, std::uint8_t bindTerrain, std::uint8_t setCentre);
    int SetPlacedObjectScale(Zelta::zeInstanceObjects* objects, Zelta::zeIInstance* instance, float x, float y, float z,
                             std::uint8_t bindTerrain);
    int SetPlacedObjectOrientation(Zelta::zeInstanceObjects* objects, Zelta::zeIInstance* instance,
                                   const Zelta::Vec3& direction, const Zelta::Vec3& up, std::uint8_t bindTerrain);
    int ReanchorObjectJoints(Zelta::zeInstanceObjects* objects, Zelta::zeIInstance* instance);
    int RefileInstanceTree(Zelta::zeIInstance* instance);
    int SetInstanceMeshFlag(Zelta::zeInstanceObjects* objects, Zelta::zeIInstance* instance, std::uint8_t flag);
    // Grows the terrain area that placed objects clear by the node's box.
    void AddInstanceToTerrainBounds(Zelta::zeINode* instance);

    // Removes coaster `index` with its pieces, markers, trains and joined child paths; with unlink
    // the other nodes forget it first. Returns 1.
    int DeleteCoaster(std::int32_t index, std::uint8_t unlink);

    // Coaster construction as far as the editor bridge needs it; each returns 1 unless said.
    // The terrain height under x and z: 60.0 without a terrain, -1.0 where it has none.
    float TerrainHeightAt(const Zelta::Vec3& point);
    // A piece of the current coaster (null: its last) with its markers and objects; without
    // allowLast the last remaining piece stays.
    int RemoveTrackPiece(zeTrackPiece* piece, std::uint8_t allowLast);
    int RemoveTrains(std::int32_t coaster);
    // One train on the current coaster from car models in car order (top-level descriptions; the
    // rest are skipped), ending any ride. Returns 1.
    int BuildTrain(const std::vector<Zelta::MeshDesc*>& models);
    // Appends one car's parts, boxes, follow nodes and animated parts; `distance` runs on from the
    // previous car. Returns 1.
    int BuildCar(std::vector<zeTrainPart*>& parts, const std::vector<zeTrainPiece>& car,
                 std::vector<zeAnimatedPart*>& animated, std::vector<zeAnimatedPart*>& wheels,
                 std::vector<zeAnimatedPart*>& safetyBars, const zeTrainPiece* previous, std::int32_t carIndex,
                 float& distance);
    // The collision callback of the train parts' boxes, run inside the physics step: a prop's
    // collision shape explodes the prop, anything else solid crashes the train; null crashes it.
    // It hides nodes, fires emitters, plays sounds and sets the crash state, but makes or destroys
    // no body, since the step is still walking them. Returns 1.
    int OnTrainCollision(Zelta::zeIPhysics* other);
    // The coasters a ride takes: every one, or only the current one while g_CurrentCoasterOnly; a
    // view of the coaster list, valid until the list changes.
    std::span<zeCoaster* const> RiddenCoasters() const;
    // Where a coaster's train starts: the first station piece's segment at its station's train
    // start distance; without one, segment 0 at 77.0.
    void FindTrainStart(const zeCoaster& coaster, std::int32_t& segment, float& distance) const;
    // While editing, each coaster's first train waits on its track where a ride would start it,
    // shown: a frame activity stands again every train whose track changed, that is new, or that
    // a ride's end hid. Returns 1.
    int UpdateStandingTrains();
    void StandTrainOnTrack(zeCoaster& coaster);
    // The ride's gauges: the speed (mph) now and a frame ago, the top speed, and the vertical,
    // lateral and longitudinal g-forces with their peaks.
    float GetRideSpeed() const { return m_RideSpeed; }
    float GetTopSpeed() const { return m_TopSpeed; }
    const std::array<float, 3>& GetGForces() const { return m_GForces; }
    const std::array<float, 3>& GetGPeaks() const { return m_GPeaks; }
    // The speed the ride's frame gives a train after the rules of the piece under it (and the lift
    // under it or its last part), for a frame of factor f.
    float ApplyPieceRules(const zeCoaster& coaster, const zeTrain& train, float speed, float f);
    // The speed a lift keeps a train at, by mode.
    float LiftSpeed() const;
    // The lift's looped sound while on a lift (its end sound after it) and the running sound's
    // levels from the speed.
    void PlayRidingSounds(const zeCoaster& coaster, zeTrain& train, float speed);
    // Whether the piece stands at a station of the catalogue, and that station's train start
    // distance.
    bool StationStart(const zeTrackPiece& piece, float& distance) const;
    // True when a ridden train's front car (of `only`'s train, when given) hit a support, the
    // track or, in a construction ride, a support of the stage's track goals this frame.
    bool CheckRideCollision(const zeCoaster* only = nullptr);
    // Tests one probe segment against a support through the pick query; a hit support that may go
    // (any in FreeRide and the editor, one under 10 seconds old in the other modes) is removed,
    // which `removed` tells, and is no hit.
    bool CheckSupportHit(const Zelta::Vec3& start, const Zelta::Vec3& end, zeSupportPiece* support,
                         bool* removed = nullptr);
    // Whether the probe point lies within the tolerance (10 on pieces of variant 1, 2 or 4, else 5)
    // of the tested piece's track, leaving out the stretch around the train's own place and the
    // steps the piece's loft is not yet built to.
    bool CheckTrackHit(std::int32_t coasterIndex, const Zelta::Vec3& point, zeTrackPiece* piece);
    // Turns every ridden train's cars into free bodies (state 101). Returns 1.
    int BeginCrash();
    // Keeps the crashed cars' boxes on the ground. Returns 1.
    int KeepCrashOnTerrain();
    // A contact for one box corner below the ground under it. Returns 1.
    int TerrainContact(Zelta::zeIPhysics* body, const Zelta::Vec3& point, zeTrain& train, float softness,
                       float bounce);
    // Caps the body's speed at limit x 10 / frame factor. Returns 1.
    static int LimitBodySpeed(Zelta::zeIPhysics* body, float limit);
    // The ride score: the points times 1 + 3 x the share of the stage time left (1 when none is
    // left), truncated.
    static std::int32_t RideScore(std::int32_t points, float stageTime, float rideTime);
    // A train's sounds by their use; an index the list does not reach, or an entry that is no
    // sound instance, gives null.
    static constexpr std::size_t kStationSound = 0, kDepartureSound = 1, kRunningSound = 2, kLiftSound = 3,
                                 kLiftEndSound = 4, kCrashSound = 5;
    static Zelta::Audio::zeISoundInstance* TrainSound(const zeTrain& train, std::size_t index);
    std::int32_t GetRideScore() const { return m_RideScore; }
    // Appends a piece stamped from a track palette code to the current coaster, after its
    // selected piece when it has one.
    int AppendTrackPiece(std::int32_t paletteIndex);
    // Appends one piece per pair of the preset's nodes to the current coaster: after its last
    // piece, or at `placement`.
    int AddTrackPiece(const std::wstring& name, std::int32_t preset, std::int32_t variant, std::uint8_t checkLimit,
                      const zePlacement* placement, std::uint8_t stagePiece, std::uint8_t startMarkers,
                      zeTrackPiece* anchor);
    int AddSupportPiece(std::int32_t paletteIndex);
    // Re-shapes the changed pieces of every coaster from their neighbours' markers (all: every
    // piece), then, unless a node is being dragged, their supports and terrain bounds; Ctrl held
    // keeps the terrain bounds unless evenWithCtrl. Returns 1.
    int RebuildChangedSupports(bool all, bool evenWithCtrl);
    // Moves the editor camera to look at the selected piece. Returns 1.
    int FocusCameraOnSelection();
    // Replaces a built piece of coaster `coaster` by a new record with a new loft, instance and
    // entities, redirecting every pointer to the old one, which is deleted. `style` is the loft type
    // the piece was built with, whose objects are released; the new ones follow the coaster's loft
    // type. A piece whose style or entity index has no entry stays as it is. Returns 1.
    int RebuildTrackPiece(std::int32_t coaster, std::int32_t preset, zeTrackPiece* piece, std::uint8_t hidden,
                          std::uint8_t alternate, std::int32_t style);
    // Spreads a path piece's objects again from the path pane, keeping its loft and record; a
    // styled piece is left alone. Returns 1.
    int RebuildTrackPieceEntities(std::int32_t coaster, zeTrackPiece* piece, std::int32_t preset, std::int32_t style);
    // Drops a pending placement. Returns 1.
    int CancelPlacement();
    // Clears the track and support selections, hiding the node markers, and forgets a pending
    // coaster; with `brushAndLights` it also turns the terrain brush off and parks the light
    // markers while lights are placed. Returns 1.
    int SwitchToolsOff(bool brushAndLights);
    // The terrain brush off (handed to the terrain manager) and the light markers reset.
    void PutBrushAndLightsAway();

    // Supports of the current coaster. BuildSupports makes one support of primitive set
    // `configuration` under the coaster's support placement node (or at `placement`), following
    // `splines` (null: the coaster's segment splines); with `probe` nothing is built where a leg
    // would meet a blocker or a track. `neighbour` is the previous support's index (-1 none),
    // `piece` the piece below (-1 none). Each returns 1.
    int BuildSupports(std::int32_t configuration, const std::vector<Zelta::Spline::zeISpline*>* splines,
                      const std::wstring& name, std::uint8_t checkLimit, const zePlacement* placement,
                      std::uint8_t probe, std::int32_t neighbour, std::int32_t piece);
    // How many supports a coaster may get from the palette in the running mode.
    std::int32_t GetSupportLimit() const;
    // How many pieces a coaster may get where the caller checks the limit, in the running mode.
    std::int32_t GetTrackPieceLimit() const;
    // Whether the line through start and end meets a stage blocker, or a track's steps.
    bool ProbeSupportBlockers(const Zelta::Vec3& start, const Zelta::Vec3& end);
    bool ProbeTracks(const Zelta::Vec3& start, const Zelta::Vec3& end);
    // Generated supports (paths and style 6) of piece `piece` of coaster `coaster` are made
    // again along it; placed supports of other styles are refitted to the changed track.
    int RebuildTrackPieceSupports(std::int32_t coaster, std::int32_t piece);
    // Deletes one support of the current coaster with its spline, markers, instance and primitive,
    // taking it out of the coaster's lists.
    int RemoveSupportPiece(zeSupportPiece* support);
    // Removes the current coaster's selected and locked supports, unless they are generated.
    int DeleteSelectedSupports();
    // Joins the current coaster's last piece to its first (1) or parts them again (0).
    int SetTrackClosed(std::uint8_t closed);

    // Asset catalogues, read from the XML files of their folders; each returns 1.
    int LoadStationCatalogue();
    int LoadPathCatalogue();
    // folder is ".\Trees" or ".\Hedges".
    int LoadVegCatalogue(const std::wstring& folder);
    int LoadTerrainCatalogue();

    // Library panes: bind a folder's files and its kind's placement handler, then its sub-folders.
    // The list binders number the folders depth first through index, as the pane's custom dialogs
    // are ordered. Each returns 1.
    int BindObjectLibraryTree(LibraryFolder* folder);
    int BindMaterialLibraryTree(LibraryFolder* folder);
    int BindEnvironmentLibraryTree(LibraryFolder* folder);
    int BindObjectLibraryList(LibraryFolder* folder, std::int32_t& index);
    int BindMaterialLibraryList(LibraryFolder* folder, std::int32_t& index);
    int BindEnvironmentLibraryList(LibraryFolder* folder, std::int32_t& index);
    // What a click on an item of an object library of `kind` calls: a train item places a coaster,
    // a park item opens a scene, any other item is placed as scenery.
    using LibraryItemHandler = std::int32_t (zeGame::*)(std::intptr_t libraryRequest);
    static LibraryItemHandler ObjectLibraryHandler(std::int32_t kind);
    // The side whose station opening pair the park's coaster starts with: 0 West, 1 North, 2 East,
    // 3 South; -1 in the editor, which keeps the pieces as the start made them. Racing always
    // opens West, free ride North, the campaign by its stage.
    static std::int32_t StationOpeningFor(std::int32_t mode, std::int32_t stage);
    // The theme's default scenery, found by name: PrepareDefaultScenery records where the trees,
    // lamps, trunks and billboards stand (afresh at each call; the racing and editor modes also get the station's
    // light-mapped materials), RestoreDefaultSceneryPositions puts them back there; the others
    // hide or show vegetation and street furniture. Missing objects are skipped. Each returns 1.
    int PrepareDefaultScenery();
    int ReduceDefaultVegetation();
    int ShowDefaultVegetation();
    int ShowStreetFurniture(std::uint8_t show);
    int RestoreDefaultSceneryPositions();
    // The options' dressing of the park: option byte 1 switches the trees manager and the street
    // furniture, option byte 0 shows all vegetation or reduces it (and stills the trees). The
    // play options' colours, volume, input and shadow texture are the play mode's. Returns 1.
    int ApplyOptions();
    // The station's light-mapped materials: name, colour map, normal map (a leading backslash
    // means the theme's folder).
    struct zeLightMappedMaterial {
        const wchar_t* name;
        const wchar_t* colour;
        const wchar_t* normal;
    };
    static const std::array<zeLightMappedMaterial, 27>& LightMappedMaterials();
    // The park for the mode the game runs in: the station opening pair in front of the current
    // coaster in the play modes, the editor's hidden grass and perimeter trees, and every
    // coaster's piece splines handed to its followers. Returns 1.
    int SetUpParkForMode();
    // The coaster's segment splines in order go to its first train, its ride follower and every
    // support's follower; a lone piece's ride follower is stopped and placed once.
    static void HandSplinesToFollowers(zeCoaster& coaster);
    // A coaster's support placement node and arrow, carried by its new ride follower.
    void CreatePlacementFollowers(zeCoaster& coaster);
    // Library item clicks, each over a zeLibraryRequest; each returns 1.
    std::int32_t PlaceCustomScenery(std::intptr_t libraryRequest);
    // Bolts down the pad and the path piece the placed object snapped to. Returns 1.
    int BoltPlacedObject();
    // Binds entry `index` of the settings' path objects to the current scene's description of
    // its catalogue or library item, loading the item on first use. Returns 1.
    int BindPathObjectEntry(Zelta::zePathSettings* settings, std::int32_t index);
    // Binds every entry of the settings that is still unbound (null: none), as a piece's path
    // objects are about to be built. Returns 1.
    int BindPathObjectEntries(Zelta::zePathSettings* settings);
    std::int32_t OnMaterialLibraryItem(std::intptr_t libraryRequest);
    std::int32_t OnEnvironmentLibraryItem(std::intptr_t libraryRequest);

    // The scene and the default park; each returns 1.
    int NewScene(const std::wstring& file, std::int32_t flags);
    // Tears the open scene down: coasters, default terrain, the scene's world part and project,
    // and every library item's loaded models.
    int CloseScene();
    int DeleteAllCoasters();
    int CreateDefaultTerrain();
    int DeleteDefaultTerrain();
    // The default terrain material's textures, in their slot order.
    static const std::vector<std::wstring>& DefaultTerrainTextures();
    // The park library's click: a zeLibraryRequest; asks before the scene is replaced.
    std::int32_t OpenSceneFromLibrary(std::intptr_t libraryRequest);
    // The project's question while it loads a file: kind 0 mesh descriptions, 1 materials, any
    // other emitters (stored as 2).
    std::int32_t OnNameConflict(std::int32_t kind);
    // What the open scene was made from; "Untitled" once it is closed.
    const std::wstring& GetProjectFileName() const { return m_ProjectFileName; }
    Zelta::Project::zeIProject* GetSceneProject() const { return m_SceneProject; }
    Zelta::zeIInstance* GetDefaultTerrainInstance() const { return m_DefaultTerrainInstance; }
    std::size_t GetCoasterCount() const { return m_CoasterList.size(); }
    const std::vector<zeCoaster*>& GetCoasters() const { return m_CoasterList; }
    // -1 while no coaster is current.
    std::int32_t GetCurrentCoasterIndex() const { return m_CurrentCoaster; }
    std::int32_t GetPendingCoaster() const { return m_PendingCoaster; }
    const std::vector<Zelta::SceneItem*>& GetPendingItems() const { return m_PendingItems; }
    std::int32_t GetPendingLibraryKind() const { return m_PendingLibraryKind; }
    // The built-in path model files in their model numbers' order, and the models read from them.
    static const std::array<const wchar_t*, 8>& PathModelFiles();
    const std::vector<Zelta::zeTrainFile>& GetPathModels() const;
    // Appends the eight models to `list` and reads their files: 1 when all were read, 0 when one
    // could not be opened (it and the later ones keep their defaults), 0x80004005 when a read
    // failed.
    static int ReadPathModels(std::vector<Zelta::zeTrainFile>& list);
    // One path model file's bytes into `settings`: what a file that ends early holds is read, the
    // rest stays as it was and a partial entry is dropped.
    static void ReadPathModel(std::span<const std::uint8_t> bytes, Zelta::zeCoasterSettings& settings);
    // A new coaster from a train-format item (a zeLibraryRequest over a zeTrainFile list), left
    // pending at the cursor. Returns 1.
    std::int32_t PlaceCoasterItem(std::intptr_t libraryRequest);
    // Drops the pending ride coaster with its start at `at`, as a click in the view does; 0 when
    // no ride coaster is pending.
    int LayPendingCoaster(const Zelta::Vec3& at);
    // A new path, fence or wall from built-in path model `model`. Returns 1.
    int CreatePathFromModel(std::int32_t model);
    // Brings the item's descriptions into the current scene once; a scenery or station file has
    // no train block to read.
    // False when the item's file was to be read and could not be; its reader has said why.
    bool LoadCoasterItem(Zelta::zeTrainFile& item, bool trainBlock = true);
    // A library item's models into the scenery builder's object list 6 instead of the scene (the
    // builder placing, modes 1 and 2); a train item's wheels fitted to the current coaster's track
    // style. Returns 1.
    std::int32_t AddLibraryItemToBuilder(std::intptr_t libraryRequest);
    // List 6 made afresh from the descriptions that have parts, centred on the builder's origin and
    // standing on it; a train's world copies shifted by the wheel fit (clearance c, offset g) and
    // carried by `follower` when given. Returns 1.
    int NameTrainParts(const std::vector<Zelta::MeshDesc*>& descs, zeISceneryBuilderTools& builder,
                       Zelta::Spline::zeIFollowSpline* follower, float c, float g);
    // After a change of the scene's models: the motion pane (reset when asked), the car mesh
    // lists and every tool dialog.
    void RefreshModelPanes(bool resetMotion);
    // 0 while the coaster data reader re-creates coasters: no opening piece, no train follower.
    std::uint8_t m_InteractivePlacement = 1;
    // Shows the conflict dialog of a kind (0, 1, 2) over the answer; empty keeps the answer.
    std::function<void(std::int32_t, Zelta::NameConflictAnswer&)> m_NameConflictDialog;
    // Told of each scene that replaces the open one: the file a save of it may write (a project or
    // park the user opened), or empty when the scene is untitled (the default scene or park, a
    // library item).
    std::function<void(const std::wstring& savePath)> m_SceneOpened;
    int LoadPathModels();
    int CreateDefaultCoaster();
    int FocusCameraOnTarget();
    int CreateDefaultVegetation();
    int PlacePerimeterTrees();
    // One of the theme's own trees: an item of the game level's description `descIndex`, standing
    // on the ground (height `ground`) at (x, z), and its engine objects.
    void PlantDefaultTree(Zelta::SceneRecord& scene, std::int32_t descIndex, const std::wstring& name, float x,
                          float ground, float z, float scale, float heading);
    // Per-frame picking; returns 1.
    int UpdatePicking();
    // View editing. The terrain point under the cursor (fractions of the view); false without a
    // terrain or when the ray misses it.
    bool ScreenToGround(Zelta::Vec3& out, float x, float y);
    // Moves a coaster whose start node is selected so that the start node lands on `target`.
    // Returns 1.
    int MoveCoaster(std::int32_t index, const Zelta::Vec3& target);
    // The pending placement put at the point under the cursor: grid, the turn `angles` when `turn`
    // is set, then snapping. 1 when it snapped (the placement is done for this frame); 0 otherwise,
    // also when nothing is under the cursor (the pending things then sink out of sight).
    int PlaceAtCursor(std::uint8_t turn, const Zelta::Vec3& angles);
    // The path edge or pad rim near `at` (only x and z count) for the pending thing whose instance
    // is `self`, never `self` itself: 1 with the point and the direction to face.
    int FindSnapTarget(Zelta::Vec3& point, Zelta::Vec3& direction, Zelta::zeIInstance* self, const Zelta::Vec3& at);
    // The edge of path piece `piece` of coaster `coaster` beside `at`, only while Ctrl is held: 1
    // with the point and the direction to face.
    int SnapToPathEdge(Zelta::Vec3& point, Zelta::Vec3& direction, const Zelta::Vec3& at, zeTrackPiece* piece,
                       std::int32_t coaster, Zelta::zeIInstance* self);
    // Turns a selected coaster about its start node to the yaw of `angles`. Returns 1.
    int TurnCoaster(std::int32_t index, const Zelta::Vec3& angles);
    // The highest surface straight below `from` (objects, else the terrain); false when none.
    bool PickBelow(const Zelta::Vec3& from, Zelta::Vec3& out);
    // One frame of the pending placement: follow the cursor, lift, turn, size and drop. Returns 1.
    int UpdatePendingPlacement();
    // One frame of the scenery builder's placement while it builds (modes 1 and 2): its objects
    // follow, turn and grow under the cursor and a click commits them; otherwise the hover cursor
    // is forgotten. Returns 1.
    int UpdateBuilderPlacement();
    // The last selected node (track, else support) or the selected scene item's part; 0 and the
    // origin when nothing is selected.
    int GetSelectionPosition(Zelta::Vec3& out);
    // What the frame's picking found under the cursor while painting is armed: a scene item (its
    // description and part) or a piece with its surface, and how far along the ray.
    struct zePicked {
        std::int32_t item = -1;  // scene item, or -1 for a piece
        std::int32_t desc = -1;
        std::int32_t element = 0;
        std::int32_t coaster = -1;
        zeTrackPiece* piece = nullptr;
        std::int32_t surface = 0;  // path surface code; 0 for a ride track or an object
        float distance = 1000000.0f;
    };
    const zePicked& GetPicked() const { return m_Picked; }
    Zelta::zeIElement* GetPickedElement() const { return m_PickedElement; }
    Zelta::zeIInstance* GetPickedInstance() const { return m_PickedInstance; }
    const std::wstring& GetPickedSurface() const { return m_PickedSurface; }
    std::int32_t GetPickedGroup() const { return m_PickedGroup; }

    // Handlers of the editor's callbacks: each takes the one argument its holder passes (a number,
    // a path or a record) and returns 1, except that CheckCoasterSelected's 0 stops its caller.
    std::int32_t OnMeshDescRemoved(std::intptr_t meshDesc);
    std::int32_t DetachSceneItem(std::intptr_t sceneItem);
    std::int32_t OnLightPaneShown(std::intptr_t showRecord);
    std::int32_t AddTrackPieceFromPalette(std::intptr_t thumbnail);
    std::int32_t AddSupportPieceFromPalette(std::intptr_t thumbnail);
    std::int32_t OnTrackPaneFocus(std::intptr_t unused);
    std::int32_t OnSupportPaneFocus(std::intptr_t unused);
    std::int32_t OnNodeCommand(std::intptr_t nodeCommand);
    // Rebuilds the selected pieces of every coaster with style 0, 1 or 2, or, with 6, in their own
    // style with the alternative loft; then their supports. Only while editing. Returns 1.
    int RebuildSelectedPieces(std::int32_t style);
    std::int32_t ApplyCoasterProperties(std::intptr_t properties);
    std::int32_t OnEditorCommand(std::intptr_t command);
    std::int32_t SetTransformMode(std::intptr_t mode);
    // The terrain palette's click: a terrain palette record (0, catalogue index).
    std::int32_t SelectTerrainItem(std::intptr_t terrainPaletteRecord);
    // The station, path and Tree Library palettes' clicks: the item's index in its catalogue list.
    std::int32_t PlaceStation(std::intptr_t stationIndex);
    std::int32_t PlacePathPiece(std::intptr_t pathIndex);
    // Places the vegetation catalogue's item `vegIndex` at the cursor; -1 - n loads item n into
    // the scene without placing it.
    std::int32_t PlaceVegetation(std::intptr_t vegIndex);
    // The Tree Library pane's click: a zeLibraryRequest whose second value is the item's index.
    std::int32_t PlaceVegetationFromLibrary(std::intptr_t libraryRequest);
    std::int32_t SetTerrainBinding(std::intptr_t binding);
    // How many of a piece's entity parts clear and raise the terrain with it: a ride track's
    // first; for a path, one per surface half and verge its part flags build, at most partCount.
    static std::int32_t TerrainFlagParts(std::int32_t partFlags, bool path, std::int32_t partCount);
    std::int32_t BoltSelection(std::intptr_t bolt);
    std::int32_t SetBoltAll(std::intptr_t code);
    std::int32_t SetRideCameraMode(std::intptr_t mode);
    std::int32_t OpenProjectFile(std::intptr_t path);
    std::int32_t SaveProjectFile(std::intptr_t path);
    std::int32_t ExportCustomScenery(std::intptr_t path);
    std::int32_t ExportStation(std::intptr_t stationExport);
    // Whether the project's selection holds anything a custom scenery or station export writes.
    bool HasSelectionToExport() const;
    std::int32_t ExportTrain(std::intptr_t path);
    std::int32_t ExportMaterial(std::intptr_t path);
    std::int32_t ExportEnvironment(std::intptr_t path);
    std::int32_t CheckCoasterSelected(std::intptr_t unused);
    std::int32_t LoadTrainFile(std::intptr_t path);
    std::int32_t LoadSceneryFile(std::intptr_t path);
    std::int32_t ResetScene(std::intptr_t levelTerrain);
    std::int32_t OnEnvironmentChanged(std::intptr_t flag);
    std::int32_t OnSceneryBuilderShown(std::intptr_t showRecord);
    std::int32_t OnPathCommand(std::intptr_t pathCommand);
    // The selected items' descriptions take the scene's walker (made on first use), so that each
    // item placed from them follows a path over the path-finding grid. Returns the number of the
    // selection's descriptions, 0 when no placed item is selected.
    std::int32_t SetSelectionWalking();
    std::int32_t ClearPlacementSelection(std::intptr_t unused);
    std::int32_t AddToPlacementSelection(std::intptr_t sceneItem);
    // For the holders that nothing calls: does nothing and returns 1.
    std::int32_t IgnoreCallback(std::intptr_t unused);

    // Play mode: initialisation steps, per-frame steps and clearing; each returns 1.
    int InitEditorIndexLists();
    // The stages of the application mode (and the help arrow in the play modes), then
    // `m_StageCount`: 11 in Racing, 30 in Campaign and FreeRide, the counted objectives in the
    // editor.
    int LoadStages();
    // One stage per level file prefix + n + ".lvl", n = 0, 1, ... up to the first missing file.
    int LoadStage(const std::wstring& prefix);
    // A level file's items appended in file order (owned by the caller) and its stage values;
    // a placement file's placements appended (owned by the list's owner). Each returns 1.
    int ParseLevelFile(const std::wstring& path, std::vector<zeStage*>& items, std::int32_t& stageValue,
                       bool& noFinalPiece, std::int32_t& timeLimit, std::array<std::int32_t, 3>& targetScores);
    int LoadPlacementFile(std::vector<zePlacement*>& placements, const std::wstring& path);
    int CreateRadar();
    int CreateStaticShadowMap();
    // Play modes: shows the objectives of every playable stage (clears their hidden flags);
    // the last playable stage still marked newly unlocked (the mark cleared on every playable
    // stage), or -1.
    int TakeCompletedGroup();
    // Play modes: clears the done flag of every objective instance of every stage.
    int ResetObjectiveInstances();
    // The start's pass over every stage's objectives: their instances reset into the world, then
    // ShowInstances for those whose hidden flag is set. Returns 1.
    int ResetStageObjectives();
    // Campaign and Racing: the unlocked stages from the finished ones (best score at the first
    // target; stage 0 never counts). Returns 1.
    int UpdateUnlockedLevels();
    int InitTrainingTexts();
    // Puts the objectives of the stages being played into the world, after taking every stage's
    // placed objects back. Does nothing without a current coaster. Returns 1.
    int PlaceStageItems();
    // The support kind for track sample `sample` from its category (its roll, its turn against
    // `earlier`, its pitch and height); the kind drawn for a category is kept while the category
    // repeats. An empty or missing group gives kind 0.
    std::int32_t ChooseSupportKind(const Zelta::Spline::zeSplineStep& sample, const Zelta::Spline::zeSplineStep& earlier);
    // The instances and physics boxes of a simple generic prop (layout 7: one body; 8: a pyramid
    // of 78 bricks) at its placement, added to `world`. Returns 1.
    int BuildGenericProp(Zelta::zeIEventManager* events, zeGeneric* prop, Zelta::SPT::zeIQuadTree* world);
    // A track goal's pieces and supports at `placement` on the current coaster, moved into the
    // goal's lists; a goal after the stage's station entrance is recoloured.
    void PlaceTrackGoal(zeTrack& track, const zeObjectiveGroup& group, zePlacement& placement,
                        bool afterStationEntrance);
    int AddGameSound(const std::wstring& file);
    // While the track grows: the glider kept on the ground (sliding at most 5.0 s of free flight),
    // a steep dive into it and leaving the play area crash the train. Returns 1.
    int CheckCrash();
    // The play modes' guidance by the help arrow, link targets and the tokens, and the stunt-gem
    // prompt; in every mode the link bridge hides when nothing is in range. Returns 1.
    int UpdatePlayObjectives();
    // The link-target choice and link test of the frame, and the bridge hidden when nothing is in
    // range. Returns 1.
    // The building phase's frame: the glider's path becomes the last piece's samples, a full
    // piece rolls over into a new one, supports follow every 30 units. Returns 1.
    int UpdateTrackGrowth();
    // Shows the bridge from the glider to the track's first piece while in range and, on the
    // link button (or m_LinkRequested), joins the track to the current coaster. 1 in range, 0
    // out of range.
    int TryLinkTrack(zeTrack* track, zeTrackPiece* firstPiece);
    // The frame's link step: the current objective's track or the chosen candidate, and the
    // bridge hidden when nothing is in range. 1 when a track was in range this frame, else 0.
    int UpdateLinkTargets();
    int UpdatePlayCamera();
    // The play mode's per-frame event on its objective instances.
    int UpdatePlayInstances();
    int ApplyStereoEyeOffset();
    // Deletes the help arrow, every stage and every objective instance.
    int ClearStages();

private:
    // Frees what a piece's entities spread (instances from the definitions' entities, lights),
    // emptying the lists.
    void ReleaseTrackPieceEntities(zeTrackPiece& piece, const std::vector<zeLoftEntityPart*>* definitions);
    // The same with the definitions of the piece's own loft (a path, loft type -1) or style.
    void ReleaseTrackPieceEntities(zeTrackPiece& piece, std::int32_t loftType);
    // A catalogue item's meshes brought into the current scene on its first use there: textures
    // found or added, one description per mesh with its parts, children linked by name ("Child
    // object not found" for a name no other description has), engine meshes built. Sets `loaded`.
    void LoadCatalogueMeshes(std::uint8_t& loaded, std::vector<zeXMLMesh>& meshes);
    // Places each top-level description of the meshes as a scene item at the node, turned and
    // offset by the item's offset (position, then yaw, pitch, roll) and standing on the terrain;
    // the items are appended to the node's attached items and returned.
    std::vector<Zelta::SceneItem*> DressNode(zeTrackPiece& node, const std::vector<zeXMLMesh>& meshes,
                                             const Zelta::Vec3& offset, const Zelta::Vec3& angles);
    // The current coaster's first piece whose node is selected (state 1); null when none.
    zeTrackPiece* SelectedNodeOfCurrentCoaster();
    // The new-path command: the scene selection cleared, a coaster made from path model `model`
    // (left pending at the cursor), the tool panes refreshed.
    void NewPathFromModel(std::int32_t model);
    bool GliderSuppressesEntityGroups() const;
    // One loft entity part per path object of the pane that names a mesh description of the
    // current scene, in order.
    static std::vector<zeLoftEntityPart*> PathObjectParts(const Zelta::zePathSettings* pane);
    // Re-shapes piece j of a coaster from the end marker before it (the coaster's start marker
    // for the first) to its own.
    void RebuildChangedPiece(zeCoaster& coaster, std::size_t j);
    // The camera manager's current camera, else the editor camera.
    Zelta::zeICamera* ActiveCamera() const;
    // Before an append: the editor camera's distance from the stored target, the nearest end
    // marker (at most 500) or the last selected piece's end.
    void UpdateFollowDistance(const zeCoaster& coaster);
    // After an append: the coaster's last end marker becomes the build point; out of view the
    // camera is asked to move and gets a new target and distance.
    void UpdateBuildPoint(const zeCoaster& coaster);
    friend class zeGameInspector;  // tests reach the game's state through it

    void NoteStep(std::string_view step) const {
        if (s_StepObserver) s_StepObserver(step);
    }
    // The frame update's steps once input is read and the engine runs (not paused).
    void RunFrameActivities();
    // Restarts the fountains the first train passes while riding.
    void UpdateFountains();
    void DrawSelectionBoxes();
    // Applies the play options' HDR style to the light manager's HDR object.
    void ApplyHdrStyle();
    // The game's own records that ClearScene deletes, without its event, the global sound list and
    // the engine's reset; `noteSteps` tells the step observer.
    void ReleaseSceneRecords(bool noteSteps);
    // Deletes the objective instances; a track goal first lets go of its pieces, which a
    // coaster's list deletes.
    void ReleaseObjectiveInstances();
    void FillCallbackHolders();
    void BindLibraries();
    // Binds `folder` and its sub-folders to `pane` (a sub-folder without a pane of its own shows in
    // its parent's): objects by their kinds, else every item to `handler`. Page null binds the
    // main dialog; else the folders take the pages from *page on, depth first.
    int BindLibraryFolder(LibraryFolder* folder, CEntity* pane, LibraryItemHandler handler, std::int32_t* page);
    // Deletes the objects a library item left pending and empties the pending placement.
    void DropPendingPlacement();
    void CreateCameras();
    void OpenProject();
    void CreateSupportBlocker();
    void ApplyLightMatrix();
    void LoadGameSounds();

    bool m_Started = false;  // InitGame ran

    // Parameters, as the record gave them.
    std::wstring m_ParamName;
    std::wstring m_SecondName;
    std::vector<std::wstring> m_Parameters;  // 0 the theme, 1 the mode
    std::vector<std::wstring> m_SecondList;

    // Scene objects; none is owned, every one may be missing.
    Zelta::zeIEventManager* m_WorldEvents = nullptr;
    std::int32_t m_FrameRate = 0;
    Zelta::SPT::zeIQuadTree* m_SceneRoot = nullptr;
    // Owned: the shared level-of-detail lists of track and path lofts, the following lofts, the
    // track styles and the presets.
    std::vector<Zelta::Mesh::zeLoftLODDesc*> m_TrackLODs;
    std::vector<Zelta::Mesh::zeLoftLODDesc*> m_PathLODs;
    std::vector<Zelta::Mesh::zeLoftDesc*> m_FollowingLofts;
    std::vector<zeTrackStyle*> m_TrackStyles;
    // Set while the glider is the game's controller; when it also flies straight, rebuilt pieces
    // get no entity groups.
    std::uint8_t m_GliderControllerFlag = 0;
    Zelta::zeIControllerGlider* m_GliderController = nullptr;
    std::vector<zeTrackPreset*> m_TrackPresets;
    std::uint8_t m_SupportEditing = 0;

    // Camera and ride state.
    std::int32_t m_CameraMode = 3;
    std::int32_t m_RequestedCameraMode = 0;
    std::int32_t m_SecondCameraMode = 3;
    std::uint8_t m_Riding = 0;
    std::uint8_t m_EditorActive = 0;
    Zelta::zeICamera* m_EditorCamera = nullptr;
    Zelta::zeICamera* m_ScreenshotCamera = nullptr;
    Zelta::zeICamera* m_RideCamera = nullptr;
    Zelta::zeICamera* m_FirstPersonCamera = nullptr;
    // Owned: the supports' level of detail and their primitive sets by configuration number.
    std::vector<Zelta::Mesh::zePrimitiveLODDesc*> m_SupportLODs;
    std::vector<zeSupportPrimitiveDesc*> m_SupportPrimitiveSets;
    float m_StageTime = 7.0f;
    std::uint8_t m_InitDone = 0;
    Zelta::zeITerrain* m_Terrain = nullptr;
    std::int32_t m_PendingIndex = -1;
    std::int32_t m_RequestedTrackNumber = -1;
    std::wstring m_RequestedTrackPath;
    // Editing stays blocked and the ride frozen until the start has built what they use.
    std::uint8_t m_EditingBlocked = 1;
    std::uint8_t m_RideFrozen = 1;
    std::uint8_t m_Gliding = 0;
    float m_GlideStart[6] = {};  // two copies of the glider's start position
    // The play modes' link preview (the hidden buffer piece), in no coaster's list; owned.
    zeTrackPiece* m_LinkBridge = nullptr;
    // Real-time linking: a link asked for without the button, the chosen entry of the frame's
    // candidates (-1: the current objective's track) and the ride camera asked onto the train.
    std::uint8_t m_LinkRequested = 0;
    std::int32_t m_LinkCandidate = -1;
    std::uint8_t m_CameraToTrain = 0;
    // The records CreateEntityGroup fills for each definition, kept with their storage so that a
    // piece re-spread every frame (the link bridge's preview, the growing piece) allocates nothing.
    Zelta::Spline::zeEntityGroup m_SpreadGroup{L"Entity Group"};
    Zelta::Spline::zeDistributeEntityDesc m_SpreadDescription{L"Distribute Entity Description"};
    // Real-time growth: the glider where the last sample was committed and where the last
    // support was considered.
    Zelta::Vec3 m_LastSamplePosition{};
    Zelta::Vec3 m_LastSupportPosition{};
    // Link range: 150, 75 in free flight, 100 on Racing stage 8.
    float LinkRange() const;
    // Racing stage 8 builds no support within 100 of its five marks.
    bool SupportRefusedOnRacingStage8(const Zelta::Vec3& at) const;
    bool InFreeFlight() const;
    // Hides a piece's main instance and every entity of its groups.
    static void HidePiece(zeTrackPiece& piece);
    std::vector<zeSupportGroup*> m_SupportGroups;    // owned
    std::vector<zeSupportConfig*> m_SupportConfigs;  // owned
    std::uint8_t m_FollowTrain = 0;
    // Stereo viewing: the defaults until the engine's settings are read.
    float m_StereoEyeSeparation = 0.2f;
    float m_StereoFocalDistance = 10.0f;
    std::uint8_t m_StereoEyeFlag = 0;  // toggled by every stereo pass
    struct zeStereoCamera {
        Zelta::Vec3 position, direction, up, right;
    } m_StereoCamera;
    // The detail switch the static shadow map was last loaded for (Editor mode).
    std::uint8_t m_ShadowOptionApplied = 1;
    std::uint8_t m_Instructions[54] = {};
    std::uint8_t m_InstructionsShown = 1;
    std::wstring m_GuiRoot = L"GameMenu/";
    std::wstring m_Theme;
    std::wstring m_StartFolder;
    std::wstring m_StartFolderCopy;
    float m_FrameRateSetting = 30.0f;

    // Quality and the track materials' switches.
    // The play modes' station-opening pieces; owned, even when a coaster lists them too. By side
    // (0 West, 1 North, 2 East, 3 South), the pair's first piece at 2 * side, its second after it.
    std::array<zeTrackPiece*, 8> m_StationOpenings{};
    std::int32_t m_StationOpening = 0;  // the side whose pair the park's coaster starts with
    float m_LinkDistance = 30.0f;       // how near real-time track linking reaches
    std::uint8_t m_CameraFlag = 0;
    std::uint8_t m_ParkSetUpDone = 1;
    // Where the default scenery stood at the start, in the walk's order (see PrepareDefaultScenery).
    std::vector<Zelta::Vec3> m_TreePositions;
    std::vector<Zelta::Vec3> m_MeshPositions;
    std::vector<Zelta::Vec3> m_LampLFPositions;
    std::vector<Zelta::Vec3> m_TSLaunchLFPositions;
    std::vector<Zelta::Vec3> m_TSLF1Positions;
    std::vector<Zelta::Vec3> m_TSLF2Positions;
    std::int32_t m_StationWait = 1;
    std::int32_t m_Quality = 4;
    std::int32_t m_QualityPartner = 0;
    std::int32_t m_QualityExtra = 0;
    std::uint8_t m_MaterialFlags[3] = {1, 1, 1};
    std::vector<std::wstring> m_StationPartNames;
    std::vector<zeObjectiveInstance*> m_ObjectiveInstances;  // owned
    std::vector<zeObjectiveHUD*> m_ScorePopups;              // not owned

    // Ride.
    float m_FollowDistance = 100.0f;
    // Real-time track building of the play modes: the chase camera eases while the first is set;
    // building is allowed while the permit is positive. The indicator is not owned and stays null
    // until something gives one, so its calls are skipped.
    std::uint8_t m_RideCameraEase = 0;
    std::uint8_t m_RealtimeBuilding = 0;
    std::uint8_t m_RealtimeBuildingStage = 0;
    std::uint8_t m_CloseChase = 0;
    float m_BuildPermit = 0.0f;
    zeIBuildIndicator* m_BuildIndicator = nullptr;
    std::int32_t m_BuildState = 0;          // 0 none, 2 building, 3 dropping the glider, 4 the other way
    float m_BuildBoost = 0.0f;              // 2.0 after a build button pressed where building is not allowed
    std::uint8_t m_RideCameraSwitched = 0;  // a test ride switched the camera on a special piece
    std::int32_t m_ViewToggle = 0;          // -1 or 0, flipped by pad buttons 8 and 9 in "Campaign"
    std::uint8_t m_ResultsShown = 0;
    std::int32_t m_RideTarget = -1;
    // The ride cameras in their fixed order; owned by the input manager.
    std::vector<Zelta::zeIController*> m_RideControllers;
    Zelta::zeIPhysicsBox* m_FirstPersonBox = nullptr;  // the physics manager's
    Zelta::zeINode* m_GliderNode = nullptr;             // the engine root's
    std::int32_t m_ParkVariant = 0;  // 0 to 3, the default park's layout
    float m_SkimTime = 0.0f;         // seconds the gliding car has skimmed the ground
    // Tokens, guidance and collisions of the play modes. The current objective of the stage (-1
    // before the first); the long stunt-gem prompt still due; the gathering reach of a token; the
    // seconds the glider slid on the ground in free flight; the game sound of the next explosion,
    // 2 and 3 by turns.
    std::int32_t m_CurrentObjective = -1;
    std::uint8_t m_FirstStuntGemPrompt = 1;
    float m_TokenRadius = 30.0f;
    float m_GroundTime = 0.0f;
    std::int32_t m_ExplosionSound = 2;
    // The stage played (g_CurrentStage clamped into the list); null without stages.
    zeObjectiveGroup* CurrentStageGroup() const;
    void UpdateGuidance(zeObjectiveGroup& stage);
    void UpdateTokens(zeObjectiveGroup& stage);
    // The prompt of the gem-training stage; skipped without its page, picture or font.
    void ShowStuntGemPrompt();
    // One train's reaction to a contact (null: a crash).
    void TrainContact(zeTrain& train, Zelta::zeIPhysics* other);
    // Marks the current stage's objectives of that name destroyed; how many there were.
    std::int32_t DestroyArrowObjectives(std::wstring_view arrowName);
    // Fires an emitter that is not running, with points, the explosion sound and its count; false
    // when absent or already running.
    bool TriggerPropExplosion(Zelta::Particle::zeIParticleEmitter* emitter);
    float m_RideTime = 0.0f;         // seconds of the current ride
    float m_TopSpeed = 0.0f;
    float m_RideSpeed = 0.0f;
    std::int32_t m_RideScore = 0;
    std::uint8_t m_ResultsVisible = 0;
    // The play modes' end of a ride: the report page, the engine paused and the score.
    void ShowRideResults();
    // The report page's text (score, best score, stages open), put into its font once the page
    // has made it; the page makes its entities a frame or more after it is asked for.
    std::wstring m_ReportText;
    void FillReportText();
    // The play modes' end of a crash: the replay page, the pointer released to it and the input
    // updated twice.
    void ShowReplayPage();
    float m_PreviousSpeed = 0.0f;
    std::array<float, 3> m_GForces{};
    std::array<float, 3> m_GPeaks{};
    sys::os::RepeatGuard m_TerrainErrorWarning;  // once per ride
    // The body of each car part takes its node's place; riding, with the velocity that got it
    // there.
    void FollowNodes(zeTrain& train, bool riding);
    void TurnAnimatedParts(const zeCoaster& coaster, zeTrain& train, float f);
    // Gliding off the end of an unfinished track: the take-off, the train held just before the end
    // while the glider flies, and the glider kept above the clearance height (a steep dive or a
    // long skim with the glider flag stops the ride).
    void TakeOffAtTrackEnd(zeCoaster& coaster, zeTrain& train, std::int32_t lastSegment);
    float HoldTrainAtTrackEnd(const zeCoaster& coaster, zeTrain& train, float speed, float f);
    void KeepGliderOffTheGround(std::int32_t& state, float dt);
    // The water as a run of tunnel pieces sees it: its height, reflection switch and bump rate.
    void SetWater(float height, std::int32_t reflect, float rate);
    // The sky meshes drawn into the water's reflection or not. The run pieces ask every frame, so
    // the meshes are looked up only when the switch changes; -1 until a ride first sets it.
    void SwitchSky(std::int32_t on);
    std::int32_t m_SkySwitch = -1;
    std::int32_t m_GlideThrottle = 0;  // from the pad: 4 brake, 2 accelerate
    void MeasureGForces(const zeTrainPart& part, const Zelta::Vec3& lastPosition, const Zelta::Vec3& lastDirection,
                        const Zelta::Vec3& lastUp);
    // Visual options changed in the in-game menu, applied when the game resumes: two single
    // groups and a pair.
    std::uint8_t m_VisualOptionChanged1 = 0;
    std::uint8_t m_VisualOptionChanged2 = 0;
    std::array<std::uint8_t, 2> m_VisualOptionChangedPair{};
    std::unique_ptr<zeOptions> m_Options;
    // Rail, tie, rail bridge, tie bridge and support: their colours tint the track; not owned.
    std::array<Zelta::zeITexture*, 5> m_ColourTextures{};

    // Editor input.
    std::uint8_t m_CursorShown = 0;
    zeOverlayState m_Overlay;
    sys::os::RepeatGuard m_NoDeviceWarning;  // the overlay says once that it has no device
    std::vector<std::int32_t> m_TrackPaletteCodes;
    std::vector<std::int32_t> m_SupportPaletteKinds;
    // From the editor's "Enable Snap" and "Lock Current Selection", every frame.
    std::array<std::uint8_t, 4> m_SnapFlags{};
    std::uint8_t m_SelectionLock = 0;

    // Editing from the editor's panes, once the start has set the scene up.
    std::uint8_t m_EditingEnabled = 0;
    std::int32_t m_TransformMode = 0;  // 0 move, 1 rotate, 2 scale
    std::int32_t m_HDRMeasureLuminance = 0;
    std::int32_t m_PendingCoaster = -1;
    // Path placement: the last palette item was a path model or "Build"; the pending objects'
    // turn, reset by every other item; the missing plain section reported once.
    std::uint8_t m_PathModelPending = 0;
    Zelta::Vec3 m_PendingRotation{};
    std::uint8_t m_PathSectionMissingReported = 0;
    std::uint8_t m_PaintActive = 0;
    std::uint8_t m_PaintColour = 0;
    // What the pending placement drag moves: items' objects and the items, not owned.
    std::vector<Zelta::zeInstanceObjects*> m_PendingObjects;
    std::vector<Zelta::SceneItem*> m_PendingItems;
    std::int32_t m_PendingLibraryIndex = -1;
    std::int32_t m_PendingLibraryKind = 0;
    void* m_PendingLibraryData = nullptr;
    // Library clicks are ignored while this is above 0; the frame counts it down.
    std::int32_t m_PlaceDelayFrames = 0;
    // The unsnapped turn behind m_PendingRotation, and the scale new objects get with its
    // unsnapped sum.
    Zelta::Vec3 m_PendingRotationSum{};
    Zelta::Vec3 m_PendingScale{1.0f, 1.0f, 1.0f};
    Zelta::Vec3 m_PendingScaleSum{1.0f, 1.0f, 1.0f};
    // What the pending object snapped to: the pad's instance (or the object the placement pick
    // hit) and the path piece; null none.
    Zelta::zeIInstance* m_PickedObject = nullptr;
    zeTrackPiece* m_PickedPiece = nullptr;
    std::int32_t m_TrackPieceCounter = 0;  // names palette pieces
    std::int32_t m_SupportPieceCounter = 0;  // names palette and generated supports
    // The node being dragged in the view: -1 none; -2 while appended pieces are re-shaped, which
    // leaves supports and terrain bounds alone.
    std::int32_t m_DraggedNode = -1;
    // Where the last append ended (y below -100000: none yet), the point the editor camera
    // looks at, its distance from it, and the camera moves still to run.
    Zelta::Vec3 m_BuildPoint{0.0f, -1000000.0f, 0.0f};
    Zelta::Vec3 m_CameraTarget{};
    float m_CameraFollowDistance = 0.0f;
    std::array<std::uint8_t, 2> m_CameraMovePending{};
    // Catalogues, owned, in scan order: their indices are the palettes'.
    std::vector<zeStation*> m_StationList;
    std::vector<zePath*> m_PathList;
    std::vector<zeTerrain*> m_TerrainList;
    std::vector<zeVeg*> m_VegList;
    // The meshes whose instances are the node markers; null until the markers are made.
    Zelta::zeIEntity* m_NodeNormalMesh = nullptr;
    Zelta::zeIEntity* m_NodeSelectedMesh = nullptr;
    Zelta::zeIEntity* m_NodeLockedMesh = nullptr;
    Zelta::zeIEntity* m_NodeArrowMesh = nullptr;
    Zelta::zeIEntity* m_PlacementNodeMesh = nullptr;
    Zelta::zeIEntity* m_NodeStartMesh = nullptr;
    Zelta::zeIEntity* m_SupportNodeNormalMesh = nullptr;
    Zelta::zeIEntity* m_SupportNodeSelectedMesh = nullptr;
    Zelta::zeIEntity* m_SupportNodeLockedMesh = nullptr;
    Zelta::zeIEntity* m_SupportNodeArrowMesh = nullptr;
    // The boxes of the tracks the clearance probes test, copied out of the pieces' instances into
    // one array: gathering them is bound by cache misses. They hold while no instance box was
    // written (the engine's generation) and the coasters and open track goals list the same pieces.
    struct zeProbeBox {
        Zelta::BoundingBox box;
        zeTrackPiece* piece;
    };
    struct zeProbeBoxes {
        std::vector<zeProbeBox> boxes;
        std::vector<zeTrackPiece*> pieces;  // every listed piece, in gathering order
        std::uint64_t generation = 0;
        bool gathered = false;
    };
    zeProbeBoxes m_ProbeBoxes;
    // While generated supports are spread along a piece: its coaster's segment splines, gathered
    // once for the whole walk (which changes no piece) rather than once a support.
    const zeCoaster* m_WalkCoaster = nullptr;
    const std::vector<Zelta::Spline::zeISpline*>* m_WalkSplines = nullptr;
    // The probe boxes, gathered again when they no longer hold.
    const std::vector<zeProbeBox>& ProbeBoxes();
    // ProbeTracks over boxes already confirmed, leaving out the piece on spline `skipped`.
    bool ProbeTrackBoxes(const std::vector<zeProbeBox>& boxes, const Zelta::Vec3& start, const Zelta::Vec3& end,
                         const Zelta::Spline::zeISpline* skipped = nullptr);
    std::int32_t m_NameCounter = 0;
    std::string m_CoasterFileError;
    // Coaster files: the builders behind ReadCoasterChunk and LoadPrebuiltTrack.
    // `base`, or base + " " + the name counter when what it names is in use: a piece's spline and
    // loft, or (`support`) a support's primitive.
    std::wstring UnusedPieceName(const std::wstring& base, bool support = false);
    zeTrackPiece* BuildStoredPiece(zeCoaster& coaster, const CoasterChunk::Segment& segment, const std::wstring& name,
                                   bool startMarkers, const Zelta::zePathSettings* pathSettings);
    void BuildStoredTail(zeCoaster& coaster, const CoasterChunk::Tail& tail, const std::wstring& prefix);
    void FillCoasterFileLimits(CoasterChunk::Limits& limits) const;
    void BuildCoasterChunk(const CoasterChunk::Chunk& chunk);

    // Coasters, owned.
    std::vector<zeCoaster*> m_CoasterList;
    Zelta::Project::zeIProject* m_Project = nullptr;
    // The scene NewScene made (m_Project too while it is open); null between close and new.
    Zelta::Project::zeIProject* m_SceneProject = nullptr;
    std::wstring m_ProjectFileName = L"Untitled";
    // The eight built-in path models, in their table's order.
    std::vector<Zelta::zeTrainFile> m_PathModelList;
    Zelta::zeIInstance* m_DefaultTerrainInstance = nullptr;
    std::uint8_t m_VegetationFlag = 1;
    // Opens `file` in place of the open scene once it decodes; false, reported, when it does not.
    // The scene is the file's own (saves may write it) only when `ownFile`.
    bool ReplaceScene(const std::wstring& file, bool ownFile);
    std::int32_t m_CurrentCoaster = -1;
    Zelta::zeINode* m_DummyNode = nullptr;
    std::uint8_t m_PhysicsKeepsRunning = 0;
    std::array<float, 2> m_MouseDrag{};  // zero whenever the mouse is outside the view
    // The area that terrain-bound placed objects clear: empty until one moves, consumed by the
    // terrain brush's update.
    std::uint8_t m_TerrainBoundsDirty = 0;
    Zelta::Vec3 m_TerrainBoundsMin{1000000.0f, 1000000.0f, 1000000.0f};
    Zelta::Vec3 m_TerrainBoundsMax{-1000000.0f, -1000000.0f, -1000000.0f};
    Zelta::Water::zeWaterData* m_Water = nullptr;
    // Shown when a train leaves its station; not owned.
    Zelta::zeIInstance* m_ActiveMarker = nullptr;

    // Input state.
    // A dual-stick pad was found at start; the real-time construction ride needs one.
    std::uint8_t m_InputDeviceFlag = 0;
    std::uint8_t m_CKeyToggle = 0;
    std::uint8_t m_CKeyLatch = 1;
    std::int32_t m_Countdown = 0;  // frames, counted down to 0


    // View editing. The view editors' steps, each in its own file.
    // The ride's steps, first in the editing handler whatever the mode. Returns 1.
    int RunRideInput();
    void RunTestRideCameraSwitch();
    void RunChaseCameraEase();
    void RunRealtimeBuildState();
    // A ride along the built track from the editor's ride command.
    bool TestRiding() const;
    // The current coaster's first train; null when none.
    zeTrain* CurrentFirstTrain() const;
    void RunSpaceLatch();
    bool HasTrackSelection() const;
    void RunSelection();
    void RunClick(bool additive);
    void FinishRectangle(bool additive);
    // The picked element of a train's car becomes the selected train part and every other element
    // of group 0 of the train's cars one of the others.
    void NoteTrainParts(const zeTrain& train, Zelta::zeIElement* picked);
    // The Delete key read once a frame (a tap shorter than a frame is seen only by the first
    // reading) and handed to both steps.
    void RunDeleteKey(bool deleteDown);
    void RunCancelKey(bool deleteDown);
    void RunCameraNavigation();
    // The camera's ground (terrain or water + 3, within 1 to 1000) + 3 and park limits.
    Zelta::Vec3 LimitCamera(Zelta::Vec3 p);
    void ManipulateCoaster(std::size_t index, float ff, bool& wholeCoaster, bool& reference, bool turnPending);
    // Turning and scaling one coaster's selected nodes about its reference node; `dy` is the
    // cursor's step since the previous frame.
    void TurnCoasterNodes(zeCoaster& coaster, float dy, float ff, bool turnPending, bool& wholeCoaster);
    void ScaleCoasterNodes(zeCoaster& coaster, float dy, float ff);
    void SetFocusFromSelection(const Zelta::Vec3& point, float distance);
    // The height limits of a moved node and, with `binding` 0, the terrain + 1 under it.
    Zelta::Vec3 LimitNode(Zelta::Vec3 p, std::int32_t binding, bool clampToTerrain);
    void PlaceNode(zeCoaster& coaster, zeTrackPiece& piece, const Zelta::Vec3& p, const Zelta::Vec3& markerPoint,
                   bool handles);
    // The handle lengths of a dragged or turned piece node now at `p`, from the chords to its
    // neighbours.
    void FollowChordWithHandles(zeCoaster& coaster, zeTrackPiece& piece, const Zelta::Vec3& p);
    zePicked m_Picked;
    Zelta::zeIElement* m_PickedElement = nullptr;
    Zelta::zeIInstance* m_PickedInstance = nullptr;
    std::wstring m_PickedSurface;
    std::int32_t m_PickedGroup = 0;
    // A node drag: the previous frame's cursor, (-1, -1) while idle.
    Zelta::Vec2 m_PieceCursor{-1.0f, -1.0f};
    Zelta::Vec3 m_NodeTurn{};  // turns asked by the node dialog, dropped at the frame end
    Zelta::Vec3 m_PendingStart{};
    std::uint8_t m_PendingStartSet = 0;
    Zelta::Vec3 m_PendingPosition{};
    // 1 while nothing lies under the cursor: the pending objects are sunk out of sight, and no
    // click drops them there.
    std::uint8_t m_PendingSunk = 0;
    std::uint8_t m_SnapFound = 0;
    std::int32_t m_SupportRebuildMode = 0;  // 1 start node snapped, 2 piece node snapped
    std::uint8_t m_SnapToGrid = 0;
    float m_GridSize = 10.0f;
    // The pending placement's drag: the raw point under the cursor behind m_PendingPosition, the
    // previous frame's cursor ((-1, -1) none), the diagonal turn latch, the size drag's last
    // distance, and the press state (0 idle, 1 pressed, 2 dragging) with its travel and start.
    Zelta::Vec3 m_PendingRawPosition{};
    Zelta::Vec2 m_PlaceCursor{-1.0f, -1.0f};
    std::uint8_t m_TurnLatch = 0;
    float m_SizeDragLast = 0.0f;
    std::int32_t m_DragState = 0;
    float m_DragTravel = 0.0f;
    Zelta::Vec2 m_DragStartScreen{};
    std::uint8_t m_DragStartScreenKnown = 0;
    Zelta::Vec2 m_DragStartCursor{};
    // The builder placement's hover: the cursor at its last update ((-1, -1) none), and the height
    // of the last committed object.
    Zelta::Vec2 m_HoverCursor{-1.0f, -1.0f};
    float m_PlacementHeight = 0.0f;
    // The builder placement's cursor probe: the world (no primitives, static meshes only with
    // Ctrl; not with Shift), else the terrain, which sets terrainTested.
    bool PickUnderCursorForBuilder(const Zelta::zeVirtualPad& pad, bool shift, bool ctrl, Zelta::Vec3& point,
                                   bool& terrainTested);
    // The growth a scaling drag of (dx, dy) asks for: on y with Shift, on x and z with Ctrl, else
    // on all; its reach grows with the camera's height over the ground or the water.
    Zelta::Vec3 DragScaleFactor(float dx, float dy, bool shift, bool ctrl);
    void ScaleBuilderObjects(BuilderState& state, float dx, float dy, bool shift, bool ctrl);
    // The light tool's part of the placement (it wins over the builder's while it places).
    int UpdateLightPlacement(LightToolState& light);
    void SlideTrain(BuilderState& state, zeISceneryBuilderTools& builder, float dx, float dy, float ff);
    // Whether the world's objects answer the placement's picks: always for library objects, for a
    // coaster only when it is a ride track.
    bool PendingPickRunsWorldQuery() const;
    // The nearest hit along `ray` (pending objects left out), else the terrain's; false when none.
    bool PickAlong(const Zelta::zePickRay& ray, Zelta::zePickResult& hit);
    // The pending position handed to what is pending: the objects, the path end or the coaster.
    void ApplyPendingPosition();
    // Moves the cursor 100 pixels ahead along the pending heading, so the next section can be
    // dragged on at once.
    void JumpCursorAhead();
    void PlacePendingScale(const Zelta::zeVirtualPad& pad, float ff, float dx, float dy, std::int32_t usage);
    // Bolted pieces the user chose to keep bolted in this drag: a No holds until the button goes up.
    std::vector<zeTrackPiece*> m_BoltRefused;
    // Moving, turning and sizing the selected scene items or builder parts: the previous frame's
    // cursor ((-1, -1) between presses), and the bolted items refused in this drag.
    Zelta::Vec2 m_ManipCursor{-1.0f, -1.0f};
    std::vector<Zelta::SceneItem*> m_ItemBoltRefused;
    // The unsnapped point of each item a press moves, parallel lists: with the grid on, the shown
    // point is this one snapped, so that small steps add up rather than snap back.
    std::vector<Zelta::SceneItem*> m_MovedItems;
    std::vector<Zelta::Vec3> m_MovedRaw;
    int ManipulateSelection(const Zelta::zeVirtualPad& pad, float ff);
    // The terrain pane's placement brush at the cursor; its unsnapped turn (yaw, pitch, roll).
    int UpdatePlacementBrush(const Zelta::zeVirtualPad& pad, float ff);
    Zelta::Vec3 m_BrushTurnSum{};
    // A support drag: the previous frame's cursor, (-1, -1) while idle.
    Zelta::Vec2 m_SupportCursor{-1.0f, -1.0f};
    void AnimateSupportMarkers(zeCoaster& coaster, float ff);
    void DragSupports(zeCoaster& coaster, const Zelta::Vec2& cursor, float ff);
    // Whether a bolted item may change this frame; asks at most once a frame.
    bool MayChangeBoltedItem(Zelta::SceneItem& item, float amount, bool& answeredYes);
    void TurnSelection(float ff, float dy, std::int32_t builderMode);
    void ScaleSelection(float ff, float dy, std::int32_t builderMode);
    void MoveSelection(float ff, const Zelta::Vec2& from, const Zelta::Vec2& to, std::int32_t builderMode);
    // Camera focus: the point a selection or move asks the camera to look at (y below -100000:
    // none), the point the editor camera orbits and its distance from it (5 to 2000). The C key's
    // toggle is the orbit mode.
    Zelta::Vec3 m_FocusTarget{0.0f, -1000000.0f, 0.0f};
    std::uint8_t m_HasFocusTarget = 0;
    Zelta::Vec3 m_OrbitPivot{};
    float m_CameraDistance = 200.0f;
    // Selection in the view.
    std::uint8_t m_SpaceLatch = 1;
    std::uint8_t m_DeleteLatch = 1;
    std::uint8_t m_RectActive = 0;
    Zelta::Vec2 m_RectStart{};
    // The element of the train part picked last, and the other elements of its train; not owned.
    std::vector<Zelta::zeIElement*> m_TrainPartSelected;
    std::vector<Zelta::zeIElement*> m_TrainPartOthers;
    // Camera navigation: smoothed turn (yaw, 0, pitch) and move (side, 0, forward) rates.
    Zelta::Vec3 m_TurnVelocity{};
    Zelta::Vec3 m_MoveVelocity{};
    Zelta::Vec2 m_LastNavCursor{-1.0f, -1.0f};
    // Walking through the park.
    std::uint8_t m_InPark = 0;
    // A ride the editor's commands started: when it ends, by a command or by itself, the view goes
    // back to the editor camera.
    std::uint8_t m_EditorRide = 0;

public:
    // A menu page suspended while the game is paused, with the flags it had.
    struct zeEntityListEntry {
        std::int32_t value = 0;
        Zelta::GUI::zeIPage* page = nullptr;
        std::uint8_t alwaysTick = 0;
        std::uint8_t alwaysRender = 0;
    };
    std::vector<zeEntityListEntry>& GetEntityList() { return m_EntityList; }

private:
    std::vector<zeEntityListEntry> m_EntityList;
    std::int32_t m_ApplicationMode = kModeEditor;
    // The stages progress counts: 11 in Racing, 30 in Campaign and FreeRide; in the editor the
    // counted objectives.
    std::int32_t m_StageCount = 0;
    std::vector<zeObjectiveGroup*> m_ObjectiveGroups;  // owned
    zeObjective* m_HelpArrow = nullptr;                // owned; play modes only
    std::unique_ptr<zeStageFactories> m_StageFactories;
    // Stage placement: the last support category ChooseSupportKind returned (-1 none yet) and the
    // index drawn in its group; the goal piece whose linking closes the coaster (null: none); the
    // stage's track value; the placement faults already reported in this run.
    std::int32_t m_SupportCategory = -1;
    std::int32_t m_SupportChoice = 0;
    zeTrackPiece* m_FinalPiece = nullptr;
    float m_StageTrackValue = 7.0f;
    std::uint8_t m_PlacementIndexReported = 0;
    std::uint8_t m_PlaceSupportsReported = 0;
    Zelta::GUI::zeIMenu* m_GameMenu = nullptr;  // the GUI manager's
    Zelta::zeIInstance* m_RadarInstance = nullptr;  // the radar's; Campaign only
    Zelta::zeIWorld* m_World = nullptr;
};

// The game's own pair that nothing calls, filled at its start beside the editor's holders.
struct EditorCallback;
extern EditorCallback g_GameIdleCallback;
// The running game's mode, read by the whole game layer and the editor.
extern std::int32_t g_ApplicationMode;
// Set by a start in the "Kids" theme, whose station, shadow map and scenery differ: the engine's
// flag, which its scenery colours read.
using Zelta::g_KidsTheme;
// The scene's quad tree and terrain as the running game found them; null when missing.
extern Zelta::SPT::zeIQuadTree* g_GameQuadTree;
extern Zelta::zeITerrain* g_GameTerrain;
