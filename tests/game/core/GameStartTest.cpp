// Creating the game through the engine's factory and what its start leaves behind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Node.h"
#include "engine/framework/InputManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/Menu.h"
#include "engine/gui/Page.h"
#include "engine/project/SceneTable.h"
#include "game/bridge/EditorCallback.h"
#include "game/bridge/EditorGlobals.h"
#include "game/core/DescGame.h"
#include "game/core/Game.h"
#include "game/play/PlayMode.h"
#include "game/track/TrackPreset.h"
#include "sys/input/ScriptedInput.h"
#include "sys/input/SystemInput.h"
#include "sys/os/StartFolder.h"
#include "tests/game/GameFixture.h"
#include "tests/game/ServiceSpies.h"

namespace {

using gametest::Root;
using GameStart = gametest::GameTest;

// The comparison is case-sensitive, and a name that matches no mode falls back to the editor: both
// "campaign" and the empty name end there. Each round deletes its game, so the next one starts
// without it.
TEST_F(GameStart, ModeComesFromTheExactModeName) {
    const struct {
        const wchar_t* name;
        std::int32_t mode;
    } cases[] = {
        {L"Campaign", zeGame::kModeCampaign}, {L"Racing", zeGame::kModeRacing},   {L"FreeRide", zeGame::kModeFreeRide},
        {L"Editor", zeGame::kModeEditor},     {L"campaign", zeGame::kModeEditor}, {L"", zeGame::kModeEditor},
    };
    for (const auto& c : cases) {
        // Builds a narrow string by converting each wide character by itself, which is enough
        // because the names in the table are plain ASCII.
        SCOPED_TRACE(std::string(c.name, c.name + std::wcslen(c.name)));
        zeGame* game = Start(L"Tropical", c.name);
        ASSERT_NE(game, nullptr);
        EXPECT_TRUE(game->IsStarted());
        EXPECT_EQ(game->GetApplicationMode(), c.mode);
        EXPECT_EQ(g_ApplicationMode, c.mode);
        EXPECT_EQ(game->GetTheme(), L"Tropical");
        // Free ride begins at level 21, the other modes at level 1, and the level reached starts
        // out equal to the level played.
        EXPECT_EQ(g_PlayLevel, c.mode == zeGame::kModeFreeRide ? 21 : 1);
        EXPECT_EQ(g_PlayLevelReached, g_PlayLevel);
        root->DeleteProcess(game, 0);
    }
}

// The seven handlers are subscribed on the manager the game was created with, unlimited, in
// their fixed order, once the frame after its creation has run.
TEST_F(GameStart, SubscribesSevenHandlersInOrder) {
    zeGame* game = Start(L"Tropical", L"Editor");
    ASSERT_NE(game, nullptr);
    root->Update();
    using Zelta::zeDelegate;
    // The rows stand in the order of subscription. The last two share the mask 0x40000, so only
    // their functions tell them apart, and swapping them would fail the test.
    const struct {
        Zelta::zeEventMask mask;
        zeDelegate delegate;
    } expected[] = {
        {0x2, zeDelegate::Make<&zeGame::OnFrameUpdate>(game)},
        {0x4, zeDelegate::Make<&zeGame::OnRenderOverlay>(game)},
        {0x10, zeDelegate::Make<&zeGame::OnPausing>(game)},
        {0x20, zeDelegate::Make<&zeGame::OnResuming>(game)},
        {0x40, zeDelegate::Make<&zeGame::OnReset>(game)},
        {0x40000, zeDelegate::Make<&zeGame::DrawFrameRate>(game)},
        {0x40000, zeDelegate::Make<&zeGame::OnPostRenderEnd>(game)},
    };
    // The root's list can hold entries of other processes, so only the game's are kept. They stay
    // in list order, which lets the index comparison below check the order as well as the
    // contents.
    std::vector<const Zelta::zeEventEntry*> mine;
    for (const Zelta::zeEventEntry* entry : root->GetActiveEntries())
        if (entry->GetProcess() == game) mine.push_back(entry);
    ASSERT_EQ(mine.size(), std::size(expected));
    for (size_t i = 0; i < mine.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(mine[i]->GetMask(), expected[i].mask);
        EXPECT_EQ(mine[i]->GetDelegate().object, game);
        EXPECT_EQ(mine[i]->GetDelegate().function, expected[i].delegate.function);
        // A lifetime of -1 stands for an unlimited subscription.
        EXPECT_EQ(mine[i]->GetLifetime(), -1.0f);
    }
}

// The spy stands in for the editor and owns the holders that the start fills. Each pair is checked
// for its object and its function and then really called, so a handler must also cope with the
// scene as the start leaves it.
TEST_F(GameStart, FillsEveryEditorHolderWithTheGame) {
    spies::EditorServicesSpy editor;
    spies::ScopedService<zeIEditorServices> registered(&editor);
    zeGame* game = Start(L"Tropical", L"Editor");
    ASSERT_NE(game, nullptr);
    EditorCallbackHolders& h = editor.holders;
    // A row without a fourth value expects the answer 1. The pairs are held by reference, so the
    // table reads the holders themselves. The last row is a global and not a holder, which
    // explains the one added in the size check after the table.
    const struct {
        const char* holder;
        const EditorCallback& pair;
        EditorCallback::Handler handler;
        std::int32_t result = 1;  // what the handler answers in the scene the start leaves
    } cases[] = {
        {"meshItemDeleted", *h.meshItemDeleted, &zeGame::OnMeshDescRemoved},
        {"meshSceneItemDeleted", *h.meshSceneItemDeleted, &zeGame::DetachSceneItem},
        {"sceneItemRemoved", *h.sceneItemRemoved, &zeGame::DetachSceneItem},
        {"lightShownGlobal", *h.lightShownGlobal, &zeGame::OnLightPaneShown},
        {"trackThumbnailClick", *h.trackThumbnailClick, &zeGame::AddTrackPieceFromPalette},
        {"supportThumbnailClick", *h.supportThumbnailClick, &zeGame::AddSupportPieceFromPalette},
        {"trackPaneFocus", *h.trackPaneFocus, &zeGame::OnTrackPaneFocus},
        {"supportPaneFocus", *h.supportPaneFocus, &zeGame::OnSupportPaneFocus},
        {"nodePaneCommand", *h.nodePaneCommand, &zeGame::OnNodeCommand},
        {"nodeDialogCommand", *h.nodeDialogCommand, &zeGame::OnNodeCommand},
        {"propertyChanged", *h.propertyChanged, &zeGame::ApplyCoasterProperties},
        {"editorCommand", *h.editorCommand, &zeGame::OnEditorCommand},
        {"setTransformMode", *h.setTransformMode, &zeGame::SetTransformMode},
        {"setTerrainBinding", *h.setTerrainBinding, &zeGame::SetTerrainBinding},
        {"boltSelection", *h.boltSelection, &zeGame::BoltSelection},
        {"setBoltAll", *h.setBoltAll, &zeGame::SetBoltAll},
        {"setRideCamera", *h.setRideCamera, &zeGame::SetRideCameraMode},
        {"openProject", *h.openProject, &zeGame::OpenProjectFile},
        // The writers answer 0: no path, nothing written.
        {"saveProject", *h.saveProject, &zeGame::SaveProjectFile, 0},
        {"exportScenery", *h.exportScenery, &zeGame::ExportCustomScenery, 0},
        {"exportStation", *h.exportStation, &zeGame::ExportStation, 0},
        {"exportTrain", *h.exportTrain, &zeGame::ExportTrain, 0},
        {"exportMaterial", *h.exportMaterial, &zeGame::ExportMaterial, 0},
        {"exportEnvironment", *h.exportEnvironment, &zeGame::ExportEnvironment, 0},
        {"checkCoasterSelected", *h.checkCoasterSelected, &zeGame::CheckCoasterSelected, 0},
        {"loadTrain", *h.loadTrain, &zeGame::LoadTrainFile},
        {"loadScenery", *h.loadScenery, &zeGame::LoadSceneryFile},
        {"reserved", *h.reserved, &zeGame::IgnoreCallback},
        {"resetScene", *h.resetScene, &zeGame::ResetScene},
        {"environmentChanged", *h.environmentChanged, &zeGame::OnEnvironmentChanged},
        {"sceneryBuilderShown", *h.sceneryBuilderShown, &zeGame::OnSceneryBuilderShown},
        {"pathPropertyChanged", *h.pathPropertyChanged, &zeGame::OnPathCommand},
        {"pathObjectChanged", *h.pathObjectChanged, &zeGame::OnPathCommand},
        {"pathCommand", *h.pathCommand, &zeGame::OnPathCommand},
        {"lightPaneShown", *h.lightPaneShown, &zeGame::OnLightPaneShown},
        {"clearImportSelection", *h.clearImportSelection, &zeGame::ClearPlacementSelection},
        {"addImportSelection", *h.addImportSelection, &zeGame::AddToPlacementSelection},
        {"g_GameIdleCallback", g_GameIdleCallback, &zeGame::IgnoreCallback},
    };
    // Every holder the game fills at its start is listed above, so a holder added later cannot be
    // missed.
    EXPECT_EQ(std::size(cases), EditorCallbackHolders::kStartHolders.size() + 1);
    // The handlers run in table order, and the list of messages checked afterwards follows from
    // it: the palette click speaks first, then the editor command, then the coaster check. Moving
    // those rows changes the expected texts.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.holder);
        EXPECT_EQ(c.pair.object, game);
        EXPECT_TRUE(c.pair.function == c.handler);
        EXPECT_EQ(c.pair(0), c.result);
    }
    // The start builds no coaster: the palette click and the export check say so, and the check
    // vetoes; editor command 0, the real-time construction ride, wants a dual-stick pad.
    EXPECT_EQ(sink.Texts(),
              (std::vector<std::wstring>{L"Please select a coaster track node",
                                         L"Realtime track construction can only be used with a dual thumbstick controller",
                                         L"Please select a coaster node"}));
    EXPECT_EQ(*h.trackPaneFocusEnabled, 1);
    EXPECT_EQ(*h.supportPaneFocusEnabled, 1);
    // The terrain palette's pair comes with its catalogue.
    EXPECT_EQ(h.terrainThumbnailClick->object, game);
    // This pair is checked apart from the table and is not called.
    EXPECT_TRUE(h.terrainThumbnailClick->function == &zeGame::SelectTerrainItem);
    // The start shows the properties of no coaster.
    ASSERT_EQ(editor.shownProperties.size(), 1u);
    EXPECT_EQ(editor.shownProperties[0], nullptr);
}

