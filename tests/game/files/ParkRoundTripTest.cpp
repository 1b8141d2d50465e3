// A park holding a real coaster: saved with the game's chunk writer, read back by a new project and
// the game's chunk reader, then saved again to the same bytes and drawn off screen as before.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/FileManager.h"
#include "engine/core/Instance.h"
#include "engine/project/DescProject.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/ParkFile.h"
#include "engine/project/Project.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "engine/spline/FollowSpline.h"
#include "engine/spline/FollowSplineInstance.h"
#include "engine/spline/SplineManager.h"
#include "engine/terrain/TerrainManager.h"
#include "game/core/Placement.h"
#include "game/editing/SceneItemSelection.h"
#include "game/files/CoasterChunk.h"
#include "game/ride/Train.h"
#include "game/ride/TrainPart.h"
#include "game/track/Coaster.h"
#include "game/track/SupportPiece.h"
#include "game/track/TrackNode.h"
#include "game/track/TrackPiece.h"
#include "game/track/TrackPreset.h"
#include "sys/os/BinaryReader.h"
#include "sys/os/BinaryWriter.h"
#include "sys/os/Text.h"
#include "tests/game/CountingMesh.h"
#include "tests/game/GameFixture.h"
#include "tests/game/ServiceSpies.h"
#include "tests/game/TrackLookFixture.h"
#include "tests/game/TrackLookProbe.h"
#include "tools/samplescene/SampleScene.h"

namespace {

// The bytes around `at`, in hex, for a message.
std::string Hex(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    // The window reaches 32 bytes to each side of `at` and is cut at the ends of the data: in a
    // long file, `at` 10 shows bytes 0 to 41 and `at` 100 shows bytes 68 to 131.
    std::string out;
    // Two hex digits, a space and the terminator fill these four bytes exactly.
    char b[4];
    for (std::size_t i = at < 32 ? 0 : at - 32; i < std::min(bytes.size(), at + 32); ++i) {
        std::snprintf(b, sizeof b, "%02x ", static_cast<unsigned>(bytes[i]));
        out += b;
    }
    return out;
}

using Vec3 = Zelta::Vec3;
using zeCoaster = zeGame::zeCoaster;
using zeTrackPiece = zeGame::zeTrackPiece;
using Zelta::Project::zeProject;

// On the recording device for the bytes, on the off-screen one for the frames.
template <class Base>
class ParkTest : public Base {
protected:
    using Base::folder;
    using Base::hasData;
    using Base::Start;

    void SetUp() override {
        Base::SetUp();
        // A skip or fatal failure in the base returns from the base's SetUp alone, so it has to be
        // asked for here before more is built on it.
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        if (!hasData) GTEST_SKIP() << "no data folder";
        game = Start();
        ASSERT_NE(game, nullptr);
        project = NewProject(L"");
        Zelta::SceneRecord* scene = project->GetFirstScene();
        ASSERT_NE(scene, nullptr);
        // Lower-cased already: the chunk stores mesh names so and the reader restores them so.
        for (const wchar_t* name : {L"car front", L"car back"}) {
            auto* mesh = new Zelta::MeshDesc();
            mesh->m_Name = name;
            scene->meshDescs.push_back(mesh);
        }
        // SplitPark's limits are written for these three items and the two mesh descriptions
        // above; change the numbers in both places.
        for (int i = 0; i < 3; ++i) scene->items.push_back(new Zelta::SceneItem());
        // This global has to follow the project in use: Reload points it at the new project's
        // table, and TearDown clears it before the projects are destroyed.
        Zelta::g_SceneTable = project->GetSceneTable();
        inspect = std::make_unique<zeGameInspector>(*game);
        inspect->SceneRoot() = &tree;
        const auto meshes = inspect->SupportMarkerMeshes();
        for (std::size_t m = 0; m < 4; ++m) *meshes[m] = &markerMeshes[m];
        // The preset's index is kept because AddCoaster builds both of its pieces from it.
        straight = inspect->AddPreset(Vec3(0, 0, 100));
    }
    // Coasters are deleted while the game, the scene table and both projects still stand, because
    // coaster settings can point at a project's mesh descriptions. The pointers are tested first,
    // since this also runs after SetUp has skipped or failed.
    void TearDown() override {
        // Still set when a test stopped after a project had opened its park but before Reload
        // closed the file.
        if (Zelta::g_PendingChunkFile) Zelta::File::zeFileManager::GetInstance()->Close(Zelta::g_PendingChunkFile);
        Zelta::g_PendingChunkFile = nullptr;
        if (inspect) inspect->SceneRoot() = nullptr;
        if (game) game->DeleteAllCoasters();
        inspect.reset();
        Zelta::g_SceneTable = nullptr;
        project.reset();
        loaded.reset();
        if (auto* m = Zelta::Terrain::zeTerrainManager::PeekInstance()) m->Shutdown();
        Base::TearDown();
    }

