// A Campaign ride ended in code saves the player's progress, and the next game process on the
// sample stages reads it back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "game/core/Game.h"
#include "game/play/ObjectiveGroup.h"
#include "game/play/PlayMode.h"
#include "game/play/Profile.h"
#include "sys/os/StartFolder.h"
#include "tests/game/GameFixture.h"

namespace {

// Ends a Campaign ride with known points and times, checks the score and the saved file, then
// starts a second game and checks that it finds the same progress. The fixture points the working
// directory and the start folder at the data folder and puts both back afterwards. Both games run
// in one process and share its globals, so the test resets the stage numbers between them.
class ProfileRoundTrip : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        const char* data = std::getenv("ZELTA_DATA_DIR");
        if (!data) GTEST_SKIP() << "no data folder";
        std::error_code ec;
        previousCurrent = std::filesystem::current_path(ec);
        previousStart = sys::os::StartFolder();
        std::filesystem::current_path(data, ec);
        ASSERT_FALSE(ec);
        sys::os::SetStartFolder(data);
    }
    void TearDown() override {
        // TearDown also runs after a skip; the paths are then still empty and nothing is put back.
        if (!previousStart.empty()) sys::os::SetStartFolder(previousStart);
        if (!previousCurrent.empty()) {
            std::error_code ec;
            std::filesystem::current_path(previousCurrent, ec);
        }
        g_CurrentStage = g_UnlockedStages = 1;
        g_RidePoints = 0;
        GameTest::TearDown();
    }
    void End(zeGame*& game) {
        root->DeleteProcess(game, 0);
        root->Update();
        game = nullptr;
    }
    std::filesystem::path previousCurrent, previousStart;
};

TEST_F(ProfileRoundTrip, ACampaignRideIsReadBackByTheNextGame) {
    zeGame* game = Start(L"Tropical", L"Campaign");
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->GetObjectiveGroups().size(), 3u);
    zeGameInspector inspect(*game);
    g_CurrentStage = 1;
    g_RidePoints = 101;
    inspect.StageTime() = 6.0f;
    inspect.RideTime() = 5.0f;
    inspect.ShowRideResults();
    ASSERT_EQ(game->GetRideScore(), 151);
    EXPECT_EQ(game->GetObjectiveGroups()[1]->m_BestScore, 151);
    const std::int32_t unlocked = g_UnlockedStages;
    EXPECT_GT(unlocked, 1);
    // Looked for before End, so the save has to come from the ride's end and not from deleting the
    // game.
    EXPECT_TRUE(std::filesystem::exists(Profile::Folder(documents) / Profile::FileName(zeGame::kModeCampaign)));
    End(game);

    // Without this reset the stage numbers checked below could be left over from the first game.
    g_CurrentStage = g_UnlockedStages = 1;
    game = Start(L"Tropical", L"Campaign");
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->GetObjectiveGroups().size(), 3u);
    EXPECT_EQ(game->GetObjectiveGroups()[1]->m_BestScore, 151);
    // The score went into its own stage's record and not into the next one.
    EXPECT_EQ(game->GetObjectiveGroups()[2]->m_BestScore, 0);
    EXPECT_EQ(g_UnlockedStages, unlocked);
    EXPECT_EQ(g_CurrentStage, 1);
    End(game);
}

}  // namespace
