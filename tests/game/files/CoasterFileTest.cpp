// The coasters of a park written into the coaster data chunk through the file manager: what the
// game puts into the chunk, and a failed write reported as such.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/FileManager.h"
#include "engine/core/Instance.h"
#include "engine/mesh/primitive/CylinderDesc.h"
#include "engine/mesh/primitive/Primitive.h"
#include "engine/mesh/primitive/PrimitiveDesc.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "engine/spline/FollowSpline.h"
#include "engine/spline/FollowSplineInstance.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineManager.h"
#include "engine/spline/SplineNode.h"
#include "game/bridge/EditorGlobals.h"
#include "game/core/Placement.h"
#include "game/files/CoasterChunk.h"
#include "game/ride/Ride.h"
#include "game/ride/Train.h"
#include "game/track/Coaster.h"
#include "game/track/SupportPiece.h"
#include "game/track/SupportPrimitiveDesc.h"
#include "game/track/TrackNode.h"
#include "game/track/TrackPiece.h"
#include "game/track/TrackPieceEntity.h"
#include "game/track/TrackPreset.h"
#include "sys/os/BinaryReader.h"
#include "sys/os/BinaryWriter.h"
#include "sys/os/ErrorSink.h"
#include "tests/game/CountingMesh.h"
#include "tests/game/GameFixture.h"
#include "tests/game/ServiceSpies.h"
#include "tests/game/TrackLookFixture.h"

namespace {

using Vec3 = Zelta::Vec3;
using zeCoaster = zeGame::zeCoaster;
using zeTrackPiece = zeGame::zeTrackPiece;

// Starts a game for each test on a scene of two car meshes and three items, with no coasters and
// one straight preset 100 units long. AddCoaster and AddSupports build live data, Write turns it
// into bytes, and Decode checks those bytes with CoasterChunk rather than with the game's own
// reader. Scene, tree and marker meshes belong to the fixture while the game holds pointers to
// them, so the order in TearDown matters.
class CoasterFiles : public tracklook::TrackLookTest<Zelta::testing::MaterialRecordingTest> {
protected:
    void SetUp() override {
        TrackLookTest::SetUp();
        // A skip or fatal failure in the base leaves game, inspect and scene null here. TearDown
        // still runs after that, which is why it tests each of them first.
        if (IsSkipped() || HasFatalFailure()) return;
        if (!hasData) GTEST_SKIP() << "no data folder";
        scene = new Zelta::SceneRecord();
        // The names hold capitals on purpose. The chunk stores them in lower case, so a later look
        // at m_Name tells whether it was overwritten from a chunk ("car front") or left alone
        // ("Car Front").
        for (const wchar_t* name : {L"Car Front", L"Car Back"}) {
            auto* mesh = new Zelta::MeshDesc();
            mesh->m_Name = name;
            scene->meshDescs.push_back(mesh);
        }
        // Three items make 0 to 2 the valid places. Some tests push item 0 a second time, so that
        // it is written as place 3, and pop it again before reading.
        for (int i = 0; i < 3; ++i) scene->items.push_back(new Zelta::SceneItem());
        table.scenes[0] = scene;
        table.count = 1;
        Zelta::g_SceneTable = &table;
        game = Start();
        ASSERT_NE(game, nullptr);
        inspect = std::make_unique<zeGameInspector>(*game);
        // The game starts with a default path; these tests begin without coasters.
        game->DeleteAllCoasters();
        inspect->SceneRoot() = &tree;
        const auto meshes = inspect->SupportMarkerMeshes();
        // The inspector hands out the addresses of the game's own mesh pointers, so this sets the
        // game's four support marker meshes to objects that live in the fixture.
        for (std::size_t m = 0; m < 4; ++m) *meshes[m] = &markerMeshes[m];
        // The returned preset index is what AddCoaster passes for each piece. With the first piece
        // placed at (0, 20, 0), one piece ends at (0, 20, 100) and two end at z 200.
        straight = inspect->AddPreset(Vec3(0, 0, 100));
    }
    void TearDown() override {
        // Trains name the scene's car meshes: they go before the scene does.
        if (game) game->DeleteAllCoasters();
        // The tree is a member of the fixture and is destroyed with it, so the game's pointer to
        // it is cleared while the inspector still exists.
        if (inspect) inspect->SceneRoot() = nullptr;
        inspect.reset();
        // The global table pointer goes before the scene is released, so nothing can reach the
        // freed record through it.
        Zelta::g_SceneTable = nullptr;
        if (scene) Zelta::ReleaseSceneRecord(scene);
        TrackLookTest::TearDown();
    }

    // Makes a coaster the way the tests need it: listed in the game, current, with joined straight
    // pieces and a ride follower that carries its support placement node. Style 0 gives a normal
    // track and -1 a path. The pieces must exist before the ride follower, which is built over
    // their splines.
    zeCoaster* AddCoaster(std::int32_t style, std::size_t pieces) {
        auto* coaster = new zeCoaster();
        coaster->m_Settings.m_TrackStyle = style;
        inspect->Coasters().push_back(coaster);
        // AddTrackPiece takes no coaster argument and works on the current one, so the new coaster
        // has to be current before the loop. The second coaster of a test gets index 1, and it
        // stays current afterwards.
        inspect->CurrentCoaster() = static_cast<std::int32_t>(inspect->Coasters().size()) - 1;
        zeGame::zePlacement placement;
        placement.m_Position = Vec3(0, 20, 0);
        // Only the first piece gets a placement; the later ones get null and follow on from the
        // piece before. The counter runs on across coasters, so two pieces and then one are named
        // Piece 1, Piece 2 and Piece 3 and no name is used twice in a test.
        for (std::size_t i = 0; i < pieces; ++i)
            game->AddTrackPiece(L"Piece " + std::to_wstring(++added), straight, 0, 0, i == 0 ? &placement : nullptr, 0,
                                0, nullptr);
        // Splines are listed in piece order, so a spline index of the ride follower is also the
        // index of a piece in m_TrackPieceList.
        Zelta::Spline::zeSplineList splines;
        for (zeTrackPiece* piece : coaster->m_TrackPieceList) splines.push_back(piece->m_SegmentSpline);
        nodes.push_back(std::make_unique<Zelta::zeInstance>(L"Support Placement Node Instance", Vec3(1, 1, 1),
                                                            Vec3(0, 0, 0), 0, Vec3(0, 0, 0)));
        // The follower ties the placement node to the ride follower: moving the ride along the
        // track moves the node. The node itself stays owned by the fixture's nodes list, while the
        // coaster holds plain pointers to it.
        auto* follower = new Zelta::Spline::zeFollowSplineInstance();
        follower->target = nodes.back().get();
        coaster->m_PlacementNodeFollower = follower;
        coaster->m_SupportPlacementNode = nodes.back().get();
        coaster->m_RideFollower = Zelta::Spline::GetSplineManager()->CreateFollowSpline(
            L"Ride Follower " + std::to_wstring(added), splines, {follower}, 0, 30.0f, 0.0f, 0, nullptr);
        coaster->m_RideFollower->Update(0);
        return coaster;
    }
    // Supports under the placement node, which the ride follower carries along the track.
    void AddSupports(zeCoaster& coaster, std::size_t count) {
        inspect->SupportPaletteCodes() = {0};
        // Supports stand at distances 20, 50 and 80 on the first piece, so up to three fit on its
        // 100 units. The follower must be updated after the distance is set, since the support is
        // placed where the node stands at that moment.
        for (std::size_t i = 0; i < count; ++i) {
            coaster.m_RideFollower->SetSplineIndex(0);
            coaster.m_RideFollower->SetDistance(20.0f + 30.0f * static_cast<float>(i));
            coaster.m_RideFollower->Update(0);
            game->AddSupportPiece(0);
        }
    }

