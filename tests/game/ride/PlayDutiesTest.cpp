// The game's play duties on the started game: the completion of a growing piece, the stereo eyes,
// the editor's palette lists and the results of a Campaign ride.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/EventManager.h"
#include "engine/core/Instance.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineManager.h"
#include "engine/spline/SplineNode.h"
#include "game/play/BuildIndicator.h"
#include "game/play/ObjectiveGroup.h"
#include "game/play/PlayMode.h"
#include "game/play/Profile.h"
#include "game/track/Coaster.h"
#include "game/track/TrackPiece.h"
#include "sys/math/Math.h"
#include "tests/game/TrainFixture.h"

namespace {

using traintest::Vec3;

class PlayDuties : public traintest::TrainTest {};

// Completing a growing piece: from step 40 every later sample becomes a copy of sample 40; from 100
// nothing is written. Either way the markers, the start point and the last node move to that
// sample, the markers are refiled in the quad tree, and the piece counts as grown.
TEST_F(PlayDuties, FinishTrackPieceGrowthCopiesTheLastCommittedSample) {
    const struct {
        std::int32_t grown;
        std::int32_t sample;  // the sample the piece ends at
    } cases[] = {{40, 40}, {100, 99}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grown);
        auto* grower = new zeGame::zeCoaster();
        const std::wstring name = L"Grower " + std::to_wstring(c.grown);
        const Vec3 a(0, 20, 0), b(0, 20, 99), level(0, 0, 0);
        Zelta::Spline::zeISpline* spline =
            Zelta::Spline::zeSplineManager::GetInstance()->CreateSpline(name + L" Spline", &level, &level, 0, nullptr);
        spline->CreateNode(L"0", &a, &level, 100, 0.0f, 30.0f, 0, 0, 0, 0, nullptr);
        spline->CreateNode(L"1", &b, &level, 100, 30.0f, 0.0f, 0, 0, 0, 0, nullptr);
        spline->Build();
        ASSERT_GE(spline->GetStepCount(), 100);
        // Distinct samples: each rises by its index.
        for (std::int32_t i = 0; i < 100; ++i) {
            Zelta::Spline::zeSplineStep step = *spline->GetStep(i);
            step.position = Vec3(1, 20, static_cast<float>(i));
            step.forward = Vec3(0, 0, 1);
            step.up = Vec3(0, 1, 0);
            step.right = Vec3(1, 0, 0);
            step.distance = static_cast<float>(i);
            spline->SetStep(i, step);
        }
        auto* piece = new zeGame::zeTrackPiece(nullptr, nullptr, spline, MakeMarkers(name, b), {}, 2, 0, 0);
        grower->m_TrackPieceList.push_back(piece);
        grower->m_GrowthStepCount = c.grown;
        inspect->Coasters().push_back(grower);
        const std::int32_t current = inspect->CurrentCoaster();
        inspect->CurrentCoaster() = static_cast<std::int32_t>(inspect->Coasters().size()) - 1;
        inspect->SceneRoot() = &tree;
        tree.refiled.clear();

        EXPECT_EQ(game->FinishTrackPieceGrowth(), 1);
        EXPECT_EQ(grower->m_GrowthStepCount, 100);
        for (std::int32_t i = 0; i < 100; ++i)
            EXPECT_EQ(spline->GetStep(i)->position.z, static_cast<float>(i < c.grown ? i : c.sample)) << i;
        const Vec3 end(1, 20, static_cast<float>(c.sample));
        for (Zelta::zeIInstance* marker : piece->m_Markers) {
            EXPECT_EQ(marker->GetPosition(), end);
            EXPECT_EQ(*marker->GetDirection(), Vec3(0, 0, 1));
            EXPECT_EQ(*marker->GetUp(), Vec3(0, 1, 0));
        }
        EXPECT_EQ(piece->m_StartPoint, end);
        EXPECT_EQ(spline->GetNode(1)->GetPosition(), end);
        EXPECT_EQ(tree.refiled, std::vector<Zelta::zeINode*>(piece->m_Markers.begin(), piece->m_Markers.end()));

        inspect->CurrentCoaster() = current;
        game->DeleteCoaster(static_cast<std::int32_t>(inspect->Coasters().size()) - 1, 0);
    }
    // No current coaster: nothing happens.
    const std::int32_t current = inspect->CurrentCoaster();
    inspect->CurrentCoaster() = -1;
    EXPECT_EQ(game->FinishTrackPieceGrowth(), 1);
    inspect->CurrentCoaster() = current;
}

