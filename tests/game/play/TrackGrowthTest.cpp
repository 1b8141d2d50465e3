// Real-time track growth: samples committed behind the glider, pieces rolling over with their
// names, styles and the track counter, free flight, and supports every 30 units.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/track/SupportPiece.h"
#include "game/track/TrackPieceEntity.h"
#include "tests/game/GrowthFixture.h"

namespace {

using growthtest::kHeight;
using growthtest::Vec3;
using growthtest::zeTrackPiece;

class TrackGrowth : public growthtest::GrowthTest {
protected:
    // Flies `frames` frames of `step` along +z from where the glider is, growing each frame.
    void Fly(int frames, float step) {
        for (int i = 0; i < frames; ++i) {
            const Vec3 at = game->GetGliderNode()->GetPosition();
            Glider(Vec3(at.x, at.y, at.z + step));
            game->UpdateTrackGrowth();
        }
    }
    zeTrackPiece* Last() const { return coaster->m_TrackPieceList.back(); }
};

// The first frame starts a new piece at the track's end; a sample is committed only once the
// glider is more than 1.0 from the last one.
TEST_F(TrackGrowth, CommitsASampleOnlyBeyondOneUnit) {
    const struct {
        float step;
        std::int32_t grown;
    } cases[] = {{1.0f, 1}, {1.001f, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        TakeOff();
        game->UpdateTrackGrowth();
        EXPECT_EQ(coaster->m_GrowthStepCount, 1);
        Fly(1, c.step);
        EXPECT_EQ(coaster->m_GrowthStepCount, c.grown);
        const Zelta::Spline::zeSplineStep& sample = *Last()->m_SegmentSpline->GetStep(1);
        EXPECT_NEAR(sample.position.z, 200.0f + c.step, 1e-4f);
        EXPECT_NEAR(sample.distance, c.step, 1e-4f);
        EXPECT_NEAR(Last()->m_SegmentSpline->GetLength(), c.step, 1e-4f);
    }
}

// After 100 samples the next frame rolls over into "Track Piece " + the next counter, which
// starts where the full piece ends; each grown piece counts as track.
TEST_F(TrackGrowth, RollsOverIntoTheNextNamedPiece) {
    inspect->TrackPieceCounter() = 10;
    TakeOff();
    game->UpdateTrackGrowth();
    ASSERT_EQ(coaster->m_TrackPieceList.size(), 3u);
    zeTrackPiece* first = Last();
    EXPECT_EQ(first->m_SegmentSpline->GetName(), L"Track Piece 11 Segement 0 Spline");
    Fly(99, 2.0f);
    EXPECT_EQ(coaster->m_GrowthStepCount, 100);
    const Vec3 end = EndOf(first);
    EXPECT_NEAR(end.z, 200.0f + 99 * 2.0f, 1e-3f);
    EXPECT_NEAR(first->m_StartPoint.z, end.z, 1e-3f);
    Fly(1, 2.0f);
    ASSERT_EQ(coaster->m_TrackPieceList.size(), 4u);
    EXPECT_EQ(Last()->m_SegmentSpline->GetName(), L"Track Piece 12 Segement 0 Spline");
    EXPECT_EQ(coaster->m_TrackPieceList[2], first);
    EXPECT_EQ(Last()->m_Kind, 2);
    EXPECT_NEAR(StartOf(Last()).z, end.z, 1e-3f);
    EXPECT_EQ(g_TrackCounter, 2);
    EXPECT_EQ(inspect->TrackPieceCounter(), 12);
}

// The build style becomes the new piece's variant (held flight builds plain track); an
// accelerator or brake style switches that block on with its limit.
TEST_F(TrackGrowth, StylesSetAcceleratorAndBrakeBlocks) {
    const struct {
        std::int32_t style, variant;
        std::uint8_t accelerator, brake;
    } cases[] = {{0, 0, 0, 0}, {2, 2, 1, 0}, {3, 0, 0, 0}, {4, 4, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        inspect->BuildState() = c.style;
        TakeOff();
        game->UpdateTrackGrowth();
        zeTrackPiece* piece = Last();
        EXPECT_EQ(piece->m_Preset, c.variant);
        EXPECT_EQ(piece->m_Accelerator.m_Enabled, c.accelerator);
        EXPECT_EQ(piece->m_Brake.m_Enabled, c.brake);
        if (c.accelerator) {
            EXPECT_EQ(piece->m_Accelerator.m_SpeedLimit, 150);
            EXPECT_EQ(piece->m_Accelerator.m_Strength, 25);
            EXPECT_EQ(piece->m_Accelerator.m_LastEntry, 1000);
        }
        if (c.brake) {
            EXPECT_EQ(piece->m_Brake.m_SpeedLimit, 10);
        }
    }
}

// Supports stand every 30 units of flight, only while support editing is on; the counter counts
// every one considered. In free flight the pieces are hidden, and neither entity groups nor
// supports are made.
TEST_F(TrackGrowth, SupportsEveryThirtyUnitsOnlyWithEditing) {
    const struct {
        std::uint8_t editing;
        bool straight;
        std::size_t built;
        std::int32_t counted;
    } cases[] = {{1, false, 3, 3}, {0, false, 0, 3}, {1, true, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.editing) << c.straight);
        inspect->SupportEditing() = c.editing;
        SetFreeFlight(c.straight);
        const std::size_t supports = coaster->m_SupportPieceList.size();
        const std::int32_t counter = inspect->SupportPieceCounter();
        TakeOff(Vec3(0, kHeight, 200.0f + 1000.0f * static_cast<float>(&c - cases)));
        game->UpdateTrackGrowth();
        Fly(50, 2.0f);  // 100 units: supports past 30, 60 and 90
        EXPECT_EQ(coaster->m_SupportPieceList.size() - supports, c.built);
        EXPECT_EQ(inspect->SupportPieceCounter() - counter, c.counted);
        EXPECT_EQ(Last()->m_MeshInstance->GetVisible() != 0, !c.straight);
        std::size_t entities = 0;
        for (const auto* entity : Last()->m_Entities) entities += entity->m_List1.size();
        if (c.straight)
            EXPECT_EQ(entities, 0u);
        else
            EXPECT_GT(entities, 0u);
        inspect->Gliding() = 0;
    }
    SetFreeFlight(false);
}

// Growth supports are probed: a leg over a stage's goal is not built, while the growing piece the
// support holds up, which the probe's line would meet, is left out. The legs of the support kind
// chosen stand 10 to the right of the glider.
TEST_F(TrackGrowth, SupportsKeepOffOtherTracksButNotTheirOwn) {
    inspect->SupportEditing() = 1;
    const struct {
        const char* name;
        Vec3 from;
        float lastSupportBack;  // how far behind the take-off the last support stood
        bool goalBelow;
        std::size_t built;
    } cases[] = {
        // The first support 2 units into the growing piece, its leg over the piece's start.
        {"over its own piece", {-10, kHeight, 200}, 29.0f, false, 4},
        // Supports at 32, 64 and 96 units; the goal's steps below reach back to 40.
        {"over a goal", {1000, kHeight, 200}, 0.0f, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.goalBelow) Stage({Vec3(c.from.x + 10.0f, 20.0f, c.from.z + 50.0f)});
        const std::size_t supports = coaster->m_SupportPieceList.size();
        TakeOff(c.from);
        inspect->LastSupportPosition() = c.from - Vec3(0, 0, c.lastSupportBack);
        game->UpdateTrackGrowth();
        Fly(50, 2.0f);
        EXPECT_EQ(coaster->m_SupportPieceList.size() - supports, c.built);
        inspect->Gliding() = 0;
    }
}

// Racing stage 8 builds no support within 100 of its marks, though the counter still advances.
TEST_F(TrackGrowth, RacingStageEightSkipsSupportsNearItsMarks) {
    inspect->SupportEditing() = 1;
    inspect->ApplicationMode() = zeGame::kModeRacing;
    const struct {
        std::int32_t stage;
        Vec3 from;
        std::size_t built;
    } cases[] = {{8, {-250, kHeight, -1.984f - 45.0f}, 0}, {8, {-250, kHeight, 300}, 1}, {7, {-250, kHeight, -47}, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        g_CurrentStage = c.stage;
        const std::size_t supports = coaster->m_SupportPieceList.size();
        const std::int32_t counter = inspect->SupportPieceCounter();
        TakeOff(c.from);
        game->UpdateTrackGrowth();
        Fly(16, 2.0f);  // one support, 32 units on
        EXPECT_EQ(coaster->m_SupportPieceList.size() - supports, c.built);
        EXPECT_EQ(inspect->SupportPieceCounter() - counter, 1);
        inspect->Gliding() = 0;
    }
}

// Nothing grows outside the building phase or without a current coaster.
TEST_F(TrackGrowth, GrowsNothingOutsideTheBuildingPhase) {
    TakeOff();
    inspect->Gliding() = 0;
    EXPECT_EQ(game->UpdateTrackGrowth(), 1);
    inspect->Gliding() = 1;
    const std::int32_t current = inspect->CurrentCoaster();
    inspect->CurrentCoaster() = -1;
    EXPECT_EQ(game->UpdateTrackGrowth(), 1);
    EXPECT_EQ(coaster->m_TrackPieceList.size(), 2u);
    EXPECT_EQ(g_TrackCounter, 0);
    inspect->CurrentCoaster() = current;
    inspect->Gliding() = 0;
}

}  // namespace
