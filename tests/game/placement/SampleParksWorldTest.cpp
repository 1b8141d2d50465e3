// The Park Library's sample parks opened on the started editor game as the library's click opens
// them (needs the data folder): each holds a finished coaster (closed, with a station, supports and
// a train) on level ground, and its train rides a whole lap from the station back into it, stops
// there and leaves again. Also: a game without the editor lets go of a deleted station's objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Instance.h"
#include "engine/core/StopWatchPlatform.h"
#include "engine/project/LibraryFile.h"
#include "engine/project/SceneItem.h"
#include "engine/project/TrainFile.h"
#include "engine/spline/FollowSpline.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineNode.h"
#include "engine/spline/SplineStep.h"
#include "game/bridge/LibraryRequest.h"
#include "game/ride/Train.h"
#include "game/track/Coaster.h"
#include "game/track/TrackPiece.h"
#include "sys/os/Text.h"
#include "tests/game/EditorWorldFixture.h"
#include "tools/samplescene/SampleScene.h"

namespace {

namespace fs = std::filesystem;
using Zelta::Vec3;
using Root = Zelta::testing::Root;

class SampleParksWorld : public gametest::EditorWorldTest {
protected:
    // The System Park Library's files, as its pane lists them.
    static std::vector<Zelta::zeTrainFile> Parks() {
        std::vector<fs::path> found;
        std::error_code ec;
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path("System") / "Parks", ec))
            if (entry.path().extension() == ".cvnprk") found.push_back(entry.path().filename());
        std::sort(found.begin(), found.end());
        std::vector<Zelta::zeTrainFile> files;
        for (const fs::path& name : found) files.emplace_back(L"System\\Parks\\" + name.wstring());
        return files;
    }
    // The park's one ride coaster (not a path), or null.
    zeGame::zeCoaster* RideCoaster() {
        zeGame::zeCoaster* ride = nullptr;
        for (zeGame::zeCoaster* coaster : inspect->Coasters())
            if (coaster && coaster->m_Settings.m_TrackStyle != -1) {
                if (ride) return nullptr;
                ride = coaster;
            }
        return ride;
    }
    // The Train Library's first item: the steel coaster.
    static std::wstring FirstTrainItem() {
        std::vector<std::wstring> names;
        std::error_code ec;
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path("System") / "Trains", ec))
            if (entry.path().extension() == ".cvntrn") names.push_back(entry.path().filename().wstring());
        std::sort(names.begin(), names.end());
        return names.empty() ? std::wstring() : names.front();
    }
    void Frames(int n) {
        // The program's frame: the stop watch ticks, then the root updates.
        auto* watch = dynamic_cast<Zelta::zeStopWatchPlatform*>(Root::GetInstance()->FindProcess(L"System StopWatch"));
        ASSERT_NE(watch, nullptr);
        for (int i = 0; i < n; ++i) {
            clock.Advance(33334);
            watch->Tick();
            Root::GetInstance()->Update();
        }
    }
};

