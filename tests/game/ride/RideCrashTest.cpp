// The ride's collisions and crash: supports hit by the front car by mode, the crash's free
// bodies, their contacts with the ground, and the speed cap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/PickRay.h"
#include "engine/core/PickResult.h"
#include "engine/core/Zelta.h"
#include "engine/spline/FollowSpline.h"
#include "engine/terrain/Terrain.h"
#include "game/play/Objective.h"
#include "game/play/ObjectiveGroup.h"
#include "game/play/PlayMode.h"
#include "game/play/Track.h"
#include "game/track/SupportCentreIndex.h"
#include "game/track/SupportPiece.h"
#include "tests/game/TrainFixture.h"

namespace {

using traintest::CarPart;
using traintest::RecordedBox;
using traintest::Vec3;

// Answers every pick query sent to the hub it listens on with a hit at height `level` under the
// ray's start.
class PickAnswer : public Zelta::zeProcess {
public:
    void Listen(Zelta::zeIEventManager& hub) {
        hub.RegisterEvent(Zelta::ZE_EVENT_PICK, Zelta::zeDelegate::Make<&PickAnswer::OnPick>(this), this, 0,
                          Zelta::kUnlimitedLifetime, 0.0f, -1, true);
        hub.Dispatch(Zelta::ZE_EVENT_HOUSEKEEPING);
    }
    void OnPick(std::uint32_t) {
        auto* root = Zelta::Zelta::GetInstance();
        ++picks;
        modes.push_back(root->GetPickMode());
        Zelta::zePickResult result{};
        result.hit = 1;
        result.position = root->GetPickRay()->start;
        result.position.y = level;
        result.normal = {0, 1, 0};
        root->SetPickResult(result);
    }
    float level = 0.0f;
    int picks = 0;
    std::vector<std::int32_t> modes;
};

// Flat ground at `level`, or a failing ray test.
class FlatTerrain : public Zelta::zeITerrain {
public:
    int GetHeightAt(float* h, float* slope, float, float, Vec3*) override {
        if (h) *h = level;
        if (slope) *slope = 0.0f;
        return 1;
    }
    Zelta::zePickResult* Pick(Zelta::zePickResult* result, const Zelta::zePickRay& ray) override {
        *result = {};
        result->hit = failing ? 2 : (ray.end.y <= level && ray.start.y >= level ? 1 : 0);
        result->position = {ray.start.x, level, ray.start.z};
        result->normal = {0, 1, 0};
        return result;
    }
    float level = 10.0f;
    bool failing = false;
};

class RideCrash : public traintest::TrainTest {
protected:
    void SetUp() override {
        TrainTest::SetUp();
        if (HasFatalFailure()) return;
        inspect->EditorActive() = 0;
        worldEvents = inspect->WorldEvents();
    }
    void TearDown() override {
        if (inspect) {
            inspect->Terrain() = nullptr;
            inspect->WorldEvents() = worldEvents;
        }
        TrainTest::TearDown();
    }
    zeGame::zeTrain* TrainOf(const std::vector<CarPart>& parts) {
        game->BuildTrain({Model(L"Car", parts)});
        return coaster->m_TrainList.back();
    }
    // A support whose instance answers every pick with a hit, its box in front of the train's
    // place on piece 1 at 50 (the front car at z 150).
    zeGame::zeSupportPiece* SupportAhead(float creationTime, float across = 0.0f) {
        zeGame::zeSupportPiece* support = SupportInTheWay(creationTime, across);
        coaster->m_SupportPieceList.push_back(support);
        coaster->m_SelectSupportPieceList.push_back(support);
        coaster->m_LastSupportPiece = static_cast<std::int32_t>(coaster->m_SupportPieceList.size()) - 1;
        return support;
    }
    // A support with such a box that belongs to no coaster.
    zeGame::zeSupportPiece* SupportInTheWay(float creationTime, float across = 0.0f) {
        Zelta::zeInstance* instance = MakeInstance(L"Support Instance", {}, 1.0f, 1);
        instance->SetBoundingBox({{across - 2.0f, 40.0f, 152.0f}, {across + 2.0f, 60.0f, 156.0f}});
        answers.push_back(std::make_unique<PickAnswer>());
        answers.back()->Listen(*instance->GetEventManager());
        return new zeGame::zeSupportPiece(nullptr, instance, {}, 0, nullptr, {}, nullptr, creationTime);
    }
    void Riding(zeGame::zeTrain& train, float speed) {
        train.m_RideState = 3;
        train.m_FollowSpline->SetSplineIndex(1);
        train.m_FollowSpline->SetDistance(50.0f);
        train.m_FollowSpline->SetSpeed(0.0f);
        train.m_FollowSpline->Update(0);
        train.m_FollowSpline->SetSpeed(speed);
    }
    std::vector<std::unique_ptr<PickAnswer>> answers;
    Zelta::zeIEventManager* worldEvents = nullptr;
};

// A support in the front car's way: in FreeRide and the editor it goes and the ride goes on; in
// Campaign and Racing it crashes the train unless it is under 10 seconds old. A track ride in the
// play modes with results to come checks nothing; a support off to the side is not probed.
TEST_F(RideCrash, SupportHitsByMode) {
    zeGame::zeTrain* train = TrainOf({CarPart{{0, 0, 1}, 0}});
    clock.AdvanceSeconds(100.0);
    Frames(1);
    const float now = root->GetTime();
    ASSERT_GT(now, 20.0f);
    struct Case {
        const char* name;
        std::int32_t mode, trackRide;
        float age;  // seconds; -1 for a support with no creation time
        bool crash, removed;
    };
    const Case cases[] = {
        {"editor", zeGame::kModeEditor, 1, 100, false, true},
        {"FreeRide", zeGame::kModeFreeRide, 1, 100, false, true},
        {"Campaign", zeGame::kModeCampaign, 0, 20, true, false},
        {"Racing, no creation time", zeGame::kModeRacing, 0, -1, true, false},
        {"Campaign, a new support", zeGame::kModeCampaign, 0, 5, false, true},
        {"Campaign track ride", zeGame::kModeCampaign, 1, 20, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        inspect->ApplicationMode() = c.mode;
        g_TrackRide = c.trackRide;
        g_CurrentCoasterOnly = 0;
        inspect->ResultsShown() = 0;
        Riding(*train, 30.0f);
        zeGame::zeSupportPiece* support = SupportAhead(c.age < 0 ? -1.0f : now - c.age);
        zeGame::zeSupportPiece* aside = SupportAhead(now - 100, 40.0f);
        const std::size_t before = coaster->m_SupportPieceList.size();
        EXPECT_EQ(game->CheckRideCollision(), c.crash);
        const bool gone = coaster->m_SupportPieceList.size() < before;
        EXPECT_EQ(gone, c.removed);
        EXPECT_EQ(answers[answers.size() - 1]->picks, 0);  // the one aside
        if (gone) {
            EXPECT_EQ(
                std::count(coaster->m_SelectSupportPieceList.begin(), coaster->m_SelectSupportPieceList.end(), support),
                0);
            EXPECT_EQ(coaster->m_LastSupportPiece, static_cast<std::int32_t>(coaster->m_SupportPieceList.size()) - 1);
        } else if (c.crash) {
            EXPECT_EQ(answers[answers.size() - 2]->modes.at(0), 3);
        }
        for (zeGame::zeSupportPiece* left : {support, aside})
            if (std::count(coaster->m_SupportPieceList.begin(), coaster->m_SupportPieceList.end(), left)) {
                std::erase(coaster->m_SupportPieceList, left);
                std::erase(coaster->m_SelectSupportPieceList, left);
                delete left;
            }
    }
    inspect->ApplicationMode() = zeGame::kModeEditor;

    // Through the frame: the editor's train rides on past the removed support.
    g_TrackRide = 1;
    game->StartRide();
    Riding(*train, 30.0f);
    SupportAhead(now);
    Frames(1);
    EXPECT_EQ(train->m_RideState, 3);
    EXPECT_TRUE(coaster->m_SupportPieceList.empty());
}

// The supports of the stage's track goals are probed as the coaster's own are, in a construction
// ride only: in Campaign an old one crashes the train, in FreeRide it goes and the ride goes on;
// the station entrance's goal and a track ride probe none.
TEST_F(RideCrash, StageTrackSupportsStandInTheWay) {
    zeGame::zeTrain* train = TrainOf({CarPart{{0, 0, 1}, 0}});
    clock.AdvanceSeconds(100.0);
    Frames(1);
    const float now = root->GetTime();
    struct Case {
        const char* name;
        std::int32_t mode, trackRide, pieceCode;
        bool crash, removed, probed;
    };
    const Case cases[] = {
        {"Campaign", zeGame::kModeCampaign, 0, 13, true, false, true},
        {"FreeRide", zeGame::kModeFreeRide, 0, 13, false, true, true},
        {"the station entrance", zeGame::kModeCampaign, 0, 60, false, false, false},
        {"a track ride", zeGame::kModeEditor, 1, 13, false, false, false},
    };
    const std::int32_t stage = g_CurrentStage;
    g_CurrentStage = 5;  // past the one stage there is: the last one is played
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        inspect->ApplicationMode() = c.mode;
        g_TrackRide = c.trackRide;
        inspect->ResultsShown() = 0;
        Riding(*train, 30.0f);
        zeGame::zeTrack goal(nullptr, L"Loop", c.pieceCode, 0, 0);
        zeGame::zeSupportPiece* support = SupportInTheWay(now - 100.0f);
        goal.m_SupportPieces = {support};
        game->GetObjectiveGroups().push_back(new zeGame::zeObjectiveGroup(
            {}, {new zeGame::zeObjective(L"Loop", {&goal}, 10, 0, 0)}, {0, 0, 0}, {0, 0, 0, 0, 0}));
        EXPECT_EQ(game->CheckRideCollision(), c.crash);
        EXPECT_EQ(goal.m_SupportPieces.empty(), c.removed);
        EXPECT_EQ(answers.back()->picks > 0, c.probed);
        EXPECT_EQ(coaster->m_SupportPieceList.size(), 0u);
        for (zeGame::zeSupportPiece* left : goal.m_SupportPieces) delete left;
        delete game->GetObjectiveGroups().back();
        game->GetObjectiveGroups().pop_back();
    }
    g_CurrentStage = stage;
    inspect->ApplicationMode() = zeGame::kModeEditor;
}

// The front car reads the supports' centres and boxes from the coaster's index, which follows the
// supports: one moved by a rebuild in place, one made after a probe and one that went are all seen
// at the next probe; a support without an instance has no centre and is passed over.
TEST_F(RideCrash, SupportIndexFollowsTheSupports) {
    zeGame::zeTrain* train = TrainOf({CarPart{{0, 0, 1}, 0}});
    inspect->ApplicationMode() = zeGame::kModeEditor;  // a hit support goes and the ride goes on
    g_TrackRide = 1;
    Riding(*train, 30.0f);
    auto* bare = new zeGame::zeSupportPiece(nullptr, nullptr, {}, 0, nullptr, {}, nullptr, 1.0f);
    coaster->m_SupportPieceList.push_back(bare);
    zeGame::zeSupportPiece* aside = SupportAhead(1.0f, 40.0f);
    EXPECT_FALSE(game->CheckRideCollision());
    const zeSupportCentres& index = coaster->m_SupportCentres.Centres(coaster->m_SupportPieceList);
    ASSERT_EQ(index.count, 2u);
    ASSERT_EQ(index.x.size(), zeSupportCentres::kBlock);  // padded with entries never near
    EXPECT_TRUE(std::isnan(index.x.back()));
    EXPECT_TRUE(std::isnan(index.x[0]) && std::isnan(index.z[0]));
    EXPECT_FLOAT_EQ(index.x[1], 40.0f);
    EXPECT_FLOAT_EQ(index.z[1], 154.0f);
    EXPECT_EQ(index.boxes[1].max.y, 60.0f);

    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"rebuilt in place into the way",
         [&] {
             aside->m_Instance->SetBoundingBox({{-2.0f, 40.0f, 152.0f}, {2.0f, 60.0f, 156.0f}});
             zeGame::zeSupportPiece::NoteRebuilt();
         }},
        {"made after a probe", [&] { SupportAhead(1.0f); }},
        {"made where one went",
         [&] {
             zeGame::zeSupportPiece* far = SupportAhead(1.0f, 80.0f);
             EXPECT_FALSE(game->CheckRideCollision());
             std::erase(coaster->m_SupportPieceList, far);
             std::erase(coaster->m_SelectSupportPieceList, far);
             delete far;
             SupportAhead(1.0f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        const std::size_t before = coaster->m_SupportPieceList.size();
        EXPECT_FALSE(game->CheckRideCollision());
        EXPECT_EQ(coaster->m_SupportPieceList.size(), before - 1);  // hit and removed
        EXPECT_EQ(coaster->m_SupportPieceList.front(), bare);
        EXPECT_EQ(answers.back()->picks, 1);
    }
    for (zeGame::zeSupportPiece* left : coaster->m_SupportPieceList) delete left;
    coaster->m_SupportPieceList.clear();
    coaster->m_SelectSupportPieceList.clear();
}

// The crash frees the bodies where their nodes are: every second plain part collides with
// category 1 only, other parts with 2, the rest keep theirs; then the box corners under the ground
// get contacts.
TEST_F(RideCrash, CrashFreesTheBodies) {
    zeGame::zeTrain* train = TrainOf({CarPart{{0, 0, 5}}, CarPart{{0, 0, 4}}, CarPart{{0, 0, 3}, 4}, CarPart{{0, 0, 2}},
                                      CarPart{{0, 0, 1}, 0, {2, 2, 2}}});
    game->StartRide();
    Riding(*train, 30.0f);
    Frames(1);
    for (zeGame::zeTrainPart* part : train->m_Parts) {
        BoxOf(part)->collide = 7;
        BoxOf(part)->angular = {1, 1, 1};
    }
    game->BeginCrash();
    EXPECT_EQ(train->m_RideState, 101);
    EXPECT_EQ(train->m_StateTimer, 0.0f);
    const std::uint32_t collide[] = {7, 1, 2, 7, 1};
    for (std::size_t p = 0; p < 5; ++p) {
        SCOPED_TRACE(p);
        const RecordedBox& box = *BoxOf(train->m_Parts[p]);
        EXPECT_EQ(box.collide, collide[p]);
        EXPECT_EQ(box.category, 1u);
        EXPECT_EQ(box.kinematic, 0);
        EXPECT_EQ(box.angular, Vec3(0, 0, 0));
        EXPECT_EQ(box.position, train->m_Parts[p]->target->GetPosition());
    }
    // Without a terrain the editor's ground is flat at 60: a box of 2 straddling it gets its four
    // lower corners pushed up by 0.5.
    RecordedBox& last = *BoxOf(train->m_Parts[4]);
    last.position = {0, 60.5f, 0};
    last.rotation = Zelta::Mat4();
    last.contacts.clear();
    game->KeepCrashOnTerrain();
    ASSERT_EQ(last.contacts.size(), 4u);
    for (const RecordedBox::Contact& contact : last.contacts) {
        EXPECT_FLOAT_EQ(contact.depth, 0.5f);
        EXPECT_FLOAT_EQ(contact.point.y, 60.0f);
    }
}

// Where the ground is under a corner: flat at 60 without a terrain (a corner exactly on it gets a
// contact of depth 0), the pick query in Racing, the terrain's ray when there is one; a failing
// terrain ray gives no contact and one warning a ride.
TEST_F(RideCrash, GroundUnderACorner) {
    zeGame::zeTrain* train = TrainOf({CarPart{}});
    RecordedBox& box = *BoxOf(train->m_Parts[0]);
    Zelta::zeEventManager world;
    PickAnswer ground;
    ground.level = 40.0f;
    ground.Listen(world);
    inspect->WorldEvents() = &world;
    FlatTerrain terrain;
    struct Case {
        const char* name;
        std::int32_t mode;
        bool withTerrain;
        float y;
        int contacts;
        float depth;
    };
    const Case cases[] = {
        {"exactly on the flat ground", zeGame::kModeEditor, false, 60.0f, 1, 0.0f},
        {"under the flat ground", zeGame::kModeFreeRide, false, 59.5f, 1, 0.5f},
        {"above the flat ground", zeGame::kModeCampaign, false, 61.0f, 0, 0.0f},
        {"Racing asks the pick query", zeGame::kModeRacing, false, 39.0f, 1, 1.0f},
        {"Racing above the picked ground", zeGame::kModeRacing, false, 45.0f, 0, 0.0f},
        {"the terrain", zeGame::kModeRacing, true, 9.0f, 1, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        inspect->ApplicationMode() = c.mode;
        inspect->Terrain() = c.withTerrain ? &terrain : nullptr;
        box.contacts.clear();
        game->TerrainContact(&box, {3, c.y, 4}, *train, 0.1f, 0.0f);
        ASSERT_EQ(box.contacts.size(), static_cast<std::size_t>(c.contacts));
        if (c.contacts) {
            EXPECT_FLOAT_EQ(box.contacts[0].depth, c.depth);
            EXPECT_EQ(box.contacts[0].point.x, 3.0f);
        }
    }
    EXPECT_EQ(ground.modes, (std::vector<std::int32_t>{0, 0}));

    terrain.failing = true;
    inspect->Terrain() = &terrain;
    sink.Clear();
    box.contacts.clear();
    for (int i = 0; i < 3; ++i) game->TerrainContact(&box, {0, 0, 0}, *train, 0.1f, 0.0f);
    EXPECT_TRUE(box.contacts.empty());
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(Errors().at(0), L"WARNING - THERE WAS AN ERROR IN THE TERRAIN COLLISION");
    // A new ride may warn again.
    game->StartRide();
    game->TerrainContact(&box, {0, 0, 0}, *train, 0.1f, 0.0f);
    EXPECT_EQ(sink.messages.size(), 2u);
    game->StopRide(0);
    inspect->ApplicationMode() = zeGame::kModeEditor;
}

// The speed cap is limit x 10 / frame factor.
TEST_F(RideCrash, LimitBodySpeed) {
    struct Case {
        float factor;
        Vec3 velocity, expected;
    };
    const Case cases[] = {
        {1.0f, {60, 80, 0}, {30, 40, 0}},
        {1.0f, {3, 4, 0}, {3, 4, 0}},
        {2.0f, {60, 80, 0}, {15, 20, 0}},
    };
    RecordedBox box;
    for (const Case& c : cases) {
        root->SetFrameFactor(c.factor);
        box.velocity = c.velocity;
        zeGame::LimitBodySpeed(&box, 5.0f);
        EXPECT_NEAR(box.velocity.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(box.velocity.y, c.expected.y, 1e-4f);
    }
    root->SetFrameFactor(1.0f);
}

// The probe point against the coaster's own track: within 5 of a piece's steps (10 on variants 1,
// 2 and 4) is a hit, except around the train's own place: its piece near it, and the ends of the
// neighbouring pieces next to it.
TEST_F(RideCrash, TrackHits) {
    zeGame::zeTrain* train = TrainOf({CarPart{}});
    struct Case {
        const char* name;
        std::int32_t segment;
        float distance;
        std::size_t tested;
        std::int32_t variant;
        Vec3 point;
        bool hit;
    };
    const Case cases[] = {
        {"another piece within 5", 0, 50, 2, 0, {3, 50, 250}, true},
        {"another piece beyond 5", 0, 50, 2, 0, {7, 50, 250}, false},
        {"variant 1 within 10", 0, 50, 2, 1, {7, 50, 250}, true},
        {"variant 2 within 10", 0, 50, 2, 2, {7, 50, 250}, true},
        {"variant 4 within 10", 0, 50, 2, 4, {7, 50, 250}, true},
        {"variant 3 beyond 5", 0, 50, 2, 3, {7, 50, 250}, false},
        {"its own piece at the train", 1, 50, 1, 0, {0, 50, 150}, false},
        {"its own piece away from the train", 1, 90, 1, 0, {0, 50, 105}, true},
        {"the next piece's start, train at its end", 1, 95, 2, 0, {0, 50, 202}, false},
        {"that start, train further back", 0, 50, 2, 0, {0, 50, 202}, true},
        {"the last piece's end, train at its start", 2, 5, 1, 0, {0, 50, 198}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zeGame::zeTrackPiece* tested = coaster->m_TrackPieceList[c.tested];
        tested->m_Preset = c.variant;
        train->m_FollowSpline->SetSplineIndex(c.segment);
        train->m_FollowSpline->SetDistance(c.distance);
        train->m_FollowSpline->SetSpeed(0.0f);
        train->m_FollowSpline->Update(0);
        EXPECT_EQ(game->CheckTrackHit(0, c.point, tested), c.hit);
        tested->m_Preset = 0;
    }
}

}  // namespace
