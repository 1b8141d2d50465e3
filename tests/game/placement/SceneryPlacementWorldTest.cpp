// Library and vegetation clicks on the started editor game: the engine's managers on the off-screen
// GL device, the game level's world, the default scene and path, the sample catalogues and the
// System library items of the data folder; the editor, its tool windows and builder faked.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Instance.h"
#include "engine/framework/EngineManagers.h"
#include "engine/framework/InputManager.h"
#include "engine/core/MathHelpers.h"
#include "engine/proceduralgardens/TreeDesc.h"
#include "engine/project/InstanceObjects.h"
#include "engine/project/MaterialDescriptionRecord.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/MeshDescriptionBlock.h"
#include "engine/project/MeshPart.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "engine/project/SceneTexture.h"
#include "engine/project/TrainFileItem.h"
#include "game/track/Coaster.h"
#include "game/core/DescGame.h"
#include "game/core/Game.h"
#include "game/bridge/LibraryFolder.h"
#include "game/bridge/LibraryRequest.h"
#include "game/track/LoftEntity.h"
#include "game/track/TrackPiece.h"
#include "game/placement/Veg.h"
#include "game/placement/XMLVeg.h"
#include "sys/os/Random.h"
#include "sys/os/Text.h"
#include "tests/engine/material/MaterialFixture.h"
#include "tests/game/EditorSpies.h"
#include "tests/game/GameFixture.h"
#include "tests/game/ServiceSpies.h"

namespace {

using Zelta::Vec3;
using zeCoaster = zeGame::zeCoaster;
using zeTrackPiece = zeGame::zeTrackPiece;
using Root = Zelta::testing::Root;
using Files = std::vector<Zelta::zeTrainFile>;

// The library entries the game tells apart.
constexpr std::int32_t kLight = 3, kBuildSet1 = 6, kArchitectural1 = 10, kArchitectural2 = 11, kPathObjects = 15,
                       kPathStructures = 16;

LibraryFolder Folder(const std::wstring& folder, const std::vector<std::pair<std::wstring, std::wstring>>& files) {
    LibraryFolder record;
    record.folder = folder;
    record.kind = 10;
    for (const auto& [file, name] : files) {
        record.files.emplace_back(folder + L"\\" + file);
        record.files.back().m_Name = name;
    }
    return record;
}

class SceneryPlacementWorld : public Zelta::testing::MaterialGLTest {
protected:
    void SetUp() override {
        MaterialGLTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const char* data = std::getenv("ZELTA_DATA_DIR");
        if (!data) GTEST_SKIP() << "no data folder";
        std::error_code ec;
        previousCurrent = std::filesystem::current_path(ec);
        std::filesystem::current_path(data, ec);
        ASSERT_FALSE(ec);

        structures = Folder(L"System\\Path Structures", {{L"Arch.cvnstn", L"Arch"}, {L"Gate.cvnstn", L"Gate"}});
        stations = Folder(L"System\\Path Structures", {{L"Arch.cvnstn", L"Arch"}});
        lights = Folder(L"System\\Lights", {{L"Lamp.cvnscn", L"Lamp"}});
        customLights = Folder(L"Custom\\Lights", {{L"Lamp.cvnscn", L"Own Lamp"}});
        architectural = Folder(L"System\\Architectural\\Architectural1", {{L"Bench.cvnscn", L"Bench"},
                                                                          {L"RoundPad.cvnscn", L"Round Pad"},
                                                                          {L"SquarePad.cvnscn", L"Square Pad"},
                                                                          {L"Missing.cvnscn", L"Missing"}});
        architectural2 = Folder(L"System\\Architectural\\Architectural2", {{L"Picnic.cvnscn", L"Picnic"}});
        pathObjects = Folder(L"System\\Path Objects", {{L"Bollard.cvnscn", L"Bollard"}});
        buildSets = Folder(L"System\\Build Sets\\BuildSet1", {{L"Block.cvnscn", L"Block"}});
        editor.libraryTrees = {{kPathStructures, &structures},
                               {kLight, &lights},
                               {kArchitectural1, &architectural},
                               {kArchitectural2, &architectural2},
                               {kPathObjects, &pathObjects},
                               {kBuildSet1, &buildSets},
                               {zeIEditorServices::kStationLibraryEntry, &stations}};
        editor.libraryLists = {{kLight, &customLights}};
        editor.toolWindows = &tools;
        editor.builderTools = &builder;
        tools.choices = &editor.toolState;
        editorSlot = std::make_unique<spies::ScopedService<zeIEditorServices>>(&editor);

        Zelta::GetZeltaPlatform()->SetDevice(device);
        Zelta::GetZelta()->SetWidth(kSize);
        Zelta::GetZelta()->SetHeight(kSize);
        Root::GetInstance()->Initialise();
        zeGame::RegisterCreator();
        ASSERT_EQ(Zelta::Framework::CreateEngineManagers(), 1);
        ASSERT_EQ(Zelta::Framework::RegisterManagerEvents(), 1);
        if (auto* input = Zelta::Input::zeInputManager::PeekInstance()) input->Shutdown();
        auto record = std::make_unique<zeDescGame>(L"Game Instance", std::vector<std::wstring>{L"Tropical", L"Editor"});
        Root::GetInstance()->CreateProcess(L"Game", std::move(record), 1, Root::GetInstance()->GetEventManager());
        Root::GetInstance()->Update();
        game = dynamic_cast<zeGame*>(Root::GetInstance()->FindProcess(L"Game Instance"));
        ASSERT_NE(game, nullptr);
        inspect = std::make_unique<zeGameInspector>(*game);
        ASSERT_NE(Scene(), nullptr);
        ASSERT_EQ(inspect->Coasters().size(), 1u) << "the default path";
        Sys().Clear();
        inspect->PlaceDelayFrames() = 0;
        inspect->PendingPosition() = Vec3(150.0f, 40.0f, 220.0f);
        sys::os::SRand(7);
    }
    void TearDown() override {
        inspect.reset();
        if (game) Root::GetInstance()->DeleteProcess(game, 0);
        game = nullptr;
        Zelta::Framework::DestroyEngineManagers();
        Zelta::g_SceneTable = nullptr;
        Zelta::g_GameWorld = nullptr;
        editorSlot.reset();
        MaterialGLTest::TearDown();
        if (!previousCurrent.empty()) {
            std::error_code ec;
            std::filesystem::current_path(previousCurrent, ec);
        }
    }
    sys::os::RecordingErrorSink& Sys() { return sink; }
    Zelta::SceneRecord* Scene() const { return Zelta::g_SceneTable ? Zelta::g_SceneTable->scenes[0] : nullptr; }
    // A click on item `index` of the library list, as its pane makes it.
    void Click(Files& files, std::int32_t index) {
        zeLibraryRequest request{index, reinterpret_cast<std::intptr_t>(&files)};
        game->PlaceCustomScenery(reinterpret_cast<std::intptr_t>(&request));
    }
    // The next click comes after the three-frame delay.
    void ClickLater(Files& files, std::int32_t index) {
        inspect->PlaceDelayFrames() = 0;
        Click(files, index);
    }
    Zelta::MeshDesc* Desc(std::int32_t index) const {
        return index >= 0 && index < Scene()->GetMeshDescCount() ? Scene()->meshDescs[static_cast<std::size_t>(index)]
                                                                 : nullptr;
    }
    std::int32_t DescIndex(const std::wstring& name) const {
        for (std::int32_t i = 0; i < Scene()->GetMeshDescCount(); ++i)
            if (Desc(i) && Desc(i)->m_Name == name) return i;
        return -1;
    }
    zeGame::zeVeg* Veg(const std::wstring& name) const {
        for (zeGame::zeVeg* veg : inspect->VegList())
            if (veg && veg->m_Name == name) return veg;
        return nullptr;
    }
    std::intptr_t VegIndex(const std::wstring& name) const {
        const auto& list = inspect->VegList();
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i] && list[i]->m_Name == name) return static_cast<std::intptr_t>(i);
        return -1;
    }
    zeCoaster* Path() { return inspect->Coasters()[0]; }

    spies::EditorServicesSpy editor;
    std::vector<std::string> log;
    spies::ToolWindowsSpy tools{&log};
    spies::BuilderToolsSpy builder{&log};
    std::unique_ptr<spies::ScopedService<zeIEditorServices>> editorSlot;
    LibraryFolder structures, stations, lights, customLights, architectural, architectural2, pathObjects, buildSets;
    zeGame* game = nullptr;
    std::unique_ptr<zeGameInspector> inspect;
    std::filesystem::path previousCurrent;
};