// Switching real-time building finishes the current coaster's growing piece once per change, sets
// the chase camera easing and tells the build indicator 0; a new game has no indicator, and then
// the calls are skipped.
TEST_F(PlayDuties, SwitchingRealtimeBuildingFinishesTheGrowingPiece) {
    struct Indicator : zeIBuildIndicator {
        int SetBuilding(std::int32_t value) override {
            calls.push_back({0, value});
            return 1;
        }
        int SetShown(std::int32_t value) override {
            calls.push_back({1, value});
            return 1;
        }
        std::vector<std::pair<int, std::int32_t>> calls;
    } indicator;
    EXPECT_EQ(inspect->BuildIndicator(), nullptr);
    auto* grower = new zeGame::zeCoaster();
    const Vec3 a(0, 20, 0), level(0, 0, 0);
    Zelta::Spline::zeISpline* spline = Zelta::Spline::zeSplineManager::GetInstance()->CreateSpline(
        L"Realtime Grower Spline", &level, &level, 0, nullptr);
    grower->m_TrackPieceList.push_back(
        new zeGame::zeTrackPiece(nullptr, nullptr, spline, MakeMarkers(L"Realtime Grower", a), {}, 2, 0, 0));
    grower->m_GrowthStepCount = 40;
    inspect->Coasters().push_back(grower);
    const std::int32_t current = inspect->CurrentCoaster();
    inspect->CurrentCoaster() = static_cast<std::int32_t>(inspect->Coasters().size()) - 1;

    EXPECT_EQ(game->SetRealtimeBuilding(1), 1);
    EXPECT_EQ(inspect->RealtimeBuilding(), 1);
    EXPECT_EQ(inspect->RideCameraEase(), 1);
    EXPECT_EQ(grower->m_GrowthStepCount, 100);

    inspect->RideCameraEase() = 0;
    grower->m_GrowthStepCount = 40;
    inspect->BuildIndicator() = &indicator;
    game->SetRealtimeBuilding(1);
    EXPECT_TRUE(indicator.calls.empty());
    EXPECT_EQ(inspect->RideCameraEase(), 0);
    EXPECT_EQ(grower->m_GrowthStepCount, 40);
    game->SetRealtimeBuilding(0);
    EXPECT_EQ(indicator.calls, (std::vector<std::pair<int, std::int32_t>>{{0, 0}, {1, 0}}));
    EXPECT_EQ(inspect->RealtimeBuilding(), 0);
    EXPECT_EQ(inspect->RideCameraEase(), 1);
    EXPECT_EQ(grower->m_GrowthStepCount, 100);

    inspect->BuildIndicator() = nullptr;
    inspect->CurrentCoaster() = current;
    game->DeleteCoaster(static_cast<std::int32_t>(inspect->Coasters().size()) - 1, 0);
}

// Two stereo passes put the eye on either side of the camera, the separation away, both looking at
// the focal point ahead; the camera itself does not move.
TEST_F(PlayDuties, StereoPassesAlternateTheEyes) {
    Zelta::zeICamera* camera = Zelta::Camera::zeCameraManager::GetInstance()->GetCurrentCamera();
    ASSERT_NE(camera, nullptr);
    camera->SetPosition(5, 10, 0);
    camera->SetDirection(0, 0, 1);
    camera->SetUp(0, 1, 0);
    inspect->StereoEyeSeparation() = 0.2f;
    inspect->StereoFocalDistance() = 10.0f;
    inspect->StereoEyeFlag() = 0;
    const Vec3 target(5, 10, 10);
    std::vector<Vec3> eyes;
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(game->ApplyStereoEyeOffset(), 1);
        EXPECT_EQ(inspect->StereoEyeFlag(), pass == 0 ? 1 : 0);
        Zelta::Mat4 inverse;
        sys::math::MatrixInverse(&inverse, nullptr, *camera->GetViewMatrix());
        const Vec3 eye(inverse.m[3][0], inverse.m[3][1], inverse.m[3][2]);
        const Vec3 forward(inverse.m[2][0], inverse.m[2][1], inverse.m[2][2]);
        Vec3 toTarget;
        sys::math::Vec3Normalize(&toTarget, target - eye);
        EXPECT_NEAR(sys::math::Vec3Dot(forward, toTarget), 1.0f, 1e-6f) << pass;
        eyes.push_back(eye);
    }
    // Right = up x direction = +x: the first eye to the left.
    EXPECT_NEAR(eyes[0].x, 4.8f, 1e-4f);
    EXPECT_NEAR(eyes[1].x, 5.2f, 1e-4f);
    EXPECT_NEAR(sys::math::Vec3Length(eyes[1] - eyes[0]), 0.4f, 1e-4f);
    EXPECT_EQ(camera->GetPosition(), Vec3(5, 10, 0));
    EXPECT_EQ(inspect->StereoCamera().right, Vec3(1, 0, 0));
}