// The observer is told the name of each step as the start reaches it. Whole lists are compared, so
// a step that is added, dropped or moved fails the test until the list here is changed with it.
TEST_F(GameStart, StepsRunInOrderAndTheEditorOnesOnlyInTheEditor) {
    const std::vector<std::string> editorSteps = {"services",         "play-mode globals",
                                                  "input device",     "mode",
                                                  "quality",          "levels",
                                                  "callbacks",        "catalogues",
                                                  "library bindings", "station parts",
                                                  "cameras",          "project",
                                                  "support blocker",  "track materials",
                                                  "node markers",     "support descriptions",
                                                  "track presets",    "glider",
                                                  "dummy node",       "ride cameras",
                                                  "game menu",        "stages",
                                                  "shadow map",       "objectives",
                                                  "sounds",           "stereo",
                                                  "light matrix",     "input",
                                                  "frame rate",       "default scene"};
    // Compared with the editor's list, the catalogues, library bindings and dummy node are gone.
    // Station openings stands where the dummy node was, and stage items comes between the
    // objectives and the sounds, which makes 30 - 3 + 2 = 29 steps.
    const std::vector<std::string> playSteps = {"services",
                                                "play-mode globals",
                                                "input device",
                                                "mode",
                                                "quality",
                                                "levels",
                                                "callbacks",
                                                "station parts",
                                                "cameras",
                                                "project",
                                                "support blocker",
                                                "track materials",
                                                "node markers",
                                                "support descriptions",
                                                "track presets",
                                                "glider",
                                                "station openings",
                                                "ride cameras",
                                                "game menu",
                                                "stages",
                                                "shadow map",
                                                "objectives",
                                                "stage items",
                                                "sounds",
                                                "stereo",
                                                "light matrix",
                                                "input",
                                                "frame rate",
                                                "default scene"};
    const struct {
        const wchar_t* mode;
        const std::vector<std::string>& steps;
    } cases[] = {{L"Editor", editorSteps}, {L"Campaign", playSteps}, {L"FreeRide", playSteps}};
    for (const auto& c : cases) {
        std::vector<std::string> seen;
        // The observer is static, so it must be set before Start, and each round replaces it to
        // fill its own list. The name arrives as a view and is stored as a string of its own.
        zeGame::s_StepObserver = [&seen](std::string_view step) { seen.emplace_back(step); };
        zeGame* game = Start(L"Tropical", c.mode);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(gametest::StartSteps(seen), c.steps);
        root->DeleteProcess(game, 0);
    }
}

