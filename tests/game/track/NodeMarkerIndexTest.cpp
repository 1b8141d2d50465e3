// A click after each kind of change of a coaster's piece list: the click's marker index must follow
// the list, so the click meets the node now there and never one that has gone.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/FileManager.h"
#include "engine/core/Instance.h"
#include "engine/framework/InputManager.h"
#include "engine/framework/InputManagerPlatform.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "game/bridge/EditorGlobals.h"
#include "game/core/Placement.h"
#include "game/track/Coaster.h"
#include "game/track/NodeMarkerIndex.h"
#include "game/track/TrackNode.h"
#include "game/track/TrackPiece.h"
#include "game/track/TrackPreset.h"
#include "tests/game/CountingMesh.h"
#include "tests/game/GameFixture.h"
#include "tests/game/ServiceSpies.h"
#include "tests/game/TrackLookFixture.h"

namespace {

using Vec3 = Zelta::Vec3;
using zeCoaster = zeGame::zeCoaster;
using zeTrackPiece = zeGame::zeTrackPiece;
// Index into the pad's m_Buttons and m_PreviousButtons arrays; a press is the pair "up before,
// down now" at this index.
constexpr int kLeftButton = 19;

// A test builds coasters from two presets, aims the camera and pad with ClickAt, lets
// UpdateCoasterEditing handle the click, and reads the outcome back from the pieces' marker states
// with Selected.
class ClickAfterPieceListChanges : public tracklook::TrackLookTest<Zelta::testing::MaterialRecordingTest> {
protected:
    void SetUp() override {
        TrackLookTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be tested again here before anything below uses the game.
        if (IsSkipped() || HasFatalFailure()) return;
        if (!hasData) GTEST_SKIP() << "no data folder";
        scene = new Zelta::SceneRecord();
        table.scenes[0] = scene;
        table.count = 1;
        Zelta::g_SceneTable = &table;
        game = Start();
        ASSERT_NE(game, nullptr);
        inspect = std::make_unique<zeGameInspector>(*game);
        // Starts from an empty list, so the first coaster a test adds has index 0.
        game->DeleteAllCoasters();
        inspect->SceneRoot() = &tree;
        const auto meshes = inspect->SupportMarkerMeshes();
        for (std::size_t m = 0; m < 4; ++m) *meshes[m] = &supportMarkerMeshes[m];
        *inspect->MarkerMeshes()[4] = &placementMesh;
        // Both vectors are 100 long (60 and 80 give 100), but the second climbs 60, enough to
        // clear the margin of 30 that the replacement case checks.
        straight = inspect->AddPreset(Vec3(0, 0, 100));
        rising = inspect->AddPreset(Vec3(0, 60, 80));
        inspect->ApplicationMode() = zeGame::kModeEditor;
        inspect->EditingEnabled() = 1;
        g_MouseOutsideView = 0;
        camera = game->GetEditorCamera();
        ASSERT_NE(camera, nullptr);
        Zelta::Camera::zeCameraManager::GetInstance()->SetCurrentCamera(camera);
        pad = Zelta::Input::zeInputManager::GetInstance()->GetPadState(0);
        ASSERT_NE(pad, nullptr);
    }
    // Runs even when SetUp skipped, hence the null checks. The coasters go while the spy tree is
    // still the scene root; the root and the global table are then cleared, since both point at
    // members of this fixture.
    void TearDown() override {
        if (game) game->DeleteAllCoasters();
        if (inspect) inspect->SceneRoot() = nullptr;
        inspect.reset();
        Zelta::g_SceneTable = nullptr;
        if (scene) Zelta::ReleaseSceneRecord(scene);
        TrackLookTest::TearDown();
    }

