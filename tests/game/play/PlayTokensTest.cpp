// The play objectives of a frame on a Campaign stage built here: the help arrow on the next open
// goal, gems lighting up, drifting, being gathered and going home, and the stunt-gem prompt.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Instance.h"
#include "engine/core/Zelta.h"
#include "engine/framework/InputManager.h"
#include "engine/gui/Font.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/Menu.h"
#include "engine/gui/Page.h"
#include "engine/gui/Picture.h"
#include "game/core/Placement.h"
#include "game/play/Arrow.h"
#include "game/play/Objective.h"
#include "game/play/ObjectiveGroup.h"
#include "game/play/PlayMode.h"
#include "game/play/Token.h"
#include "game/play/Track.h"
#include "sys/os/Random.h"
#include "sys/os/StartFolder.h"
#include "tests/game/TrainFixture.h"

namespace {

using traintest::CarPart;
using traintest::Vec3;

void ExpectAt(Zelta::zeINode* node, const Vec3& at) {
    const Vec3 p = node->GetPosition();
    EXPECT_NEAR(p.x, at.x, 1e-3f);
    EXPECT_NEAR(p.y, at.y, 1e-3f);
    EXPECT_NEAR(p.z, at.z, 1e-3f);
}

class PlayTokens : public traintest::TrainTest {
protected:
    void SetUp() override {
        TrainTest::SetUp();
        if (HasFatalFailure()) return;
        inspect->EditorActive() = 0;
        game->BuildTrain({Model(L"Car", {CarPart{{0, 0, 1}, 0}})});
        car = coaster->m_TrainList.back()->m_Parts.front()->target;
        ASSERT_NE(car, nullptr);
        Frames(1);  // one frame of 1/30 s: a frame factor of 1
        ASSERT_NEAR(root->GetFrameFactor(), 1.0f, 1e-4f);
        inspect->ApplicationMode() = zeGame::kModeCampaign;
        g_TrackRide = 0;
        g_CurrentStage = 0;
        g_PointsMultiplier = 1.0f;
        g_RidePoints = 0;
        sys::os::SRand(11);
    }
    void TearDown() override {
        if (game) game->ClearStages();
        g_CurrentStage = 1;
        g_PointsMultiplier = 1.0f;
        g_RidePoints = 0;
        TrainTest::TearDown();
    }
    // An objective of one instance on stage `stage` (stages up to it are made empty).
    template <class T>
    T* Add(T* instance, const std::wstring& name = L"Goal", std::size_t stage = 0) {
        auto& groups = game->GetObjectiveGroups();
        while (groups.size() <= stage)
            groups.push_back(new zeGame::zeObjectiveGroup({}, {}, {0, 0, 0}, {0, 0, 0, 0, 0}));
        auto* objective = new zeGame::zeObjective(name, std::vector<zeGame::zeObjectiveInstance*>{instance}, 500, 0, 0);
        instance->m_Objective = objective;
        groups[stage]->m_Objectives.push_back(objective);
        game->GetObjectiveInstances().push_back(instance);
        return instance;
    }
    // A gem group of one token at `home`, with a glow when asked.
    zeGame::zeToken* Gem(const Vec3& home, bool glow, std::int32_t type = 3, std::size_t stage = 0) {
        auto* token = Add(new zeGame::zeToken(nullptr, nullptr, 5, type, nullptr), L"Gem", stage);
        token->m_Placement.m_Position = home;
        token->m_Tokens.push_back(MakeInstance(L"Gem Token", home, 1.0f, 1));
        if (glow) token->m_Glows.push_back(MakeInstance(L"Gem Glow", home, 1.0f, 0));
        return token;
    }
    void CarAt(const Vec3& at) { car->SetPosition(at.x, at.y, at.z); }
    // A gem of `type` on `stage`, run into in one frame of a ride (a replay when `replay` is set).
    zeGame::zeToken* CollectGem(std::int32_t stage, std::int32_t type, std::int32_t replay) {
        g_CurrentStage = stage;
        g_TrackRide = replay;
        g_RidePoints = 0;
        zeGame::zeToken* gem = Gem({0, 100, 500}, false, type, static_cast<std::size_t>(stage));
        CarAt({0, 100, 500});
        game->UpdatePlayObjectives();
        return gem;
    }