// The editor's library entries, the Station and Audio libraries last, are bound in the editor only.
TEST_F(GameStart, LibrariesBoundOnlyInTheEditor) {
    // kAudioLibraryEntry is the last valid index and not a count, hence the added one here and the
    // inclusive bound of the loop. The result is the entries from 0 up to it in ascending order,
    // which is also the order expected of the requests.
    std::vector<std::int32_t> all(zeIEditorServices::kAudioLibraryEntry + 1);
    for (std::int32_t i = 0; i <= zeIEditorServices::kAudioLibraryEntry; ++i) all[i] = i;
    for (const wchar_t* mode : {L"Editor", L"Campaign", L"Racing", L"FreeRide"}) {
        SCOPED_TRACE(std::string(mode, mode + std::wcslen(mode)));
        // A new spy for each mode, so requests recorded in the editor round cannot show up in the
        // play modes, where both lists must stay empty.
        spies::EditorServicesSpy editor;
        spies::ScopedService<zeIEditorServices> registered(&editor);
        zeGame* game = Start(L"Tropical", mode);
        ASSERT_NE(game, nullptr);
        const bool editing = std::wstring(mode) == L"Editor";
        EXPECT_EQ(editor.libraryTreesAsked, editing ? all : std::vector<std::int32_t>{});
        EXPECT_EQ(editor.libraryListsAsked, editing ? all : std::vector<std::int32_t>{});
        // The holders are filled in every mode.
        EXPECT_EQ(editor.holders.editorCommand->object, game);
        root->DeleteProcess(game, 0);
    }
}