    // A project whose coaster data chunk is the game's.
    std::unique_ptr<zeProject> NewProject(const std::wstring& file) {
        // Both chunk callbacks are bound to `game`, so it must already be started, and a project
        // made here reads and writes its coasters through that one game. SetUp passes an empty
        // file name for a fresh project, Reload the path of a saved park.
        Zelta::Project::zeDescProject record;
        record.m_Name = L"Untitled";
        record.m_FileName = file;
        record.m_CoasterReader = Zelta::zeCallback<Zelta::zeFileHandle>::Make<&zeGame::ReadCoasterChunk>(game);
        record.m_CoasterWriter = Zelta::zeCallback<Zelta::zeFileHandle>::Make<&zeGame::WriteCoasterChunk>(game);
        auto made = std::make_unique<zeProject>(&record);
        // A project that read no scene gets one, so GetFirstScene has something to return in
        // SetUp.
        if (made->GetSceneTable()->count == 0) made->AppendScene();
        return made;
    }

    // A styled coaster of two straight pieces with two supports under it.
    void AddCoaster() {
        // The inspector's list takes the raw pointer, and TearDown frees the coaster through
        // DeleteAllCoasters. Call this once per test: a second call would replace `node`, which
        // the first coaster would still point to.
        auto* coaster = new zeCoaster();
        coaster->m_Settings.m_TrackStyle = 0;
        coaster->m_Settings.m_RailColour = {255, 255, 255, 255};
        coaster->m_Settings.m_SupportColour = {255, 255, 255, 255};
        inspect->Coasters().push_back(coaster);
        inspect->CurrentCoaster() = static_cast<std::int32_t>(inspect->Coasters().size()) - 1;
        // The first piece alone is given a placement, at height 20; the second is passed null.
        zeGame::zePlacement placement;
        placement.m_Position = Vec3(0, 20, 0);
        for (int i = 0; i < 2; ++i)
            game->AddTrackPiece(L"Piece " + std::to_wstring(i), straight, 0, 0, i == 0 ? &placement : nullptr, 0, 0,
                                nullptr);
        // The follower runs over the pieces' own segment splines, so it has to be created after
        // the pieces exist.
        Zelta::Spline::zeSplineList splines;
        for (zeTrackPiece* piece : coaster->m_TrackPieceList) splines.push_back(piece->m_SegmentSpline);
        node = std::make_unique<Zelta::zeInstance>(L"Support Placement Node Instance", Vec3(1, 1, 1), Vec3(0, 0, 0), 0,
                                                   Vec3(0, 0, 0));
        // Links the chain that positions a support: the ride follower drives this instance, whose
        // target is `node`, and the coaster knows the same node as its support placement node.
        auto* follower = new Zelta::Spline::zeFollowSplineInstance();
        follower->target = node.get();
        coaster->m_PlacementNodeFollower = follower;
        coaster->m_SupportPlacementNode = node.get();
        coaster->m_RideFollower = Zelta::Spline::GetSplineManager()->CreateFollowSpline(
            L"Ride Follower Park", splines, {follower}, 0, 30.0f, 0.0f, 0, nullptr);
        inspect->SupportPaletteCodes() = {0};
        // AddSupportPiece is given no position, so the follower is moved first. Both supports are
        // on spline 0, at distances 20 and 50 (20 + 30 * 0 and 20 + 30 * 1).
        for (int i = 0; i < 2; ++i) {
            coaster->m_RideFollower->SetSplineIndex(0);
            coaster->m_RideFollower->SetDistance(20.0f + 30.0f * static_cast<float>(i));
            // No time passes, but the update is needed for the new distance to reach the placement
            // node before the support is added.
            coaster->m_RideFollower->Update(0);
            game->AddSupportPiece(0);
        }
    }