// The default path's first node carries the first path structure, with the file's offset: the
// node before it (the path's start) stays where the path's opening piece put it.
TEST_F(SceneryPlacementWorld, TheDefaultPathsFirstNodeCarriesTheArch) {
    zeTrackPiece* first = Path()->m_TrackPieceList.front();
    ASSERT_EQ(first->m_AttachedItems.size(), 1u);
    EXPECT_EQ(first->m_AttachedItems[0]->m_Name.substr(0, 6), L"Arch #");
    EXPECT_EQ(first->m_AttachmentKind, 1);
    EXPECT_EQ(first->m_StationIndex, 0);
    EXPECT_EQ(first->m_AttachmentValues, Vec3(0, 0, 85)) << "the file's station offset";
    const Vec3 start = Path()->m_StartMarkers[zeGame::kMarkerNormal]->GetPosition();
    const Vec3 node = first->m_Markers[zeGame::kMarkerNormal]->GetPosition();
    EXPECT_NEAR(node.z - start.z, 85.0f, 1e-3f) << "the opening section keeps its length";
    EXPECT_NEAR(node.x, start.x, 1e-3f);
    EXPECT_EQ(first->m_MarkerState, 0) << "the path is left unselected";
    EXPECT_TRUE(inspect->PendingItems().empty());
}

// Dressing a new default path is no click: a library click right after it is not swallowed by
// the click delay, and the structure file's materials do not become the scene's current one.
TEST_F(SceneryPlacementWorld, DressingTheDefaultPathIsNoClick) {
    structures = Folder(L"System\\Path Structures", {{L"Gate.cvnstn", L"Gate"}});
    Zelta::SceneRecord& scene = *Scene();
    ASSERT_GE(scene.materials.size(), 1u);
    scene.currentMaterial = 0;
    const std::size_t materials = scene.materials.size();
    const std::size_t paths = inspect->Coasters().size();
    EXPECT_EQ(game->CreateDefaultCoaster(), 1);
    ASSERT_EQ(inspect->Coasters().size(), paths + 1);
    zeTrackPiece* first = inspect->Coasters().back()->m_TrackPieceList.front();
    ASSERT_EQ(first->m_AttachedItems.size(), 1u);
    EXPECT_EQ(first->m_AttachedItems[0]->m_Name.substr(0, 6), L"Gate #");
    EXPECT_GT(scene.materials.size(), materials) << "the gate's file was read";
    EXPECT_EQ(scene.currentMaterial, 0);
    EXPECT_EQ(inspect->PlaceDelayFrames(), 0);
    const std::size_t items = scene.items.size();
    Click(architectural.files, 0);
    EXPECT_EQ(scene.items.size(), items + 1) << "the first click places";
}

