// The play mode's heads-up display drawn off-screen at 640 x 512 from the sample data: a track
// goal's score popup rises from the screen's middle, and the Campaign's radar disc shows low on
// the left. The frames are kept as PNG among the test outputs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/EventBits.h"
#include "engine/core/EventManager.h"
#include "engine/core/Instance.h"
#include "engine/gui/Font.h"
#include "engine/gui/Menu.h"
#include "engine/gui/Radar.h"
#include "game/core/Game.h"
#include "game/play/Objective.h"
#include "game/play/ObjectiveFactories.h"
#include "game/play/ObjectiveHUD.h"
#include "game/play/PlayMode.h"
#include "game/play/Track.h"
#include "sys/os/Random.h"
#include "sys/os/StartFolder.h"
#include "tests/engine/gui/WidgetFixture.h"
#include "tests/game/GameFixture.h"

namespace {

using Zelta::testing::WidgetGLTest;

class PlayHudRender : public WidgetGLTest {
protected:
    void SetUp() override {
        WidgetGLTest::SetUp();
        if (HasFatalFailure()) return;
        const char* data = std::getenv("ZELTA_DATA_DIR");
        if (!data) GTEST_SKIP() << "no data folder";
        sys::os::SetStartFolder(data);
        // The game menu brings the popups' material.
        ASSERT_NE(gui->CreateMenu(L"GameMenu", L"GameMenu/GameMenu.xml", L"", 0, gui), nullptr);
        gui->Update(nullptr);
        auto* cameras = Zelta::Camera::zeCameraManager::GetInstance();
        Zelta::zeICamera* eye =
            cameras->CreateCamera(L"Eye", {0, 0, 0}, {0, 0, 0}, 1.0f, 1400.0f, 1.0471976f, 1.3333334f, 0, nullptr);
        eye->SetDirection(0, 0, 1);
        eye->SetUp(0, 1, 0);
        cameras->SetCurrentCamera(eye);
        Zelta::GetZelta()->SetFrameFactor(1.0f);
        game = std::make_unique<zeGame>();
        zeGameInspector(*game).WorldEvents() = &events;
        g_HUDRadar = nullptr;
        g_PointsMultiplier = 1.0f;
        sys::os::SRand(7);
    }
    void TearDown() override {
        if (game) game->ClearStages();
        game.reset();
        g_HUDRadar = nullptr;
        WidgetGLTest::TearDown();
    }
    void Tick() {
        events.Dispatch(Zelta::ZE_EVENT_HOUSEKEEPING);
        events.Dispatch(Zelta::ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    }
    // The frame: the scene's meshes (the radar disc among them), then the GUI with the popup.
    std::vector<std::uint32_t> Frame(Zelta::zeIInstance* popup, const std::string& png) {
        game->UpdatePlayInstances();
        Zelta::zeIInstance* radar = g_HUDRadar ? g_HUDRadar->FindInstance(L"Radar Instance") : nullptr;
        return Render({popup}, png, [&] {
            if (radar) radar->GetEventManager()->Dispatch(Zelta::ZE_EVENT_RENDER);
            Zelta::GetMeshManager()->Render(L"");
        });
    }
    // The middle of the pixels that are not background in the rectangle [x0, x1) x [y0, y1);
    // false when there are none.
    static bool Ink(const std::vector<std::uint32_t>& pixels, std::uint32_t x0, std::uint32_t y0, std::uint32_t x1,
                    std::uint32_t y1, float& x, float& y) {
        double sx = 0, sy = 0;
        int n = 0;
        for (std::uint32_t j = y0; j < y1; ++j)
            for (std::uint32_t i = x0; i < x1; ++i)
                if (At(pixels, i, j) != kBackground) {
                    sx += i;
                    sy += j;
                    ++n;
                }
        if (n == 0) return false;
        x = static_cast<float>(sx / n);
        y = static_cast<float>(sy / n);
        return true;
    }

    Zelta::zeEventManager events;
    std::unique_ptr<zeGame> game;
};

TEST_F(PlayHudRender, TheGoalsPopupRisesFromTheMiddleAndOnlyTheCampaignShowsTheRadar) {
    struct Case {
        const char* name;
        std::int32_t mode;
        bool radar;
    } cases[] = {// First: the Campaign's radar stays with the GUI once made.
                 {"FreeRide", zeGame::kModeFreeRide, false},
                 {"Campaign", zeGame::kModeCampaign, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zeGameInspector(*game).ApplicationMode() = c.mode;
        EXPECT_EQ(game->CreateRadar(), 1);
        EXPECT_EQ(g_HUDRadar != nullptr, c.radar);
        std::unique_ptr<zeGame::zeObjective> objective(CreateTrackGoal(*game, L"Goal", 5, 0, 0));
        auto* goal = dynamic_cast<zeGame::zeTrack*>(objective->m_Instances.front());
        ASSERT_TRUE(goal && goal->m_Popup && goal->m_Popup->m_PopupInstance);
        Zelta::zeIInstance* popup = goal->m_Popup->m_PopupInstance;
        EXPECT_EQ(goal->Complete(), 1);

        const std::string prefix = std::string("PlayHud") + c.name;
        const auto first = Frame(popup, prefix + "Popup.png");
        // The popup starts within 50 pixels (and its text's width) of the middle, 640 x 512 of
        // the reference screen; the radar's corner is left out.
        float x0 = 0, y0 = 0;
        ASSERT_TRUE(Ink(first, 150, 0, kWidth, kHeight, x0, y0));
        EXPECT_NEAR(x0, 320.0f, 70.0f);
        EXPECT_NEAR(y0, 256.0f, 20.0f);
        for (int frame = 0; frame < 30; ++frame) Tick();
        const auto later = Frame(popup, prefix + "PopupLater.png");
        float x1 = 0, y1 = 0;
        ASSERT_TRUE(Ink(later, 150, 0, kWidth, kHeight, x1, y1));
        // 30 frames of 10 reference units are 150 pixels here.
        EXPECT_NEAR(x1, x0, 0.5f);
        EXPECT_NEAR(y0 - y1, 150.0f, 1.0f);

        // The disc's middle, as the radar widget lays it out at this size.
        const std::uint32_t disc = At(later, 61, 448);
        if (c.radar) {
            EXPECT_GT(Green(disc), Red(disc) + 20);
            EXPECT_GT(Green(disc), Blue(disc) + 20);
        } else {
            EXPECT_EQ(disc, kBackground);
        }
        // Back at a start near the middle of this screen, not of a 1280 x 1024 one.
        goal->m_Popup->Reset();
        EXPECT_NEAR(popup->GetPosition().x, 320.0f, 50.0f);
        EXPECT_EQ(popup->GetPosition().y, 256.0f);
    }
}

}  // namespace