    // `pieces` straight pieces along +z from `start`, appended to a new current coaster.
    zeCoaster* AddCoaster(std::size_t pieces, const Vec3& start) {
        auto* coaster = new zeCoaster();
        coaster->m_Settings.m_TrackStyle = 0;
        inspect->Coasters().push_back(coaster);
        // AddTrackPiece takes no coaster argument, so the new coaster must be current before
        // AddPieces runs.
        inspect->CurrentCoaster() = static_cast<std::int32_t>(inspect->Coasters().size()) - 1;
        AddPieces(pieces, start);
        return coaster;
    }
    // Pieces appended to the current coaster, the first placed at `start` when the list is empty.
    void AddPieces(std::size_t pieces, const Vec3& start, std::int32_t preset = -1) {
        zeGame::zePlacement placement;
        placement.m_Position = start;
        // Read once before the loop, because the list grows inside it. For four pieces in a new
        // coaster the first gets the placement and the other three get null; on a list that
        // already has pieces `start` is ignored.
        const bool empty = Current()->m_TrackPieceList.empty();
        for (std::size_t i = 0; i < pieces; ++i)
            game->AddTrackPiece(L"Piece " + std::to_wstring(++added), preset < 0 ? straight : preset, 0, 0,
                                i == 0 && empty ? &placement : nullptr, 0, 0, nullptr);
    }
    // Needs a current coaster: an index of -1 would turn into a huge position once cast.
    zeCoaster* Current() { return inspect->Coasters()[static_cast<std::size_t>(inspect->CurrentCoaster())]; }
    // Reads through the piece's own marker, so a case that removes a piece must take the position
    // first.
    static Vec3 NodeOf(const zeTrackPiece* piece) { return MarkerPosition(piece->m_Markers[zeGame::kMarkerNormal]); }

    // One click at the view's centre with the camera 300 to the side of `at`, looking at it
    // across the track, so that no other node lies on the ray.
    void ClickAt(const Vec3& at) {
        // A quarter turn about y, in radians, which turns the view from along the track to across
        // it.
        const Vec3 across(0, 1.5707964f, 0);
        camera->SetRotation(&across);
        const Vec3 forward = *camera->GetDirection();
        ASSERT_LT(std::fabs(forward.z), 0.1f) << "the ray must cross the track";
        // Backing off along the view direction keeps `at` in the centre of the view: with forward
        // (1, 0, 0), a node at (0, 20, 100) puts the eye at (-300, 20, 100).
        const Vec3 eye = at - forward * 300.0f;
        camera->SetPosition(eye.x, eye.y, eye.z);
        pad->m_MouseX = pad->m_MouseY = 0.5f;
        // Both states are written by hand, so the update sees the button go down in this very
        // frame.
        pad->m_PreviousButtons[kLeftButton] = 0;
        pad->m_Buttons[kLeftButton] = 1;
        game->UpdateCoasterEditing();
        pad->m_PreviousButtons[kLeftButton] = 1;
        pad->m_Buttons[kLeftButton] = 0;
        game->UpdateCoasterEditing();  // releasing drops the rectangle a miss started
    }
    // The pieces of every coaster a click left selected.
    std::vector<zeTrackPiece*> Selected() {
        // Looks through every coaster, not just the current one, so comparing with a one-element
        // list also proves that nothing else stayed selected.
        std::vector<zeTrackPiece*> selected;
        for (zeCoaster* coaster : inspect->Coasters())
            for (zeTrackPiece* piece : coaster->m_TrackPieceList)
                if (piece->m_MarkerState == 1) selected.push_back(piece);
        return selected;
    }
    // RebuildTrackPiece wants an index where the test holds a pointer; -1 means the coaster is not
    // in the list.
    std::int32_t CoasterIndex(const zeCoaster* coaster) {
        for (std::size_t c = 0; c < inspect->Coasters().size(); ++c)
            if (inspect->Coasters()[c] == coaster) return static_cast<std::int32_t>(c);
        return -1;
    }