// The editor fills the palettes once at its start; other modes fill none.
TEST_F(PlayDuties, PaletteListsInTheEditorOnly) {
    const std::vector<std::int32_t> track = {104, 133, 21, 32, 3,  6,  7,  80, 79, 13, 14,
                                             20,  15,  16, 17, 10, 11, 12, 19, 18, 25};
    const std::vector<std::int32_t> supports = {0, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    EXPECT_EQ(inspect->TrackPaletteCodes(), track);
    EXPECT_EQ(inspect->SupportPaletteCodes(), supports);
    inspect->TrackPaletteCodes().clear();
    inspect->SupportPaletteCodes().clear();
    inspect->ApplicationMode() = zeGame::kModeCampaign;
    EXPECT_EQ(game->InitEditorIndexLists(), 1);
    EXPECT_TRUE(inspect->TrackPaletteCodes().empty());
    EXPECT_TRUE(inspect->SupportPaletteCodes().empty());
    inspect->ApplicationMode() = zeGame::kModeEditor;
    EXPECT_EQ(game->InitEditorIndexLists(), 1);
    EXPECT_EQ(inspect->TrackPaletteCodes(), track);
    EXPECT_EQ(inspect->SupportPaletteCodes(), supports);
}

// The results of a Campaign ride: the stage's best score rises to the truncated ride score (only
// for a stage above 0 inside the list), the unlocked stages follow, and the profile is saved; the
// other play modes save nothing.
TEST_F(PlayDuties, CampaignResultsRaiseTheBestScoreAndSaveTheProfile) {
    traintest::PageSpy gui;
    spies::ScopedService<Zelta::GUI::zeIGUIManager> guiService{&gui};
    const struct {
        const char* what;
        std::int32_t mode, stage, bestBefore;
        std::vector<std::int32_t> best;  // of stages 0 to 2 afterwards
        std::int32_t unlocked;
        bool saved;
    } cases[] = {
        {"stage 1 beaten", zeGame::kModeCampaign, 1, 0, {0, 151, 0}, 2, true},
        {"stage 1 not beaten", zeGame::kModeCampaign, 1, 500, {0, 500, 0}, 2, true},
        {"stage 0", zeGame::kModeCampaign, 0, 0, {0, 0, 0}, 1, true},
        {"past the stages", zeGame::kModeCampaign, 3, 0, {0, 0, 0}, 1, true},
        {"racing", zeGame::kModeRacing, 1, 0, {0, 0, 0}, 1, false},
    };
    std::vector<zeGame::zeObjectiveGroup*>& stages = game->GetObjectiveGroups();
    ASSERT_TRUE(stages.empty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 3; ++i)
            stages.push_back(new zeGame::zeObjectiveGroup({}, {}, {0, 0, 0}, {0, 0, 100, 200, 300}));
        stages[1]->m_BestScore = c.bestBefore;
        inspect->StageCount() = 2;
        inspect->ApplicationMode() = c.mode;
        g_CurrentStage = c.stage;
        g_UnlockedStages = 1;
        g_RidePoints = 101;
        inspect->StageTime() = 6.0f;
        inspect->RideTime() = 5.0f;
        const std::filesystem::path file = Profile::Folder(documents) / Profile::FileName(c.mode);
        std::error_code ec;
        std::filesystem::remove(file, ec);

        inspect->ShowRideResults();
        EXPECT_EQ(game->GetRideScore(), 151);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(stages[i]->m_BestScore, c.best[i]) << i;
        EXPECT_EQ(g_UnlockedStages, c.unlocked);
        EXPECT_EQ(std::filesystem::exists(file), c.saved);

        for (zeGame::zeObjectiveGroup* group : stages) delete group;
        stages.clear();
    }
    inspect->ApplicationMode() = zeGame::kModeEditor;
    g_CurrentStage = g_UnlockedStages = 1;
    g_RidePoints = 0;
    Zelta::GetZelta()->SetPaused(0);
}

}  // namespace
