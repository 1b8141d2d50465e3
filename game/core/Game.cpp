// The game process: creation from its record, its subscriptions and its start.
#include "game/core/Game.h"

#include <cmath>
#include <filesystem>
#include <numbers>

#include "engine/core/CameraManager.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/core/Zelta.h"
#include "engine/framework/InputManager.h"
#include "engine/light/Directional.h"
#include "engine/light/LightManager.h"
#include "engine/material/MaterialManager.h"
#include "engine/mesh/MeshManager.h"
#include "engine/physics/PhysicsManager.h"
#include "engine/project/ProjectManager.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "engine/quadtree/SPTManager.h"
#include "engine/terrain/TerrainManager.h"
#include "engine/water/Water.h"
#include "engine/water/WaterManager.h"
#include "game/bridge/EditorCallback.h"
#include "game/bridge/EditorGlobals.h"
#include "game/bridge/EditorServices.h"
#include "game/core/DescGame.h"
#include "game/core/Options.h"
#include "game/placement/Path.h"
#include "game/placement/Station.h"
#include "game/placement/Terrain.h"
#include "game/placement/Veg.h"
#include "game/play/PlayMode.h"
#include "game/play/StageFactories.h"
#include "game/ride/Ride.h"
#include "game/track/Coaster.h"
#include "game/track/TrackPreset.h"
#include "sys/input/SystemInput.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Path.h"

// Builds a running game from its creation record, hooks it to the engine's events and brings it to
// its first playable or editable scene. The record's constructor copies the parameters and runs
// InitGame, which settles mode and theme first, then fills the editor's callbacks, finds the
// engine objects and builds track, stages and scenery from them. The helpers at the end serve
// single steps of that start and leave their members null or unchanged when a manager is missing.
// Mode, quad tree and terrain are mirrored in globals, so a step that changes one of these members
// has to keep its global equal. Event subscription is a separate call, made with the manager the
// game is to listen to.
EditorCallback g_GameIdleCallback;
std::int32_t g_ApplicationMode = zeGame::kModeEditor;
Zelta::SPT::zeIQuadTree* g_GameQuadTree = nullptr;
Zelta::zeITerrain* g_GameTerrain = nullptr;

using Zelta::Mat4;
using Zelta::Vec3;

// Only the options are made here. m_Started stays false, so the destructor takes the branch that
// releases records without touching the engine's scene.
zeGame::zeGame() : m_Options(std::make_unique<zeOptions>()) {}

zeGame::zeGame(const Zelta::zeIParameters* descriptor)
    : Zelta::zeProcess(descriptor), m_Options(std::make_unique<zeOptions>()) {
    // The cast gives null both for a null descriptor and for a descriptor of another class, so one
    // test covers both cases.
    const auto* record = dynamic_cast<const zeDescGame*>(descriptor);
    if (!record) {
        sys::os::ShowError(L"Game Parameter Is Invalid", L"Zelta Error");
        return;
    }
    m_ParamName = record->m_Name;
    m_SecondName = record->m_SecondName;
    m_Parameters = record->m_Parameters;
    m_SecondList = record->m_SecondList;
    // This has to come after the copies, because InitGame takes the theme from m_Parameters[0] and
    // the mode from m_Parameters[1].
    InitGame();
}

// The records the game made are its own; the engine objects it found or created belong to
// their managers and are never deleted here. A game that never started has no scene to clear and
// leaves the engine's state alone.
zeGame::~zeGame() {
    if (m_Started)
        ClearScene();
    else
        ReleaseSceneRecords(false);
    // These vectors hold plain owning pointers, so destroying the vectors would free the pointer
    // arrays but not the records. The catalogues are filled only in the editor mode; in the play
    // modes their loops simply find nothing.
    for (zeCoaster* coaster : m_CoasterList) delete coaster;
    for (zeStation* station : m_StationList) delete station;
    for (zePath* path : m_PathList) delete path;
    for (zeTerrain* terrain : m_TerrainList) delete terrain;
    for (zeVeg* veg : m_VegList) delete veg;
}

// The creator object is moved to the engine root, which later makes the game from a descriptor
// under this name. The name has to match the one the application asks for.
int zeGame::RegisterCreator() {
    return Zelta::Zelta::GetInstance()->RegisterCreator(L"Game", std::make_unique<Zelta::zeProcessCreator<zeGame>>());
}