    // A new scene: the coasters go, a new project reads the park and the game its chunk, as the
    // scene lifecycle will.
    // `world` stands for the world's making, which comes between the two.
    void Reload(const std::filesystem::path& file, const std::function<void(zeProject&)>& world = {}) {
        // The old coasters go before the new project is made, so those counted afterwards can only
        // come from the file. The assertions here end this helper and not the test, which is why
        // callers check HasFatalFailure next.
        game->DeleteAllCoasters();
        Zelta::g_SceneTable = nullptr;
        // Making the project reads the park and leaves the file open in g_PendingChunkFile for the
        // coaster reader.
        loaded = NewProject(file.wstring());
        ASSERT_EQ(loaded->GetSceneTable()->count, 1);
        Zelta::g_SceneTable = loaded->GetSceneTable();
        // Runs with the new scene table in place and the coaster chunk still unread, so meshes
        // made here can be found while the coasters are read.
        if (world) world(*loaded);
        ASSERT_NE(Zelta::g_PendingChunkFile, nullptr);
        ASSERT_EQ(game->ReadCoasterChunk(Zelta::g_PendingChunkFile), 1) << game->GetCoasterFileError();
        // Closed and then cleared, or TearDown would close the same handle a second time.
        Zelta::File::zeFileManager::GetInstance()->Close(Zelta::g_PendingChunkFile);
        Zelta::g_PendingChunkFile = nullptr;
    }