// The first path structure, clicked while a path's bare first node is selected, stands on it.
TEST_F(SceneryPlacementWorld, TheFirstStructureStandsOnTheSelectedBareFirstNode) {
    game->CreatePathFromModel(0);
    zeCoaster* path = inspect->Coasters().back();
    inspect->CurrentCoaster() = static_cast<std::int32_t>(inspect->Coasters().size()) - 1;
    inspect->PendingCoaster() = -1;
    zeTrackPiece* first = path->m_TrackPieceList.front();
    ASSERT_TRUE(first->m_AttachedItems.empty());
    game->SelectTrackPiece(first, 1, 1);
    const std::size_t pieces = path->m_TrackPieceList.size();
    ClickLater(structures.files, 0);
    EXPECT_EQ(path->m_TrackPieceList.size(), pieces) << "no node added";
    ASSERT_EQ(first->m_AttachedItems.size(), 1u);
    EXPECT_EQ(first->m_AttachmentKind, 1);
    EXPECT_EQ(first->m_StationIndex, 0);
    EXPECT_EQ(first->m_AttachmentValues, Vec3(0, 0, 85)) << "the file's station offset";
    const Zelta::SceneItem* arch = first->m_AttachedItems[0];
    EXPECT_EQ(arch->m_Kind, Zelta::SceneItem::kAttachedToNode);
    EXPECT_EQ(arch->m_Name.substr(0, 6), L"Arch #");
    EXPECT_EQ(arch->m_Scale, Vec3(1, 1, 1));
    EXPECT_TRUE(structures.files[0].m_Loaded);
    EXPECT_TRUE(inspect->PendingItems().empty()) << "attached objects never pend";
}

// A bench follows the cursor; clicks within three frames are ignored; a second click on it
// leaves it where it is and ends the placement.
TEST_F(SceneryPlacementWorld, ABenchPendsAndASecondClickEndsIt) {
    Files& files = architectural.files;
    const std::size_t before = Scene()->items.size();
    Click(files, 0);
    ASSERT_EQ(Scene()->items.size(), before + 1);
    Zelta::SceneItem* bench = Scene()->items.back();
    EXPECT_EQ(bench->m_Name, L"Bench #" + std::to_wstring(before));
    EXPECT_EQ(bench->m_Kind, Zelta::SceneItem::kPlaced);
    EXPECT_EQ(bench->m_Position, Vec3(150.0f, 40.0f, 220.0f));
    EXPECT_EQ(bench->m_Scale, Vec3(1, 1, 1));
    EXPECT_EQ(bench->m_Objects->m_TerrainBinding, editor.toolState.terrainBinding);
    ASSERT_EQ(inspect->PendingItems(), std::vector<Zelta::SceneItem*>{bench});
    EXPECT_EQ(inspect->PendingLibraryKind(), 1);
    EXPECT_EQ(inspect->SelectionLock(), 1);
    EXPECT_EQ(inspect->PlaceDelayFrames(), 3);

    // The frames count the delay down; a click before they have run changes nothing.
    Click(files, 0);
    EXPECT_EQ(inspect->PendingItems().size(), 1u);
    for (int frame = 0; frame < 3; ++frame) Root::GetInstance()->Update();
    EXPECT_EQ(inspect->PlaceDelayFrames(), 0);
    Click(files, 0);
    EXPECT_EQ(Scene()->items.size(), before + 1) << "no further bench";
    EXPECT_TRUE(inspect->PendingItems().empty());
    EXPECT_EQ(Scene()->items.back(), bench) << "the bench stays where it was put";
}

// A lamp starts at scale 3 and unbound from the terrain; a second click stamps another and the
// first stays. A click on another item deletes what is pending first.
TEST_F(SceneryPlacementWorld, LightsStampCopiesAndAnotherItemDropsThePendingOne) {
    const std::size_t before = Scene()->items.size();
    Click(lights.files, 0);
    ASSERT_EQ(Scene()->items.size(), before + 1);
    Zelta::SceneItem* first = Scene()->items.back();
    EXPECT_EQ(first->m_Scale, Vec3(3, 3, 3));
    EXPECT_EQ(first->m_Objects->m_TerrainBinding, 0);
    ClickLater(lights.files, 0);
    ASSERT_EQ(Scene()->items.size(), before + 2);
    EXPECT_EQ(Scene()->items[before], first);
    EXPECT_EQ(inspect->PendingItems(), std::vector<Zelta::SceneItem*>{Scene()->items.back()});

    ClickLater(architectural.files, 0);
    ASSERT_EQ(Scene()->items.size(), before + 2) << "the pending lamp went, a bench came";
    EXPECT_EQ(Scene()->items[before], first);
    EXPECT_EQ(Scene()->items.back()->m_Name.substr(0, 7), L"Bench #");
    EXPECT_EQ(inspect->PendingScale(), Vec3(1, 1, 1));
}