TEST_F(GameStart, StationPartsFollowTheTheme) {
    const std::vector<std::wstring> ts = {L"TSArch",      L"TSBrick",    L"TSControls", L"TSExrails",   L"TSFlrlattice",
                                          L"TSInasphalt", L"TSInconc",   L"TSRails",    L"TSRidedrs",   L"TSRoof",
                                          L"TSRWStripe",  L"TSSideconc", L"TSSignage",  L"TSTurnstile", L"TSWdpost",
                                          L"TSWdshed",    L"TSYBStripe", L"TSBenchwd",  L"TSLightBulb", L"TSMisc"};
    // Boardwalk uses the common list with Station placed in front of it, 21 names instead of 20.
    // The order counts, since the vectors are compared element by element.
    std::vector<std::wstring> boardwalk = {L"Station"};
    boardwalk.insert(boardwalk.end(), ts.begin(), ts.end());
    const std::vector<std::wstring> kids = {
        L"CastleWall01",       L"CastleTower03",  L"CastleTSRailing01",  L"CastleGround03",
        L"CastleGround02",     L"CastleGround01", L"CastleFrontTower02", L"CastleFrontGate01",
        L"CastleFrontTower01", L"CastleFront01",  L"CastleTSControls",   L"Castle03",
        L"Castle02",           L"Castle"};
    // The lower-case "kids" row shows that the theme name is matched exactly: it gets the common
    // parts and leaves g_KidsTheme at 0.
    const struct {
        const wchar_t* theme;
        const std::vector<std::wstring>& names;
    } cases[] = {{L"Tropical", ts}, {L"Boardwalk", boardwalk}, {L"Kids", kids}, {L"kids", ts}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.theme, c.theme + std::wcslen(c.theme)));
        // Cleared before each start because the "kids" round follows the "Kids" one, which sets
        // it. A 1 found afterwards can then only come from this round's start.
        g_KidsTheme = 0;
        zeGame* game = Start(c.theme, L"Editor");
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->GetStationPartNames(), c.names);
        EXPECT_EQ(g_KidsTheme, std::wstring(c.theme) == L"Kids" ? 1 : 0);
        root->DeleteProcess(game, 0);
    }
}

