// Clearing the game's scene when the game goes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/mesh/primitive/PrimitiveDesc.h"
#include "engine/mesh/primitive/PrimitiveLODDesc.h"
#include "engine/spline/FollowSplineInstance.h"
#include "engine/spline/SplineManager.h"
#include "game/play/PlayMode.h"
#include "game/play/Track.h"
#include "game/track/Coaster.h"
#include "game/track/SupportConfig.h"
#include "game/track/SupportGroup.h"
#include "game/track/SupportPiece.h"
#include "game/track/SupportPrimitiveDesc.h"
#include "game/track/TrackPiece.h"
#include "game/track/TrackPreset.h"
#include "game/track/TrackStyle.h"
#include "tests/game/GameFixture.h"

namespace {

using GameClearing = gametest::GameTest;

// Records how often each named record was deleted.
std::map<std::string, int> g_Deleted;

// Track piece that counts its own deletion under a name. A piece deleted twice shows as 2 and one
// never deleted is missing from the map, so a single map comparison covers both. The name is read
// in the destructor's body, while the member is still alive.
class CountedPiece : public zeGame::zeTrackPiece {
public:
    CountedPiece(std::string name, std::uint8_t stagePiece)
        : zeTrackPiece(nullptr, nullptr, nullptr, {}, {}, 0, 0, stagePiece), m_Name(std::move(name)) {}
    ~CountedPiece() override { ++g_Deleted[m_Name]; }

private:
    std::string m_Name;
};

// The same for support pieces. They share the map with the track pieces, so a name may be used
// only once across both types.
class CountedSupport : public zeGame::zeSupportPiece {
public:
    explicit CountedSupport(std::string name)
        : zeSupportPiece(nullptr, nullptr, {}, 0, nullptr, {}, nullptr, 0.0f), m_Name(std::move(name)) {}
    ~CountedSupport() override { ++g_Deleted[m_Name]; }

private:
    std::string m_Name;
};

// Uses a fixed key, which is enough for a single goal per test.
class CountedGoal : public zeGame::zeTrack {
public:
    ~CountedGoal() override { ++g_Deleted["goal"]; }
};

using gametest::Listener;

// Fills the lists the game keeps, clears the scene, and compares one log that holds both the
// clearing steps and the events sent to a subscriber.
TEST_F(GameClearing, ElevenStepsInOrderAndEveryListEmptied) {
    zeGame* game = Start(L"Tropical", L"Editor");
    ASSERT_NE(game, nullptr);
    zeGameInspector inspect(*game);
    ASSERT_EQ(inspect.Presets().size(), 88u);
    // One null sound: clearing has to cope with it and still empty the list.
    g_GameSounds = {nullptr};
    inspect.TrackStyles().push_back(new zeGame::zeTrackStyle());
    inspect.SupportConfigs().push_back(new zeGame::zeSupportConfig());
    inspect.SupportGroups().push_back(new zeGame::zeSupportGroup());
    auto* coaster = new zeGame::zeCoaster();
    coaster->m_PlacementNodeFollower = new Zelta::Spline::zeFollowSplineInstance();
    coaster->m_PlacementArrowFollower = new Zelta::Spline::zeFollowSplineInstance();
    auto* splines = Zelta::Spline::zeSplineManager::GetInstance();
    // The manager has to be initialised before a follow spline can be made.
    ASSERT_EQ(splines->Init(), 1);
    // The ride follower is given the two placement instances, so the three belong together. After
    // clearing, all three pointers must be null and the manager must no longer find the name.
    coaster->m_RideFollower = splines->CreateFollowSpline(
        L"Ride Follower", {}, {coaster->m_PlacementNodeFollower, coaster->m_PlacementArrowFollower}, 0, 0.0f, 0.0f, 0,
        nullptr);
    inspect.Coasters().push_back(coaster);

    std::vector<std::string> log;
    Listener listener(&log);
    // Everything except the housekeeping events is heard, so an unexpected event would show in the
    // log.
    listener.Listen(*game, ~Zelta::ZE_EVENT_HOUSEKEEPING);
    // Steps go into the same log as events, which fixes their order: subscribers are told before
    // the first list is emptied.
    zeGame::s_StepObserver = [&log](std::string_view step) { log.emplace_back(step); };
    // The opposite of what clearing leaves behind, so that the return to running and to 30 frames
    // is visible.
    root->SetPaused(1);
    root->SetTargetFrameRate(60);
    EXPECT_EQ(game->ClearScene(), 1);
    const std::vector<std::string> expected = {
        "clear/shutdown event",           "game 0x100",    "clear/trains",       "clear/supports",
        "clear/stage objects and pieces", "clear/presets", "clear/track styles", "clear/support descriptions",
        "clear/placement followers",      "clear/stages",  "clear/sounds",       "clear/engine state"};
    // Twelve entries: the eleven steps and the one event.
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(inspect.Presets().empty());
    EXPECT_TRUE(inspect.TrackStyles().empty());
    EXPECT_TRUE(inspect.SupportConfigs().empty());
    EXPECT_TRUE(inspect.SupportGroups().empty());
    // The coaster can still be read here, so clearing lets go of its followers but leaves the
    // coaster to the game's destruction.
    EXPECT_EQ(coaster->m_PlacementNodeFollower, nullptr);
    EXPECT_EQ(coaster->m_PlacementArrowFollower, nullptr);
    EXPECT_EQ(coaster->m_RideFollower, nullptr);
    EXPECT_EQ(splines->FindFollowSpline(L"Ride Follower"), nullptr);
    EXPECT_TRUE(g_GameSounds.empty());
    // The pause state is read only after an update of the root.
    root->Update();
    EXPECT_EQ(root->IsPaused(), 0);
    EXPECT_EQ(root->GetTargetFrameRate(), 30);
    // The observer is static and refers to the local log, so it is removed before the game's
    // deletion and before the log goes.
    zeGame::s_StepObserver = nullptr;
    root->DeleteProcess(game, 0);
    splines->Shutdown();
}

// A track goal's piece is deleted once, by its coaster, after the goal has let go of it; the
// station openings go even when a coaster lists them; stage pieces nobody holds stay with the
// stages. Everything else the game owns goes with it (the sanitizer build sees what would not).
TEST_F(GameClearing, EveryPieceIsDeletedExactlyOnce) {
    // The map is shared by the tests of this file, so earlier counts are dropped first.
    g_Deleted.clear();
    zeGame* game = Start(L"Tropical", L"Editor");
    ASSERT_NE(game, nullptr);
    zeGameInspector inspect(*game);

    auto* plain = new CountedPiece("plain", 0);
    auto* goalPiece = new CountedPiece("goal piece", 1);
    auto* listedOpening = new CountedPiece("listed opening", 0);
    auto* opening = new CountedPiece("opening", 0);
    auto* rig = new CountedPiece("rig", 0);
    auto* coaster = new zeGame::zeCoaster();
    coaster->m_TrackPieceList = {plain, goalPiece, listedOpening};
    // The select and unselect lists name pieces that are also in the main list, so deleting
    // through every list would delete them twice.
    coaster->m_SelectTrackPieceList = {plain};
    coaster->m_UnselectTrackPieceList = {goalPiece};
    coaster->m_SupportPieceList = {new CountedSupport("support")};
    inspect.Coasters().push_back(coaster);
    // This opening is also in the coaster's piece list, while the one in slot 7 is known only
    // here. Each must end up with a count of 1.
    inspect.StationOpenings()[0] = listedOpening;
    inspect.StationOpenings()[7] = opening;
    inspect.RideCameraRig() = rig;
    auto* goal = new CountedGoal();
    goal->m_TrackPieces = {goalPiece};
    goal->m_SupportPieces = {new CountedSupport("goal support")};
    inspect.ObjectiveInstances().push_back(goal);

    // A support set whose two groups share a cylinder.
    auto* cylinder = new Zelta::Mesh::zePrimitiveDataDesc();
    auto* shared = new Zelta::Mesh::zePrimitiveDataDesc();
    auto group = [](std::vector<Zelta::Mesh::zePrimitiveDataDesc*> shapes) {
        return new Zelta::Mesh::zePrimitiveDesc(L"Support Primitive Desc - 0", std::move(shapes), {},
                                                L"Support Material", 2);
    };
    // The first group holds both shapes and the second only the shared one. Shapes are not counted
    // in the map, so a double free or a leak shows only in a sanitizer build.
    inspect.SupportPrimitiveSets().push_back(
        new zeGame::zeSupportPrimitiveDesc({group({cylinder, shared}), group({shared})}, 0));

    // No explicit clearing here: deleting the process has to do all of it.
    root->DeleteProcess(game, 0);
    const std::map<std::string, int> expected = {{"plain", 1}, {"goal piece", 1}, {"listed opening", 1}, {"opening", 1},
                                                 {"rig", 1},   {"support", 1},    {"goal support", 1},   {"goal", 1}};
    EXPECT_EQ(g_Deleted, expected);
}

// A game that built nothing only tells its subscribers and puts the engine back to running at 30
// frames a second; a game that never started leaves the engine as it is.
TEST_F(GameClearing, AnEmptyGameOnlyResetsTheEngine) {
    for (const bool started : {true, false}) {
        SCOPED_TRACE(started);
        root->SetPaused(1);
        // Makes the pause take effect before the game exists, so the state compared at the end is
        // really the one from before.
        root->Update();
        root->SetTargetFrameRate(60);
        std::vector<std::string> log;
        Listener listener(&log);
        {
            // The game lives in this block, so its destructor has run before the checks below.
            zeGame game;
            listener.Listen(game, ~Zelta::ZE_EVENT_HOUSEKEEPING);
            if (started) {
                EXPECT_EQ(game.ClearScene(), 1);
                EXPECT_EQ(log, std::vector<std::string>{"game 0x100"});
            }
        }
        // Checked after the block, so the destructor is covered too: it must not send an event for
        // a game that was not cleared.
        if (!started) {
            EXPECT_TRUE(log.empty());
        }
        root->Update();
        EXPECT_EQ(root->IsPaused(), started ? 0 : 1);
        EXPECT_EQ(root->GetTargetFrameRate(), started ? 30 : 60);
    }
}

}  // namespace