    zeGame* game = nullptr;
    std::unique_ptr<zeGameInspector> inspect;
    Zelta::SceneRecord* scene = nullptr;
    Zelta::SceneTable table;
    spies::QuadTreeSpy tree;
    gametest::CountingMesh supportMarkerMeshes[4];
    gametest::CountingMesh placementMesh;
    spies::EditorServicesSpy editor;
    // Declared after `editor`, so it is destroyed first and never outlives the spy it points to.
    spies::ScopedService<zeIEditorServices> editorService{&editor};
    std::int32_t straight = 0, rising = 0;
    // Counts across all AddPieces calls, so no two pieces of a test share a name.
    int added = 0;
    Zelta::zeICamera* camera = nullptr;
    Zelta::zeVirtualPad* pad = nullptr;
};

// Each change follows a click that made the index; the next click must meet the node the list
// holds now (`hit`, or none), never one whose piece has gone.
TEST_F(ClickAfterPieceListChanges, ClicksFollowTheList) {
    struct Change {
        const char* what;
        // Changes the list; returns where to click and the piece that must be selected (null: none).
        std::function<std::pair<Vec3, zeTrackPiece*>()> change;
    };
    const std::filesystem::path file = folder / "coasters.bin";
    // The cases run in order on the same coaster, each starting from the list the one before left:
    // 4 pieces, then 5, 4, 4, 4, and 3 after the clearing.
    const Change changes[] = {
        {"a piece added",
         [&] {
             AddPieces(1, Vec3(0, 0, 0));
             zeTrackPiece* last = Current()->m_TrackPieceList.back();
             return std::pair{NodeOf(last), last};
         }},
        {"the last piece removed",
         [&] {
             zeTrackPiece* last = Current()->m_TrackPieceList.back();
             // Taken before the removal, as the click must go to where the node was.
             const Vec3 at = NodeOf(last);
             game->RemoveTrackPiece(last, 1);
             return std::pair{at, static_cast<zeTrackPiece*>(nullptr)};
         }},
        {"the last piece replaced by a rising one",
         [&] {
             zeTrackPiece* last = Current()->m_TrackPieceList.back();
             const Vec3 was = NodeOf(last);
             game->RemoveTrackPiece(last, 1);
             AddPieces(1, Vec3(0, 0, 0), rising);
             zeTrackPiece* replaced = Current()->m_TrackPieceList.back();
             EXPECT_GT(NodeOf(replaced).y, was.y + 30.0f);
             return std::pair{NodeOf(replaced), replaced};
         }},
        {"a piece reshaped",
         [&] {
             zeTrackPiece* old = Current()->m_TrackPieceList[1];
             game->RebuildTrackPiece(CoasterIndex(Current()), old->m_Preset, old, 0, 0, 0);
             // Fetched from the list again, since the rebuild puts another object in this slot and
             // `old` must not be used as a piece any more.
             zeTrackPiece* rebuilt = Current()->m_TrackPieceList[1];
             EXPECT_NE(rebuilt, old) << "the rebuild makes a new piece";
             return std::pair{NodeOf(rebuilt), rebuilt};
         }},
        {"the pieces cleared and others made in the same coaster",
         [&] {
             const Vec3 was = NodeOf(Current()->m_TrackPieceList[1]);
             // Empties the piece list but leaves the coaster itself in place, so Current() still
             // works and the next AddPieces call uses its start position.
             game->DeleteStageObjectsAndPieces();
             EXPECT_TRUE(Current()->m_TrackPieceList.empty());
             // Made 500 aside: whatever addresses the new pieces take, the old nodes are gone.
             AddPieces(3, Vec3(500, 20, 0));
             zeTrackPiece* second = Current()->m_TrackPieceList[1];
             const Vec3 apart = NodeOf(second) - was;
             // Compares squares to avoid a root: 500 along x alone gives 250000, against the
             // 160000 required.
             EXPECT_GT(apart.x * apart.x + apart.y * apart.y + apart.z * apart.z, 400.0f * 400.0f);
             return std::pair{NodeOf(second), second};
         }},
        {"the coasters read back from a file",
         [&] {
             auto* files = Zelta::File::zeFileManager::GetInstance();
             Zelta::zeFileHandle handle = nullptr;
             files->Open(file.wstring(), &handle, false, nullptr);
             EXPECT_NE(handle, nullptr);
             EXPECT_EQ(game->WriteCoasterChunk(handle), 1);
             files->Close(handle);
             // With the list emptied between writing and reading, whatever the click meets must
             // have come from the file.
             game->DeleteAllCoasters();
             handle = nullptr;
             files->Open(file.wstring(), &handle, true, nullptr);
             EXPECT_NE(handle, nullptr);
             EXPECT_EQ(game->ReadCoasterChunk(handle), 1) << game->GetCoasterFileError();
             files->Close(handle);
             inspect->CurrentCoaster() = 0;
             // The empty check comes first because Current() would index into the list.
             if (inspect->Coasters().empty() || Current()->m_TrackPieceList.size() < 2) {
                 ADD_FAILURE() << "nothing read back";
                 // ADD_FAILURE does not leave the lambda, so a pair is still returned; the cast
                 // gives both returns the same deduced type.
                 return std::pair{Vec3(0, 0, 0), static_cast<zeTrackPiece*>(nullptr)};
             }
             zeTrackPiece* second = Current()->m_TrackPieceList[1];
             return std::pair{NodeOf(second), second};
         }},
    };
    // Four pieces make index 1 neither the first nor the last, so the cases that use it change the
    // middle of the list.
    AddCoaster(4, Vec3(0, 20, 0));
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(Current()->m_TrackPieceList.empty());
        // This also leaves the front piece selected, so a later click that should hit nothing must
        // clear that selection too.
        ClickAt(NodeOf(Current()->m_TrackPieceList.front()));  // the index made before the change
        ASSERT_EQ(Selected(), std::vector<zeTrackPiece*>{Current()->m_TrackPieceList.front()});
        const auto [at, hit] = c.change();
        ClickAt(at);
        if (hit)
            EXPECT_EQ(Selected(), std::vector<zeTrackPiece*>{hit});
        else
            EXPECT_TRUE(Selected().empty());
    }
}