TEST_F(GameStart, CamerasAndFrameRate) {
    // Set to something other than 30, so the check further down proves that the start itself
    // changes the rate.
    root->SetTargetFrameRate(60);
    zeGame* game = Start(L"Tropical", L"Editor");
    ASSERT_NE(game, nullptr);
    auto* cameras = Zelta::Camera::zeCameraManager::GetInstance();
    // An eighth of pi is about 0.3927 radians, or 22.5 degrees; it is the expected y angle of
    // Camera 1 and of the screenshot camera.
    const float eighth = 3.14159265f / 8.0f;
    const struct {
        const wchar_t* name;
        Zelta::Vec3 position, angles;
    } cases[] = {
        {L"Camera 1", {101.5f, 400.0f, -1600.0f}, {0, eighth, 0}},
        {L"Camera 2", {0, 20.0f, -100.0f}, {0, 0, 0}},
        {L"Screenshot Camera 1", {-150.0f, 100.0f, -40.0f}, {3.14159265f / 2.0f, eighth, 0}},
        {L"First Person Camera 1", {50.0f, 100.0f, 0}, {0, 0, 0}},
    };
    // Positions are compared to within float rounding. Angles get a fixed tolerance of 1e-6
    // because they are worked out from pi.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + std::wcslen(c.name)));
        Zelta::zeICamera* camera = cameras->FindCamera(c.name);
        ASSERT_NE(camera, nullptr);
        const Zelta::Vec3 p = camera->GetPosition();
        EXPECT_FLOAT_EQ(p.x, c.position.x);
        EXPECT_FLOAT_EQ(p.y, c.position.y);
        EXPECT_FLOAT_EQ(p.z, c.position.z);
        const Zelta::Vec3* r = camera->GetRotation();
        ASSERT_NE(r, nullptr);
        EXPECT_NEAR(r->x, c.angles.x, 1e-6f);
        EXPECT_NEAR(r->y, c.angles.y, 1e-6f);
        EXPECT_NEAR(r->z, c.angles.z, 1e-6f);
    }
    // The game's four camera getters must return the very objects that the manager finds by name,
    // not copies with the same placement. The editor begins on Camera 1.
    EXPECT_EQ(cameras->GetCurrentCamera(), cameras->FindCamera(L"Camera 1"));
    EXPECT_EQ(game->GetEditorCamera(), cameras->FindCamera(L"Camera 1"));
    EXPECT_EQ(game->GetRideCamera(), cameras->FindCamera(L"Camera 2"));
    EXPECT_EQ(game->GetScreenshotCamera(), cameras->FindCamera(L"Screenshot Camera 1"));
    EXPECT_EQ(game->GetFirstPersonCamera(), cameras->FindCamera(L"First Person Camera 1"));
    // In the editor the camera mode is -1, as no ride is running; the play mode started at the end
    // of this test has 2.
    EXPECT_EQ(game->GetCameraMode(), -1);
    EXPECT_FALSE(game->IsEditingBlocked());
    EXPECT_EQ(root->GetTargetFrameRate(), 30);
    root->DeleteProcess(game, 0);
    // The play modes start riding with the ride camera mode.
    game = Start(L"Tropical", L"Racing");
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetCameraMode(), 2);
}

TEST_F(GameStart, DummyNodeOnlyInTheEditor) {
    zeGame* editor = Start(L"Tropical", L"Editor");
    ASSERT_NE(editor, nullptr);
    Zelta::zeINode* node = editor->GetDummyNode();
    ASSERT_NE(node, nullptr);
    // The node and the process are two interfaces of one object. The cast moves from one to the
    // other, so the comparison shows that the process registered under this name is the game's
    // node.
    EXPECT_EQ(root->FindProcess(L"Dummy Node"), dynamic_cast<Zelta::zeIProcess*>(node));
    const Zelta::Vec3 p = node->GetPosition();
    EXPECT_FLOAT_EQ(p.x, 59.632f);
    EXPECT_FLOAT_EQ(p.y, 82.5f);
    EXPECT_FLOAT_EQ(p.z, 48.016f);
    // The editor game is deleted before the play modes start, so none of them runs beside it.
    root->DeleteProcess(editor, 0);
    for (const wchar_t* mode : {L"Campaign", L"Racing", L"FreeRide"}) {
        zeGame* game = Start(L"Tropical", mode);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->GetDummyNode(), nullptr);
        root->DeleteProcess(game, 0);
    }
}

// The light matrix takes the scene's centre to the middle of the shadow map, the sun's side of
// the 3000-unit depth range to its near end, and the map's edges to the texture's edges.
TEST(GameLightMatrix, MapsTheSceneOntoTheShadowTexture) {
    // The directions are not of unit length, so the matrix has to normalise them itself. The
    // second is almost straight up but not quite: its 0.01 keeps the cross product with the up
    // axis below from being zero.
    const Zelta::Vec3 directions[] = {{0.3f, 1.0f, -0.4f}, {0, 5.0f, 0.01f}, {-1.0f, 0.5f, 2.0f}};
    for (const Zelta::Vec3& raw : directions) {
        const Zelta::Mat4 m = zeGame::ComputeLightMatrix(raw);
        Zelta::Vec3 d;
        sys::math::Vec3Normalize(&d, raw);
        auto project = [&m](Zelta::Vec3 p) {
            Zelta::Vec4 out;
            sys::math::Vec3Transform(&out, p, m);
            return out;
        };
        // The centre lies 1499 units behind the near end of a range 2999 long, so its depth is
        // 1499 / 2999, about 0.4998, just short of one half. A w of 1 means a parallel projection,
        // so x, y and z can be read without dividing.
        const Zelta::Vec4 centre = project({0, 0, 0});
        EXPECT_NEAR(centre.x, 0.5f, 1e-5f);
        EXPECT_NEAR(centre.y, 0.5f, 1e-5f);
        EXPECT_NEAR(centre.z, 1499.0f / 2999.0f, 1e-5f);
        EXPECT_NEAR(centre.w, 1.0f, 1e-5f);
        // Going 1499 units from the centre towards the sun uses up exactly the depth in front of
        // it: 1499 / 2999 - 1499 / 2999 = 0. The larger coordinates are given a wider tolerance
        // than the centre.
        const Zelta::Vec4 nearEnd = project({d.x * 1499.0f, d.y * 1499.0f, d.z * 1499.0f});
        EXPECT_NEAR(nearEnd.z, 0.0f, 1e-4f);
        // A point 1280 to the light's right lands on the right edge, whatever its height.
        Zelta::Vec3 right;
        // The light looks along -d, so up crossed with -d points to its right and is always level.
        // For the second direction d is about (0, 1, 0.002) and the product about (-0.002, 0, 0),
        // which normalises to (-1, 0, 0).
        sys::math::Vec3Cross(&right, Zelta::Vec3(0, 1, 0), Zelta::Vec3(-d.x, -d.y, -d.z));
        sys::math::Vec3Normalize(&right, right);
        // 1280 units take x from 0.5 to 1.0, so the map covers 2560 units from edge to edge.
        // Moving right must leave y at the middle.
        const Zelta::Vec4 edge = project({right.x * 1280.0f, right.y * 1280.0f, right.z * 1280.0f});
        EXPECT_NEAR(edge.x, 1.0f, 1e-4f);
        EXPECT_NEAR(edge.y, 0.5f, 1e-4f);
    }
}