// The handlers are gathered in a table first and registered in table order, so the frame rate
// drawing is registered before OnPostRenderEnd on the same manager event. A null manager registers
// nothing and still gives 1.
int zeGame::RegisterEvents(Zelta::zeIEventManager* manager) {
    if (!manager) return 1;
    using Zelta::zeDelegate;
    struct Subscription {
        Zelta::zeEventMask mask;
        zeDelegate delegate;
    };
    const Subscription subscriptions[] = {
        {Zelta::ZE_EVENT_UPDATE, zeDelegate::Make<&zeGame::OnFrameUpdate>(this)},
        {Zelta::ZE_EVENT_RENDER, zeDelegate::Make<&zeGame::OnRenderOverlay>(this)},
        {Zelta::ZE_EVENT_PAUSE, zeDelegate::Make<&zeGame::OnPausing>(this)},
        {Zelta::ZE_EVENT_RESUME, zeDelegate::Make<&zeGame::OnResuming>(this)},
        {Zelta::ZE_EVENT_RESET, zeDelegate::Make<&zeGame::OnReset>(this)},
        {Zelta::ZE_EVENT_MANAGER_RENDER, zeDelegate::Make<&zeGame::DrawFrameRate>(this)},
        {Zelta::ZE_EVENT_MANAGER_RENDER, zeDelegate::Make<&zeGame::OnPostRenderEnd>(this)},
    };
    // Each delegate holds this game's address and the subscription has an unlimited lifetime, so
    // the game must outlive its subscriptions or have them removed.
    for (const Subscription& s : subscriptions)
        manager->RegisterEvent(s.mask, s.delegate, this, 0, Zelta::kUnlimitedLifetime, 0.0f, -1, true);
    return 1;
}

// The comparison respects case: "Racing" gives 1, while "racing" falls through to the editor's 3,
// as does a name that is missing from the parameters.
std::int32_t zeGame::ModeFromName(const std::wstring& name) {
    if (name == L"Campaign") return kModeCampaign;
    if (name == L"Racing") return kModeRacing;
    if (name == L"FreeRide") return kModeFreeRide;
    return kModeEditor;
}

// Kids has a list of its own with 14 castle names. The other themes share 20 names, and Boardwalk
// puts "Station" in front of them, which makes 21 and moves each shared name up by one index.
// Since the names are looked up in list order, a new name changes the positions of those after it.
std::vector<std::wstring> zeGame::StationPartNames(const std::wstring& theme) {
    if (theme == L"Kids")
        return {L"CastleWall01",       L"CastleTower03",  L"CastleTSRailing01",  L"CastleGround03",
                L"CastleGround02",     L"CastleGround01", L"CastleFrontTower02", L"CastleFrontGate01",
                L"CastleFrontTower01", L"CastleFront01",  L"CastleTSControls",   L"Castle03",
                L"Castle02",           L"Castle"};
    std::vector<std::wstring> names;
    if (theme == L"Boardwalk") names.push_back(L"Station");
    for (const wchar_t* name :
         {L"TSArch",   L"TSBrick",   L"TSControls", L"TSExrails",  L"TSFlrlattice", L"TSInasphalt", L"TSInconc",
          L"TSRails",  L"TSRidedrs", L"TSRoof",     L"TSRWStripe", L"TSSideconc",   L"TSSignage",   L"TSTurnstile",
          L"TSWdpost", L"TSWdshed",  L"TSYBStripe", L"TSBenchwd",  L"TSLightBulb",  L"TSMisc"})
        names.push_back(name);
    return names;
}

