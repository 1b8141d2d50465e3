// Real-time track linking: the strict link range, the link button, what a link builds, the
// choice among up to ten candidates and the bridge hidden when nothing is in range.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/material/Texture.h"
#include "game/core/Options.h"
#include "game/track/SupportPiece.h"
#include "tests/game/GrowthFixture.h"

namespace {

using growthtest::kHeight;
using growthtest::Vec3;
using growthtest::zeTrackPiece;

class TrackLinking : public growthtest::GrowthTest {
protected:
    void SetUp() override {
        GrowthTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_NE(game->GetColourTexture(zeGame::kRailBridgeTexture), nullptr);
    }
    std::array<float, 4> BridgeColour() const {
        const float* c = game->GetColourTexture(zeGame::kRailBridgeTexture)->GetColour();
        return {c[0], c[1], c[2], c[3]};
    }
    // The building phase begun at the track's end, one growth frame done.
    void Building() {
        TakeOff();
        game->UpdateTrackGrowth();
    }
};

// The range is strict: exactly r away is out of range, a little less shows the bridge.
TEST_F(TrackLinking, ExactlyTheRangeAwayIsOutOfRange) {
    const struct {
        std::int32_t mode, stage;
        bool straight;
        float range;
    } cases[] = {{zeGame::kModeCampaign, 1, false, 150.0f},
                 {zeGame::kModeCampaign, 1, true, 75.0f},
                 {zeGame::kModeRacing, 8, false, 100.0f}};
    Stage({Vec3(0, kHeight, 600)});
    zeGame::zeTrack* goal = goals[0];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range);
        inspect->ApplicationMode() = c.mode;
        g_CurrentStage = c.stage;
        SetFreeFlight(c.straight);
        for (const float gap : {c.range, c.range - 0.5f}) {
            bridge->m_MeshInstance->SetVisible(0);
            Glider(Vec3(0, kHeight, 600.0f - gap));
            const int inRange = game->TryLinkTrack(goal, goal->m_TrackPieces.front());
            EXPECT_EQ(inRange, gap < c.range ? 1 : 0) << gap;
            EXPECT_EQ(BridgeShown(), gap < c.range) << gap;
        }
        if (BridgeShown()) {
            // The preview runs from the glider to the goal's first node.
            EXPECT_NEAR(StartOf(bridge).z, 600.0f - (c.range - 0.5f), 1e-3f);
            EXPECT_NEAR(EndOf(bridge).z, 600.0f, 1e-3f);
        }
    }
    SetFreeFlight(false);
    EXPECT_FALSE(goal->m_Done);
}

