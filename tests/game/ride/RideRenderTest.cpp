// A ride seen from the ride camera off screen: a straight coaster of four pieces with red rails,
// its train ridden some frames, then the view from the front car's place along the track.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/project/MeshDesc.h"
#include "engine/spline/FollowSpline.h"
#include "game/core/Placement.h"
#include "game/ride/Ride.h"
#include "game/ride/Train.h"
#include "game/ride/TrainPart.h"
#include "game/track/Coaster.h"
#include "game/track/TrackNode.h"
#include "game/track/TrackPiece.h"
#include "game/track/TrackPreset.h"
#include "tests/game/GameFixture.h"
#include "tests/game/ServiceSpies.h"
#include "tests/game/TrackLookProbe.h"
#include "tests/game/TrainFixture.h"

namespace {

using tracklook::Rgb;
using Zelta::Vec3;

class RideRender : public tracklook::TrackLookProbeTest {
protected:
    void Frames(int n) {
        auto* root = Zelta::testing::Root::GetInstance();
        auto* watch = dynamic_cast<Zelta::zeStopWatchPlatform*>(root->FindProcess(L"System StopWatch"));
        ASSERT_NE(watch, nullptr);
        for (int i = 0; i < n; ++i) {
            this->clock.Advance(33334);
            watch->Tick();
            root->Update();
        }
    }
    // Members, so that they outlive the game the fixture deletes.
    traintest::CarMesh carMesh{L"Car Mesh", {{{0, 0, 0}, Zelta::BoundingBox{{-1, -1, -2}, {1, 1, 2}}}}};
    Zelta::MeshDesc car;
    traintest::RecordingPhysics physics;
    spies::ScopedService<Zelta::zeIPhysicsManager> physicsService{&physics};
    traintest::CarProject project;
};

TEST_F(RideRender, TheRideCameraSeesTheTrackAhead) {
    if (!hasData) GTEST_SKIP() << "no data folder";
    zeGame* game = Start();
    ASSERT_NE(game, nullptr);
    zeGameInspector inspect(*game);
    inspect.Project() = &project;
    inspect.EditorActive() = 0;
    const auto straight = inspect.AddPreset(Vec3(0, 0, 100));
    auto* coaster = new zeGame::zeCoaster();
    coaster->m_Settings.m_TrackStyle = 0;
    coaster->m_Settings.m_RailColour = {255, 0, 0, 255};
    coaster->m_Settings.m_TieColour = {0, 255, 0, 255};
    inspect.Coasters().push_back(coaster);
    inspect.CurrentCoaster() = 0;
    zeGame::zePlacement placement;
    placement.m_Position = Vec3(0, 20, 0);
    for (int i = 0; i < 4; ++i)
        game->AddTrackPiece(L"Ride Piece " + std::to_wstring(i), straight, 0, 0, i == 0 ? &placement : nullptr, 0, 0,
                            nullptr);
    ASSERT_EQ(coaster->m_TrackPieceList.size(), 4u);

    car.m_Name = L"Car";
    car.m_Mesh = &carMesh;
    car.AddPart();
    coaster->m_Settings.m_Car2Copies = 1;
    game->BuildTrain({&car, &car});
    zeGame::zeTrain* train = coaster->m_TrainList.at(0);
    ASSERT_EQ(train->m_Parts.size(), 2u);

    g_TrackRide = 1;
    game->StartRide();
    train->m_RideState = 3;
    train->m_StateTimer = 1.0f;
    train->m_FollowSpline->SetSplineIndex(1);
    train->m_FollowSpline->SetDistance(10.0f);
    train->m_FollowSpline->SetSpeed(30.0f);
    Frames(15);
    ASSERT_EQ(train->m_RideState, 3);
    ASSERT_EQ(train->m_FollowSpline->GetSplineIndex(), 1);

    // From where the locked ride camera sits on the front car: 4 up, looking down the track.
    Zelta::zeINode* front = train->m_Parts.front()->target;
    const Vec3 p = front->GetPosition(), d = *front->GetDirection(), u = *front->GetUp();
    Look(p + u * 4.0f - d * 0.5f, p + d * 40.0f, u);
    std::vector<Zelta::zeIInstance*> pieces;
    for (zeGame::zeTrackPiece* piece : coaster->m_TrackPieceList) pieces.push_back(piece->m_MeshInstance);
    const std::vector<std::uint32_t> pixels = Frame(pieces);
    Save("RideCamera.png");
    // The lower half of the view is the track ahead: many lit pixels, mostly the red rails.
    int lit = 0, red = 0;
    for (std::uint32_t y = kSize / 2; y < kSize; ++y)
        for (std::uint32_t x = 0; x < kSize; ++x) {
            const Rgb c = At(pixels, x, y);
            if (c.r + c.g + c.b <= 60) continue;
            ++lit;
            if (c.r > 2 * std::max(c.g, c.b)) ++red;
        }
    EXPECT_GT(lit, 100);
    EXPECT_GT(red, lit / 4) << red << " of " << lit;
    // The track 20 ahead of the car, under the camera's centre line, is drawn.
    const Rgb ahead = AtWorld(pixels, p + d * 20.0f);
    EXPECT_GT(ahead.r + ahead.g + ahead.b, 60) << ahead;

    game->StopRide(0);
    inspect.Project() = nullptr;
}

}  // namespace