// The result takes a world position straight to shadow map coordinates. For example, the direction
// (3, 0, 4) normalises to (0.6, 0, 0.8) and puts the eye at (900, 0, 1200), which is 1500 from the
// origin whatever the length of the input.
Mat4 zeGame::ComputeLightMatrix(const Vec3& sunDirection) {
    Vec3 d;
    sys::math::Vec3Normalize(&d, sunDirection);
    const Vec3 eye(1500.0f * d.x, 1500.0f * d.y, 1500.0f * d.z);
    Mat4 view, projection, scale, offset, bias, viewProjection, result;
    sys::math::MatrixLookAtLH(&view, eye, Vec3(0, 0, 0), Vec3(0, 1, 0));
    // The view covers 1280 units to each side of the origin. With the eye 1500 away and a depth
    // range of 1 to 3000, the origin lands at (1500 - 1) / 2999, about the middle of the range,
    // which leaves similar depth in front of it and behind it.
    sys::math::MatrixOrthoLH(&projection, 2560.0f, 2560.0f, 1.0f, 3000.0f);
    // Clip space to texture space: x and y from -1..1 to 0..1, y pointing down.
    sys::math::MatrixScaling(&scale, 0.5f, -0.5f, 1.0f);
    sys::math::MatrixTranslation(&offset, 0.5f, 0.5f, 0.0f);
    // Scaling comes before the offset: x = -1 becomes -0.5 + 0.5 = 0 and x = 1 becomes 1, while y
    // = 1 becomes 0 and y = -1 becomes 1. In the opposite order the offset would be halved too,
    // and x = -1 would give -0.25.
    sys::math::MatrixMultiply(&bias, scale, offset);
    sys::math::MatrixMultiply(&viewProjection, view, projection);
    // The order is view, projection, bias, as row vectors are multiplied from the left. Depth
    // passes through the bias unchanged.
    sys::math::MatrixMultiply(&result, viewProjection, bias);
    return result;
}