// Of a file's three descriptions, the first the second's child, the two placed roots become items;
// the second asks the camera to look at the ground point.
TEST_F(SceneryPlacementWorld, OnlyTheFlaggedRootsOfAFileArePlaced) {
    const std::size_t before = Scene()->items.size();
    inspect->HasFocusTarget() = 0;
    Click(architectural2.files, 0);
    const Zelta::zeTrainFile& picnic = architectural2.files[0];
    ASSERT_EQ(picnic.m_MeshDescList.size(), 3u);
    EXPECT_EQ(picnic.m_PlaceFlags, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(Desc(picnic.m_MeshDescList[0])->m_ParentIndex, picnic.m_MeshDescList[1]);
    ASSERT_EQ(Scene()->items.size(), before + 2);
    EXPECT_EQ(Scene()->items[before]->m_Name, L"Picnic Table #" + std::to_wstring(before));
    EXPECT_EQ(Scene()->items[before + 1]->m_Name, L"Bench Pair #" + std::to_wstring(before + 1));
    EXPECT_EQ(inspect->PendingItems().size(), 2u);
    EXPECT_EQ(inspect->HasFocusTarget(), 1);
    EXPECT_EQ(inspect->FocusTarget(), inspect->PendingPosition());
}

// Without a ground point under the cursor a click only refreshes the dialogs.
TEST_F(SceneryPlacementWorld, NoGroundPointOnlyRefreshes) {
    Click(lights.files, 0);
    const std::size_t count = Scene()->items.size();
    inspect->PendingPosition() = Vec3(0.0f, -1.0f, 0.0f);
    const int refreshes = editor.refreshCount;
    ClickLater(lights.files, 0);
    EXPECT_EQ(Scene()->items.size(), count);
    EXPECT_EQ(inspect->PendingItems().size(), 1u);
    EXPECT_GT(editor.refreshCount, refreshes);
}

// A pad's element and its part take the whole, at least 1, of its size.
TEST_F(SceneryPlacementWorld, APadTilesByItsWholeSize) {
    Click(architectural.files, 2);
    ASSERT_EQ(inspect->PendingItems().size(), 1u);
    // The drag sized it; its placement ended, and the same item is clicked once more.
    inspect->PendingItems().clear();
    inspect->PendingObjects().clear();
    inspect->PendingScale() = Vec3(0.4f, 1.0f, 2.7f);
    ClickLater(architectural.files, 2);
    ASSERT_EQ(inspect->PendingItems().size(), 1u);
    Zelta::SceneItem* pad = inspect->PendingItems()[0];
    const Zelta::MeshDesc* desc = Desc(pad->m_MeshDescIndex);
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->m_Usage, 3);
    EXPECT_EQ(desc->m_PartList[0]->m_Tiling, (std::array<float, 2>{1.0f, 2.0f}));
    Zelta::zeIInstance* instance = pad->m_Objects->m_Instance;
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetMode(), 0);

    // Snapped to this pad and a piece, the next placement bolts both.
    inspect->PickedObject() = instance;
    inspect->PickedPiece() = Path()->m_TrackPieceList.front();
    game->BoltPlacedObject();
    EXPECT_EQ(pad->m_Bolted, 1);
    EXPECT_EQ(Path()->m_TrackPieceList.front()->m_Bolted, 1);
    inspect->PickedObject() = nullptr;
    inspect->PickedPiece() = nullptr;
}

// A load-only request reads the file and makes nothing; a file without descriptions leaves the
// item unloaded so that the next click tries again.
TEST_F(SceneryPlacementWorld, LoadOnlyReadsAndAnEmptyFileStaysUnloaded) {
    const std::size_t items = Scene()->items.size();
    const std::int32_t descs = Scene()->GetMeshDescCount();
    Click(pathObjects.files, -1);
    EXPECT_EQ(pathObjects.files[0].m_Loaded, 1);
    EXPECT_EQ(Scene()->GetMeshDescCount(), descs + 1);
    EXPECT_EQ(Scene()->items.size(), items);
    EXPECT_EQ(inspect->PlaceDelayFrames(), 0) << "a load-only request sets no delay";

    Sys().Clear();
    Click(architectural.files, 3);
    EXPECT_EQ(architectural.files[3].m_Loaded, 0);
    EXPECT_EQ(Scene()->items.size(), items);
    EXPECT_TRUE(inspect->PendingItems().empty());
}

// Build-set items: without a builder object the question comes; No does nothing, Yes opens the
// builder on a new object, which takes the item. Builder modes 1 and 2 take any item.
TEST_F(SceneryPlacementWorld, BuildSetItemsAndBuilderModesGoToTheBuilder) {
    const std::size_t items = Scene()->items.size();
    Sys().answers = {sys::os::MessageResult::No};
    Click(buildSets.files, 10000);
    ASSERT_EQ(Sys().messages.size(), 1u);
    EXPECT_EQ(Sys().messages[0].text, L"Create New Custom Scenery?");
    EXPECT_EQ(Sys().messages[0].caption, L"Custom Scenery");
    EXPECT_EQ(Sys().messages[0].buttons, sys::os::MessageButtons::YesNo);
    EXPECT_TRUE(std::find(log.begin(), log.end(), "add scenery object 0") == log.end());
    EXPECT_EQ(Scene()->items.size(), items);

    Sys().answers = {sys::os::MessageResult::Yes};
    ClickLater(buildSets.files, 10000);
    EXPECT_TRUE(std::find(log.begin(), log.end(), "add scenery object 0") != log.end());
    EXPECT_TRUE(std::find(log.begin(), log.end(), "press 1035") != log.end());
    EXPECT_EQ(Scene()->items.size(), items) << "the builder took it";
    EXPECT_TRUE(inspect->PendingItems().empty());

    // With the builder shown on an object, no question: the builder is put into placing.
    builder.state.m_Mode = 0;
    editor.builderPaneVisible = true;
    Scene()->currentCompoundMesh = 0;
    log.clear();
    Sys().Clear();
    ClickLater(buildSets.files, 10000);
    Scene()->currentCompoundMesh = -1;
    EXPECT_TRUE(Sys().messages.empty());
    EXPECT_EQ(std::count(log.begin(), log.end(), "press 1035"), 1);
    EXPECT_EQ(Scene()->items.size(), items);

    for (const std::int32_t mode : {1, 2}) {
        builder.state.m_Mode = mode;
        ClickLater(architectural.files, 0);
        EXPECT_EQ(Scene()->items.size(), items) << mode;
        EXPECT_TRUE(inspect->PendingItems().empty()) << mode;
    }
}