    std::filesystem::path Path() const { return folder / "chunk.bin"; }
    // Writes the chunk into a fresh file and returns its bytes.
    std::vector<std::uint8_t> Write(int expected = 1) {
        auto* files = Zelta::File::zeFileManager::GetInstance();
        Zelta::zeFileHandle handle = nullptr;
        EXPECT_GE(files->Open(Path().wstring(), &handle, false, nullptr), 0);
        EXPECT_NE(handle, nullptr);
        EXPECT_EQ(game->WriteCoasterChunk(handle), expected);
        // Closed before the file is read back, so that bytes still held by the handle are in the
        // file.
        files->Close(handle);
        std::ifstream in(Path(), std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    // Reads the bytes with the limits of the scene as it stands at the call. An attached place
    // past the end of the scene does not make decoding fail: tests decode place 3 after the scene
    // is back to three items.
    CoasterChunk::Chunk Decode(const std::vector<std::uint8_t>& bytes) {
        CoasterChunk::Limits limits;
        limits.meshCount = scene->meshDescs.size();
        limits.itemCount = scene->items.size();
        limits.styleCount = static_cast<std::int32_t>(inspect->TrackStyles().size());
        // The mesh, item and style limits follow the live scene and game, while these two are just
        // round bounds well above the values the tests store, such as station 3.
        limits.configurationCount = 64;
        limits.stationCount = 64;
        sys::os::BinaryReader r(bytes);
        CoasterChunk::Chunk chunk;
        std::string error;
        EXPECT_TRUE(CoasterChunk::DecodeChunk(r, limits, chunk, error)) << error;
        // DecodeChunk stops in front of the reserved tail. Exactly that many bytes must be left,
        // so a coaster that is written too long or too short shows up here even if it still
        // decodes.
        EXPECT_EQ(r.Remaining(), CoasterChunk::kReservedTailSize);
        return chunk;
    }

    zeGame* game = nullptr;
    std::unique_ptr<zeGameInspector> inspect;
    // Allocated in SetUp and released in TearDown through ReleaseSceneRecord. The table below
    // merely points at it.
    Zelta::SceneRecord* scene = nullptr;
    Zelta::SceneTable table;
    spies::QuadTreeSpy tree;
    gametest::CountingMesh markerMeshes[4];
    spies::EditorServicesSpy editor;
    // Declared after the spy it registers, so it is destroyed first and the service no longer
    // names the spy when the spy goes.
    spies::ScopedService<zeIEditorServices> editorService{&editor};
    // Owns the placement nodes made by AddCoaster. The coasters and their followers point at them,
    // so the nodes must live until the coasters are deleted.
    std::vector<std::unique_ptr<Zelta::zeInstance>> nodes;
    std::int32_t straight = 0;
    int added = 0;
};

TEST_F(CoasterFiles, WithoutCoastersWritesTheNamesTheCountAndTheTail) {
    // Two names of 512 bytes each, a four-byte coaster count of zero and the reserved tail of 2000
    // bytes make 3028 bytes. Whatever is not set below must be zero, including the rest of each
    // name field.
    std::vector<std::uint8_t> expected(2 * 512 + 4 + 2000, 0);
    const std::string first = "car front", second = "car back";
    // Names are stored with two bytes per character, low byte first. For plain letters the high
    // byte stays zero: the 'c' goes to byte 0, the 'a' to byte 2, and the second name starts at
    // byte 512.
    for (std::size_t i = 0; i < first.size(); ++i) expected[i * 2] = static_cast<std::uint8_t>(first[i]);
    for (std::size_t i = 0; i < second.size(); ++i) expected[512 + i * 2] = static_cast<std::uint8_t>(second[i]);
    EXPECT_EQ(Write(), expected);
}

// Writes a styled coaster and a path side by side, then compares the decoded chunk with the live
// objects. Together they cover references into the scene, data kept per piece and per support, and
// values the game holds once but stores with each coaster.
TEST_F(CoasterFiles, WritesEachCoasterWithItsPiecesSupportsAndSharedValues) {
    zeCoaster* styled = AddCoaster(0, 2);
    AddSupports(*styled, 2);
    ASSERT_EQ(styled->m_SupportPieceList.size(), 2u);
    // The second car is left unset between two set ones. Each car is written as the place of its
    // mesh in the scene, or -1 for none, which gives 0, -1, 1.
    styled->m_Settings.m_Car1Mesh = scene->meshDescs[0];
    styled->m_Settings.m_Car3Mesh = scene->meshDescs[1];
    zeTrackPiece* first = styled->m_TrackPieceList[0];
    // The second item is not in the scene, so it has no place and is written as -1. The first one
    // is found at places 0 and 3 once it is pushed again, and is written as 3.
    first->m_AttachedItems = {scene->items[0], new Zelta::SceneItem()};
    scene->items.push_back(scene->items[0]);  // the same item twice: its last place is written
    zeCoaster* path = AddCoaster(-1, 1);
    AddSupports(*path, 1);
    path->m_TrackPieceList[0]->m_StationIndex = 3;

    const std::vector<std::uint8_t> bytes = Write();
    // Undone right after writing, before any ASSERT can leave the test: the scene must not still
    // list one item twice when it is released, and the piece must not keep a pointer to the
    // deleted stray item.
    scene->items.pop_back();
    delete first->m_AttachedItems[1];
    first->m_AttachedItems.clear();
    const CoasterChunk::Chunk chunk = Decode(bytes);
    ASSERT_EQ(chunk.coasters.size(), 2u);
    const CoasterChunk::Coaster& a = chunk.coasters[0];
    const CoasterChunk::Coaster& b = chunk.coasters[1];
    EXPECT_EQ(a.cars, (std::array<std::int32_t, 3>{0, -1, 1}));
    EXPECT_EQ(a.pieces.size(), 2u);
    EXPECT_EQ(a.pieces[0].attached, (std::vector<std::int32_t>{3, -1}));
    EXPECT_NEAR(a.pieces[1].segment.end.position.z, styled->m_TrackPieceList[1]->m_SegmentSpline->GetNode(1)->GetPosition().z,
                1e-5f);
    ASSERT_EQ(a.tail.supports.size(), 2u);
    // Each stored support is checked against the live one at the same index. The number of groups
    // is asserted first, as the next line indexes group 0. The stored base is the position of the
    // first marker.
    for (std::size_t s = 0; s < 2; ++s) {
        const zeGame::zeSupportPiece* live = styled->m_SupportPieceList[s];
        ASSERT_EQ(a.tail.supports[s].groups.size(), live->m_PrimitiveDesc->m_Groups.size());
        EXPECT_EQ(a.tail.supports[s].groups[0].size(), live->m_PrimitiveDesc->m_Groups[0]->shapes.size());
        EXPECT_EQ(a.tail.supports[s].configuration, live->m_Configuration);
        EXPECT_NEAR(a.tail.supports[s].base.z, live->m_Markers[0]->GetPosition().z, 1e-5f);
    }
    // A path's supports are made again on reading, never stored.
    EXPECT_FALSE(path->m_SupportPieceList.empty());
    EXPECT_TRUE(b.tail.supports.empty());
    EXPECT_EQ(b.pieces.at(0).station, 3);
    // The two coasters differ in style, yet these values must agree, because the game has one set
    // of colours and one stage time and repeats them in the tail of each coaster. One component of
    // each colour is compared.
    EXPECT_EQ(a.tail.railColour.x, b.tail.railColour.x);
    EXPECT_EQ(a.tail.supportColour.y, b.tail.supportColour.y);
    EXPECT_EQ(a.tail.tieColour.z, b.tail.tieColour.z);
    EXPECT_EQ(a.tail.stageTime, b.tail.stageTime);
}

TEST_F(CoasterFiles, AKind2PieceCarriesItsStepsAndVisibility) {
    zeCoaster* coaster = AddCoaster(0, 1);
    // The size is taken before the kind changes, so the difference later on comes from the kind
    // alone.
    const std::size_t plain = Write().size();
    zeTrackPiece* piece = coaster->m_TrackPieceList[0];
    piece->m_Kind = CoasterChunk::kStepsKind;
    if (piece->m_MeshInstance) piece->m_MeshInstance->SetVisible(0);
    const std::vector<std::uint8_t> bytes = Write();
    // Stored steps and the visible value appear in the file for this kind alone. The other fields
    // keep their size, so the chunk grows by exactly this amount.
    EXPECT_EQ(bytes.size(), plain + 12004);
    const CoasterChunk::Chunk chunk = Decode(bytes);
    const CoasterChunk::Segment& s = chunk.coasters.at(0).pieces.at(0).segment;
    ASSERT_EQ(s.steps.size(), CoasterChunk::kStoredSteps);
    EXPECT_EQ(s.visible, 0);
    // One step from inside the list stands for the rest. It is compared exactly, since a stored
    // float has to come back with the same bits.
    const Zelta::Spline::zeSplineStep* live = piece->m_SegmentSpline->GetStep(5);
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(s.steps[5].position.z, live->position.z);
}

// Writing has a side effect on the live game: growth that is still running on a last piece of this
// kind is finished first. Each case sets both coasters alike, so the one that is not current shows
// that the growth of others is left at 40.
TEST_F(CoasterFiles, AGrowingKind2LastPieceIsCompletedBeforeItIsWritten) {
    zeCoaster* other = AddCoaster(0, 1);
    zeCoaster* current = AddCoaster(0, 2);
    const struct {
        const char* what;
        std::int32_t lastKind;
        bool current;
        std::int32_t after;
    } cases[] = {{"kind-2 last piece", CoasterChunk::kStepsKind, true, 100},
                 {"other last piece", 0, true, 40},
                 {"kind-2 piece of a coaster not current", CoasterChunk::kStepsKind, false, 40}};
    for (const auto& c : cases) {
        current->m_TrackPieceList.back()->m_Kind = c.lastKind;
        other->m_TrackPieceList.back()->m_Kind = c.lastKind;
        current->m_GrowthStepCount = other->m_GrowthStepCount = 40;
        // Index 1 is the coaster named current, added second. With -1 no coaster is current, so
        // even a last piece of the right kind keeps its 40 steps.
        inspect->CurrentCoaster() = c.current ? 1 : -1;
        Write();
        EXPECT_EQ(current->m_GrowthStepCount, c.after) << c.what;
        EXPECT_EQ(other->m_GrowthStepCount, 40) << c.what;
    }
    // The last case leaves no current coaster; this puts a valid index back before the fixture
    // takes the game down.
    inspect->CurrentCoaster() = 1;
}

TEST_F(CoasterFiles, StageTimeIsTheGamesOnlyInFreeRideAndTheEditor) {
    AddCoaster(0, 1);
    // 12.5 and 60 have exact float values, so the stored time can be compared without a tolerance.
    inspect->StageTime() = 12.5f;
    const struct {
        std::int32_t mode;
        float stored;
    } cases[] = {{zeGame::kModeCampaign, 60.0f}, {1, 60.0f}, {zeGame::kModeFreeRide, 12.5f}, {zeGame::kModeEditor, 12.5f}};
    for (const auto& c : cases) {
        // The same coaster is written again for each mode. In campaign and mode 1 the stored time
        // is 60 whatever the game holds; in free ride and the editor it is the game's 12.5.
        inspect->ApplicationMode() = c.mode;
        const CoasterChunk::Chunk chunk = Decode(Write());
        EXPECT_EQ(chunk.coasters.at(0).tail.stageTime, c.stored) << c.mode;
    }
    inspect->ApplicationMode() = zeGame::kModeEditor;
}

// Covers two ways to fail: no handle at all, and a handle that cannot be written to. Both must
// give 0, and the second must leave the old content of the file as it was.
TEST_F(CoasterFiles, AWriteThatFailsIsReported) {
    AddCoaster(0, 1);
    EXPECT_EQ(game->WriteCoasterChunk(nullptr), 0);
    // A handle opened for reading takes no bytes.
    { std::ofstream(Path(), std::ios::binary) << "old park"; }
    auto* files = Zelta::File::zeFileManager::GetInstance();
    Zelta::zeFileHandle handle = nullptr;
    files->Open(Path().wstring(), &handle, true, nullptr);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(game->WriteCoasterChunk(handle), 0);
    files->Close(handle);
    std::ifstream in(Path(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old park");
}

// Reads the chunk file back into the game; the handle must stand at the reserved tail after.
int ReadBack(const std::filesystem::path& path, std::string& tailCheck, zeGame& game) {
    auto* files = Zelta::File::zeFileManager::GetInstance();
    Zelta::zeFileHandle handle = nullptr;
    files->Open(path.wstring(), &handle, true, nullptr);
    // A file that cannot be opened gives -1, which keeps it apart from the 0 of a chunk the game
    // refused.
    if (!handle) return -1;
    const int result = game.ReadCoasterChunk(handle);
    // The buffer is larger than the 2000-byte tail, so a reader that stops too early shows up as a
    // larger number instead of being cut off at 2000. Elements are one byte, so the count returned
    // by Read is the number of bytes left.
    std::vector<std::uint8_t> rest(5000);
    rest.resize(files->Read(handle, rest.data(), 1, rest.size()));
    tailCheck = std::to_string(rest.size());
    files->Close(handle);
    return result;
}

// Support angles and up vectors are recomputed from the rebuilt markers; compare them loosely and
// the rest byte for byte.
void ExpectSameChunk(CoasterChunk::Chunk a, CoasterChunk::Chunk b) {
    // Both chunks are taken by value because the loop zeroes fields in them. An ASSERT in here
    // ends this helper but not the test that called it.
    ASSERT_EQ(a.coasters.size(), b.coasters.size());
    for (std::size_t c = 0; c < a.coasters.size(); ++c) {
        ASSERT_EQ(a.coasters[c].tail.supports.size(), b.coasters[c].tail.supports.size());
        for (std::size_t s = 0; s < a.coasters[c].tail.supports.size(); ++s) {
            auto& x = a.coasters[c].tail.supports[s];
            auto& y = b.coasters[c].tail.supports[s];
            // After the loose comparison both vectors are set to zero on both sides, so tiny
            // rounding differences cannot show up again in the byte comparison below.
            for (auto [p, q] : {std::pair{&x.angles, &y.angles}, std::pair{&x.up, &y.up}}) {
                EXPECT_NEAR(p->x, q->x, 1e-5f);
                EXPECT_NEAR(p->y, q->y, 1e-5f);
                EXPECT_NEAR(p->z, q->z, 1e-5f);
                *p = *q = Vec3(0, 0, 0);
            }
        }
    }
    sys::os::BinaryWriter wa, wb;
    CoasterChunk::WriteChunk(wa, a);
    CoasterChunk::WriteChunk(wb, b);
    // The sizes must match before std::mismatch runs, as it walks the second range for the full
    // length of the first without checking its end.
    ASSERT_EQ(wa.Size(), wb.Size());
    const auto diff = std::mismatch(wa.Bytes().begin(), wa.Bytes().end(), wb.Bytes().begin());
    EXPECT_EQ(diff.first, wa.Bytes().end()) << "first difference at byte " << (diff.first - wa.Bytes().begin());
}

// Goes once around the loop: live coasters are written, deleted, read back, inspected and written
// again. The second chunk must equal the first except for attached items that could not be found.
TEST_F(CoasterFiles, ReadBackRebuildsTheSameCoasters) {
    zeCoaster* styled = AddCoaster(0, 2);
    AddSupports(*styled, 2);
    styled->m_ClosedCircuit = 1;
    // The join names coaster 1, which comes later in the chunk. After reading, the first piece of
    // that coaster must be linked to this piece, as must this coaster's own first piece because
    // the circuit is closed.
    styled->m_TrackPieceList[1]->m_JoinedCoasters = {1};
    // Item 0 twice (its last place is written), item 2, and one not in the scene (written as -1).
    auto* stray = new Zelta::SceneItem();
    styled->m_TrackPieceList[1]->m_AttachedItems = {scene->items[0], scene->items[2], stray};
    scene->items.push_back(scene->items[0]);
    AddCoaster(0, 2);
    const std::vector<std::uint8_t> first = Write();
    // The scene goes back to three items before reading, which leaves the written place 3 without
    // an item. The stray item is taken out of the piece before it is deleted.
    scene->items.pop_back();
    styled->m_TrackPieceList[1]->m_AttachedItems.clear();
    delete stray;
    // A local mesh that the rebuilt coasters make instances of. The test therefore deletes the
    // coasters and clears the game's pointer itself at the end, before this object goes out of
    // scope.
    gametest::CountingMesh placementMesh;
    *inspect->MarkerMeshes()[4] = &placementMesh;
    const CoasterChunk::Chunk written = Decode(first);
    game->DeleteAllCoasters();
    ASSERT_TRUE(inspect->Coasters().empty());
    // Changed so that the check after reading proves the name came from the chunk and was not
    // simply still there.
    scene->meshDescs[0]->m_Name = L"changed";

    // Names are expected relative to this value, since the counter has already moved while the
    // first coasters were built.
    const std::int32_t counter = game->GetNameCounter();
    std::string tail;
    ASSERT_EQ(ReadBack(Path(), tail, *game), 1) << game->GetCoasterFileError();
    EXPECT_EQ(tail, "2000");
    EXPECT_EQ(scene->meshDescs[0]->m_Name, L"car front");
    ASSERT_EQ(inspect->Coasters().size(), 2u);
    // The four pieces advance the counter by four; each coaster's train, built before its
    // pieces, takes one more.
    EXPECT_EQ(game->GetNameCounter(), counter + 4 + 2);
    EXPECT_EQ(inspect->CurrentCoaster(), 0);
    const zeCoaster& a = *inspect->Coasters()[0];
    const zeCoaster& b = *inspect->Coasters()[1];
    // With a counter of 10, the first train takes 10 and its pieces 11 and 12; the second train
    // takes 13 and its pieces 14 and 15, leaving 16. The first piece therefore holds counter + 1,
    // and that number also goes into the name prefix shared by the later pieces, the second
    // coaster's among them.
    const std::wstring n = std::to_wstring(counter + 1);
    const std::wstring custom = L"Custom Trainb Follow Spline " + n;
    EXPECT_EQ(a.m_TrackPieceList[0]->m_SegmentSpline->GetName(), L"PreBuilt Track Segement " + n + L" Spline");
    EXPECT_EQ(a.m_TrackPieceList[1]->m_SegmentSpline->GetName(),
              custom + L" Segement " + std::to_wstring(counter + 2) + L" Spline");
    EXPECT_EQ(b.m_TrackPieceList[0]->m_SegmentSpline->GetName(),
              custom + L" Segement " + std::to_wstring(counter + 4) + L" Spline");
    ASSERT_EQ(a.m_SupportPieceList.size(), 2u);
    EXPECT_EQ(a.m_SupportPieceList[1]->m_Primitive->GetName(), custom + L" Support 1");
    EXPECT_EQ(a.m_ClosedCircuit, 1);
    // Both links lead to the second piece of the first coaster: this one because the circuit is
    // closed, the next one because of the join stored on that piece.
    EXPECT_EQ(a.m_TrackPieceList[0]->m_LinkedPiece, a.m_TrackPieceList[1]);
    EXPECT_EQ(b.m_TrackPieceList[0]->m_LinkedPiece, a.m_TrackPieceList[1]);
    for (const zeCoaster* c : inspect->Coasters())
        for (const zeTrackPiece* piece : c->m_TrackPieceList) EXPECT_EQ(piece->m_MarkerState, 0);
    // The written places 3 and 2 are read against a scene of three items: 3 is skipped, as is -1.
    EXPECT_EQ(a.m_TrackPieceList[1]->m_AttachedItems, (std::vector<Zelta::SceneItem*>{scene->items[2]}));
    EXPECT_TRUE(a.m_TrackPieceList[0]->m_AttachedItems.empty());
    // Each coaster has its placement node and arrow, carried by its ride follower at the stored place.
    for (const zeCoaster* c : {&a, &b}) {
        EXPECT_NE(c->m_SupportPlacementNode, nullptr);
        if (*inspect->MarkerMeshes()[3]) {
            EXPECT_NE(c->m_SupportPlacementArrow, nullptr);
        }
        ASSERT_NE(c->m_RideFollower, nullptr);
        EXPECT_NE(c->m_PlacementNodeFollower, nullptr);
    }
    EXPECT_EQ(inspect->PendingCoaster(), -1);
    // The ride follower must resume at the stored segment and distance rather than at the start of
    // the track. The distance gets a tolerance, the index does not.
    EXPECT_EQ(a.m_RideFollower->GetSplineIndex(), written.coasters[0].tail.followerSegment);
    EXPECT_NEAR(a.m_RideFollower->GetDistance(), written.coasters[0].tail.followerDistance, 1e-4f);

    // Progress runs from 75 up to below 100, one step per coaster.
    EXPECT_EQ(std::vector<std::int32_t>(editor.progress.end() - 2, editor.progress.end()),
              (std::vector<std::int32_t>{75, 87}));
    // A cylinder linked to the support before it joins that support's first part.
    for (const auto* shape : a.m_SupportPieceList[1]->m_PrimitiveDesc->m_Groups[0]->shapes)
        if (const auto* c = dynamic_cast<const Zelta::Mesh::zeCylinderDesc*>(shape))
            if (c->startNeighbourLinked != 0 || c->endNeighbourLinked != 0) {
                EXPECT_NE(c->linkedPart, nullptr);
            }

    // Only the attached item that was found comes back.
    CoasterChunk::Chunk expected = written;
    expected.coasters[0].pieces[1].attached = {2};
    // Writing reuses the same path, so the first file is gone by now; the comparison relies on the
    // chunk decoded from it earlier.
    ExpectSameChunk(expected, Decode(Write()));
    // The placement nodes are this test's mesh's instances: they go with the coasters, first.
    game->DeleteAllCoasters();
    *inspect->MarkerMeshes()[4] = nullptr;
}

// A chunk made by hand: what the reader takes from the stored values in each mode.
TEST_F(CoasterFiles, ReadingFollowsTheStoredValues) {
    CoasterChunk::Chunk chunk;
    chunk.meshNames = {L"car front", L"car back"};
    CoasterChunk::Coaster& c = chunk.coasters.emplace_back();
    // The first car is missing while the other two name valid meshes. The reader is expected to
    // drop all of them, so the second car's mesh is null afterwards and the trains have no parts.
    c.cars = {-1, 0, 1};
    c.settings.m_TrackStyle = 0;
    CoasterChunk::Piece& p = c.pieces.emplace_back();
    p.segment.start.position = Vec3(0, 20, 0);
    // The end is set to z 100, but the stored steps below stop at 99. The checks for a length and
    // end node of 99 show that the steps win over the end stored with the segment.
    p.segment.end.position = Vec3(0, 20, 100);
    p.segment.start.stepCount = p.segment.end.stepCount = 21;
    p.segment.kind = CoasterChunk::kStepsKind;
    p.segment.steps.resize(CoasterChunk::kStoredSteps);
    // One step per unit along +z, so step i lies at z = i with distance i. Directions are the
    // plain axes, which keeps the piece straight and level.
    for (std::size_t i = 0; i < CoasterChunk::kStoredSteps; ++i) {
        auto& step = p.segment.steps[i];
        step.position = Vec3(0, 20, static_cast<float>(i));
        step.forward = Vec3(0, 0, 1);
        step.right = Vec3(1, 0, 0);
        step.up = Vec3(0, 1, 0);
        step.distance = static_cast<float>(i);
    }
    p.segment.visible = 0;
    // The two closed values disagree on purpose, so the result tells which one the reader uses.
    c.tail.closed1 = 1;
    c.tail.closed2 = 0;
    c.tail.stageTime = 33.0f;
    sys::os::BinaryWriter w;
    CoasterChunk::WriteChunk(w, chunk);
    const struct {
        std::int32_t mode;
        float stageTime;
    } cases[] = {{zeGame::kModeCampaign, 7.0f}, {1, 7.0f}, {zeGame::kModeFreeRide, 33.0f}, {zeGame::kModeEditor, 33.0f}};
    for (const auto& m : cases) {
        game->DeleteAllCoasters();
        inspect->ApplicationMode() = m.mode;
        // Set again for each mode. Without it the editor round would find the 33 left by the free
        // ride round and would pass even if the reader ignored the stored time.
        inspect->StageTime() = 7.0f;
        {
            std::ofstream out(Path(), std::ios::binary | std::ios::trunc);
            // The stream is closed at the end of this block, so the whole chunk is on disk before
            // ReadBack opens the file.
            out.write(reinterpret_cast<const char*>(w.Bytes().data()), static_cast<std::streamsize>(w.Size()));
        }
        std::string tail;
        ASSERT_EQ(ReadBack(Path(), tail, *game), 1) << game->GetCoasterFileError();
        EXPECT_EQ(inspect->StageTime(), m.stageTime) << m.mode;
        ASSERT_EQ(inspect->Coasters().size(), 1u);
        const zeCoaster& coaster = *inspect->Coasters()[0];
        // No first car, no cars at all: the train has no parts.
        for (const zeGame::zeTrain* train : coaster.m_TrainList) EXPECT_TRUE(train->m_Parts.empty());
        EXPECT_EQ(coaster.m_Settings.m_Car2Mesh, nullptr);
        // The second closed value decides.
        EXPECT_EQ(coaster.m_ClosedCircuit, 0);
        const zeTrackPiece& piece = *coaster.m_TrackPieceList.at(0);
        ASSERT_NE(piece.m_MeshInstance, nullptr);
        EXPECT_EQ(piece.m_MeshInstance->GetVisible(), 0);
        EXPECT_NEAR(piece.m_SegmentSpline->GetLength(), 99.0f, 1e-4f);
        EXPECT_NEAR(piece.m_SegmentSpline->GetNode(1)->GetPosition().z, 99.0f, 1e-4f);
    }
    inspect->ApplicationMode() = zeGame::kModeEditor;
}

// A piece with stored steps stored invisible is read hidden and spreads no ties; one stored
// visible, or a piece of another kind (which stores no visible value), is shown with its ties.
TEST_F(CoasterFiles, AKind2PieceStoredInvisibleGetsNoEntityGroup) {
    // In the last case visible is 0 as well, yet the piece must be shown: for that kind the value
    // does not reach the file, so the reader cannot take it as hidden.
    const struct {
        const char* what;
        std::int32_t kind;
        std::int32_t visible;
        bool shown;
    } cases[] = {{"kind 2 stored visible", CoasterChunk::kStepsKind, 1, true},
                 {"kind 2 stored invisible", CoasterChunk::kStepsKind, 0, false},
                 {"kind 0", 0, 0, true}};
    for (const auto& c : cases) {
        CoasterChunk::Chunk chunk;
        chunk.meshNames = {L"car front", L"car back"};
        CoasterChunk::Coaster& coaster = chunk.coasters.emplace_back();
        coaster.settings.m_TrackStyle = 0;
        CoasterChunk::Segment& s = coaster.pieces.emplace_back().segment;
        s.start.position = Vec3(0, 20, 0);
        s.end.position = Vec3(0, 20, 100);
        s.start.stepCount = s.end.stepCount = 21;
        // The handles are about a third of the 100-unit length, which spaces the curve evenly
        // along the straight line.
        s.start.handle1 = s.start.handle2 = s.end.handle1 = s.end.handle2 = 33.3f;
        s.kind = c.kind;
        s.visible = c.visible;
        // Steps are filled in just for the kind that stores them; the kind 0 case has to get its
        // shape from the two end nodes.
        if (c.kind == CoasterChunk::kStepsKind) {
            s.steps.resize(CoasterChunk::kStoredSteps);
            for (std::size_t i = 0; i < s.steps.size(); ++i) {
                s.steps[i].position = Vec3(0, 20, static_cast<float>(i));
                s.steps[i].forward = Vec3(0, 0, 1);
                s.steps[i].right = Vec3(1, 0, 0);
                s.steps[i].up = Vec3(0, 1, 0);
                s.steps[i].distance = static_cast<float>(i);
            }
        }
        sys::os::BinaryWriter w;
        CoasterChunk::WriteChunk(w, chunk);
        {
            std::ofstream out(Path(), std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(w.Bytes().data()), static_cast<std::streamsize>(w.Size()));
        }
        // Clears the coaster of the round before, so the count of one below refers to the chunk
        // just written.
        game->DeleteAllCoasters();
        std::string tail;
        ASSERT_EQ(ReadBack(Path(), tail, *game), 1) << c.what << ": " << game->GetCoasterFileError();
        ASSERT_EQ(inspect->Coasters().size(), 1u) << c.what;
        const zeTrackPiece& piece = *inspect->Coasters()[0]->m_TrackPieceList.at(0);
        ASSERT_NE(piece.m_MeshInstance, nullptr) << c.what;
        EXPECT_EQ(piece.m_MeshInstance->GetVisible() != 0, c.shown) << c.what;
        // The style's list for the variant names the ties: the entity is there, spread or not.
        ASSERT_FALSE(piece.m_Entities.empty()) << c.what;
        // Ties are counted over all entities of the piece, since the entity exists even when
        // hidden and only its list stays empty. The count is compared with zero, as the exact
        // number depends on the style.
        std::size_t spread = 0;
        for (const zeGame::zeTrackPieceEntity* entity : piece.m_Entities) spread += entity->m_List1.size();
        EXPECT_EQ(spread > 0, c.shown) << c.what << ": " << spread << " ties";
    }
    game->DeleteAllCoasters();
}

// A coaster without pieces keeps the name prefix of the coaster before it, so its supports' names
// are in use already: they get engine objects of their own all the same.
TEST_F(CoasterFiles, APiecelessCoastersSupportsShareNoEngineObject) {
    CoasterChunk::Chunk chunk;
    chunk.meshNames = {L"car front", L"car back"};
    // The first coaster has one piece and the second none. Both get the same support, so nothing
    // but the names and objects made on reading can tell the two apart.
    for (std::size_t pieces : {1u, 0u}) {
        CoasterChunk::Coaster& coaster = chunk.coasters.emplace_back();
        coaster.settings.m_TrackStyle = 0;
        for (std::size_t o = 0; o < pieces; ++o) {
            CoasterChunk::Segment& s = coaster.pieces.emplace_back().segment;
            s.start.position = Vec3(0, 20, 0);
            s.end.position = Vec3(0, 20, 100);
            s.start.stepCount = s.end.stepCount = 21;
        }
        CoasterChunk::Support& support = coaster.tail.supports.emplace_back();
        support.base = Vec3(0, 20, 50);
        support.up = Vec3(0, 1, 0);
        // A single leg, ten units long, pointing straight down from the base at the middle of the
        // piece. The support holds one group with this one cylinder.
        CoasterChunk::Cylinder leg;
        leg.radius = 0.5f;
        leg.length = 10.0f;
        leg.sideCount = 8;
        leg.direction = Vec3(0, -1, 0);
        support.groups = {{leg}};
    }
    sys::os::BinaryWriter w;
    CoasterChunk::WriteChunk(w, chunk);
    {
        std::ofstream out(Path(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(w.Bytes().data()), static_cast<std::streamsize>(w.Size()));
    }
    std::string tail;
    ASSERT_EQ(ReadBack(Path(), tail, *game), 1) << game->GetCoasterFileError();
    ASSERT_EQ(inspect->Coasters().size(), 2u);
    const zeCoaster& a = *inspect->Coasters()[0];
    const zeCoaster& b = *inspect->Coasters()[1];
    ASSERT_EQ(a.m_SupportPieceList.size(), 1u);
    ASSERT_EQ(b.m_SupportPieceList.size(), 1u);
    EXPECT_TRUE(b.m_TrackPieceList.empty());
    const zeGame::zeSupportPiece& x = *a.m_SupportPieceList[0];
    const zeGame::zeSupportPiece& y = *b.m_SupportPieceList[0];
    ASSERT_NE(x.m_Primitive, nullptr);
    ASSERT_NE(y.m_Primitive, nullptr);
    // The primitive, its name, the instance and the follower must each differ between the
    // coasters, since each coaster frees its own.
    EXPECT_NE(x.m_Primitive, y.m_Primitive);
    EXPECT_NE(x.m_Primitive->GetName(), y.m_Primitive->GetName());
    EXPECT_NE(x.m_Instance, y.m_Instance);
    EXPECT_NE(x.m_Follower, y.m_Follower);
    // Each coaster frees only its own objects: a shared one would be freed twice here.
    game->DeleteAllCoasters();
}

// Reading a chunk has to be all or nothing. Each cut must return 0, set an error text, add no
// coaster and leave the mesh names alone.
TEST_F(CoasterFiles, ADamagedChunkChangesNothing) {
    zeCoaster* styled = AddCoaster(0, 1);
    AddSupports(*styled, 1);
    const std::vector<std::uint8_t> bytes = Write();
    game->DeleteAllCoasters();
    // Cut inside the coaster, inside the supports, and inside the reserved tail.
    for (std::size_t cut : {std::size_t{1030}, bytes.size() - 2100, bytes.size() - 10}) {
        {
            std::ofstream out(Path(), std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(cut));
        }
        std::string tail;
        EXPECT_EQ(ReadBack(Path(), tail, *game), 0) << cut;
        EXPECT_FALSE(game->GetCoasterFileError().empty()) << cut;
        EXPECT_TRUE(inspect->Coasters().empty()) << cut;
        // The capitals show that the names, though first in the chunk, are not applied until the
        // rest has been accepted.
        EXPECT_EQ(scene->meshDescs[0]->m_Name, L"Car Front") << cut;
    }
}

TEST_F(CoasterFiles, NoCoastersRestoreOnlyTheMeshNames) {
    // With no coasters in the game, the chunk holds just the names, a zero count and the reserved
    // tail. It is still a valid chunk, so reading it returns 1.
    Write();
    scene->meshDescs[1]->m_Name = L"other";
    std::string tail;
    ASSERT_EQ(ReadBack(Path(), tail, *game), 1);
    EXPECT_EQ(scene->meshDescs[1]->m_Name, L"car back");
    EXPECT_TRUE(inspect->Coasters().empty());
    EXPECT_EQ(inspect->CurrentCoaster(), -1);
}

// A track file of `nodes` nodes running on along +z from the coaster's end at (0, 20, 100).
void WriteTrackFile(const std::filesystem::path& path, std::size_t nodes, float stageTime) {
    CoasterChunk::TrackFile file;
    // A file of n nodes holds n - 1 segments, and segment i runs from z 100 * i to 100 * (i + 1).
    // Five nodes give four segments from z 100 to 500; one node gives none and leaves just the
    // tail.
    for (std::size_t i = 1; i < nodes; ++i) {
        CoasterChunk::Segment s;
        s.start.position = Vec3(0, 20, 100.0f * static_cast<float>(i));
        s.end.position = Vec3(0, 20, 100.0f * static_cast<float>(i + 1));
        s.start.stepCount = s.end.stepCount = 21;
        s.start.handle1 = s.start.handle2 = s.end.handle1 = s.end.handle2 = 33.3f;
        file.segments.push_back(s);
    }
    // The values disagree so that a test can tell which one counts: a track loaded from this file
    // is expected to close the circuit.
    file.tail.closed1 = 0;
    file.tail.closed2 = 1;
    file.tail.stageTime = stageTime;
    sys::os::BinaryWriter w;
    CoasterChunk::WriteTrackFile(w, file);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(w.Bytes().data()), static_cast<std::streamsize>(w.Size()));
}

// Names are collected from the given index on, so passing 1 leaves out the piece the coaster had
// before the track was loaded.
std::vector<std::wstring> SplineNames(const zeCoaster& coaster, std::size_t from) {
    std::vector<std::wstring> names;
    for (std::size_t i = from; i < coaster.m_TrackPieceList.size(); ++i)
        names.push_back(coaster.m_TrackPieceList[i]->m_SegmentSpline->GetName());
    return names;
}

TEST_F(CoasterFiles, APrebuiltTrackAppendsItsSegmentsToTheCurrentCoaster) {
    zeCoaster* coaster = AddCoaster(0, 1);
    // The file name carries the number given to LoadPrebuiltTrack, so 12 loads Track12.qmx from
    // the Tracks folder.
    WriteTrackFile(folder / "Tracks" / "Track12.qmx", 5, 9.0f);
    inspect->ApplicationMode() = zeGame::kModeEditor;
    ASSERT_EQ(game->LoadPrebuiltTrack(12), 1);
    EXPECT_EQ(game->GetCoasterFileError(), "");
    EXPECT_EQ(SplineNames(*coaster, 1),
              (std::vector<std::wstring>{L"PreBuilt Track Segement 1 Spline", L"PreBuilt Track Segement 2 Spline",
                                         L"PreBuilt Track Segement 3 Spline", L"PreBuilt Track Segement 4 Spline"}));
    for (std::size_t i = 1; i < coaster->m_TrackPieceList.size(); ++i) {
        EXPECT_EQ(coaster->m_TrackPieceList[i]->m_Accelerator.m_Enabled, 0);
        EXPECT_EQ(coaster->m_TrackPieceList[i]->m_Brake.m_Enabled, 0);
        EXPECT_EQ(coaster->m_TrackPieceList[i]->m_TerrainBinding, 2);
    }
    EXPECT_EQ(coaster->m_ClosedCircuit, 1);
    EXPECT_EQ(inspect->StageTime(), 9.0f);
    // This is an index, not a count: one piece of the coaster and four loaded ones make five, and
    // the last is piece 4.
    EXPECT_EQ(coaster->m_LastTrackPiece, 4);

    // Loading it again forms names in use: the new pieces get their own splines.
    const std::vector<std::wstring> before = SplineNames(*coaster, 1);
    game->LoadPrebuiltTrack(12);
    ASSERT_EQ(coaster->m_TrackPieceList.size(), 9u);
    // Pieces 1 to 4 come from the first load and 5 to 8 from the second. Each pair must differ in
    // spline and mesh, because sharing one by name would tie two pieces to the same object.
    for (std::size_t i = 5; i < 9; ++i)
        for (std::size_t j = 1; j < 5; ++j) {
            EXPECT_NE(coaster->m_TrackPieceList[i]->m_SegmentSpline, coaster->m_TrackPieceList[j]->m_SegmentSpline);
            EXPECT_NE(coaster->m_TrackPieceList[i]->m_TrackMesh, coaster->m_TrackPieceList[j]->m_TrackMesh);
        }
    EXPECT_EQ(SplineNames(*coaster, 1).size(), 8u);
}

TEST_F(CoasterFiles, APrebuiltTrackReadsTheSameRecordsInEveryMode) {
    WriteTrackFile(folder / "Tracks" / "Track3.qmx", 5, 9.0f);
    // Outside the editor the first of the four segments is skipped, so three pieces run from z 200
    // to 500 instead of four from z 100. The stage time of the file is taken in the editor and in
    // free ride, while the campaign keeps the 7 set below.
    const struct {
        std::int32_t mode;
        std::size_t appended;
        float stageTime;
    } cases[] = {{zeGame::kModeEditor, 4, 9.0f}, {zeGame::kModeFreeRide, 3, 9.0f}, {zeGame::kModeCampaign, 3, 7.0f}};
    for (const auto& c : cases) {
        // Each mode gets a coaster of its own, which becomes current and takes the track, so
        // pieces from an earlier round do not count.
        zeCoaster* coaster = AddCoaster(0, 1);
        inspect->ApplicationMode() = c.mode;
        inspect->StageTime() = 7.0f;
        g_TrackRide = 0;
        game->LoadPrebuiltTrack(3);
        // The replay starts only outside the editor.
        EXPECT_EQ(g_TrackRide, c.mode == zeGame::kModeEditor ? 0 : 1) << c.mode;
        // Ends the replay that loading may have started, so it does not carry over into the next
        // mode.
        game->StopRide(0);
        ASSERT_EQ(coaster->m_TrackPieceList.size(), 1 + c.appended) << c.mode;
        // Outside the editor the pieces start at segment 2, with the same nodes.
        const zeTrackPiece* last = coaster->m_TrackPieceList.back();
        EXPECT_NEAR(last->m_SegmentSpline->GetNode(1)->GetPosition().z, 500.0f, 1e-3f) << c.mode;
        EXPECT_NEAR(coaster->m_TrackPieceList[1]->m_SegmentSpline->GetNode(0)->GetPosition().z,
                    c.appended == 4 ? 100.0f : 200.0f, 1e-3f)
            << c.mode;
        EXPECT_EQ(inspect->StageTime(), c.stageTime) << c.mode;
    }
    inspect->ApplicationMode() = zeGame::kModeEditor;
}

TEST_F(CoasterFiles, APrebuiltTrackThatCannotBePlacedChangesNothing) {
    // One node: no segment, but the tail is still read.
    WriteTrackFile(folder / "Tracks" / "Track1.qmx", 1, 11.0f);
    zeCoaster* coaster = AddCoaster(0, 1);
    game->LoadPrebuiltTrack(1);
    EXPECT_EQ(coaster->m_TrackPieceList.size(), 1u);
    EXPECT_EQ(inspect->StageTime(), 11.0f);

    // A cut file, a missing file, and no current coaster.
    WriteTrackFile(folder / "Tracks" / "Track2.qmx", 3, 13.0f);
    // Three nodes make 8 + 2 * 104 + 60 = 276 bytes. The second segment covers bytes 112 to 215,
    // so a cut at 200 falls inside it.
    std::filesystem::resize_file(folder / "Tracks" / "Track2.qmx", 200);
    game->LoadPrebuiltTrack(2);
    EXPECT_FALSE(game->GetCoasterFileError().empty());
    game->LoadPrebuiltTrack(99);
    EXPECT_FALSE(game->GetCoasterFileError().empty());
    WriteTrackFile(folder / "Tracks" / "Track4.qmx", 3, 13.0f);
    inspect->CurrentCoaster() = -1;
    game->LoadPrebuiltTrack(4);
    EXPECT_FALSE(game->GetCoasterFileError().empty());
    EXPECT_EQ(coaster->m_TrackPieceList.size(), 1u);
    // Still the 11 read from the one-node file. The files that failed hold 13, so this shows that
    // their tails were not used.
    EXPECT_EQ(inspect->StageTime(), 11.0f);
}

// A damaged track file, a missing one, or no coaster to take the track: one message naming the
// file, and nothing of the track is built.
TEST_F(CoasterFiles, ADamagedTrackFileGivesOneMessageAndBuildsNothing) {
    const std::filesystem::path good = folder / "Tracks" / "Good.qmx";
    WriteTrackFile(good, 4, 13.0f);
    std::vector<std::uint8_t> bytes;
    {
        std::ifstream in(good, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // An eight-byte header, three segments of 104 bytes and a tail of 60 make 380 bytes. The
    // offsets in the cases rest on this layout, so a change in it stops the test here.
    ASSERT_EQ(bytes.size(), 8 + 3 * 104 + 60u);
    const std::size_t tail = 8 + 3 * 104;
    // Returns a copy with four bytes replaced, low byte first. An offset equal to the size appends
    // the value instead. with(4, 5) changes the node count from 4 to 5, which asks for four
    // segments where the file has three.
    const auto with = [&](std::size_t offset, std::int32_t value) {
        std::vector<std::uint8_t> changed = bytes;
        if (offset == changed.size()) changed.resize(changed.size() + 4);
        for (int i = 0; i < 4; ++i) changed[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
        return changed;
    };
    // Keeps the first bytes of the good file. A size of 8 + 104 + 50 = 162 ends 50 bytes into the
    // second segment.
    const auto cut = [&](std::size_t size) { return std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + size); };
    const struct {
        const char* what;
        std::optional<std::vector<std::uint8_t>> file;  // none: no file at all
        bool coaster;
    } cases[] = {
        {"empty file", cut(0), true},
        {"cut in the header", cut(6), true},
        {"cut in a segment", cut(8 + 104 + 50), true},
        {"cut in the tail", cut(bytes.size() - 4), true},
        {"node count beyond the records", with(4, 5), true},
        {"node count short of the records", with(4, 3), true},
        {"negative node count", with(4, -7), true},
        {"bytes after the tail", with(bytes.size(), 0), true},
        {"support count beyond the input", with(tail + 16, 1 << 20), true},
        {"ride follower past the pieces", with(tail + 8, 9), true},
        {"no file", std::nullopt, true},
        {"no current coaster", bytes, false},
    };
    inspect->ApplicationMode() = zeGame::kModeEditor;
    zeCoaster* coaster = AddCoaster(0, 1);
    inspect->StageTime() = 7.0f;
    auto* splines = Zelta::Spline::GetSplineManager();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path path = folder / "Tracks" / "Damaged.qmx";
        // Removes the file of the case before, so that the case without a file really finds none.
        std::filesystem::remove(path);
        if (c.file) {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(c.file->data()), static_cast<std::streamsize>(c.file->size()));
        }
        inspect->CurrentCoaster() = c.coaster ? 0 : -1;
        g_SceneModified = 0;
        // The spline count and the number of tree insertions are noted here to catch objects built
        // and then abandoned, which the coaster's own lists would not show.
        const std::int32_t splinesBefore = splines->GetSplineCount();
        const std::size_t insertedBefore = tree.inserted.size();
        // A new sink for each case, in force until the end of the round, so exactly one message
        // must come from this load.
        sys::os::RecordingErrorSink sink;
        sys::os::ScopedErrorSink scoped(sink);
        EXPECT_EQ(game->LoadPrebuiltTrack(path.wstring()), 0);
        ASSERT_EQ(sink.messages.size(), 1u);
        // An rfind limited to position 0 tests for a prefix: the message must start with the file
        // name, and the reason that follows is left open.
        EXPECT_EQ(sink.messages[0].text.rfind(L"Damaged.qmx could not be loaded: ", 0), 0u) << sink.messages[0].text;
        EXPECT_EQ(sink.messages[0].caption, L"Zelta Error");
        EXPECT_FALSE(game->GetCoasterFileError().empty());
        EXPECT_EQ(coaster->m_TrackPieceList.size(), 1u);
        EXPECT_TRUE(coaster->m_SupportPieceList.empty());
        EXPECT_EQ(coaster->m_ClosedCircuit, 0);
        EXPECT_EQ(inspect->StageTime(), 7.0f);
        EXPECT_EQ(splines->GetSplineCount(), splinesBefore);
        EXPECT_EQ(tree.inserted.size(), insertedBefore);
        EXPECT_EQ(g_SceneModified, 0);
    }
    // The same file undamaged is built, without a message.
    inspect->CurrentCoaster() = 0;
    sys::os::RecordingErrorSink sink;
    sys::os::ScopedErrorSink scoped(sink);
    // The control case: the same bytes without damage load on the same coaster, so the refusals
    // above were due to the damage. Three segments bring it to four pieces.
    EXPECT_EQ(game->LoadPrebuiltTrack(good.wstring()), 1);
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_EQ(coaster->m_TrackPieceList.size(), 4u);
    EXPECT_EQ(inspect->StageTime(), 13.0f);
    // A park with a track added has changes to save.
    EXPECT_EQ(g_SceneModified, 1);
    // The flag is a global and outlives the fixture, so it is cleared for the tests that follow.
    g_SceneModified = 0;
}

TEST_F(CoasterFiles, TheSampleTracksLoadInTheEditor) {
    const char* data = std::getenv("ZELTA_DATA_DIR");
    ASSERT_NE(data, nullptr);
    // The tracks are copied into the test's own folder, where the game looks for them by number,
    // and files already there are overwritten.
    std::filesystem::copy(std::filesystem::path(data) / "Tracks", folder / "Tracks",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    inspect->ApplicationMode() = zeGame::kModeEditor;
    // For each sample, the number of segments it must add and whether it closes the circuit. The
    // editor mode set above matters, since other modes leave out the first segment.
    const struct {
        int number;
        std::size_t segments;
        std::uint8_t closed;
    } cases[] = {{0, 7, 0}, {1, 10, 0}, {2, 16, 0}, {3, 12, 1}};
    for (const auto& c : cases) {
        zeCoaster* coaster = AddCoaster(0, 1);
        game->LoadPrebuiltTrack(c.number);
        EXPECT_EQ(game->GetCoasterFileError(), "") << c.number;
        EXPECT_EQ(coaster->m_TrackPieceList.size(), 1 + c.segments) << c.number;
        EXPECT_EQ(coaster->m_ClosedCircuit, c.closed) << c.number;
        // Starts at 1 to leave out the piece AddCoaster made. The length check catches segments
        // that were read but collapsed to almost nothing.
        for (std::size_t i = 1; i < coaster->m_TrackPieceList.size(); ++i) {
            ASSERT_NE(coaster->m_TrackPieceList[i]->m_SegmentSpline, nullptr);
            EXPECT_GT(coaster->m_TrackPieceList[i]->m_SegmentSpline->GetLength(), 10.0f) << c.number << " " << i;
        }
    }
}

}  // namespace