// The steps run in a fixed order, each named for the observer: later steps use what earlier ones
// made (the mode decides the editor-only and play-only steps, the theme the station and shadow
// map). Whatever manager or scene object is missing is left null and skipped where it is used.
void zeGame::InitGame() {
    // The destructor reads this flag to choose between clearing the whole scene and releasing only
    // the game's records, so it is set before the first step that touches the engine.
    m_Started = true;
    auto* root = Zelta::Zelta::GetInstance();

    NoteStep("services");
    g_GameIdleCallback = {this, &zeGame::IgnoreCallback};

    NoteStep("play-mode globals");
    // The sound list is emptied here because LoadGameSounds fills it near the end of the start and
    // other code addresses its entries by index.
    g_GameSounds.clear();
    g_PlayLevel = g_PlayLevelReached = 1;
    // The flag is global and survives an earlier game, so it goes back to 0 here; the station
    // parts step only ever sets it to 1.
    g_KidsTheme = 0;
    m_ApplicationMode = kModeCampaign;

    NoteStep("input device");
    Zelta::Input::zeInputManager* input = Zelta::Input::zeInputManager::PeekInstance();
    if (input && input->GetDeviceKind() == 1) {
        // The finding is kept before the device kind is overwritten with 0, since after that the
        // input manager can no longer tell what was there.
        m_InputDeviceFlag = 1;
        input->SetDeviceKind(0);
    }

    NoteStep("mode");
    // The size is tested because the record may hold fewer than two parameters; the start then
    // goes on in the editor mode.
    m_ApplicationMode = ModeFromName(m_Parameters.size() > 1 ? m_Parameters[1] : std::wstring());
    g_ApplicationMode = m_ApplicationMode;

    NoteStep("quality");
    m_Quality = m_QualityPartner = 4;
    m_QualityExtra = 0;
    for (std::uint8_t& flag : m_MaterialFlags) flag = 1;
    m_GuiRoot = L"GameMenu/";
    m_Theme = m_Parameters.empty() ? std::wstring() : m_Parameters[0];

    NoteStep("levels");
    // Free ride opens with level 21 as both played and reached; the other modes begin at 1.
    g_PlayLevel = g_PlayLevelReached = m_ApplicationMode == kModeFreeRide ? 21 : 1;
    m_InitDone = 1;

    NoteStep("callbacks");
    FillCallbackHolders();
    m_EditingEnabled = 1;

    if (m_ApplicationMode == kModeEditor) {
        NoteStep("catalogues");
        LoadStationCatalogue();
        LoadPathCatalogue();
        // Trees are read before hedges into the same catalogue, which keeps its scan order. The
        // vegetation palette addresses items by that index, so swapping the two calls would make
        // its clicks place other plants.
        LoadVegCatalogue(L".\\Trees");
        LoadVegCatalogue(L".\\Hedges");
        LoadTerrainCatalogue();
        NoteStep("library bindings");
        BindLibraries();
    }

    NoteStep("station parts");
    if (m_Theme == L"Kids") g_KidsTheme = 1;
    m_StationPartNames = StationPartNames(m_Theme);

    NoteStep("cameras");
    CreateCameras();

    NoteStep("project");
    // The project file's path is built from m_Theme, and the world, quad tree and water found here
    // are used by later steps, so this runs after the theme is known and before anything is
    // placed.
    OpenProject();

    NoteStep("support blocker");
    CreateSupportBlocker();
    m_EditingBlocked = 0;
    m_RideFrozen = 0;
    if (Zelta::Terrain::zeITerrainManager* terrains = Zelta::Terrain::GetTerrainManager())
        m_Terrain = terrains->FindTerrain(L"Terrain");
    g_GameTerrain = m_Terrain;

    if (m_ApplicationMode == kModeEditor) InitEditorIndexLists();
    NoteStep("track materials");
    // The styles refer to the track materials by name, so the materials are made first.
    CreateTrackMaterials();
    CreateTrackStyles();
    NoteStep("node markers");
    CreateNodeMarkers();
    NoteStep("support descriptions");
    CreateSupportDescriptions();
    NoteStep("track presets");
    // CreateTrackPresets appends, and presets are addressed by number. With 88 old presets still
    // in the list, the new preset 0 would stand at index 88. The mode must be settled by now,
    // because Racing changes some presets.
    DeleteTrackPresets();
    CreateTrackPresets(m_TrackPresets, m_ApplicationMode);
    NoteStep("glider");
    CreateGliderController();

    if (m_ApplicationMode == kModeEditor) {
        NoteStep("dummy node");
        m_DummyNode = root->CreateNode(L"Dummy Node");
        if (m_DummyNode) {
            m_DummyNode->SetPosition(59.632f, 82.5f, 48.016f);
            m_DummyNode->SetDirection(-1.0f, 0.0f, 0.0f);
        }
    } else {
        NoteStep("station openings");
        // The openings coaster becomes the current one, and the buffer piece in the next call is
        // made on the current coaster, so the two cannot be swapped.
        BuildStationOpenings();
        CreateRideBufferPiece();
    }

    NoteStep("ride cameras");
    CreateRideCameras();
    if (Zelta::zeIPhysicsManager* physics = Zelta::GetPhysicsManager()) physics->SetPaused(1);
    NoteStep("game menu");
    LoadGameMenu(L"GameMenu", L"GameMenu/GameMenu.xml");
    NoteStep("stages");
    g_RideStartFlags.fill(0);
    LoadStages();
    CreateRadar();
    LoadProfile(this);

    NoteStep("shadow map");
    if (auto* lights = Zelta::Light::zeLightManager::PeekInstance()) {
        // Themes other than Kids keep this null, and the null is handed to the light manager as
        // well, so the call below replaces its map in each theme.
        Zelta::zeITexture* shadow = nullptr;
        auto* materials = Zelta::Material::zeMaterialManager::PeekInstance();
        if (m_Theme == L"Kids" && materials)
            shadow = materials->CreateTextureFromFile(L"Static Shadow Depth Map", L"shadow_1_LispSM_Kids.dds", 0,
                                                      nullptr, 0, 0, nullptr);
        lights->SetStaticShadowMap(shadow);
    }
    CreateStaticShadowMap();
    CreateDefaultVegetation();
    PlacePerimeterTrees();
    ApplyOptions();
    // The park's default scenery stands now: record it, then set the park up for the mode.
    PrepareDefaultScenery();
    SetUpParkForMode();
    TakeCompletedGroup();
    InitTrainingTexts();

    NoteStep("objectives");
    ResetStageObjectives();

    if (m_ApplicationMode != kModeEditor) {
        NoteStep("stage items");
        PlaceStageItems();
        m_CameraMode = m_RequestedCameraMode = 2;
        // A construction ride, as the real-time construction command starts one: left a track
        // ride, the train would circle the openings and never take off.
        g_TrackRide = 0;
        g_CurrentCoasterOnly = 1;
        // The ride cameras, made after the openings, follow the openings train.
        AttachRideCameras();
        StartRide();
    }

    NoteStep("sounds");
    LoadGameSounds();

    NoteStep("stereo");
    m_StereoEyeSeparation = 0.2f;
    m_StereoFocalDistance = 10.0f;
    m_StereoEyeSeparation = root->GetStereoFloat1();
    m_StereoFocalDistance = root->GetStereoFloat2();
    {
        std::error_code ec;
        // With an error code the call gives an empty path on failure instead of throwing, so a
        // folder that cannot be read leaves both strings empty and the start goes on.
        m_StartFolder = m_StartFolderCopy = sys::os::PathToWide(std::filesystem::current_path(ec));
    }

    NoteStep("light matrix");
    ApplyLightMatrix();

    NoteStep("input");
    input = Zelta::Input::zeInputManager::PeekInstance();
    if (input) {
        input->SetMouseCapture(true);
        input->Update();
        input->Update();
    }
    if (zeIEditorServices* editor = GetEditorServices()) editor->ShowProperties(nullptr);
    sys::input::GetInputSource().ShowCursor(false);

    NoteStep("frame rate");
    root->SetTargetFrameRate(30);
    if (auto* materials = Zelta::Material::zeMaterialManager::PeekInstance()) {
        // The marking runs before NewScene, so it meets what the start has loaded and not what the
        // default scene brings with it.
        materials->MarkBaseTextures();
        materials->MarkBaseMaterials();
    }

    NoteStep("default scene");
    NewScene(L"Tropical/Default.ttl", 0);
    LoadPathModels();
    // The play modes keep the openings coaster current and its ride running.
    if (m_ApplicationMode == kModeEditor) {
        CreateDefaultCoaster();
        StopRide(1);
    }
    FocusCameraOnTarget();
    // Loading the scene and making the default coaster are part of the start and not the user's
    // edits, so the flag is cleared after the last of them.
    g_SceneModified = 0;
}