// The button links only when it goes down while the bridge was already shown; a held button
// never does; a requested link needs no button.
TEST_F(TrackLinking, ButtonMustGoDownWhileTheBridgeShows) {
    const struct {
        const char* what;
        bool down, wasDown, shownBefore;
        std::uint8_t requested;
        bool links;
    } cases[] = {{"pressed", true, false, true, 0, true},
                 {"held", true, true, true, 0, false},
                 {"pressed as the bridge appears", true, false, false, 0, false},
                 {"requested", false, false, false, 1, true},
                 {"up", false, false, true, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Stage({Vec3(0, kHeight, 1000.0f * static_cast<float>(goals.size() + 1))});
        zeGame::zeTrack* goal = goals.back();
        Building();
        Glider(Vec3(0, kHeight, StartOf(goal->m_TrackPieces.front()).z - 100.0f));
        bridge->m_MeshInstance->SetVisible(c.shownBefore ? 1 : 0);
        Pad(c.down, c.wasDown);
        inspect->LinkRequested() = c.requested;
        EXPECT_EQ(game->TryLinkTrack(goal, goal->m_TrackPieces.front()), 1);
        EXPECT_EQ(goal->m_Done != 0, c.links);
        EXPECT_EQ(inspect->Gliding() == 0, c.links);
        EXPECT_EQ(inspect->LinkRequested(), 0);
        EXPECT_EQ(BridgeShown(), !c.links);
        inspect->Gliding() = 0;
        ClearPad();
    }
}

// A link finishes the growing piece, adds the bridge "Track Piece n" from the glider to the goal,
// appends the goal's pieces (recoloured when flagged), hands the followers the new list, stands
// supports 30 apart along the bridge, ends building and closes the circuit on the final piece.
TEST_F(TrackLinking, LinkJoinsTheGoalToTheCoaster) {
    inspect->SupportEditing() = 0;
    inspect->Options().m_TrackColour = Vec3(0.25f, 0.5f, 0.75f);
    const struct {
        std::uint8_t highlighted;
        bool final;
    } cases[] = {{0, false}, {1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.highlighted));
        const float x = 1000.0f * static_cast<float>(goals.size());
        Stage({Vec3(x, kHeight, 500)});
        zeGame::zeTrack* goal = goals.back();
        goal->m_Highlighted = c.highlighted;
        inspect->FinalPiece() = c.final ? goal->m_TrackPieces.back() : nullptr;
        coaster->m_ClosedCircuit = 0;
        TakeOff(Vec3(x, kHeight, 200));
        game->UpdateTrackGrowth();
        const Vec3 glider(x, kHeight, 380);  // 120 from the goal
        Glider(glider);
        game->UpdateTrackGrowth();
        const std::size_t before = coaster->m_TrackPieceList.size();
        const std::size_t supports = coaster->m_SupportPieceList.size();
        const std::int32_t counted = g_TrackCounter;
        const std::int32_t named = inspect->TrackPieceCounter();
        inspect->LinkRequested() = 1;
        ASSERT_EQ(game->TryLinkTrack(goal, goal->m_TrackPieces.front()), 1);

        EXPECT_TRUE(goal->m_Done);
        EXPECT_EQ(coaster->m_GrowthStepCount, 100);
        ASSERT_EQ(coaster->m_TrackPieceList.size(), before + 1 + goal->m_TrackPieces.size());
        zeTrackPiece* link = coaster->m_TrackPieceList[before];
        EXPECT_EQ(link->m_SegmentSpline->GetName(),
                  L"Track Piece " + std::to_wstring(named + 1) + L" Segement 0 Spline");
        EXPECT_EQ(link->m_Kind, 1);
        EXPECT_NEAR(StartOf(link).z, glider.z, 1e-3f);
        EXPECT_NEAR(EndOf(link).z, 500.0f, 1e-3f);
        EXPECT_EQ(coaster->m_TrackPieceList.back(), goal->m_TrackPieces.back());
        EXPECT_EQ(coaster->m_LastTrackPiece, static_cast<std::int32_t>(coaster->m_TrackPieceList.size()) - 1);
        EXPECT_EQ(g_TrackCounter, counted + 1);
        EXPECT_EQ(coaster->m_TrainList.front()->m_FollowSpline->GetSplines().size(), coaster->m_TrackPieceList.size());
        EXPECT_EQ(coaster->m_RideFollower->GetSplines().size(), coaster->m_TrackPieceList.size());
        const Zelta::Vec4 colour = *goal->m_TrackPieces.front()->m_MeshInstance->GetColour();
        if (c.highlighted) {
            EXPECT_EQ((std::array<float, 4>{colour.x, colour.y, colour.z, colour.w}),
                      (std::array<float, 4>{0.25f, 0.5f, 0.75f, 1.0f}));
        }
        EXPECT_EQ(coaster->m_ClosedCircuit, c.final ? 1 : 0);
        EXPECT_EQ(inspect->Gliding(), 0);
        EXPECT_FALSE(inspect->GliderController()->GetStraight());
        EXPECT_FALSE(BridgeShown());
        // A bridge of about 120 gets a support every 30 along it.
        const std::size_t built = coaster->m_SupportPieceList.size() - supports;
        EXPECT_GE(built, 3u);
        EXPECT_LE(built, 4u);
        for (std::size_t s = supports + 1; s < coaster->m_SupportPieceList.size(); ++s) {
            const Vec3 a = coaster->m_SupportPieceList[s - 1]->m_Markers[0]->GetPosition();
            const Vec3 b = coaster->m_SupportPieceList[s]->m_Markers[0]->GetPosition();
            EXPECT_NEAR(std::hypot(b.x - a.x, b.z - a.z), 30.0f, 1.0f) << s;
        }
    }
}

