#pragma once
// The game scene process. Its records live in its scope, each defined in a file of its own
// named after it (zeGame::zeCoaster in Coaster.h).
#include <cstdint>
#include <string>
#include <vector>

// A library pane's folder record: its files, its pane and its sub-folders.
struct LibraryFolder;

class zeGame {
public:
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
    class zeObjectiveInstance;
    class zeObjectiveGroup;
    class zeClosestTrack;
    class zeStunt;
    class zeOptions;
    class zeControllerCue;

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
    static int AddTrackPreset(std::vector<zeTrackPreset*>& presets, std::int32_t number,
                              std::int32_t applicationMode);

    // Per-frame editing in the view, run by the frame update in this order; each returns 1.
    int UpdateCoasterEditing();
    int UpdateObjectManipulation();
    int UpdatePieceManipulation();
    int UpdateSupportManipulation();
    int UpdateKeyboardDrive();
    int UpdateCameraFollow();
    int UpdateTerrainBrush();
    // Shows the selected coaster's settings in the Properties pane, or its empty page.
    int SyncPropertiesPane();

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

    // The scene and the default park; each returns 1.
    int NewScene(const std::wstring& file, std::int32_t flags);
    int LoadPathModels();
    int CreateDefaultCoaster();
    int FocusCameraOnTarget();
    int CreateDefaultVegetation();
    int PlacePerimeterTrees();
    // Per-frame picking; returns 1.
    int UpdatePicking();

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
    std::int32_t ApplyCoasterProperties(std::intptr_t properties);
    std::int32_t OnEditorCommand(std::intptr_t command);
    std::int32_t SetTransformMode(std::intptr_t mode);
    std::int32_t SetTerrainBinding(std::intptr_t binding);
    std::int32_t BoltSelection(std::intptr_t bolt);
    std::int32_t SetBoltAll(std::intptr_t code);
    std::int32_t SetRideCameraMode(std::intptr_t mode);
    std::int32_t OpenProjectFile(std::intptr_t path);
    std::int32_t SaveProjectFile(std::intptr_t path);
    std::int32_t ExportCustomScenery(std::intptr_t path);
    std::int32_t ExportStation(std::intptr_t stationExport);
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
    std::int32_t ClearPlacementSelection(std::intptr_t unused);
    std::int32_t AddToPlacementSelection(std::intptr_t sceneItem);
    // For the holders that nothing calls: does nothing and returns 1.
    std::int32_t IgnoreCallback(std::intptr_t unused);

    // Play mode: initialisation steps, per-frame steps and clearing; each returns 1.
    int InitEditorIndexLists();
    int LoadStages();
    int CreateRadar();
    int CreateStaticShadowMap();
    int TakeCompletedGroup();
    int InitTrainingTexts();
    int PlaceStageItems();
    int AddGameSound(const std::wstring& file);
    int CheckCrash();
    int UpdateTrackLinking();
    int UpdateRealtimeTrackBuilding();
    int UpdatePlayCamera();
    int ApplyStereoEyeOffset();
    int ClearStages();

    virtual ~zeGame() = default;
};