// The spies hand out one known object for each name, and the test then checks that the game kept
// those very pointers and published the world and the quad tree in their globals. All spies are
// declared before their registrations, so they are destroyed after them.
TEST_F(GameStart, PublishesTheWorldQuadTreeAndWaterItFinds) {
    spies::ProjectManagerSpy projects;
    spies::ProjectSpy project;
    spies::SPTManagerSpy trees;
    spies::QuadTreeSpy tree;
    spies::WaterManagerSpy waters;
    spies::WaterSpy water;
    // Only the address matters: the test compares this pointer and reads nothing through it.
    Zelta::Water::zeWaterData* waterData = reinterpret_cast<Zelta::Water::zeWaterData*>(&water);
    water.data = waterData;
    // A real world made by the root and not a spy, because the game's event manager is later
    // compared with this same object seen through another interface.
    Zelta::zeIWorld* world = root->CreateWorld(L"Spy World");
    ASSERT_NE(world, nullptr);
    project.world = world;
    projects.project = &project;
    // The trees and waters are keyed by name, so the game finds them only if it asks for exactly
    // these names.
    trees.trees[L"QuadTree Level 1"] = &tree;
    waters.waters[L"Water Level 1"] = &water;
    spies::ScopedService<Zelta::Project::zeIProjectManager> p(&projects);
    spies::ScopedService<Zelta::SPT::zeISPTManager> t(&trees);
    spies::ScopedService<Zelta::Water::zeIWaterManager> w(&waters);
    spies::PhysicsManagerSpy physics;
    spies::ScopedService<Zelta::zeIPhysicsManager> ph(&physics);

    // A theme other than Tropical, so the two requests can be told apart: the game level's file
    // follows the theme, while the editor's first scene comes from the Tropical folder all the
    // same.
    zeGame* game = Start(L"Boardwalk", L"Editor");
    ASSERT_NE(game, nullptr);
    // The game level, then the editor's first scene over the same world.
    ASSERT_EQ(projects.requests.size(), 2u);
    EXPECT_EQ(projects.requests[0].name, L"Game Level");
    EXPECT_EQ(projects.requests[0].file, L"Boardwalk/BaseEmpty.ttl");
    EXPECT_EQ(projects.requests[1].name, L"Untitled");
    EXPECT_EQ(projects.requests[1].file, L"Tropical/Default.ttl");
    // Both requests lead to an entry for World 1, with the second name "World #1" for the game
    // level and "Video #1" for the editor's scene.
    ASSERT_EQ(project.worldNames.size(), 2u);
    EXPECT_EQ(project.worldNames[0].first, L"World 1");
    EXPECT_EQ(project.worldNames[0].second, L"World #1");
    EXPECT_EQ(project.worldNames[1].first, L"World 1");
    EXPECT_EQ(project.worldNames[1].second, L"Video #1");
    EXPECT_EQ(game->GetProject(), &project);
    EXPECT_EQ(game->GetWorld(), world);
    EXPECT_EQ(Zelta::g_GameWorld, world);
    EXPECT_EQ(game->GetWorldEvents(), dynamic_cast<Zelta::zeIEventManager*>(world));
    // The comparison before this would also hold if both sides were null.
    EXPECT_NE(game->GetWorldEvents(), nullptr);
    EXPECT_EQ(game->GetQuadTree(), &tree);
    EXPECT_EQ(g_GameQuadTree, &tree);
    // The game keeps the data that the water hands out, not the water object itself.
    EXPECT_EQ(game->GetWater(), waterData);
    // Paused by the start, and again by the stop of the ride that ends it.
    EXPECT_EQ(physics.pausedCalls, (std::vector<int>{1, 1}));
}