// On Racing stage 8 the bridge's supports are all skipped or all built, by where the bridge
// starts; the support counter advances either way.
TEST_F(TrackLinking, RacingStageEightSkipsABridgesSupportsByItsStart) {
    inspect->ApplicationMode() = zeGame::kModeRacing;
    g_CurrentStage = 8;
    const struct {
        float x;
        bool built;
    } cases[] = {{-250.0f, false}, {1000.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        Stage({Vec3(c.x, kHeight, 80)});
        g_CurrentStage = 8;
        zeGame::zeTrack* goal = goals.back();
        TakeOff(Vec3(c.x, kHeight, 0));
        game->UpdateTrackGrowth();
        const std::size_t supports = coaster->m_SupportPieceList.size();
        const std::int32_t counter = inspect->SupportPieceCounter();
        inspect->LinkRequested() = 1;
        ASSERT_EQ(game->TryLinkTrack(goal, goal->m_TrackPieces.front()), 1);
        const std::int32_t counted = inspect->SupportPieceCounter() - counter;
        EXPECT_GE(counted, 2);
        EXPECT_EQ(static_cast<std::int32_t>(coaster->m_SupportPieceList.size() - supports), c.built ? counted : 0);
    }
}

// Of more than ten goals in reach only the first ten met are candidates, sorted by distance; a
// choice past the list wraps to 0 and turns the bridge blue; the current objective's own track
// comes last.
TEST_F(TrackLinking, ChoosesAmongTheFirstTenCandidates) {
    // Twelve goals in scan order; the last two met are the nearest of all.
    std::vector<Vec3> starts;
    for (int i = 0; i < 10; ++i) starts.push_back(Vec3(10.0f * static_cast<float>(i), kHeight, 400.0f + 10.0f * i));
    starts.push_back(Vec3(0, kHeight, 301));
    starts.push_back(Vec3(0, kHeight, 302));
    Stage(starts);
    inspect->CurrentObjective() = 0;  // its own track sorts last
    Building();
    Glider(Vec3(0, kHeight, 300));
    const struct {
        std::int32_t choice, chosenAfter;
        std::size_t goal;
        std::array<float, 4> colour;
    } cases[] = {{0, 0, 1, {1, 0, 0, 1}}, {1, 1, 2, {1, 0, 0, 1}}, {9, 9, 0, {1, 0, 0, 1}}, {10, 0, 1, {0, 0, 1, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        game->GetColourTexture(zeGame::kRailBridgeTexture)->SetColour(1, 0, 0, 1);
        inspect->LinkCandidate() = c.choice;
        EXPECT_EQ(game->UpdateLinkTargets(), 1);
        EXPECT_EQ(inspect->LinkCandidate(), c.chosenAfter);
        EXPECT_EQ(BridgeColour(), c.colour);
        EXPECT_NEAR(EndOf(bridge).x, StartOf(goals[c.goal]->m_TrackPieces.front()).x, 1e-3f);
        EXPECT_NEAR(EndOf(bridge).z, StartOf(goals[c.goal]->m_TrackPieces.front()).z, 1e-3f);
    }
    // Linking the chosen goal makes it the current objective and ends the choice in red.
    inspect->LinkCandidate() = 1;
    inspect->LinkRequested() = 1;
    EXPECT_EQ(game->UpdateLinkTargets(), 1);
    EXPECT_TRUE(goals[2]->m_Done);
    EXPECT_EQ(inspect->CurrentObjective(), 2);
    EXPECT_EQ(inspect->LinkCandidate(), -1);
    EXPECT_EQ(BridgeColour(), (std::array<float, 4>{1, 0, 0, 1}));
}

// Candidates at equal distances keep the order they were met in: the two goals mirrored about
// the glider's path are offered as met, after the nearer one met last.
TEST_F(TrackLinking, EqualDistancesKeepTheOrderMet) {
    Stage({Vec3(20, kHeight, 400), Vec3(-20, kHeight, 400), Vec3(0, kHeight, 350)});
    inspect->CurrentObjective() = -1;
    Building();
    Glider(Vec3(0, kHeight, 300));
    const struct {
        std::int32_t choice;
        std::size_t goal;
    } cases[] = {{0, 2}, {1, 0}, {2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        inspect->LinkCandidate() = c.choice;
        EXPECT_EQ(game->UpdateLinkTargets(), 1);
        EXPECT_NEAR(EndOf(bridge).x, StartOf(goals[c.goal]->m_TrackPieces.front()).x, 1e-3f);
    }
}

// Choosing among 50 goals allocates nothing once warm: the glider sweeps from among the goals to
// past their reach and back, in and out of free flight, while the choice runs through every
// candidate and the current objective, so the bridge is reshaped, respread and hidden.
TEST_F(TrackLinking, ChoosingAmongFiftyGoalsAllocatesNothing) {
    if (!AllocationCounting()) GTEST_SKIP() << "the sanitizers' allocator counts nothing";
    std::vector<Vec3> starts;
    for (int i = 0; i < 50; ++i)
        starts.push_back(Vec3(static_cast<float>(i % 10) * 12.0f - 60.0f, kHeight - 30.0f,
                              260.0f + static_cast<float>(i / 10) * 12.0f));
    Stage(starts);
    inspect->CurrentObjective() = 0;
    Building();
    constexpr int kSweep = 400;  // one pass of the glider, a unit a call
    int inRange = 0, shown = 0;
    auto call = [&](int k) {
        Glider(Vec3(0, kHeight, 100.0f + static_cast<float>(k % kSweep)));
        SetFreeFlight((k / kSweep) % 2 == 1);
        inspect->LinkCandidate() = k % 16 - 1;  // -1 to 14: a period of two sweeps
        inRange += game->UpdateLinkTargets();
        shown += BridgeShown() ? 1 : 0;
    };
    // Warm-up: two periods, while the bridge's instances and the quad-tree cells they pass
    // through grow to their most.
    for (int k = 0; k < 4 * kSweep; ++k) call(k);
    inRange = shown = 0;
    const std::size_t before = AllocationCount();
    for (int k = 0; k < 5000; ++k) call(k);
    const std::size_t allocations = AllocationCount() - before;
    SetFreeFlight(false);
    EXPECT_EQ(allocations, 0u);
    // Both in range and out of it were met, and the bridge showed.
    EXPECT_GT(inRange, 1000);
    EXPECT_LT(inRange, 4000);
    EXPECT_EQ(shown, inRange);
    for (zeGame::zeTrack* goal : goals) EXPECT_FALSE(goal->m_Done);
}

// Following the current objective: its track in range shows the bridge; once nothing is in
// range the bridge hides again.
TEST_F(TrackLinking, BridgeHidesWhenNothingIsInRange) {
    Stage({Vec3(0, kHeight, 500)});
    inspect->CurrentObjective() = 0;
    inspect->LinkCandidate() = -1;
    Building();
    const struct {
        float z;
        int inRange;
    } cases[] = {{400, 1}, {300, 0}, {420, 1}, {100, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.z);
        Glider(Vec3(0, kHeight, c.z));
        EXPECT_EQ(game->UpdateLinkTargets(), c.inRange);
        EXPECT_EQ(BridgeShown(), c.inRange == 1);
    }
    EXPECT_FALSE(goals[0]->m_Done);
}

}  // namespace