// The index alone, where the test chooses the addresses: a piece deleted and another made in its
// place brings its own marker, and a list reordered without any piece made or deleted is followed.
TEST(NodeMarkerIndex, FollowsPiecesMadeAtADeletedOnesAddressAndReorderedLists) {
    auto marker = [](const wchar_t* name) {
        return std::make_unique<Zelta::zeInstance>(name, Vec3(1, 1, 1), Vec3(0, 0, 0), 0, Vec3(0, 0, 0));
    };
    const auto a = marker(L"A"), b = marker(L"B"), c = marker(L"C");
    auto piece = [](unsigned char* at, Zelta::zeIInstance* normal) {
        // Placement new builds the piece in the caller's buffer, so it must be ended by an
        // explicit destructor call and never by delete.
        return new (at) zeTrackPiece(nullptr, nullptr, nullptr, {normal, nullptr, nullptr, nullptr}, {}, 0, 0, 0);
    };
    alignas(zeTrackPiece) unsigned char first[sizeof(zeTrackPiece)];
    alignas(zeTrackPiece) unsigned char second[sizeof(zeTrackPiece)];
    zeTrackPiece* p = piece(first, a.get());
    zeTrackPiece* q = piece(second, b.get());
    zeNodeMarkerIndex index;
    // The null entry must keep its place as a null marker, so that a position in the result is the
    // same position in the track.
    std::vector<zeTrackPiece*> track{p, nullptr, q};
    using Markers = std::vector<Zelta::zeIInstance*>;
    EXPECT_EQ(index.Markers(track), (Markers{a.get(), nullptr, b.get()}));

    // Ends the piece but keeps its storage. The track still holds the same pointer afterwards, so
    // an index that compared addresses alone would go on giving A instead of C.
    p->~zeTrackPiece();
    zeTrackPiece* reborn = piece(first, c.get());
    ASSERT_EQ(reborn, p);
    EXPECT_EQ(index.Markers(track), (Markers{c.get(), nullptr, b.get()})) << "the same address, another piece";

    // No piece is made or destroyed here, so the change shows only in the order of the pointers.
    std::swap(track[0], track[2]);
    EXPECT_EQ(index.Markers(track), (Markers{b.get(), nullptr, c.get()})) << "reordered";
    track.pop_back();
    EXPECT_EQ(index.Markers(track), (Markers{b.get(), nullptr})) << "shortened";
    track.clear();
    EXPECT_TRUE(index.Markers(track).empty()) << "cleared";

    // The piece first built in this buffer was already ended above, so two calls cover both
    // buffers; the markers, declared earlier, outlive the pieces.
    reborn->~zeTrackPiece();
    q->~zeTrackPiece();
}

}  // namespace
