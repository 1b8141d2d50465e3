// The game's handlers behind the editor's callback pairs, called through the pairs the game
// filled at its start.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/FileManager.h"
#include "engine/material/MaterialManager.h"
#include "engine/material/TexturePlatform.h"
#include "engine/spline/SplineManager.h"
#include "game/bridge/EditorArguments.h"
#include "game/placement/Terrain.h"
#include "game/ride/Train.h"
#include "game/track/SupportPiece.h"
#include "game/track/TrackPreset.h"
#include "sys/gfx/DdsCodec.h"
#include "sys/gfx/Image.h"
#include "sys/gfx/RecordingDevice.h"
#include "sys/os/FileIO.h"
#include "sys/os/Resources.h"
#include "sys/os/StartFolder.h"
#include "tests/game/BridgeFixture.h"

namespace {

using bridgetest::NodeSetup;
using bridgetest::Vec3;
using zeCoaster = zeGame::zeCoaster;
using zeTrackPiece = zeGame::zeTrackPiece;

std::intptr_t Arg(const void* pointer) { return reinterpret_cast<std::intptr_t>(pointer); }

using EditorCallbacks = bridgetest::BridgeTest;

// A track palette click appends the palette code's preset to the current ride, after its
// selected piece when one is selected; with a path current, or no coaster, it only says so.
TEST_F(EditorCallbacks, TrackPaletteClicksAppendToARideTrack) {
    const EditorCallbackHolders& h = editor.holders;
    EXPECT_EQ((*h.trackThumbnailClick)(0), 1);
    EXPECT_EQ(sink.Texts(), std::vector<std::wstring>{L"Please select a coaster track node"});

    zeCoaster* ride = AddRide(2);
    inspect->CurrentCoaster() = 0;
    sink.Clear();
    // Code 104: preset 4 as piece variant 1.
    const std::size_t added = inspect->Presets()[4]->m_Nodes.size() - 1;
    ASSERT_GE(added, 1u);
    EXPECT_EQ((*h.trackThumbnailClick)(0), 1);
    ASSERT_EQ(ride->m_TrackPieceList.size(), 2 + added);
    zeTrackPiece* first = ride->m_TrackPieceList[2];
    EXPECT_EQ(first->m_Kind, 4);
    EXPECT_EQ(first->m_Preset, 1);
    EXPECT_EQ(inspect->TrackPieceCounter(), 1);
    EXPECT_EQ(Zelta::Spline::zeSplineManager::GetInstance()->FindSpline(L"Track Piece 1 Segement 0 Spline"),
              first->m_SegmentSpline);
    // It continues from the last node, and the newest piece is the one selected.
    const Vec3 joint = first->m_SegmentSpline->GetNode(0)->GetPosition();
    EXPECT_NEAR(joint.x, 200.0f, 1e-3f);
    EXPECT_NEAR(joint.z, 0.0f, 1e-3f);
    EXPECT_EQ(ride->m_TrackPieceList.back()->m_MarkerState, 1);
    EXPECT_EQ(ride->m_LastTrackPiece, static_cast<std::int32_t>(ride->m_TrackPieceList.size()) - 1);

    // With the first piece selected the new pieces go in after it.
    zeTrackPiece* second = ride->m_TrackPieceList[1];
    game->SelectTrackPiece(ride->m_TrackPieceList[0], 1, 1);
    EXPECT_EQ((*h.trackThumbnailClick)(99), 1);  // past the last button: the last code, 25
    ASSERT_EQ(ride->m_TrackPieceList.size(), 2 + added + inspect->Presets()[25]->m_Nodes.size() - 1);
    EXPECT_EQ(ride->m_TrackPieceList[1]->m_Kind, 25);
    EXPECT_EQ(ride->m_TrackPieceList[1]->m_MarkerState, 1);
    EXPECT_EQ(ride->m_TrackPieceList[0]->m_MarkerState, 0);
    EXPECT_EQ(ride->m_TrackPieceList[inspect->Presets()[25]->m_Nodes.size()], second);
    EXPECT_TRUE(sink.messages.empty());

    AddCoaster(Vec3(0, 5, 500), {NodeSetup{Vec3(100, 5, 500)}}, -1);
    inspect->CurrentCoaster() = 1;
    const std::size_t pieces = ride->m_TrackPieceList.size();
    EXPECT_EQ((*h.trackThumbnailClick)(0), 1);
    EXPECT_EQ(sink.Texts(), std::vector<std::wstring>{L"Please select a coaster track node"});
    EXPECT_EQ(sink.messages[0].caption, L"");
    EXPECT_EQ(ride->m_TrackPieceList.size(), pieces);
    EXPECT_EQ(inspect->Coasters()[1]->m_TrackPieceList.size(), 1u);
}

// Focusing the support pane shows the support markers; focusing the track pane brings the track
// markers back (the editor's from the second piece on) and refreshes the node dialog.
TEST_F(EditorCallbacks, PaneFocusSwitchesTrackAndSupportMarkers) {
    zeCoaster* ride = AddRide(2);
    auto* support =
        new zeGame::zeSupportPiece(nullptr, nullptr, MakeMarkers(L"Support", {}), 0, nullptr, {}, nullptr, 0.0f);
    ride->m_SupportPieceList.push_back(support);
    ShowAll(ride->m_StartMarkers, 1);
    game->SelectTrackPiece(ride->m_TrackPieceList[1], 1, 1);

    (*editor.holders.supportPaneFocus)(0);
    EXPECT_EQ(inspect->SupportEditing(), 1);
    EXPECT_EQ(Shown(support->m_Markers), (std::array<int, 4>{1, 0, 0, 1}));
    EXPECT_EQ(Shown(ride->m_StartMarkers), (std::array<int, 4>{0, 0, 0, 0}));
    for (zeTrackPiece* piece : ride->m_TrackPieceList)
        EXPECT_EQ(Shown(piece->m_Markers), (std::array<int, 4>{0, 0, 0, 0}));

    log.clear();
    (*editor.holders.trackPaneFocus)(0);
    EXPECT_EQ(inspect->SupportEditing(), 0);
    EXPECT_EQ(Shown(support->m_Markers), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(Shown(ride->m_StartMarkers), (std::array<int, 4>{1, 0, 0, 1}));
    EXPECT_EQ(Shown(ride->m_TrackPieceList[0]->m_Markers), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(Shown(ride->m_TrackPieceList[1]->m_Markers), (std::array<int, 4>{0, 1, 0, 1}));
    EXPECT_NE(std::find(log.begin(), log.end(), "node refresh"), log.end());
}

// Export Train asks first: without a selected node it says so and vetoes. The export selects
// the cars' top-level descriptions, takes a path's first node settings and writes the coaster's
// settings; paths of any length reach the project whole.
TEST_F(EditorCallbacks, ExportsAskForASelectedNodeAndTakeWholePaths) {
    const EditorCallbackHolders& h = editor.holders;
    zeCoaster* path = AddCoaster(Vec3(0, 5, 0), {NodeSetup{Vec3(100, 5, 0)}}, -1);
    inspect->CurrentCoaster() = 0;
    EXPECT_EQ((*h.checkCoasterSelected)(0), 0);
    EXPECT_EQ(sink.Texts(), std::vector<std::wstring>{L"Please select a coaster node"});
    EXPECT_EQ(sink.messages[0].caption, L"");
    path->m_StartMarkers[zeGame::kMarkerSelected]->SetVisible(1);
    EXPECT_EQ((*h.checkCoasterSelected)(0), 1);
    path->m_StartMarkers[zeGame::kMarkerSelected]->SetVisible(0);
    path->m_TrackPieceList[0]->m_MarkerState = 1;
    EXPECT_EQ((*h.checkCoasterSelected)(0), 1);
    inspect->CurrentCoaster() = 3;
    EXPECT_EQ((*h.checkCoasterSelected)(0), 0);
    inspect->CurrentCoaster() = 0;

    auto* car = new Zelta::MeshDesc();
    auto* carChild = new Zelta::MeshDesc();
    carChild->m_ParentIndex = 0;
    for (Zelta::MeshDesc* desc : {car, carChild}) {
        desc->m_Selected = 0;
        scene->meshDescs.push_back(desc);
    }
    auto* carItem = new Zelta::SceneItem();
    auto* childItem = new Zelta::SceneItem();
    childItem->m_MeshDescIndex = 1;
    path->m_TrainList.push_back(new zeGame::zeTrain({}, {}, {}, {}, nullptr, {}, {}, {}, {carItem, childItem}));
    path->m_TrackPieceList[0]->m_PathSettings.m_Width = 48.0f;
    path->m_TrackPieceList[0]->m_PathSettings.m_PathObjects.resize(3);
    const std::wstring trainFile(400, L'T');
    EXPECT_EQ((*h.exportTrain)(Arg(trainFile.c_str())), 1);
    ASSERT_EQ(project.objectSaves.size(), 1u);
    EXPECT_EQ(project.objectSaves[0].path, trainFile);
    EXPECT_EQ(project.objectSaves[0].settings, &path->m_Settings);
    EXPECT_EQ(path->m_Settings.m_PathSettings.m_Width, 48.0f);
    EXPECT_EQ(path->m_Settings.m_PathSettings.m_PathObjects.size(), 3u);
    EXPECT_EQ(car->m_Selected, 1);
    EXPECT_EQ(carChild->m_Selected, 0);

    const std::wstring longPath = L"Custom\\Scenery\\" + std::wstring(300, L'a') + L".cvnscn";
    const StationExportRecord station{1, 2, 3, L"Custom\\Stations\\Hut.cvnstn"};
    (*h.exportScenery)(Arg(longPath.c_str()));
    (*h.exportStation)(Arg(&station));
    (*h.exportMaterial)(Arg(L"Stone.cvnmtl"));
    (*h.exportEnvironment)(Arg(L"Dusk.cvnenv"));
    (*h.exportScenery)(0);
    ASSERT_EQ(project.objectSaves.size(), 3u);
    EXPECT_EQ(project.objectSaves[1].path, longPath);
    EXPECT_EQ(project.objectSaves[1].settings, nullptr);
    EXPECT_EQ(project.objectSaves[2].position, Vec3(1, 2, 3));
    EXPECT_EQ(project.otherSaves, (std::vector<std::wstring>{L"material Stone.cvnmtl", L"environment Dusk.cvnenv"}));
}

// The writing handlers answer what their writer did: 1 only for a written file, and a failed write
// is reported with the file's name.
TEST_F(EditorCallbacks, WritingHandlersAnswerTheWritersResult) {
    const EditorCallbackHolders& h = editor.holders;
    const struct {
        const wchar_t* file;
        int header;
    } parks[] = {{L"/p/a.cvnprk", 1}, {L"/p/B.CvnPrk", 1}, {L"/p/a.cvnprk.bak", 0}, {L"/p/a.cvnprj", 0}};
    for (const auto& c : parks) {
        project.parkSaves.clear();
        EXPECT_EQ((*h.saveProject)(Arg(c.file)), 1) << c.file;
        ASSERT_EQ(project.parkSaves.size(), 1u);
        EXPECT_EQ(project.parkSaves[0], std::make_pair(std::wstring(c.file), c.header)) << c.file;
    }
    EXPECT_TRUE(sink.messages.empty());
    // A read that failed before the save lends it no reason: the save says only what it knows.
    Zelta::zeIFileManager& files = *Zelta::File::zeFileManager::GetInstance();
    const auto failARead = [&files] {
        std::vector<std::uint8_t> bytes;
        ASSERT_EQ(files.ReadWholeFile(L"Textures\\NoSuchTexture.dds", 1000, bytes), Zelta::zeReadResult::NotOpened);
        ASSERT_EQ(files.LastFailure(), L"it does not exist");
    };
    const std::wstring ownCause = L" could not be saved: it could not be written in full or put in place.";
    project.parkResult = 0;
    failARead();
    EXPECT_EQ((*h.saveProject)(Arg(L"/p/Lost.cvnprj")), 0);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, L"Lost.cvnprj" + ownCause);

    AddRide(1);
    inspect->CurrentCoaster() = 0;
    const StationExportRecord station{1, 2, 3, L"/s/Hut.cvnstn"};
    const struct {
        const char* name;
        const EditorCallback* holder;
        std::intptr_t argument;
        const wchar_t* file;
    } writers[] = {
        {"scenery", h.exportScenery, Arg(L"/s/Rocks.cvnscn"), L"Rocks.cvnscn"},
        {"station", h.exportStation, Arg(&station), L"Hut.cvnstn"},
        {"train", h.exportTrain, Arg(L"/s/Cars.cvntrn"), L"Cars.cvntrn"},
        {"material", h.exportMaterial, Arg(L"/s/Stone.cvnmtl"), L"Stone.cvnmtl"},
        {"environment", h.exportEnvironment, Arg(L"/s/Dusk.cvnenv"), L"Dusk.cvnenv"},
    };
    for (const auto& c : writers) {
        SCOPED_TRACE(c.name);
        project.writeResult = 0;
        sink.Clear();
        EXPECT_EQ((*c.holder)(c.argument), 1);
        EXPECT_TRUE(sink.messages.empty());
        project.writeResult = static_cast<int>(0x80004005u);
        failARead();
        EXPECT_EQ((*c.holder)(c.argument), 0);
        ASSERT_EQ(sink.messages.size(), 1u);
        EXPECT_EQ(sink.messages[0].text, c.file + ownCause);
    }
}

// Bolt › All (0), All Objects (1), All Paths And Rails (2); UnBolt the same (3 to 5); any other
// code changes nothing.
TEST_F(EditorCallbacks, BoltAllCodes) {
    zeCoaster* ride = AddRide(2);
    for (int i = 0; i < 2; ++i) scene->items.push_back(new Zelta::SceneItem());
    scene->SetItemSelected(*scene->items[0], 1);
    const struct {
        std::intptr_t code;
        std::uint8_t start, items, pieces;
    } cases[] = {
        {0, 0, 1, 1}, {1, 0, 1, 0}, {2, 0, 0, 1}, {3, 1, 0, 0}, {4, 1, 0, 1}, {5, 1, 1, 0}, {6, 1, 1, 1}, {-1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        for (Zelta::SceneItem* item : scene->items) item->m_Bolted = c.start;
        for (zeTrackPiece* piece : ride->m_TrackPieceList) piece->m_Bolted = c.start;
        EXPECT_EQ((*editor.holders.setBoltAll)(c.code), 1);
        for (Zelta::SceneItem* item : scene->items) EXPECT_EQ(item->m_Bolted, c.items);
        for (zeTrackPiece* piece : ride->m_TrackPieceList) EXPECT_EQ(piece->m_Bolted, c.pieces);
    }
    // The Bolt button: only the selection.
    game->SelectTrackPiece(ride->m_TrackPieceList[1], 1, 1);
    (*editor.holders.boltSelection)(1);
    EXPECT_EQ(scene->items[0]->m_Bolted, 1);
    EXPECT_EQ(scene->items[1]->m_Bolted, 0);
    EXPECT_EQ(ride->m_TrackPieceList[0]->m_Bolted, 0);
    EXPECT_EQ(ride->m_TrackPieceList[1]->m_Bolted, 1);
}

// Choosing the colour brush stops any placement, turns the brush off and loads the paint cursor
// the first time only.
TEST_F(EditorCallbacks, TheColourBrushLoadsItsCursorOnce) {
    auto* pending = new Zelta::SceneItem();
    scene->items.push_back(pending);
    scene->SetItemSelected(*pending, 1);
    (*editor.holders.addImportSelection)(Arg(pending));
    tools.brush.m_Placement = 2;
    (*editor.holders.setTerrainBinding)(3);
    (*editor.holders.setTerrainBinding)(3);
    EXPECT_EQ(std::count(log.begin(), log.end(), "paint cursor"), 1);
    // The cursor the editor shows is compiled in: a PNG image.
    const sys::os::Resource* cursor = sys::os::FindResource(L"Cursors", zeIToolWindows::kPaintCursor);
    ASSERT_NE(cursor, nullptr);
    ASSERT_GE(cursor->data.size(), 8u);
    EXPECT_EQ(cursor->data[1], 'P');
    EXPECT_EQ(inspect->PaintActive(), 1);
    EXPECT_EQ(inspect->PaintColour(), 1);
    EXPECT_EQ(tools.brush.m_Placement, 0);
    // The pending object, never placed, is gone with the lists.
    EXPECT_TRUE(inspect->PendingItems().empty());
    EXPECT_TRUE(inspect->PendingObjects().empty());
    EXPECT_EQ(scene->GetItemCount(), 0);
}

// How many entity parts of a piece clear and raise the terrain: a ride track's first; a path's
// surface halves and verges as its part flags build them (the walls never), at most the parts
// the entity has.
TEST(TerrainBindingParts, FlagWordWalk) {
    const struct {
        std::int32_t flags;
        bool path;
        std::int32_t parts, flagged;
    } cases[] = {
        {0x1f, false, 5, 1}, {0x1f, false, 0, 0}, {0x1, true, 8, 2},  {0x1f, true, 8, 4}, {0x6, true, 8, 0},
        {0x18, true, 8, 2},  {0x9, true, 8, 3},   {0x1f, true, 3, 3}, {0x1f, true, 0, 0}, {0x10, true, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << (c.path ? " path " : " ride ") << c.parts);
        EXPECT_EQ(zeGame::TerrainFlagParts(c.flags, c.path, c.parts), c.flagged);
    }
}

// A binding choice goes to the selected items and pieces; a binding that clears the terrain adds
// the pieces to the terrain area; an unknown code changes nothing.
TEST_F(EditorCallbacks, TerrainBindingGoesToTheSelection) {
    zeCoaster* ride = AddRide(2);
    zeTrackPiece* selected = ride->m_TrackPieceList[1];
    selected->m_MeshInstance = MakeInstance(L"Loft", {}, 1.0f);
    game->SelectTrackPiece(selected, 1, 1);
    auto* item = new Zelta::SceneItem();
    scene->items.push_back(item);
    scene->SetItemSelected(*item, 1);
    scene->items.push_back(new Zelta::SceneItem());

    (*editor.holders.setTerrainBinding)(7);
    EXPECT_EQ(selected->m_TerrainBinding, 2);
    (*editor.holders.setTerrainBinding)(0);
    EXPECT_EQ(selected->m_TerrainBinding, 0);
    EXPECT_EQ(item->m_Objects->m_TerrainBinding, 0);
    EXPECT_EQ(inspect->TerrainBoundsDirty(), 0);
    (*editor.holders.setTerrainBinding)(1);
    EXPECT_EQ(selected->m_TerrainBinding, 1);
    EXPECT_EQ(ride->m_TrackPieceList[0]->m_TerrainBinding, 2);
    EXPECT_EQ(item->m_Objects->m_TerrainBinding, 1);
    EXPECT_EQ(scene->items[1]->m_Objects->m_TerrainBinding, 0);
    EXPECT_EQ(inspect->TerrainBoundsDirty(), 1);
}

// A terrain palette click fills the brush from the item, making its texture (clamped) once; the
// brush is saved first when a dynamic brush meets a fixed item. An item whose image cannot be
// made, or an index outside the catalogue, leaves the brush and the item as they were.
class TerrainPalette : public bridgetest::BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        folder = std::filesystem::temp_directory_path() / ("zelta_terrain_palette_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "Terrains");
        previousStart = sys::os::StartFolder();
        sys::os::SetStartFolder(folder);
        sys::gfx::Image image;
        ASSERT_TRUE(image.Allocate(sys::gfx::ImageKind::Texture2D, sys::gfx::D3DFMT_A8R8G8B8, 4, 4, 1, 1));
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(sys::gfx::DdsCodec::Write(image, bytes));
        ASSERT_TRUE(sys::os::SaveFileAtomic(folder / "Terrains" / "Hill.dds", bytes));
        device = new sys::gfx::RecordingDevice();
        Zelta::GetZeltaPlatform()->SetDevice(device);
        Zelta::Material::zeMaterialManager::GetInstance()->Init();
        auto* item = new zeGame::zeTerrain();
        item->m_FileName = L"Terrains\\Hill.dds";
        item->m_Placement = zeGame::zeTerrain::kFixed;
        item->m_Construction = zeGame::zeTerrain::kSmooth;
        item->m_Step = 2.5f;
        inspect->TerrainList().push_back(item);
    }
    void TearDown() override {
        BridgeTest::TearDown();
        if (auto* materials = Zelta::Material::zeMaterialManager::PeekInstance()) materials->Shutdown();
        if (device) device->Release();
        sys::os::SetStartFolder(previousStart);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::filesystem::path folder, previousStart;
    sys::gfx::RecordingDevice* device = nullptr;
};

TEST_F(TerrainPalette, ClickFillsTheBrush) {
    zeGame::zeTerrain* hill = inspect->TerrainList()[0];
    tools.brush.m_Placement = zeGame::zeTerrain::kDynamic;
    tools.brush.m_Step = 7.0f;
    editor.toolState.transformMode = 2;
    inspect->TransformMode() = 2;
    const TerrainPaletteRecord click{0, 0};
    EXPECT_EQ(game->SelectTerrainItem(Arg(&click)), 1);
    ASSERT_EQ(hill->m_Loaded, 1);
    ASSERT_NE(hill->m_Texture, nullptr);
    auto* texture = dynamic_cast<Zelta::Material::zeTexturePlatform*>(hill->m_Texture);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetClamp(), 1);
    EXPECT_EQ(tools.savedBrush.m_Placement, zeGame::zeTerrain::kDynamic);
    EXPECT_EQ(tools.savedBrush.m_Step, 7.0f);
    EXPECT_EQ(tools.brush.m_HeightMap, hill->m_Texture);
    EXPECT_EQ(tools.brush.m_Placement, zeGame::zeTerrain::kFixed);
    EXPECT_EQ(tools.brush.m_Construction, zeGame::zeTerrain::kSmooth);
    EXPECT_EQ(tools.brush.m_Step, 2.5f);
    EXPECT_EQ(editor.toolState.transformMode, 0);
    EXPECT_EQ(inspect->TransformMode(), 0);

    // Again: the texture is kept, and a fixed brush is not saved over the saved one.
    Zelta::zeITexture* first = hill->m_Texture;
    tools.savedBrush.m_Step = 1.0f;
    game->SelectTerrainItem(Arg(&click));
    EXPECT_EQ(hill->m_Texture, first);
    EXPECT_EQ(tools.savedBrush.m_Step, 1.0f);

    tools.brush.m_Step = 4.0f;
    for (const TerrainPaletteRecord& bad : {TerrainPaletteRecord{0, 1}, TerrainPaletteRecord{0, -1}}) {
        game->SelectTerrainItem(Arg(&bad));
        EXPECT_EQ(tools.brush.m_Step, 4.0f);
        EXPECT_EQ(tools.brush.m_HeightMap, first);
    }
    EXPECT_EQ(game->SelectTerrainItem(0), 1);

    // Without a material manager no texture can be made: the item stays unloaded and the brush
    // as it was.
    auto* later = new zeGame::zeTerrain();
    later->m_FileName = L"Terrains\\Hill.dds";
    inspect->TerrainList().push_back(later);
    Zelta::Material::zeMaterialManager::GetInstance()->Shutdown();
    const TerrainPaletteRecord click1{0, 1};
    game->SelectTerrainItem(Arg(&click1));
    EXPECT_EQ(later->m_Loaded, 0);
    EXPECT_EQ(later->m_Texture, nullptr);
    EXPECT_EQ(tools.brush.m_Step, 4.0f);
    EXPECT_EQ(tools.brush.m_HeightMap, first);
}

// The small handlers: the HDR switch, the ride camera, the transform mode, the import
// selection, a detached item's node, the scenery builder pane.
TEST_F(EditorCallbacks, SmallHandlers) {
    const EditorCallbackHolders& h = editor.holders;
    for (std::intptr_t flag : {1, -1, 7}) (*h.environmentChanged)(flag);
    EXPECT_EQ(inspect->HDRMeasureLuminance(), 1);
    (*h.environmentChanged)(0);
    EXPECT_EQ(inspect->HDRMeasureLuminance(), 0);

    inspect->CameraMode() = 3;
    (*h.setRideCamera)(1);
    EXPECT_EQ(inspect->CameraMode(), 3);
    inspect->Riding() = 1;
    (*h.setRideCamera)(1);
    EXPECT_EQ(inspect->CameraMode(), 1);
    EXPECT_EQ(inspect->RequestedCameraMode(), 1);
    EXPECT_EQ(Zelta::Camera::zeCameraManager::GetInstance()->GetCurrentCamera(), game->GetRideCamera());
    inspect->SavedCameraMode() = 2;
    (*h.setRideCamera)(0);
    EXPECT_EQ(inspect->CameraMode(), 2);
    EXPECT_EQ(Zelta::Camera::zeCameraManager::GetInstance()->GetCurrentCamera(), game->GetEditorCamera());
    inspect->Riding() = 0;

    (*h.setTransformMode)(2);
    (*h.setTransformMode)(5);
    EXPECT_EQ(inspect->TransformMode(), 2);

    Zelta::SceneItem item;
    item.m_Objects->m_Instance = MakeInstance(L"Imported", {}, 1.0f);
    (*h.addImportSelection)(Arg(&item));
    (*h.addImportSelection)(0);
    EXPECT_EQ(inspect->PendingItems(), std::vector<Zelta::SceneItem*>{&item});
    EXPECT_EQ(inspect->PendingObjects(), std::vector<Zelta::zeInstanceObjects*>{item.m_Objects.get()});
    EXPECT_EQ(inspect->PendingLibraryKind(), 4);
    EXPECT_EQ(inspect->PendingLibraryIndex(), -1);
    EXPECT_EQ(item.m_Objects->m_Instance->GetMode(), 1);
    EXPECT_EQ(inspect->SelectionLock(), 1);
    (*h.clearImportSelection)(0);
    EXPECT_TRUE(inspect->PendingItems().empty());
    EXPECT_EQ(inspect->SelectionLock(), 1);

    // Detaching one of a node's items empties its whole list.
    zeCoaster* ride = AddRide(2);
    Zelta::SceneItem other;
    zeTrackPiece* node = ride->m_TrackPieceList[1];
    node->m_AttachedItems = {&other, &item};
    node->m_StationIndex = node->m_AttachmentKind = 0;
    ride->m_TrackPieceList[0]->m_LinkedPiece = node;
    (*h.sceneItemRemoved)(Arg(&item));
    EXPECT_TRUE(node->m_AttachedItems.empty());
    EXPECT_EQ(node->m_StationIndex, -1);
    EXPECT_EQ(node->m_AttachmentKind, -1);
    EXPECT_EQ(ride->m_TrackPieceList[0]->m_LinkedPiece, nullptr);

    // The scenery builder pane switches the tools off.
    game->SelectTrackPiece(node, 1, 1);
    inspect->PendingCoaster() = 0;
    tools.brush.m_Placement = 2;
    tools.lightToolMode = 1;
    log.clear();
    const ShowRecord show{};
    (*h.sceneryBuilderShown)(Arg(&show));
    EXPECT_EQ(node->m_MarkerState, 0);
    EXPECT_TRUE(ride->m_SelectTrackPieceList.empty());
    EXPECT_EQ(inspect->PendingCoaster(), -1);
    EXPECT_EQ(tools.brush.m_Placement, 0);
    EXPECT_NE(std::find(log.begin(), log.end(), "light markers reset"), log.end());
}

}  // namespace