TEST_F(SampleParksWorld, EachParkHoldsAFinishedCoasterOnLevelGroundWhoseTrainRidesAWholeLap) {
    std::vector<Zelta::zeTrainFile> parks = Parks();
    ASSERT_GE(parks.size(), 2u);
    for (std::size_t p = 0; p < parks.size(); ++p) {
        SCOPED_TRACE(sys::os::WideToUtf8(parks[p].m_FileName));
        // The library's caption and picture come from the file's header.
        const std::wstring leaf = parks[p].m_FileName.substr(parks[p].m_FileName.rfind(L'\\') + 1);
        Zelta::LibraryHeader header;
        ASSERT_EQ(Zelta::ReadLibraryHeader(fs::path("System") / "Parks" / leaf, header), Zelta::LibraryHeaderRead::Read);
        EXPECT_EQ(header.name + L".cvnprk", leaf);
        EXPECT_FALSE(header.description.empty());
        EXPECT_GT(header.image.size(), 10000u) << "a picture of the park";

        sink.answers = {sys::os::MessageResult::Yes};
        const zeLibraryRequest request{static_cast<std::int32_t>(p), reinterpret_cast<std::intptr_t>(&parks)};
        game->OpenSceneFromLibrary(reinterpret_cast<std::intptr_t>(&request));
        ASSERT_EQ(game->GetProjectFileName(), parks[p].m_FileName);
        // Only the question: closing the last park said nothing.
        EXPECT_EQ(sink.Texts(), std::vector<std::wstring>{L"Delete Current Scene?"});
        sink.Clear();
        zeGame::zeCoaster* coaster = RideCoaster();
        ASSERT_NE(coaster, nullptr);
        EXPECT_EQ(coaster->m_ClosedCircuit, 1);
        EXPECT_FALSE(coaster->m_SupportPieceList.empty());
        ASSERT_EQ(coaster->m_TrainList.size(), 1u);
        const auto& pieces = coaster->m_TrackPieceList;
        EXPECT_TRUE(std::any_of(pieces.begin(), pieces.end(), [](const zeGame::zeTrackPiece* piece) {
            return piece && piece->m_StationIndex >= 0 && piece->m_AttachmentKind == 0;
        })) << "a station on a node";

        // Level ground under the whole circuit and a hundred units round it: the park's own ground
        // where it reaches, levelled just above the land that lies round it where the two meet.
        ASSERT_NE(game->GetDefaultTerrainInstance(), nullptr);
        const float plain = Zelta::SampleScene::kOuterGround;
        std::set<float> levels;
        float trackLowest = 1e9f;
        for (const zeGame::zeTrackPiece* piece : pieces) {
            // A segment's steps hang on its first node.
            Zelta::Spline::zeISplineNode* node = piece && piece->m_SegmentSpline ? piece->m_SegmentSpline->GetNode(0) : nullptr;
            for (std::int32_t k = 0; node && k < node->GetStepCount(); ++k) {
                const Vec3 at = node->GetStep(k)->position;
                trackLowest = std::min(trackLowest, at.y);
                for (const Vec3 off : {Vec3(0, 0, 0), Vec3(100, 0, 0), Vec3(-100, 0, 0), Vec3(0, 0, 100), Vec3(0, 0, -100)})
                    if (const float ground = game->TerrainHeightAt(at + off); ground != -1.0f) levels.insert(ground);
            }
        }
        ASSERT_EQ(levels.size(), 1u) << "the ground is level";
        const float level = *levels.begin();
        EXPECT_GT(level, plain);
        EXPECT_LE(level, plain + 2.0f) << "and meets the land round it";
        EXPECT_GT(trackLowest, level) << "the track runs above the ground";

        // Test Ride: round the whole circuit, into the station, stopped there, and off again.
        zeGame::zeTrain& train = *coaster->m_TrainList[0];
        ASSERT_NE(train.m_FollowSpline, nullptr);
        ASSERT_EQ(game->OnEditorCommand(1), 1);
        ASSERT_EQ(inspect->Riding(), 1);
        const std::int32_t stationSegment = train.m_FollowSpline->GetSplineIndex();
        const float stationDistance = train.m_FollowSpline->GetDistance();
        std::vector<std::int32_t> states{train.m_RideState};
        std::set<std::int32_t> segments;
        std::int32_t arrivalSegment = -1;
        float arrivalDistance = -1.0f;
        for (int frame = 0; frame < 180 * 30; ++frame) {
            Frames(1);
            if (train.m_RideState != states.back()) {
                states.push_back(train.m_RideState);
                if (train.m_RideState == 4) {
                    arrivalSegment = train.m_FollowSpline->GetSplineIndex();
                    arrivalDistance = train.m_FollowSpline->GetDistance();
                }
            }
            segments.insert(train.m_FollowSpline->GetSplineIndex());
            // Off again after the stop in the station.
            const auto stopped = std::find(states.begin() + 1, states.end(), 0);
            if (stopped != states.end() && stopped + 1 != states.end()) break;
        }
        std::string seen;
        for (std::int32_t s : states) seen += std::to_string(s) + " ";
        const auto stopped = std::find(states.begin() + 1, states.end(), 0);
        ASSERT_NE(stopped, states.end()) << "the train is back and stopped in the station; states " << seen;
        const std::vector<std::int32_t> lap(states.begin(), stopped);
        EXPECT_EQ(std::vector<std::int32_t>(lap.begin(), lap.begin() + std::min<std::size_t>(lap.size(), 5)),
                  (std::vector<std::int32_t>{0, 1, 2, 3, 4}))
            << "waits, closes its bars, leaves, rides and arrives; states " << seen;
        EXPECT_EQ(arrivalSegment, stationSegment);
        EXPECT_FLOAT_EQ(arrivalDistance, stationDistance) << "where it left";
        EXPECT_NE(stopped + 1, states.end()) << "and leaves again; states " << seen;
        EXPECT_EQ(segments.size(), pieces.size()) << "every piece ridden";
        EXPECT_EQ(game->OnEditorCommand(2), 1);
        EXPECT_EQ(inspect->Riding(), 0);
        EXPECT_TRUE(sink.Texts().empty()) << sys::os::WideToUtf8(sink.Texts().empty() ? L"" : sink.Texts()[0]);
    }
}

// Without the editor's builder tools, deleting the node a station stands on let go of the station's
// items but left their instances in the scene's quad tree, drawn after their meshes were deleted.
TEST_F(SampleParksWorld, ADeletedStationsInstancesGoWithItInAGameWithoutTheEditor) {
    std::vector<Zelta::zeTrainFile> steel{Zelta::zeTrainFile(L"System\\Trains\\" + FirstTrainItem())};
    const zeLibraryRequest request{0, reinterpret_cast<std::intptr_t>(&steel)};
    game->PlaceCoasterItem(reinterpret_cast<std::intptr_t>(&request));
    ASSERT_EQ(game->LayPendingCoaster(Vec3(0, 20, 0)), 1);
    zeGame::zeCoaster* coaster = inspect->Coasters().back();
    game->AddTrackPieceFromPalette(4);  // a straight
    game->PlaceStation(0);
    zeGame::zeTrackPiece* node = coaster->m_TrackPieceList.back();
    ASSERT_FALSE(node->m_AttachedItems.empty());
    std::vector<std::pair<Zelta::zeIEntity*, std::int32_t>> entities;
    for (Zelta::SceneItem* item : node->m_AttachedItems) {
        ASSERT_TRUE(item->m_Objects && item->m_Objects->m_Entity);
        entities.emplace_back(item->m_Objects->m_Entity, item->m_Objects->m_Entity->GetInstanceCount());
    }
    ASSERT_EQ(game->RemoveTrackPiece(node, 0), 1);
    for (const auto& [entity, count] : entities) EXPECT_EQ(entity->GetInstanceCount(), count - 1);
}

}  // namespace
