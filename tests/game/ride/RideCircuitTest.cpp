// A whole ride without a window: a closed coaster with a station rides its two-car train round the
// circuit and back into the station, frame by frame at 1/30 s.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <vector>

#include "engine/spline/FollowSpline.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineManager.h"
#include "game/placement/Station.h"
#include "game/track/TrackBlock.h"
#include "tests/game/TrainFixture.h"

namespace {

using traintest::CarPart;
using traintest::Vec3;

class RideCircuit : public traintest::TrainTest {
protected:
    // A level circle of four quarter pieces, radius 100, at height 50; the first piece is the
    // station.
    zeGame::zeCoaster* Circle() {
        auto* circle = new zeGame::zeCoaster();
        const float r = 100.0f, handle = 0.5523f * r;
        auto node = [&](int k) { return Vec3(r * std::sin(k * kQuarter), 50.0f, r * std::cos(k * kQuarter)); };
        for (int i = 0; i < 4; ++i) {
            const std::wstring name = L"Circle Piece " + std::to_wstring(i);
            const Vec3 zero(0, 0, 0);
            Zelta::Spline::zeISpline* spline = Zelta::Spline::zeSplineManager::GetInstance()->CreateSpline(
                name + L" Spline", &zero, &zero, 0, nullptr);
            const Vec3 a = node(i), b = node(i + 1);
            const Vec3 yawA(i * kQuarter + kQuarter, 0, 0), yawB((i + 1) * kQuarter + kQuarter, 0, 0);
            spline->CreateNode(L"0", &a, &yawA, 40, 0.0f, handle, 0, 0, 0, 0, nullptr);
            spline->CreateNode(L"1", &b, &yawB, 40, handle, 0.0f, 0, 0, 0, 0, nullptr);
            spline->Build();
            circle->m_TrackPieceList.push_back(
                new zeGame::zeTrackPiece(nullptr, nullptr, spline, MakeMarkers(name, b), {}, 0, 0, 0));
        }
        circle->m_LastTrackPiece = 3;
        circle->m_ClosedCircuit = 1;
        inspect->Coasters().push_back(circle);
        return circle;
    }
    static constexpr float kQuarter = std::numbers::pi_v<float> / 2.0f;
};

// The train waits, closes its bars, leaves on the lift, is pushed up to 60 by the station's
// accelerator on its way out, goes round, is braked to 9 on its way back in, stops at the
// station's 77.0, opens its bars and is back in state 0 within 20 simulated seconds.
TEST_F(RideCircuit, ClosedCoasterRidesRoundAndBackIntoTheStation) {
    zeGame::zeCoaster* circle = Circle();
    inspect->CurrentCoaster() = 1;
    inspect->EditorActive() = 0;
    auto* station = new zeGame::zeStation();
    inspect->StationList().push_back(station);
    zeGame::zeTrackPiece& first = *circle->m_TrackPieceList[0];
    first.m_AttachmentKind = 0;
    first.m_StationIndex = 0;
    first.m_Kind = 4;  // a lift
    first.m_Preset = 1;
    first.m_Accelerator = zeGame::zeTrackBlock(100, 60);
    first.m_Accelerator.m_Enabled = 1;
    first.m_Accelerator.m_FirstEntry = 1;
    first.m_Accelerator.m_LastEntry = 2;
    first.m_Brake = zeGame::zeTrackBlock(100, 9);
    first.m_Brake.m_Enabled = 1;
    first.m_Brake.m_FirstEntry = 2;

    Zelta::MeshDesc* front = Model(L"Front", {CarPart{{0, 0, 2}, 1}, CarPart{{0, 0, 1}, 8}, CarPart{{0, 0, 0}, 6}});
    Zelta::MeshDesc* back = Model(L"Back", {CarPart{{0, 0, 2}, 2}, CarPart{{0, 0, 1}, 8}});
    circle->m_Settings.m_Car2Copies = 1;
    circle->m_Settings.m_Car1Separation = 4.0f;
    game->BuildTrain({front, back});
    zeGame::zeTrain* train = circle->m_TrainList.at(0);
    ASSERT_EQ(train->m_Parts.size(), 5u);
    ASSERT_NE(train->m_FollowSpline, nullptr);
    g_TrackRide = 1;
    game->StartRide();
    EXPECT_EQ(train->m_FollowSpline->GetDistance(), 77.0f);

    std::vector<std::int32_t> states{train->m_RideState};
    std::set<std::int32_t> segments;
    float top = 0.0f;
    for (int frame = 0; frame < 20 * 30; ++frame) {
        Frames(1);
        if (train->m_RideState != states.back()) states.push_back(train->m_RideState);
        segments.insert(train->m_FollowSpline->GetSplineIndex());
        top = std::max(top, train->m_FollowSpline->GetSpeed());
    }
    EXPECT_EQ(states, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 0}));
    EXPECT_EQ(segments, (std::set<std::int32_t>{0, 1, 2, 3}));
    EXPECT_FLOAT_EQ(top, 60.0f);
    EXPECT_EQ(train->m_FollowSpline->GetSplineIndex(), 0);
    EXPECT_FLOAT_EQ(train->m_FollowSpline->GetDistance(), 77.0f);
    EXPECT_FLOAT_EQ(game->GetTopSpeed(), 60.0f);
    // Round the level circle at 60 the riders feel the curve across, not up or down.
    EXPECT_NEAR(game->GetGPeaks()[0], 1.005f, 0.05f);
    EXPECT_GT(game->GetGPeaks()[1], 1.0f);
    game->StopRide(0);
}

}  // namespace