// Each holder becomes a pair of this game and one of its handlers, so the editor can call the game
// without knowing its class. Several holders share a handler: the three path holders all lead to
// OnPathCommand and both node holders to OnNodeCommand. The pairs keep this game's address and are
// usable only while it lives.
void zeGame::FillCallbackHolders() {
    zeIEditorServices* editor = GetEditorServices();
    EditorCallbackHolders* h = editor ? editor->GetCallbackHolders() : nullptr;
    if (!h) return;
    auto set = [this](EditorCallback* holder, EditorCallback::Handler handler) {
        // A holder the editor does not offer is null and is skipped, so one absent pane does not
        // stop the others from being bound.
        if (holder) *holder = EditorCallback{this, handler};
    };
    set(h->meshItemDeleted, &zeGame::OnMeshDescRemoved);
    set(h->meshSceneItemDeleted, &zeGame::DetachSceneItem);
    set(h->sceneItemRemoved, &zeGame::DetachSceneItem);
    set(h->lightShownGlobal, &zeGame::OnLightPaneShown);
    set(h->trackThumbnailClick, &zeGame::AddTrackPieceFromPalette);
    set(h->supportThumbnailClick, &zeGame::AddSupportPieceFromPalette);
    set(h->trackPaneFocus, &zeGame::OnTrackPaneFocus);
    // The enable switch is a pointer of its own beside the callback pair, so it is tested
    // separately. The support pane below works the same way.
    if (h->trackPaneFocusEnabled) *h->trackPaneFocusEnabled = 1;
    set(h->supportPaneFocus, &zeGame::OnSupportPaneFocus);
    if (h->supportPaneFocusEnabled) *h->supportPaneFocusEnabled = 1;
    set(h->nodePaneCommand, &zeGame::OnNodeCommand);
    set(h->nodeDialogCommand, &zeGame::OnNodeCommand);
    set(h->propertyChanged, &zeGame::ApplyCoasterProperties);
    set(h->editorCommand, &zeGame::OnEditorCommand);
    set(h->setTransformMode, &zeGame::SetTransformMode);
    set(h->setTerrainBinding, &zeGame::SetTerrainBinding);
    set(h->boltSelection, &zeGame::BoltSelection);
    set(h->setBoltAll, &zeGame::SetBoltAll);
    set(h->setRideCamera, &zeGame::SetRideCameraMode);
    set(h->openProject, &zeGame::OpenProjectFile);
    set(h->saveProject, &zeGame::SaveProjectFile);
    set(h->exportScenery, &zeGame::ExportCustomScenery);
    set(h->exportStation, &zeGame::ExportStation);
    set(h->exportTrain, &zeGame::ExportTrain);
    set(h->exportMaterial, &zeGame::ExportMaterial);
    set(h->exportEnvironment, &zeGame::ExportEnvironment);
    set(h->checkCoasterSelected, &zeGame::CheckCoasterSelected);
    set(h->loadTrain, &zeGame::LoadTrainFile);
    set(h->loadScenery, &zeGame::LoadSceneryFile);
    set(h->reserved, &zeGame::IgnoreCallback);
    set(h->resetScene, &zeGame::ResetScene);
    set(h->environmentChanged, &zeGame::OnEnvironmentChanged);
    set(h->sceneryBuilderShown, &zeGame::OnSceneryBuilderShown);
    set(h->pathPropertyChanged, &zeGame::OnPathCommand);
    set(h->pathObjectChanged, &zeGame::OnPathCommand);
    set(h->pathCommand, &zeGame::OnPathCommand);
    set(h->lightPaneShown, &zeGame::OnLightPaneShown);
    set(h->clearImportSelection, &zeGame::ClearPlacementSelection);
    set(h->addImportSelection, &zeGame::AddToPlacementSelection);
}