// Without any of the scene's managers the start still runs to its end, leaving what it could
// not find null.
TEST_F(GameStart, MissingManagersLeaveNullMembers) {
    // No spy is registered for this first start. That the last step seen is the default scene
    // shows that no missing manager ended the start early.
    std::vector<std::string> seen;
    zeGame::s_StepObserver = [&seen](std::string_view step) { seen.emplace_back(step); };
    zeGame* game = Start(L"Tropical", L"Editor");
    ASSERT_NE(game, nullptr);
    // A fatal check, since back() on an empty list is undefined.
    ASSERT_FALSE(gametest::StartSteps(seen).empty());
    EXPECT_EQ(gametest::StartSteps(seen).back(), "default scene");
    EXPECT_EQ(game->GetProject(), nullptr);
    EXPECT_EQ(game->GetWorld(), nullptr);
    EXPECT_EQ(Zelta::g_GameWorld, nullptr);
    EXPECT_EQ(game->GetQuadTree(), nullptr);
    EXPECT_EQ(game->GetWater(), nullptr);
    EXPECT_EQ(game->GetTerrain(), nullptr);
    // A project without a world: no world, and the rest still found.
    spies::ProjectManagerSpy projects;
    spies::ProjectSpy project;
    // project.world is left unset here, unlike in the test above. The second start must therefore
    // keep the project and still publish a null world.
    projects.project = &project;
    spies::ScopedService<Zelta::Project::zeIProjectManager> p(&projects);
    root->DeleteProcess(game, 0);
    game = Start(L"Tropical", L"Editor");
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetProject(), &project);
    EXPECT_EQ(game->GetWorld(), nullptr);
    EXPECT_EQ(Zelta::g_GameWorld, nullptr);
}

// A start on the input device (kind 1) notes it and moves input to the keyboard and mouse, which
// it captures.
TEST_F(GameStart, TakesOverTheInputDevice) {
    // The source is a local object, so at the end the input manager is shut down first and the
    // source is then taken out of use before it goes out of scope.
    sys::input::ScriptedInput source;
    sys::input::SetInputSource(&source);
    auto* input = Zelta::Input::GetInputManager();
    ASSERT_NE(input, nullptr);
    input->Init();
    // Kind 0 is the counterpart: the start ends with the same kind, capture and hidden cursor, but
    // UsedInputDevice must answer false.
    for (int kind : {0, 1}) {
        SCOPED_TRACE(kind);
        input->SetDeviceKind(kind);
        // Capture and cursor are put into the opposite of the expected state, so in both rounds
        // the checks can pass only through what the start does.
        input->SetMouseCapture(false);
        source.cursorShown = true;
        zeGame* game = Start(L"Tropical", L"Editor");
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->UsedInputDevice(), kind == 1);
        EXPECT_EQ(input->GetDeviceKind(), 0);
        EXPECT_TRUE(input->GetMouseCapture());
        // Shown with the editor camera, hidden once the input is taken.
        EXPECT_FALSE(source.cursorShown);
        root->DeleteProcess(game, 0);
    }
    input->Shutdown();
    sys::input::SetInputSource(nullptr);
}

TEST_F(GameStart, StereoSettingsComeFromTheEngine) {
    // Both values are set before the start, which is when the game takes them over, and they
    // differ so that a mix-up of the two would show.
    root->SetStereoFloat1(0.75f);
    root->SetStereoFloat2(42.0f);
    zeGame* game = Start(L"Tropical", L"Editor");
    ASSERT_NE(game, nullptr);
    EXPECT_FLOAT_EQ(game->GetStereoEyeSeparation(), 0.75f);
    EXPECT_FLOAT_EQ(game->GetStereoFocalDistance(), 42.0f);
}