// With the path-object pane shown, path objects, lights, fireworks and build-set items go to its
// tool: a new entry when none is selected, else the selected one's name. Other items are placed.
TEST_F(SceneryPlacementWorld, ThePathObjectPaneTakesItsItems) {
    editor.pathObjectPaneVisible = true;
    const std::size_t items = Scene()->items.size();
    tools.pathObjectSelection = -1;
    Click(pathObjects.files, 0);
    EXPECT_EQ(inspect->PlaceDelayFrames(), 0);
    Click(lights.files, 0);
    tools.pathObjectSelection = 2;
    Click(buildSets.files, 0);
    const std::vector<std::string> expected{"path object preset 1 Bollard", "path object preset 2 Lamp",
                                            "path object name Block"};
    std::vector<std::string> handed;
    for (const std::string& line : log)
        if (line.rfind("path object preset", 0) == 0 || line.rfind("path object name", 0) == 0) handed.push_back(line);
    EXPECT_EQ(handed, expected);
    EXPECT_EQ(Scene()->items.size(), items);

    Click(architectural.files, 0);
    EXPECT_EQ(Scene()->items.size(), items + 1);
}

// A station goes onto the selected bare first node; the next gets a node appended. Another
// structure than the first always gets a new node. Without a current path nothing happens.
TEST_F(SceneryPlacementWorld, StationsAndStructuresAttachToNodes) {
    game->CreatePathFromModel(0);
    zeCoaster* path = inspect->Coasters().back();
    inspect->CurrentCoaster() = static_cast<std::int32_t>(inspect->Coasters().size()) - 1;
    inspect->PendingCoaster() = -1;
    zeTrackPiece* first = path->m_TrackPieceList.front();
    game->SelectTrackPiece(first, 1, 1);
    const std::size_t pieces = path->m_TrackPieceList.size();
    Click(stations.files, 0);
    ASSERT_EQ(first->m_AttachedItems.size(), 1u);
    EXPECT_EQ(first->m_AttachmentKind, 0);
    EXPECT_EQ(first->m_Accelerator.m_Strength, 10);
    EXPECT_EQ(first->m_Brake.m_Strength, 25);
    EXPECT_EQ(path->m_TrackPieceList.size(), pieces);

    ClickLater(stations.files, 0);
    ASSERT_EQ(path->m_TrackPieceList.size(), pieces + 1);
    EXPECT_EQ(path->m_TrackPieceList.back()->m_AttachedItems.size(), 1u);
    EXPECT_EQ(first->m_AttachedItems.size(), 1u);

    game->SelectTrackPiece(first, 1, 1);
    first->m_AttachedItems.clear();
    ClickLater(structures.files, 1);
    ASSERT_EQ(path->m_TrackPieceList.size(), pieces + 2) << "structure item 1 always gets a new node";
    EXPECT_EQ(path->m_TrackPieceList.back()->m_AttachmentKind, 1);
    EXPECT_EQ(path->m_TrackPieceList.back()->m_StationIndex, 1);
    EXPECT_TRUE(first->m_AttachedItems.empty());

    const std::size_t items = Scene()->items.size();
    inspect->CurrentCoaster() = -1;
    ClickLater(stations.files, 0);
    EXPECT_EQ(Scene()->items.size(), items);
}