    // Stream buffer iterators take the bytes as they are, white space included. A file that can't
    // be opened gives an empty vector.
    std::vector<std::uint8_t> Bytes(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    // The park file split at its coaster data chunk: before, the chunk decoded, and after.
    struct Split {
        std::vector<std::uint8_t> before, after;
        CoasterChunk::Chunk chunk;
    };
    // The park decoder tells where the chunk starts and the chunk decoder, by what it leaves
    // unread, where it ends. With 1000 bytes, a chunk at 600 and 150 bytes remaining, `end` is
    // 850: `before` gets 600 bytes and `after` the last 150.
    Split SplitPark(const std::vector<std::uint8_t>& bytes) {
        Split s;
        Zelta::ParkFileContents contents;
        std::wstring reason;
        // Expectations and not assertions, because a fatal assertion can't be used in a function
        // that returns a value.
        EXPECT_EQ(Zelta::DecodeParkFile(bytes, true, contents, reason), Zelta::ParkFileStatus::Read);
        const std::size_t at = contents.chunkOffset;
        EXPECT_LE(at, bytes.size());
        // The mesh and item counts are those SetUp puts in the scene, so this split suits parks
        // saved without added car descriptions.
        CoasterChunk::Limits limits;
        limits.meshCount = 2;
        limits.itemCount = 3;
        limits.styleCount = static_cast<std::int32_t>(inspect->TrackStyles().size());
        limits.configurationCount = 64;
        limits.stationCount = 64;
        sys::os::BinaryReader r(std::span<const std::uint8_t>(bytes).subspan(at));
        std::string error;
        EXPECT_TRUE(CoasterChunk::DecodeChunk(r, limits, s.chunk, error)) << error;
        const std::size_t end = bytes.size() - r.Remaining();
        s.before.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
        s.after.assign(bytes.begin() + static_cast<std::ptrdiff_t>(end), bytes.end());
        return s;
    }

    zeGame* game = nullptr;
    std::unique_ptr<zeGameInspector> inspect;
    std::unique_ptr<zeProject> project;
    std::unique_ptr<zeProject> loaded;
    spies::QuadTreeSpy tree;
    gametest::CountingMesh markerMeshes[4];
    spies::EditorServicesSpy editor;
    // Declared after the spy it registers, so it is destroyed first and the registration ends
    // while the spy still exists.
    spies::ScopedService<zeIEditorServices> editorService{&editor};
    // Owned here while the coaster holds plain pointers to it; TearDown deletes the coasters
    // before this member is destroyed.
    std::unique_ptr<Zelta::zeInstance> node;
    std::int32_t straight = 0;
};

class ParkRoundTrip : public ParkTest<tracklook::TrackLookTest<Zelta::testing::MaterialRecordingTest>> {};

// Compares in two ways: bytes outside the coaster chunk directly, the chunk itself decoded, so
// that the support vectors can be compared with a tolerance and the rest exactly.
TEST_F(ParkRoundTrip, ARealCoasterSavesReloadsAndSavesAgainToTheSameBytes) {
    // Leaves AddCoaster's coaster at index 0, where the checks look for it.
    inspect->Coasters().clear();
    AddCoaster();
    ASSERT_EQ(inspect->Coasters()[0]->m_SupportPieceList.size(), 2u);
    const std::filesystem::path first = folder / "coaster.cvnprk";
    const std::filesystem::path second = folder / "again.cvnprk";
    // As a new scene starts: nothing selected, which reading the coasters also leaves.
    ClearSceneSelection(1);
    ASSERT_EQ(project->SavePark(first.wstring(), 1), 1);
    const std::vector<std::uint8_t> firstBytes = Bytes(first);
    Reload(first);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(inspect->Coasters().size(), 1u);
    EXPECT_EQ(inspect->Coasters()[0]->m_TrackPieceList.size(), 2u);
    EXPECT_EQ(inspect->Coasters()[0]->m_SupportPieceList.size(), 2u);

    ASSERT_EQ(loaded->SavePark(second.wstring(), 1), 1);
    const std::vector<std::uint8_t> secondBytes = Bytes(second);
    ASSERT_EQ(firstBytes.size(), secondBytes.size());

    // Support angles and up vectors are recomputed from the rebuilt markers; they may differ in the
    // last bits, everything else byte for byte.
    Split a = SplitPark(firstBytes);
    Split b = SplitPark(secondBytes);
    ASSERT_EQ(a.before.size(), b.before.size());
    // This form of std::mismatch reads as many bytes from the second range as the first has, so
    // the size check above must come before it. Without a difference, `at` equals the size.
    const auto at = static_cast<std::size_t>(std::mismatch(a.before.begin(), a.before.end(), b.before.begin()).first -
                                             a.before.begin());
    EXPECT_EQ(at, a.before.size()) << "first difference at byte " << at << ": " << Hex(a.before, at) << " / "
                                   << Hex(b.before, at);
    EXPECT_EQ(a.after, b.after);
    ASSERT_EQ(a.chunk.coasters.size(), 1u);
    ASSERT_EQ(b.chunk.coasters.size(), 1u);
    auto& sa = a.chunk.coasters[0].tail.supports;
    auto& sb = b.chunk.coasters[0].tail.supports;
    ASSERT_EQ(sa.size(), 2u);
    ASSERT_EQ(sb.size(), 2u);
    // Each pair is compared within 1e-5 and then zeroed in both decoded chunks, which takes it out
    // of the byte comparison below.
    for (std::size_t s = 0; s < sa.size(); ++s)
        for (auto [p, q] : {std::pair{&sa[s].angles, &sb[s].angles}, std::pair{&sa[s].up, &sb[s].up}}) {
            EXPECT_NEAR(p->x, q->x, 1e-5f);
            EXPECT_NEAR(p->y, q->y, 1e-5f);
            EXPECT_NEAR(p->z, q->z, 1e-5f);
            *p = *q = Vec3(0, 0, 0);
        }
    // Writing both chunks out again compares the remaining fields without naming them, so a field
    // added to the chunk format is covered once WriteChunk writes it.
    sys::os::BinaryWriter wa, wb;
    CoasterChunk::WriteChunk(wa, a.chunk);
    CoasterChunk::WriteChunk(wb, b.chunk);
    EXPECT_TRUE(std::equal(wa.Bytes().begin(), wa.Bytes().end(), wb.Bytes().begin(), wb.Bytes().end()));
}

// Each part of each train of a coaster, front to back: its car, its role and its mesh's name.
std::vector<std::tuple<std::int32_t, std::int32_t, std::wstring>> TrainParts(const zeCoaster& coaster) {
    std::vector<std::tuple<std::int32_t, std::int32_t, std::wstring>> parts;
    // A part without a mesh entity is listed with an empty name, so a mesh lost in reading shows
    // up as a difference.
    for (const zeGame::zeTrain* train : coaster.m_TrainList)
        for (const zeGame::zeTrainPart* part : train->m_Parts)
            parts.emplace_back(part->m_CarIndex, part->m_Role,
                               part->m_MeshEntity ? part->m_MeshEntity->GetName() : L"");
    return parts;
}

// The steel coaster's train, a front car and three copies of the car behind it, made from car
// descriptions named in mixed case as a train file names them; the meshes are made under those
// names, as opening a park makes them before its coasters are read.
TEST_F(ParkRoundTrip, ASavedTrainComesBackWithTheSameCarsAndParts) {
    inspect->Coasters().clear();
    AddCoaster();
    Zelta::SceneRecord* scene = project->GetFirstScene();
    const Zelta::SampleScene::SampleTrain& steel = Zelta::SampleScene::SampleTrains().front();
    std::vector<Zelta::MeshDesc*> cars;
    for (const Zelta::SampleScene::CarModel& car : steel.cars) {
        Zelta::MeshDesc& desc = Zelta::SampleScene::AddCarDescription(*scene, -1, car);
        // The description was just appended, so its index is the count less one: 2 for the first
        // car, after SetUp's two, and 3 for the second.
        project->PopulateScenery(nullptr, scene, &desc, scene->GetMeshDescCount() - 1);
        ASSERT_NE(desc.m_Mesh, nullptr) << "no mesh for " << sys::os::WideToUtf8(car.name);
        cars.push_back(&desc);
    }
    inspect->Project() = project.get();
    zeCoaster& built = *inspect->Coasters()[0];
    // One front car and three copies make four cars, numbered 0 to 3, which is why the last part
    // is expected in car 3.
    built.m_Settings.m_Car2Copies = steel.copies;
    game->BuildTrain(cars);
    ASSERT_EQ(built.m_TrainList.size(), 1u);
    // Plain values, taken before Reload deletes this coaster; `built` must not be used after that
    // call.
    const auto parts = TrainParts(built);
    ASSERT_FALSE(parts.empty());
    EXPECT_EQ(std::get<0>(parts.back()), 3) << "four cars";
    const std::size_t carInstances = built.m_TrainList[0]->m_CarInstances.size();
    EXPECT_EQ(carInstances, 4u);

    const std::filesystem::path file = folder / "train.cvnprk";
    ClearSceneSelection(1);
    ASSERT_EQ(project->SavePark(file.wstring(), 1), 1);
    // The new scene's car meshes are made, as its world is, before its coasters are read.
    Reload(file, [&](zeProject& opened) {
        Zelta::SceneRecord* made = opened.GetFirstScene();
        // Starts at 2 because descriptions 0 and 1 are SetUp's, which have a name but no model.
        for (std::int32_t d = 2; d < made->GetMeshDescCount(); ++d)
            opened.PopulateScenery(nullptr, made, made->meshDescs[static_cast<std::size_t>(d)], d);
        inspect->Project() = &opened;
    });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(inspect->Coasters().size(), 1u);
    const zeCoaster& read = *inspect->Coasters()[0];
    Zelta::SceneRecord* readScene = loaded->GetFirstScene();
    ASSERT_EQ(readScene->GetMeshDescCount(), scene->GetMeshDescCount());
    // Compared by address: the settings must point into the new scene, not at the old project's
    // descriptions, which still exist at this point.
    EXPECT_EQ(read.m_Settings.m_Car1Mesh, readScene->meshDescs[2]);
    EXPECT_EQ(read.m_Settings.m_Car2Mesh, readScene->meshDescs[3]);
    // The descriptions keep the names their meshes go by.
    EXPECT_EQ(readScene->meshDescs[2]->m_Name, steel.cars[0].name);
    ASSERT_EQ(read.m_TrainList.size(), 1u);
    EXPECT_EQ(TrainParts(read), parts);
    EXPECT_EQ(read.m_TrainList[0]->m_CarInstances.size(), carInstances);
}

// The park reader reads the file once and hands the coaster reader the bytes it has: the kernel
// sees one open of the file for the whole load.
TEST_F(ParkRoundTrip, TheParkFileIsOpenedOnceWhileItIsRead) {
    inspect->Coasters().clear();
    AddCoaster();
    const std::filesystem::path file = folder / "once.cvnprk";
    ASSERT_EQ(project->SavePark(file.wstring(), 1), 1);
    // Non-blocking, so that the read loop below ends when the queue is empty and doesn't wait for
    // another event.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // Set after the save and before the reload, so that opens made by saving aren't counted. The
    // file has to exist for a watch to be placed on it.
    ASSERT_GE(::inotify_add_watch(watch, file.c_str(), IN_OPEN), 0);
    Reload(file);
    int opens = 0;
    // Aligned for the event structure because the events are read in place.
    alignas(inotify_event) char buffer[4096];
    for (ssize_t got; (got = ::read(watch, buffer, sizeof buffer)) > 0;)
        for (const char* p = buffer; p < buffer + got;) {
            // Events vary in length: a fixed header and then `len` bytes of name, so the step to
            // the next one has to add both.
            const auto* event = reinterpret_cast<const inotify_event*>(p);
            if (event->mask & IN_OPEN) ++opens;
            p += sizeof(inotify_event) + event->len;
        }
    ::close(watch);
    // Asked after the descriptor is closed, so a failed reload doesn't leak it.
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(opens, 1);
    ASSERT_EQ(inspect->Coasters().size(), 1u);
    EXPECT_EQ(inspect->Coasters()[0]->m_TrackPieceList.size(), 2u);
    EXPECT_EQ(inspect->Coasters()[0]->m_SupportPieceList.size(), 2u);
}

}  // namespace

namespace {

class ParkRender : public ParkTest<tracklook::TrackLookProbeTest> {
protected:
    // The coaster's pieces and supports, drawn from the side.
    std::vector<std::uint32_t> Draw() {
        // Collected afresh from the game's list at each call, so the second frame shows the
        // coasters that were read and not the deleted ones.
        std::vector<Zelta::zeIInstance*> instances;
        for (const zeCoaster* coaster : inspect->Coasters()) {
            for (zeTrackPiece* piece : coaster->m_TrackPieceList) instances.push_back(piece->m_MeshInstance);
            for (zeGame::zeSupportPiece* support : coaster->m_SupportPieceList)
                instances.push_back(support->m_Instance);
        }
        // Eye and target share height 10 and z 100, so the view runs level along +x, across a
        // track laid along z.
        Look({-160, 10, 100}, {0, 10, 100});
        return Frame(instances);
    }
};

TEST_F(ParkRender, AParkReadBackDrawsTheSameFrame) {
    inspect->Coasters().clear();
    AddCoaster();
    const std::vector<std::uint32_t> before = Draw();
    Save("park_round_trip_saved.png");
    const std::filesystem::path file = folder / "drawn.cvnprk";
    ASSERT_EQ(project->SavePark(file.wstring(), 1), 1);
    Reload(file);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<std::uint32_t> after = Draw();
    Save("park_round_trip_read.png");

    ASSERT_EQ(before.size(), after.size());
    int drawn = 0;
    int differing = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        // The top byte is masked off, so a pixel counts as drawn when one of its three colour
        // bytes isn't zero.
        if ((before[i] & 0xFFFFFFu) != 0) ++drawn;
        // A channel may be off by 4: 0x30 against 0x34 passes, 0x30 against 0x35 counts. The break
        // counts a pixel once, however many of its channels differ.
        for (int shift : {0, 8, 16}) {
            const int a = static_cast<int>((before[i] >> shift) & 0xFFu);
            const int b = static_cast<int>((after[i] >> shift) & 0xFFu);
            if (std::abs(a - b) > 4) {
                ++differing;
                break;
            }
        }
    }
    // Without this, two empty frames would pass as equal.
    EXPECT_GT(drawn, 200) << "nothing of the coaster in view";
    // One pixel in a thousand may differ, rounded down: 65 in a frame of 256 by 256.
    EXPECT_LE(differing, static_cast<int>(before.size() / 1000)) << differing << " pixels differ";
}

}  // namespace