    Zelta::zeINode* car = nullptr;
};

// Level with the gem (closer than the radius in height) its glow shows instead of it; the test is
// strict, above as below. Far off the gem stays home.
TEST_F(PlayTokens, TheGlowShowsWhileTheTrainIsLevelWithTheGem) {
    const Vec3 home(0, 100, 500);
    zeGame::zeToken* gem = Gem(home, true);
    struct Case {
        float dy;
        int glow;
    } cases[] = {{-29.9f, 1}, {-30.0f, 0}, {29.9f, 1}, {30.0f, 0}, {0.0f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dy);
        CarAt(home + Vec3(200, c.dy, 0));
        game->UpdatePlayObjectives();
        EXPECT_EQ(gem->m_Glows[0]->GetVisible(), c.glow);
        EXPECT_EQ(gem->m_Tokens[0]->GetVisible(), 1 - c.glow);
        ExpectAt(gem->m_Tokens[0], home);
    }
}

// Within three radii a gem drifts one frame's step towards the train; within one it is gathered:
// 100 x the multiplier while the track grows, else 150 x; the boost meter rises by 0.05 up to 1.0
// and the refused-boost flash goes out.
TEST_F(PlayTokens, AGemDriftsThenIsGatheredForPointsAndBoost) {
    struct Case {
        float distance;
        std::uint8_t building;
        float multiplier, boost;
        bool gathered;
        std::int32_t points;
        float boostAfter;
    } cases[] = {
        {90.0f, 0, 1, 0.5f, false, 0, 0.5f},   {89.9f, 0, 1, 0.5f, false, 0, 0.5f},
        {30.0f, 0, 1, 0.5f, false, 0, 0.5f},   {29.99f, 0, 1, 0.5f, true, 150, 0.55f},
        {10.0f, 1, 1, 0.98f, true, 100, 1.0f}, {0.0f, 1, 3, 1.0f, true, 300, 1.0f},
        {29.0f, 0, 2, 0.0f, true, 300, 0.05f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        const Vec3 home(0, 100, 500);
        zeGame::zeToken* gem = Gem(home, false);
        inspect->Gliding() = c.building;
        g_PointsMultiplier = c.multiplier;
        g_RidePoints = 0;
        inspect->BuildPermit() = c.boost;
        inspect->BuildBoost() = 2.0f;
        CarAt(home + Vec3(0, 0, c.distance));
        game->UpdatePlayObjectives();
        EXPECT_EQ(gem->m_Tokens[0]->GetVisible(), c.gathered ? 0 : 1);
        EXPECT_EQ(g_RidePoints, c.points);
        EXPECT_EQ(gem->m_Points, static_cast<float>(c.points));
        EXPECT_NEAR(inspect->BuildPermit(), c.boostAfter, 1e-6f);
        EXPECT_LE(inspect->BuildPermit(), 1.0f);
        EXPECT_EQ(inspect->BuildBoost(), c.gathered ? 0.0f : 2.0f);
        if (!c.gathered) ExpectAt(gem->m_Tokens[0], c.distance < 90.0f ? home + Vec3(0, 0, 1) : home);
        gem->m_Done = 1;  // out of the next case's way
    }
    inspect->Gliding() = 0;
}

// Out of reach a gem goes home by at most one frame's step, its glow with it.
TEST_F(PlayTokens, AStrayGemGoesHomeAFrameStepAtATime) {
    const Vec3 home(0, 100, 500);
    zeGame::zeToken* gem = Gem(home, true);
    CarAt(home + Vec3(1000, 0, 0));
    struct Case {
        Vec3 from, to;
    } cases[] = {{home + Vec3(0, 0, 5), home + Vec3(0, 0, 4)}, {home + Vec3(0, 0.5f, 0), home}, {home, home}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.z + c.from.y);
        gem->m_Tokens[0]->SetPosition(c.from.x, c.from.y, c.from.z);
        gem->m_Glows[0]->SetPosition(c.from.x, c.from.y, c.from.z);
        game->UpdatePlayObjectives();
        ExpectAt(gem->m_Tokens[0], c.to);
        ExpectAt(gem->m_Glows[0], c.to);
    }
}

// The help arrow stands 30 over the start of the next open track goal, on the home of a gem group
// or of an arrow, skipping done goals and other kinds; after the last one it hides and stays so.
TEST_F(PlayTokens, TheHelpArrowLeadsToTheNextOpenGoalThenHides) {
    auto* help = new zeGame::zeArrow(nullptr, 11, game);
    help->m_Arrows.push_back(MakeInstance(L"Help Arrow", {}, 1.0f, 1));
    game->GetObjectiveInstances().push_back(help);
    inspect->HelpArrow() =
        new zeGame::zeObjective(L"HelpArrow", std::vector<zeGame::zeObjectiveInstance*>{help}, 0, 0, 0);
    help->m_Objective = inspect->HelpArrow();

    auto* finished = Add(new zeGame::zeTrack(nullptr, L"Done", 1, 0, 0));
    finished->m_Done = 1;
    Add(new zeGame::zeObjectiveInstance());  // neither track, gem nor arrow
    zeGame::zeToken* gem = Gem({10, 20, 30}, false);
    auto* track = Add(new zeGame::zeTrack(nullptr, L"Goal", 1, 0, 0));
    track->m_TrackPieces.push_back(coaster->m_TrackPieceList[1]);  // node 0 at (0, 50, 100)
    auto* arrow = Add(new zeGame::zeArrow(nullptr, 11, game));
    arrow->m_Placement.m_Position = {-40, 5, 60};
    CarAt({1500, 1000, 1500});

    struct Case {
        zeGame::zeObjectiveInstance* doneBefore;
        std::int32_t current;
        Vec3 arrowAt;
        int shown;
    } cases[] = {{nullptr, 2, {10, 20, 30}, 1}, {nullptr, 2, {10, 20, 30}, 1}, {gem, 3, {0, 80, 100}, 1},
                 {track, 4, {-40, 5, 60}, 1},   {arrow, 5, {-40, 5, 60}, 0},   {nullptr, 5, {-40, 5, 60}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        if (c.doneBefore) c.doneBefore->m_Done = 1;
        game->UpdatePlayObjectives();
        EXPECT_EQ(inspect->CurrentObjective(), c.current);
        ExpectAt(help->m_Arrows[0], c.arrowAt);
        EXPECT_EQ(help->m_Arrows[0]->GetVisible(), c.shown);
    }
    track->m_TrackPieces.clear();
}

// A stunt gem gives its points wherever it is gathered; the prompt belongs to stage index 2 and
// never to a replay, and a game without the prompt's page skips it, keeping the long prompt due.
TEST_F(PlayTokens, AStuntGemWithoutItsPromptPageStillScores) {
    struct Case {
        std::int32_t stage, type, replay;
        std::int32_t points;
    } cases[] = {{2, 4, 0, 150}, {2, 6, 1, 150}, {1, 5, 0, 150}, {2, 3, 0, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage * 10 + c.type);
        zeGame::zeToken* gem = CollectGem(c.stage, c.type, c.replay);
        EXPECT_EQ(g_RidePoints, c.points);
        EXPECT_EQ(inspect->FirstStuntGemPrompt(), 1);
        gem->m_Done = 1;
    }
    g_TrackRide = 0;
}

// The game's own menu read from the data folder (skipped without it), on a screen of 640 x 768 so
// that the two screen factors differ.
class StuntGemPrompt : public PlayTokens {
protected:
    void SetUp() override {
        PlayTokens::SetUp();
        if (HasFatalFailure()) return;
        const char* data = std::getenv("ZELTA_DATA_DIR");
        if (!data) GTEST_SKIP() << "no data folder";
        previousStart = sys::os::StartFolder();
        sys::os::SetStartFolder(data);
        width = root->GetWidth();
        height = root->GetHeight();
        root->SetWidth(640);
        root->SetHeight(768);
        gui = Zelta::GUI::zeGUIManager::GetInstance();
        gui->Init();
        ASSERT_EQ(game->LoadGameMenu(L"GameMenu", L"GameMenu/GameMenu.xml"), 1);
        menu = dynamic_cast<Zelta::GUI::zeMenu*>(game->GetGameMenu());
        ASSERT_NE(menu, nullptr);
        hud = menu->FindPage(L"GameMenu/HUD/HUD.xml");
        page = menu->FindPage(L"GameMenu/RacingGoal/RacingGoal6.xml");
        ASSERT_TRUE(hud && page);
        // The game dresses the page before it is ever shown, so its file preloads them.
        picture = gui->FindPicture(L"RacingGoal6BG Picture");
        font = dynamic_cast<Zelta::GUI::zeFont*>(gui->FindFont(L"RacingGoal6 Text"));
        ASSERT_TRUE(picture && picture->GetInstanceCount() > 0) << "the prompt's picture is made with the menu";
        ASSERT_TRUE(font && font->GetInstanceCount() > 0) << "the prompt's font is made with the menu";
        madeInput = Zelta::Input::zeInputManager::PeekInstance() == nullptr;
        input = Zelta::Input::GetInputManager();
        ASSERT_NE(input, nullptr);
    }
    void TearDown() override {
        if (input) {
            input->SetDeviceKind(Zelta::kInputDeviceKeyboardMouse);
            if (madeInput) input->Shutdown();
        }
        if (gui) {
            gui->Shutdown();  // the menu with it; the game's clearing then finds no manager
            root->SetWidth(width);
            root->SetHeight(height);
            sys::os::SetStartFolder(previousStart);
        }
        g_TrackRide = 0;
        PlayTokens::TearDown();
    }

    Zelta::GUI::zeGUIManager* gui = nullptr;
    Zelta::GUI::zeMenu* menu = nullptr;
    Zelta::GUI::zeIPage* hud = nullptr;
    Zelta::GUI::zeIPage* page = nullptr;
    Zelta::GUI::zeIPicture* picture = nullptr;
    Zelta::GUI::zeFont* font = nullptr;
    Zelta::Input::zeInputManager* input = nullptr;
    bool madeInput = false;
    std::filesystem::path previousStart;
    std::int32_t width = 0, height = 0;
};

// Gathering a stunt gem (kinds 4 to 6) on stage index 2 outside a replay dresses the prompt page
// for the device (focus 0 on a pad, 2 on the keyboard) and for the first or a later stunt gem, and
// changes the menu to it at once; the first prompt is then spent. Anywhere else nothing shows.
TEST_F(StuntGemPrompt, ShowsItsPageDressedForTheDeviceAndTheFirstOrALaterGem) {
    struct Shown {
        std::int32_t focus;
        Vec3 pictureAt, pictureSize;
        std::int32_t perLine;
        const wchar_t* text;
    };
    const Shown padFirst{0, {120, 292, 0}, {440, 180, 1}, 35,
                         L"Did you notice the LARGE Gem?  This is a Stunt Gem; perform the stunt displayed at the top "
                         L"of your screen!  Follow the cue below!  Press #  to Continue"};
    const Shown padLater{0, {165, 292, 0}, {340, 130, 1}, 28,
                         L"You just collected another Stunt Gem!  Perform Stunt NOW!  Press #  to Continue"};
    const Shown keysFirst{2, {120, 292, 0}, {440, 180, 1}, 35,
                          L"Did you notice the LARGE Gem?  This is a Stunt Gem; perform the stunt displayed at the "
                          L"top of your screen!  Follow the cue below!  Press SPACE to continue."};
    const Shown keysLater{2, {165, 292, 0}, {340, 130, 1}, 28,
                          L"You just collected another Stunt Gem!  Perform Stunt!  Press SPACE to Continue"};
    const int pad = Zelta::kInputDeviceController, keys = Zelta::kInputDeviceKeyboardMouse;
    struct Case {
        const char* name;
        int device;
        std::uint8_t first;
        std::int32_t stage, type, replay;
        const Shown* shown;  // null: no prompt
    } cases[] = {
        {"pad, first", pad, 1, 2, 4, 0, &padFirst},
        {"pad, later", pad, 0, 2, 5, 0, &padLater},
        {"keyboard, first", keys, 1, 2, 6, 0, &keysFirst},
        {"keyboard, later", keys, 0, 2, 4, 0, &keysLater},
        {"stage index 1", keys, 1, 1, 4, 0, nullptr},
        {"stage index 3", pad, 1, 3, 5, 0, nullptr},
        {"a replay", keys, 1, 2, 6, 1, nullptr},
        {"an ordinary gem", keys, 1, 2, 3, 0, nullptr},
    };
    const float sx = 640.0f / 1280.0f, sy = 768.0f / 1024.0f;
    Zelta::zeIInstance* card = picture->GetInstance(0);
    Zelta::zeIInstance* text = font->GetInstance(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(menu->ChangePage(hud, 0.0f), 1);
        menu->Update();
        ASSERT_EQ(menu->GetCurrentPage(), hud);
        font->SetText(L"unchanged");
        card->SetPosition(-1, -1, -1);
        dynamic_cast<Zelta::GUI::zeMenuProcess*>(page)->m_FocusIndex = 7;
        input->SetDeviceKind(c.device);
        inspect->FirstStuntGemPrompt() = c.first;
        zeGame::zeToken* gem = CollectGem(c.stage, c.type, c.replay);
        EXPECT_EQ(g_RidePoints, 150);
        gem->m_Done = 1;
        if (!c.shown) {
            EXPECT_EQ(menu->GetPendingPage(), nullptr);
            EXPECT_EQ(font->GetText(), L"unchanged");
            ExpectAt(card, {-1, -1, -1});
            EXPECT_EQ(page->GetFocusIndex(), 7);
            EXPECT_EQ(inspect->FirstStuntGemPrompt(), c.first);
            continue;
        }
        const Shown& s = *c.shown;
        EXPECT_EQ(inspect->FirstStuntGemPrompt(), 0);
        EXPECT_EQ(page->GetFocusIndex(), s.focus);
        ExpectAt(card, {s.pictureAt.x * sx, s.pictureAt.y * sy, 0});
        const Vec3 size = *card->GetScale();
        EXPECT_NEAR(size.x, s.pictureSize.x * sx, 1e-3f);
        EXPECT_NEAR(size.y, s.pictureSize.y * sy, 1e-3f);
        EXPECT_EQ(size.z, 1.0f);
        ExpectAt(text, {340 * sx, 308 * sy, 0});
        EXPECT_EQ(font->GetText(), s.text);
        // Wrapped at its row's width (a line near it, none over), and every line of it shown.
        const std::wstring wrapped = font->Wrapped();
        std::size_t longest = 0, lines = 0;
        for (std::size_t from = 0; from <= wrapped.size(); ++lines) {
            const std::size_t to = std::min(wrapped.find(L'\n', from), wrapped.size());
            longest = std::max(longest, to - from);
            from = to + 1;
        }
        EXPECT_LE(longest, static_cast<std::size_t>(s.perLine));
        EXPECT_GT(longest, static_cast<std::size_t>(s.perLine) - 6);
        EXPECT_LE(static_cast<std::int32_t>(lines), font->GetMaxLines());
        menu->Update();
        EXPECT_EQ(menu->GetCurrentPage(), page);
    }
}

}  // namespace