// Oak, given two branch and two leaf textures: its trunk and leaf descriptions with their
// settings, four textures, one tree definition, and an oak pending with a random heading.
TEST_F(SceneryPlacementWorld, TheFirstOakMakesItsDescriptions) {
    zeGame::zeVeg* oak = Veg(L"Oak");
    ASSERT_NE(oak, nullptr);
    ASSERT_EQ(oak->m_Vegs.size(), 1u);
    zeGame::zeXMLVeg& entry = oak->m_Vegs[0];
    entry.m_BranchTextures = {L"Textures\\Trees\\bark.dds", L"Textures\\Trees\\bark2.dds"};
    entry.m_LeafTextures = {L"Textures\\Trees\\leaves.dds", L"Textures\\Trees\\leaves2.dds"};
    const std::size_t textures = Scene()->textures.size();
    const std::size_t trees = Scene()->treeDefinitions.size();
    const std::int32_t descs = Scene()->GetMeshDescCount();
    const std::size_t items = Scene()->items.size();

    EXPECT_EQ(game->PlaceVegetation(VegIndex(L"Oak")), 1);

    ASSERT_EQ(Scene()->GetMeshDescCount(), descs + 2);
    const Zelta::MeshDesc* trunk = Desc(descs);
    const Zelta::MeshDesc* leaf = Desc(descs + 1);
    EXPECT_EQ(trunk->m_Name, L"Oak");
    EXPECT_EQ(leaf->m_Name, L"Oak Leaf");
    EXPECT_EQ(trunk->m_Kind, 4);
    EXPECT_EQ(leaf->m_Kind, 7);
    EXPECT_EQ(std::vector<std::int32_t>({trunk->m_S2, trunk->m_Upright, leaf->m_S2, leaf->m_Upright}),
              std::vector<std::int32_t>({2, 0, 9, 3}));
    EXPECT_EQ(std::vector<std::int32_t>({trunk->m_WindEnabled, trunk->m_RealTimeWind, trunk->m_WindStream,
                                         trunk->m_WindTurbulence, trunk->m_WindRandomize}),
              std::vector<std::int32_t>({1, 0, 2, 1, 3}));
    EXPECT_EQ(std::vector<std::int32_t>({leaf->m_WindEnabled, leaf->m_RealTimeWind, leaf->m_WindStream,
                                         leaf->m_WindTurbulence, leaf->m_WindRandomize}),
              std::vector<std::int32_t>({1, 0, 0, 1, 0}));
    const Zelta::MaterialDescriptionRecord& leafPass = *leaf->m_RenderPasses[0];
    EXPECT_EQ(leafPass.m_AlphaBlendEnable, 0);
    EXPECT_EQ(leafPass.m_SrcBlend, 5);
    EXPECT_EQ(leafPass.m_DestBlend, 6);
    EXPECT_EQ(leafPass.m_AlphaTestEnable, 1);
    EXPECT_EQ(leafPass.m_AlphaRef, 64);
    const auto t = static_cast<std::int32_t>(textures);
    EXPECT_EQ(trunk->m_RenderPasses[0]->m_Textures[0], t);
    EXPECT_EQ(trunk->m_RenderPasses[0]->m_Textures[1], t + 1);
    EXPECT_EQ(leafPass.m_Textures[0], t + 2);
    EXPECT_EQ(leafPass.m_Textures[1], t + 3);
    EXPECT_EQ(Scene()->textures.size(), textures + 4);
    ASSERT_EQ(Scene()->treeDefinitions.size(), trees + 1);
    EXPECT_EQ(trunk->m_TreeDefinition, static_cast<std::int32_t>(trees));
    EXPECT_EQ(leaf->m_TreeDefinition, static_cast<std::int32_t>(trees));
    ASSERT_EQ(trunk->m_ChildList, std::vector<std::int32_t>{descs + 1});
    EXPECT_EQ(leaf->m_ParentIndex, descs);
    EXPECT_EQ(leaf->m_Placement912[0], Vec3(0, 0, 0));
    EXPECT_EQ(leaf->m_Placement912[1], Vec3(1, 1, 1));
    EXPECT_EQ(entry.m_MeshDescIndex, descs);
    if (auto* staging = Zelta::GetProceduralGardensManager()->GetRecord()) {
        EXPECT_TRUE(staging->empty());
    }

    ASSERT_EQ(Scene()->items.size(), items + 1);
    const Zelta::SceneItem* tree = Scene()->items.back();
    EXPECT_EQ(tree->m_Name, L"Oak #" + std::to_wstring(items));
    ASSERT_EQ(inspect->PendingItems().size(), 1u);
    EXPECT_EQ(inspect->PendingItems()[0], tree);
    EXPECT_EQ(inspect->PendingLibraryKind(), 0);
    EXPECT_EQ(inspect->SelectionLock(), 1);

    // The next oak's heading is the generator's next draw over just short of a full turn; it
    // keeps the pitch and roll the drag gave the pending one.
    inspect->PendingRotation() = Vec3(0.0f, 0.25f, 0.5f);
    sys::os::SRand(11);
    const float heading = Zelta::RandomInRange(0.0f, 0.999f * 6.2831855f);
    sys::os::SRand(11);
    game->PlaceVegetation(VegIndex(L"Oak"));
    EXPECT_EQ(Scene()->GetMeshDescCount(), descs + 2);
    ASSERT_EQ(Scene()->items.size(), items + 2);
    EXPECT_EQ(Scene()->items.back()->m_Rotation, Vec3(heading, 0.25f, 0.5f));
}

// The Tree Library pane hands its click over as a library request (its kind, then the item's
// index); the callback bound to the pane reads the index from it and leaves the item's tree
// pending, for every item of the list.
TEST_F(SceneryPlacementWorld, TheTreeLibraryRequestPlacesTheItemItNames) {
    for (const wchar_t* name : {L"Oak", L"Shrub"}) {
        SCOPED_TRACE(sys::os::WideToUtf8(name));
        const zeLibraryRequest request{0, VegIndex(name)};
        EXPECT_EQ(game->PlaceVegetationFromLibrary(reinterpret_cast<std::intptr_t>(&request)), 1);
        // The other item's pending copy went; this item's is the scene's newest.
        ASSERT_EQ(inspect->PendingItems().size(), 1u);
        EXPECT_EQ(inspect->PendingItems()[0], Scene()->items.back());
        EXPECT_EQ(Scene()->items.back()->m_Name.rfind(name, 0), 0u) << sys::os::WideToUtf8(Scene()->items.back()->m_Name);
    }
}