// Each entry's tree and item list get its kind's placement handlers; the list binders number the
// folders of one entry from 0. Without an editor there is nothing to bind.
void zeGame::BindLibraries() {
    zeIEditorServices* editor = GetEditorServices();
    if (!editor) return;
    for (std::int32_t entry = 0; entry < zeIEditorServices::kLibraryEntryCount; ++entry) {
        LibraryFolder* tree = editor->GetLibraryTree(entry);
        LibraryFolder* list = editor->GetLibraryList(entry);
        std::int32_t index = 0;
        // Entries are split by position: object libraries first, then material libraries, and the
        // remainder are environment libraries. Changing one of the counts moves the boundaries, so
        // the editor's entry order has to follow.
        if (entry < zeIEditorServices::kObjectLibraryCount) {
            BindObjectLibraryTree(tree);
            BindObjectLibraryList(list, index);
        } else if (entry < zeIEditorServices::kObjectLibraryCount + zeIEditorServices::kMaterialLibraryCount) {
            BindMaterialLibraryTree(tree);
            BindMaterialLibraryList(list, index);
        } else {
            BindEnvironmentLibraryTree(tree);
            BindEnvironmentLibraryList(list, index);
        }
    }
    // Stations and speakers are placed as the object libraries' items are.
    for (const std::int32_t entry : {zeIEditorServices::kStationLibraryEntry, zeIEditorServices::kAudioLibraryEntry}) {
        // The counter is passed by reference and advances through the sub-folders, so it is
        // declared inside the loop to restart at 0 for each of these entries. Only the list binder
        // takes it, since the trees' folders are not numbered.
        std::int32_t index = 0;
        BindObjectLibraryTree(editor->GetLibraryTree(entry));
        BindObjectLibraryList(editor->GetLibraryList(entry), index);
    }
}

// The four cameras share one lens and differ in name, place and angles. Without a camera manager
// they stay null, and the camera modes and the cursor are left alone too.
void zeGame::CreateCameras() {
    auto* cameras = Zelta::Camera::zeCameraManager::GetInstance();
    if (!cameras) return;
    constexpr float kNear = 3.0f, kFar = 51400.0f, kAspect = 4.0f / 3.0f;
    // Angles are in radians: the field of view is 60 degrees and kEighth is 22.5 degrees.
    constexpr float kFov = std::numbers::pi_v<float> / 3.0f, kEighth = std::numbers::pi_v<float> / 8.0f;
    auto make = [&](const wchar_t* name, Vec3 position, Vec3 angles) {
        return cameras->CreateCamera(name, position, angles, kNear, kFar, kFov, kAspect, 0, nullptr);
    };
    m_EditorCamera = make(L"Camera 1", Vec3(101.5f, 400.0f, -1600.0f), Vec3(0, kEighth, 0));
    // No mode is chosen yet. The play branch of InitGame sets the mode to 2 later, so this call
    // has to stay ahead of it.
    m_CameraMode = m_SecondCameraMode = -1;
    m_EditorActive = 1;
    // The flag limits the call to the change from hidden to shown.
    if (!m_CursorShown) {
        m_CursorShown = 1;
        sys::input::GetInputSource().ShowCursor(true);
    }
    m_RideCamera = make(L"Camera 2", Vec3(0, 20.0f, -100.0f), Vec3(0, 0, 0));
    if (m_EditorCamera) cameras->SetCurrentCamera(m_EditorCamera);
    m_ScreenshotCamera =
        make(L"Screenshot Camera 1", Vec3(-150.0f, 100.0f, -40.0f), Vec3(std::numbers::pi_v<float> / 2.0f, kEighth, 0));
    m_FirstPersonCamera = make(L"First Person Camera 1", Vec3(50.0f, 100.0f, 0), Vec3(0, 0, 0));
}