// Without a record the game says so and does not start: nothing is filled, nothing created, and
// its handlers do nothing. The factory yields nothing for it.
TEST_F(GameStart, WithoutParametersItSaysSoAndStaysInert) {
    // The spy is there to prove an absence: its holders must still be empty after the constructor
    // has run.
    spies::EditorServicesSpy editor;
    spies::ScopedService<zeIEditorServices> registered(&editor);
    bool stepped = false;
    zeGame::s_StepObserver = [&stepped](std::string_view) { stepped = true; };
    // A game started earlier may have left its handler in this global, so it is emptied for the
    // check below to mean something.
    g_GameIdleCallback = {};

    // Built directly and not through the factory, because the factory returns null in this case
    // and there would be no object left to examine.
    zeGame game(nullptr);
    ASSERT_FALSE(sink.messages.empty());
    EXPECT_EQ(sink.messages.back().text, L"Game Parameter Is Invalid");
    EXPECT_EQ(sink.messages.back().caption, L"Zelta Error");
    EXPECT_FALSE(game.IsStarted());
    // These are the values of a game that has not started: editing blocked and camera mode 3,
    // against unblocked and -1 after a start in the editor.
    EXPECT_TRUE(game.IsEditingBlocked());
    EXPECT_EQ(game.GetCameraMode(), 3);
    EXPECT_FALSE(stepped);
    EXPECT_TRUE(editor.holders.editorCommand->IsEmpty());
    EXPECT_TRUE(g_GameIdleCallback.IsEmpty());
    EXPECT_EQ(Zelta::Camera::zeCameraManager::GetInstance()->FindCamera(L"Camera 1"), nullptr);
    // The handlers answer 1 here just as they do in a running game, so a caller cannot tell from
    // the result that nothing was done.
    EXPECT_EQ(game.OnFrameUpdate(0), 1);
    EXPECT_EQ(game.OnRenderOverlay(0), 1);
    EXPECT_EQ(game.OnReset(0), 1);
    EXPECT_EQ(game.DrawFrameRate(0), 1);

    // The cast gives the null its parameter type, which selects the overload taking a plain
    // pointer. The steps are checked once more because the factory builds its own game.
    EXPECT_EQ(root->CreateProcess(L"Game", static_cast<const Zelta::zeIParameters*>(nullptr)), nullptr);
    EXPECT_FALSE(stepped);
}

// The game's own menu: read at the start from the data folder, its heads-up page current, every
// page the game asks for by file found; it goes with the game's scene.
TEST_F(GameStart, TheGameMenuIsReadFromTheDataFolder) {
    // The menu's files are not part of the test, so it is skipped unless the environment variable
    // names a data folder.
    const char* data = std::getenv("ZELTA_DATA_DIR");
    if (!data) GTEST_SKIP() << "no data folder";
    // The start folder applies to the whole process, so the old one is kept and put back at the
    // end for the tests that follow.
    const std::filesystem::path previous = sys::os::StartFolder();
    sys::os::SetStartFolder(data);
    auto* gui = Zelta::GUI::zeGUIManager::GetInstance();
    // The GUI manager has to be ready before the start, because the game menu is one of the
    // start's steps.
    gui->Init();
    zeGame* game = Start(L"Tropical", L"Editor");
    ASSERT_NE(game, nullptr);
    Zelta::GUI::zeIMenu* menu = game->GetGameMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(gui->FindMenu(L"GameMenu"), menu);
    ASSERT_NE(menu->GetCurrentPage(), nullptr);
    EXPECT_EQ(menu->GetCurrentPage()->GetFileName(), L"GameMenu/HUD/HUD.xml");
    for (const wchar_t* page : {L"GameMenu/RacingGoal/RacingGoal6.xml", L"GameMenu/MaxSupport/MaxSupport.xml",
                                L"GameMenu/MaxTrack/MaxTrack.xml", L"GameMenu/Report/Report.xml",
                                L"GameMenu/Replay/Replay.xml", L"GameMenu/InstructionsReplay/InstructionsReplay.xml",
                                L"GameMenu/RacingMaxG/RacingMaxG.xml"})
        EXPECT_NE(menu->FindPage(page), nullptr);
    // Other messages, such as those about models, are allowed here; only one that mentions an xml
    // file would mean that a page could not be read.
    for (const std::wstring& text : sink.Texts()) EXPECT_EQ(text.find(L"xml"), std::wstring::npos) << text;
    // The menu goes with the scene and not with the game, so it is checked while the game still
    // exists. Only then is the game deleted, and the GUI manager is shut down after it.
    game->ClearScene();
    EXPECT_EQ(game->GetGameMenu(), nullptr);
    EXPECT_EQ(gui->FindMenu(L"GameMenu"), nullptr);
    root->DeleteProcess(game, 0);
    gui->Shutdown();
    sys::os::SetStartFolder(previous);
}

}  // namespace