// A placed oak's trunk draws with the vegetation programs and its bark, its leaves with the
// leaf-cluster programs and their own texture: the programs the tree's materials are made with.
TEST_F(SceneryPlacementWorld, AnOaksTrunkAndLeavesTakeTheVegetationPrograms) {
    zeGame::zeXMLVeg& entry = Veg(L"Oak")->m_Vegs[0];
    entry.m_BranchTextures = {L"Textures\\Trees\\bark.dds", L"Textures\\Trees\\bark.dds"};
    entry.m_LeafTextures = {L"Textures\\Trees\\leaves.dds", L"Textures\\Trees\\leaves.dds"};
    game->PlaceVegetation(VegIndex(L"Oak"));
    const struct {
        std::int32_t desc;
        const wchar_t* vertex;
        const wchar_t* pixel;
        const wchar_t* texture;
    } cases[] = {
        {entry.m_MeshDescIndex, L"Vegetation Vertex Shader", L"Vegetation Pixel Shader", L"textures\\trees\\bark.dds"},
        {entry.m_MeshDescIndex + 1, L"Vegetation Billboard Vertex Shader", L"Vegetation Billboard Pixel Shader",
         L"textures\\trees\\leaves.dds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desc);
        ASSERT_NE(Desc(c.desc), nullptr);
        std::vector<std::wstring> textures;
        std::wstring vertex, pixel;
        ASSERT_EQ(Zelta::GetMeshDescriptionShaders(Desc(c.desc), c.desc, textures, vertex, pixel, *Scene()), 1);
        EXPECT_EQ(vertex, c.vertex);
        EXPECT_EQ(pixel, c.pixel);
        ASSERT_FALSE(textures.empty());
        EXPECT_EQ(sys::os::AsciiLower(textures[0]), c.texture);
    }
}

// One branch texture: the first leaf texture moves up beside it.
TEST_F(SceneryPlacementWorld, OneBranchTextureShiftsTheLeafTexturesUp) {
    zeGame::zeXMLVeg& entry = Veg(L"Oak")->m_Vegs[0];
    entry.m_BranchTextures = {L"Textures\\Trees\\bark.dds"};
    entry.m_LeafTextures = {L"Textures\\Trees\\leaves.dds", L"Textures\\Trees\\leaves2.dds"};
    game->PlaceVegetation(VegIndex(L"Oak"));
    const Zelta::MeshDesc* trunk = Desc(entry.m_MeshDescIndex);
    const Zelta::MeshDesc* leaf = Desc(entry.m_MeshDescIndex + 1);
    ASSERT_NE(trunk, nullptr);
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(Scene()->textures[static_cast<std::size_t>(trunk->m_RenderPasses[0]->m_Textures[1])]->m_Path,
              L"textures\\trees\\leaves.dds");
    EXPECT_EQ(leaf->m_RenderPasses[0]->m_Textures[1], -1);
}

// Clicks in the view while an oak pends leave each one standing with a heading of its own; the
// descriptions are made once. A second item naming the same file shares its tree definition.
TEST_F(SceneryPlacementWorld, FurtherOaksShareWhatTheFirstMade) {
    const std::intptr_t oak = VegIndex(L"Oak");
    const std::size_t items = Scene()->items.size();
    game->PlaceVegetation(oak);
    const std::int32_t descs = Scene()->GetMeshDescCount();
    const std::size_t trees = Scene()->treeDefinitions.size();
    game->PlaceVegetation(oak);
    game->PlaceVegetation(oak);
    ASSERT_EQ(Scene()->items.size(), items + 3);
    EXPECT_EQ(Scene()->GetMeshDescCount(), descs);
    EXPECT_EQ(inspect->PendingItems(), std::vector<Zelta::SceneItem*>{Scene()->items.back()});
    for (std::size_t i = items; i < items + 3; ++i) {
        const float yaw = Scene()->items[i]->m_Rotation.x;
        EXPECT_GE(yaw, 0.0f);
        EXPECT_LE(yaw, 0.999f * 6.2831855f);
    }
    EXPECT_NE(Scene()->items[items]->m_Rotation.x, Scene()->items[items + 1]->m_Rotation.x);

    auto* twin = new zeGame::zeVeg(*Veg(L"Oak"));
    twin->m_Name = L"Oak Twin";
    twin->m_Vegs[0].m_Name = L"Twin";
    twin->m_Vegs[0].m_Children[0].m_Name = L"Twin Leaf";
    twin->m_Loaded = 0;
    inspect->VegList().push_back(twin);
    game->PlaceVegetation(static_cast<std::intptr_t>(inspect->VegList().size()) - 1);
    EXPECT_EQ(Scene()->treeDefinitions.size(), trees);
    EXPECT_EQ(Desc(twin->m_Vegs[0].m_MeshDescIndex)->m_TreeDefinition,
              Desc(Veg(L"Oak")->m_Vegs[0].m_MeshDescIndex)->m_TreeDefinition);
    EXPECT_EQ(Scene()->items.size(), items + 3) << "the pending oak went for the twin";
}

// A load-only request makes the descriptions and meshes but no item; a scene description named
// like the first entry is taken as the item's and nothing is made.
TEST_F(SceneryPlacementWorld, LoadOnlyAndAnExistingDescription) {
    const std::size_t items = Scene()->items.size();
    const std::int32_t descs = Scene()->GetMeshDescCount();
    game->PlaceVegetation(-1 - VegIndex(L"Shrub"));
    EXPECT_EQ(Scene()->GetMeshDescCount(), descs + 2);
    EXPECT_EQ(Scene()->items.size(), items);
    ASSERT_NE(Desc(descs), nullptr);
    EXPECT_NE(Desc(descs)->m_Mesh, nullptr) << "the trunk's engine mesh";

    // Another scene item shares the trunk's name.
    zeGame::zeVeg* hedge = Veg(L"Box Hedge");
    ASSERT_NE(hedge, nullptr);
    hedge->m_Vegs[0].m_Name = L"Shrub";
    game->PlaceVegetation(VegIndex(L"Box Hedge"));
    EXPECT_EQ(Scene()->GetMeshDescCount(), descs + 2);
    EXPECT_EQ(hedge->m_Vegs[0].m_MeshDescIndex, descs);
    EXPECT_EQ(Scene()->items.size(), items + 1);
}

// A tree definition that does not load is reported once; the entry stays unbound and no tree is
// made, then or on the next click. Closing the scene forgets the entries' descriptions.
TEST_F(SceneryPlacementWorld, AnUnreadableTreeDefinitionAndTheSceneClose) {
    zeGame::zeXMLVeg& entry = Veg(L"Shrub")->m_Vegs[0];
    entry.m_FileName = L"Trees\\Missing.tdf";
    const std::size_t items = Scene()->items.size();
    const std::size_t trees = Scene()->treeDefinitions.size();
    game->PlaceVegetation(VegIndex(L"Shrub"));
    game->PlaceVegetation(VegIndex(L"Shrub"));
    EXPECT_EQ(entry.m_MeshDescIndex, -1);
    EXPECT_EQ(Scene()->items.size(), items);
    EXPECT_EQ(Scene()->treeDefinitions.size(), trees);
    const std::int32_t trunk = DescIndex(L"Shrub");
    ASSERT_GE(trunk, 0);
    EXPECT_EQ(Desc(trunk)->m_TreeDefinition, -1);
    EXPECT_EQ(Desc(DescIndex(L"Shrub Leaf"))->m_TreeDefinition, -1);
    EXPECT_EQ(Sys().Texts().size(), 1u);

    // An item of no entries makes nothing and stays unloaded.
    auto* empty = new zeGame::zeVeg();
    empty->m_Name = L"Nothing";
    inspect->VegList().push_back(empty);
    const std::int32_t descs = Scene()->GetMeshDescCount();
    game->PlaceVegetation(static_cast<std::intptr_t>(inspect->VegList().size()) - 1);
    EXPECT_EQ(empty->m_Loaded, 0);
    EXPECT_EQ(Scene()->GetMeshDescCount(), descs);
    EXPECT_EQ(Scene()->items.size(), items);

    zeGame::zeXMLVeg& oak = Veg(L"Oak")->m_Vegs[0];
    game->PlaceVegetation(VegIndex(L"Oak"));
    ASSERT_GE(oak.m_MeshDescIndex, 0);
    game->CloseScene();
    EXPECT_EQ(oak.m_MeshDescIndex, -1);
    EXPECT_EQ(Veg(L"Oak")->m_Loaded, 0);
}

// Path object entries find their item by exact name in the vegetation catalogue or the System
// library of their kind, loading it on first use; other kinds and Custom items stay unbound.
TEST_F(SceneryPlacementWorld, PathObjectEntriesBindByKind) {
    Click(lights.files, 0);  // the lamp is loaded before any entry names it
    game->CancelPlacement();
    const std::vector<std::int32_t> lampDescs = lights.files[0].m_MeshDescList;
    ASSERT_EQ(lampDescs.size(), 1u);
    const std::size_t items = Scene()->items.size();

    struct Row {
        std::int32_t kind;
        std::wstring name;
        bool bound;
    };
    const Row rows[] = {{1220, L"Oak", true},     {1220, L"oak", false},      {1221, L"Bollard", true},
                        {1222, L"Lamp", true},    {1222, L"Own Lamp", false}, {1170, L"Block", true},
                        {1223, L"Rocket", false}, {5, L"Lamp", false}};
    Zelta::zePathSettings settings;
    for (const Row& row : rows) {
        Zelta::zeTrainFileItem entry;
        entry.kindCode = row.kind;
        entry.name = row.name;
        settings.m_PathObjects.push_back(entry);
    }
    const std::int32_t descs = Scene()->GetMeshDescCount();
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(std::size(rows)); ++i)
        EXPECT_EQ(game->BindPathObjectEntry(&settings, i), 1);
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const std::int32_t index = settings.m_PathObjects[i].meshDescIndex;
        EXPECT_EQ(index >= 0, rows[i].bound) << i;
        if (rows[i].bound) {
            EXPECT_EQ(Desc(index)->m_Name, rows[i].kind == 1220 ? L"Oak" : rows[i].name) << i;
        }
    }
    EXPECT_EQ(settings.m_PathObjects[3].meshDescIndex, lampDescs[0]) << "the loaded lamp, not read again";
    EXPECT_EQ(Scene()->GetMeshDescCount(), descs + 2 + 1 + 1) << "the oak's two, the bollard, the block";
    EXPECT_EQ(Scene()->items.size(), items) << "binding places nothing";
    EXPECT_EQ(game->BindPathObjectEntry(&settings, 99), 1);
    EXPECT_EQ(game->BindPathObjectEntry(nullptr, 0), 1);
}

// A path piece spreading the pane's objects binds those still unbound first, and spreads them.
TEST_F(SceneryPlacementWorld, ARebuiltPathPieceBindsItsObjects) {
    Zelta::zeTrainFileItem bollard;
    bollard.kindCode = 1221;
    bollard.name = L"Bollard";
    editor.pathSettings.m_PathObjects = {bollard};
    zeTrackPiece* piece = Path()->m_TrackPieceList.back();
    EXPECT_EQ(game->RebuildTrackPieceEntities(0, piece, piece->m_Preset, -1), 1);
    const std::int32_t index = editor.pathSettings.m_PathObjects[0].meshDescIndex;
    ASSERT_GE(index, 0);
    EXPECT_EQ(Desc(index)->m_Name, L"Bollard");
    ASSERT_EQ(piece->m_Loft.m_LoftEntities.size(), 1u);
    EXPECT_EQ(piece->m_Loft.m_LoftEntities[0]->m_Parts.size(), 1u);
}

}  // namespace