void zeGame::OpenProject() {
    Zelta::Project::zeIProjectManager* projects = Zelta::Project::GetProjectManager();
    // The theme is the folder, so "Kids" opens "Kids/BaseEmpty.ttl".
    m_Project = projects ? projects->CreateProject(L"Game Level", m_Theme + L"/BaseEmpty.ttl", nullptr, {}, {}, {}, 0,
                                                   nullptr)
                         : nullptr;
    if (m_Project) {
        m_World = m_Project->CreateWorld(L"World 1", L"World #1");
    }
    // The world is reached through its event interface by a cross-cast. A missing world, or one
    // without that interface, gives null.
    m_WorldEvents = dynamic_cast<Zelta::zeIEventManager*>(m_World);
    Zelta::g_GameWorld = m_World;
    Zelta::SPT::zeISPTManager* trees = Zelta::SPT::GetSPTManager();
    // The tree and the water are found by their fixed names once the project is open; renaming
    // them in a base project would leave these pointers null.
    m_SceneRoot = trees ? trees->FindQuadTree(L"QuadTree Level 1") : nullptr;
    g_GameQuadTree = m_SceneRoot;
    Zelta::Water::zeIWaterManager* waters = Zelta::Water::GetWaterManager();
    Zelta::Water::zeIWater* water = waters ? waters->FindWater(L"Water Level 1") : nullptr;
    m_Water = water ? water->GetData() : nullptr;
}

// Made only when the material and mesh managers run; their objects stay theirs.
void zeGame::CreateSupportBlocker() {
    auto* materials = Zelta::Material::zeMaterialManager::PeekInstance();
    auto* meshes = Zelta::Mesh::zeMeshManager::PeekInstance();
    if (!materials || !meshes) return;
    // The material is made before the mesh, which asks for it by name.
    materials->CreateMaterialTexture(L"Support Blocker Material", L"Textures\\blank_normal.tga", L"Unlit Vertex Shader",
                                     L"Unlit Pixel Shader", 0, 0, 0, nullptr);
    meshes->CreateStaticMesh(L"SupportBlocker", L"Models\\BoxUnit.stm", L"Support Blocker Material", nullptr, 0,
                             nullptr);
}

// Without a light manager or a light named "Sun" the matrix in use stays as it is. The direction
// is read once, so a sun that turns later needs another call.
void zeGame::ApplyLightMatrix() {
    auto* lights = Zelta::Light::zeLightManager::PeekInstance();
    if (!lights) return;
    Zelta::Light::zeIDirectional* sun = lights->FindDirectional(L"Sun");
    if (!sun) return;
    lights->SetLightMatrix(ComputeLightMatrix(sun->GetDirection()));
}

// The order of the files is their index in the game's sound list. The explosion code alternates
// between indices 2 and 3, which are the two explosion files here, so new sounds belong at the
// end.
void zeGame::LoadGameSounds() {
    for (const wchar_t* file :
         {L"Common\\Audio\\03_instructions.wav", L"Common\\Audio\\levelup.wav",
          L"Common\\Audio\\Explosion\\explosion_small.wav", L"Common\\Audio\\Explosion\\SMLEXPL1.wav",
          L"Common\\Audio\\02_ram_appearL.wav", L"Common\\Audio\\Camera16071.wav"})
        AddGameSound(file);
}
