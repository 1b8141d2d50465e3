// The player profile: its bytes, its file per mode, reading it back and damaged or missing files.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "game/core/Game.h"
#include "game/core/Options.h"
#include "game/play/ObjectiveGroup.h"
#include "game/play/PlayMode.h"
#include "game/play/Profile.h"
#include "sys/os/BinaryWriter.h"
#include "sys/os/KnownFolders.h"
#include "tests/engine/core/EngineFixture.h"
#include "tests/game/GameFixture.h"

namespace {

namespace fs = std::filesystem;

// Checks saving and loading of the profile at byte level, then the stage progress that is stored
// in it. Each test sets up stages, options and the global stage numbers, saves or writes a file by
// hand, changes the state and loads. The fixture owns one game and a private documents folder, and
// the game's mode decides which file is used. Modes and globals carry over from one call to the
// next, so tests reset whatever a check depends on.
std::vector<std::uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Makes the folders first, so a test can plant a file before anything has been saved.
void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    // The stream is a temporary and closes at the end of this statement, so the bytes are in the
    // file before a load opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

class ProfileTest : public Zelta::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Process id and test name keep tests that run at the same time out of each other's files.
        documents = fs::temp_directory_path() /
                    ("zelta-profile-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier process with the same id would otherwise supply a stale
        // profile.
        fs::remove_all(documents);
        fs::create_directories(documents);
        sys::os::SetDocumentsFolderOverride(documents);
        g_CurrentStage = g_UnlockedStages = 1;
    }
    void TearDown() override {
        for (zeGame::zeObjectiveGroup* group : Groups()) delete group;
        // The game is a member and outlives TearDown, so its list must not keep pointers to the
        // deleted groups.
        Groups().clear();
        g_CurrentStage = g_UnlockedStages = 1;
        sys::os::SetDocumentsFolderOverride({});
        fs::remove_all(documents);
        EngineTest::TearDown();
    }
    // Stages as loaded: the first not newly unlocked, the others newly unlocked, no scores.
    void Stages(std::size_t count) {
        for (zeGame::zeObjectiveGroup* group : Groups()) delete group;
        Groups().clear();
        for (std::size_t i = 0; i < count; ++i)
            Groups().push_back(
                new zeGame::zeObjectiveGroup({}, {}, {static_cast<std::uint8_t>(i != 0), 0, 0}, {0, 0, 0, 0, 0}));
    }
    // The folders are spelled out here instead of asking Profile::Folder, so a save that lands
    // elsewhere fails the tests.
    fs::path File(std::int32_t mode) const {
        return documents / "Holvik" / "QMX" / "Profile" / Profile::FileName(mode);
    }
    std::vector<zeGame::zeObjectiveGroup*>& Groups() { return game.GetObjectiveGroups(); }
    // Returns the one shared game after setting its mode. The mode stays set, so a later plain
    // `game` still uses the file of the last mode given here.
    zeGame& Game(std::int32_t mode) {
        zeGameInspector(game).ApplicationMode() = mode;
        return game;
    }

    fs::path documents;
    zeGame game;
};

TEST_F(ProfileTest, SaveWritesTheGoldenBytes) {
    Stages(2);
    // Stage 1 also keeps the newly unlocked mark from Stages. Score, current stage and unlocked
    // stages all differ, so swapped fields would change the bytes.
    Groups()[1]->m_BestScore = 1234;
    g_CurrentStage = 3;
    g_UnlockedStages = 5;
    EXPECT_EQ(SaveProfile(&Game(zeGame::kModeCampaign)), 1);
    EXPECT_EQ(ReadFile(File(zeGame::kModeCampaign)), ReadFile(fs::path(ZELTA_PROFILE_GOLDEN_DIR) / "TwoStages.qmk"));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ProfileTest, EachModeHasItsFileAndAtMostEightyRecords) {
    const struct {
        std::int32_t mode;
        const wchar_t* name;
    } cases[] = {
        {zeGame::kModeCampaign, L"QMX_Profile1.qmk"},
        {zeGame::kModeRacing, L"QMDProfile.qmx"},
        {zeGame::kModeFreeRide, L"QMX_Profile1fr.qmk"},
        {zeGame::kModeEditor, L"QMX_Profile1fr.qmk"},
    };
    // Five more than the limit, so the size check below sees the cut to 80 records.
    Stages(85);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // Free ride and the editor share a file name; clearing the folder makes each mode create
        // its file itself.
        fs::remove_all(documents / "Holvik");
        SaveProfile(&Game(c.mode));
        const fs::path path = documents / "Holvik" / "QMX" / "Profile" / c.name;
        ASSERT_TRUE(fs::is_regular_file(path));
        // 80 records of 5 bytes take 400 bytes, and 2000 reserved bytes follow, so the file is
        // 2400 bytes longer than its fixed part whatever the stage count.
        EXPECT_EQ(fs::file_size(path), Profile::kFixedBytes + 80 * 5 + 2000);
        // One entry in the folder means that the save leaves no helper file behind.
        EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()), 1);
    }
}

TEST_F(ProfileTest, OptionsProgressAndStagesRoundTrip) {
    Stages(4);
    zeGame::zeOptions& options = Game(zeGame::kModeCampaign).GetOptions();
    options.m_TrackColour = {0, 0, 1};
    options.m_SupportColour = {0.25f, 0.5f, 0.75f};
    options.m_BridgeColour = {0, 1, 0};
    options.m_Values = {0.7f, 0.2f, 0.9f};
    // The 255 shows that a flag is kept as a whole byte and not reduced to 0 or 1.
    options.m_Flags = {0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 255};
    options.m_Floats[3] = std::bit_cast<float>(0x7fc01234u);  // kept as its four bytes
    options.m_Floats[9] = 2.5f;
    g_CurrentStage = 4;
    g_UnlockedStages = 8;
    // Stages marks this one as newly unlocked, so a 0 after loading can only come from the file.
    Groups()[1]->m_NewlyUnlocked = 0;
    Groups()[2]->m_BestScore = 777;
    Groups()[3]->m_BestScore = 99;
    SaveProfile(&game);

    // `options` refers to the game's own options, so a copy is needed before the next line resets
    // them.
    zeGame::zeOptions saved = options;
    options = zeGame::zeOptions();
    Stages(4);
    g_CurrentStage = g_UnlockedStages = 1;
    EXPECT_EQ(LoadProfile(&game), 1);
    EXPECT_EQ(options.m_TrackColour.z, 1.0f);
    EXPECT_EQ(options.m_SupportColour.y, 0.5f);
    EXPECT_EQ(options.m_BridgeColour.y, 1.0f);
    EXPECT_EQ(options.m_Values, saved.m_Values);
    EXPECT_EQ(options.m_Flags, saved.m_Flags);
    // Compared as bits because a NaN is not equal even to itself.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(options.m_Floats[3]), 0x7fc01234u);
    EXPECT_EQ(options.m_Floats[9], 2.5f);
    EXPECT_EQ(g_CurrentStage, 4);
    EXPECT_EQ(g_UnlockedStages, 8);
    const std::vector<std::pair<int, int>> expected{{0, 0}, {0, 0}, {1, 777}, {1, 99}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(Groups()[i]->m_NewlyUnlocked, expected[i].first) << i;
        EXPECT_EQ(Groups()[i]->m_BestScore, expected[i].second) << i;
    }
    EXPECT_TRUE(Errors().empty());
}

// Saved with one set of stages, loaded with another: min(stored count, stage count) records are
// read; records past those written read the reserved zeros; records a cut file lacks keep theirs.
TEST_F(ProfileTest, StageRecordsReadAsFarAsBothCountsAndTheFileGo) {
    Profile::Record record;
    record.colours = {1, 0, 0, 1, 1, 1, 1, 0, 0};
    record.values = {0.3f, 1, 1};
    record.currentStage = 2;
    record.unlockedStages = 3;
    record.stages = {{0, 10}, {1, 20}};
    const std::vector<std::uint8_t> whole = Profile::Write(record);
    // Ends right after the first 5-byte record, so the second record and the reserved bytes are
    // gone.
    const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + Profile::kFixedBytes + 5);
    const struct {
        const char* name;
        const std::vector<std::uint8_t>* bytes;
        std::size_t stages;
        std::vector<int> scores;  // after loading; 55 was there before
    } cases[] = {
        {"fewer stages than records", &whole, 1, {10}},
        {"more stages than records", &whole, 4, {10, 20, 0, 0}},
        {"cut after the first record", &cut, 3, {10, 55, 55}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stages(c.stages);
        // 55 appears in no record: a stage still holding it was not read, while a 0 was read from
        // the reserved zeros. With four stages and two records the result is 10, 20, 0, 0.
        for (zeGame::zeObjectiveGroup* group : Groups()) group->m_BestScore = 55;
        WriteFile(File(zeGame::kModeCampaign), *c.bytes);
        LoadProfile(&Game(zeGame::kModeCampaign));
        std::vector<int> scores;
        for (const zeGame::zeObjectiveGroup* group : Groups()) scores.push_back(group->m_BestScore);
        EXPECT_EQ(scores, c.scores);
        // The stage numbers sit in the fixed part, so they load however many records follow.
        EXPECT_EQ(g_CurrentStage, 2);
        EXPECT_EQ(g_UnlockedStages, 3);
    }
    // A file cut among its records still loads and is not reported as damaged.
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ProfileTest, FreeRideAndEditorSetTheirProgressAfterLoading) {
    const struct {
        std::int32_t mode;
        std::int32_t progress;
    } cases[] = {{zeGame::kModeCampaign, 6}, {zeGame::kModeFreeRide, 21}, {zeGame::kModeEditor, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        g_CurrentStage = g_UnlockedStages = 6;
        // Every mode saves 6, so the 21 and the 0 expected after loading come from the mode and
        // not from the file.
        SaveProfile(&Game(c.mode));
        g_CurrentStage = g_UnlockedStages = 1;
        LoadProfile(&game);
        EXPECT_EQ(g_CurrentStage, c.progress);
        EXPECT_EQ(g_UnlockedStages, c.progress);
    }
    // Without a file nothing changes.
    fs::remove_all(documents / "Holvik");
    g_CurrentStage = g_UnlockedStages = 1;
    // Free ride would set 21 after a load; staying at 1 shows that this happens only once a file
    // has been read. A missing file is no error either.
    LoadProfile(&Game(zeGame::kModeFreeRide));
    EXPECT_EQ(g_CurrentStage, 1);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ProfileTest, DamagedFilesKeepTheDefaultsAndSaySoOnce) {
    // Its values differ from the defaults (track colour x is 0 instead of 1, current stage 7
    // instead of 1), so a record applied even in part would show.
    Profile::Record good;
    good.colours = {0, 0, 1, 1, 1, 1, 1, 0, 0};
    good.values = {0.3f, 1, 1};
    good.currentStage = 7;
    good.unlockedStages = 9;
    // Starts from fresh good bytes for each case, so each file has just the one kind of damage.
    auto with = [&](auto change) {
        std::vector<std::uint8_t> bytes = Profile::Write(good);
        change(bytes);
        return bytes;
    };
    // Overwrites four bytes at a byte offset, low byte first. 0x7fc00000 is a NaN and 0x7f800000
    // is infinity as a float.
    auto put = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
        sys::os::StoreLittleEndian(b.data() + at, v);
    };
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"first field 999", with([&](auto& b) { put(b, 0, 999); })},
        {"shorter than the fixed fields", with([](auto& b) { b.resize(Profile::kFixedBytes - 1); })},
        {"empty", {}},
        {"NaN colour", with([&](auto& b) { put(b, 8, 0x7fc00000u); })},
        {"infinite value", with([&](auto& b) { put(b, 40, 0x7f800000u); })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sink.Clear();
        Stages(2);
        game.GetOptions() = zeGame::zeOptions();
        g_CurrentStage = g_UnlockedStages = 1;
        WriteFile(File(zeGame::kModeCampaign), c.bytes);
        LoadProfile(&Game(zeGame::kModeCampaign));
        EXPECT_EQ(game.GetOptions().m_TrackColour.x, 1.0f);
        EXPECT_EQ(g_CurrentStage, 1);
        // The good record has no stages, so a stage read from it would get mark 0 from the
        // reserved zeros. The 1 shows that no stage record was applied.
        EXPECT_EQ(Groups()[1]->m_NewlyUnlocked, 1);
        // An assertion, since the next line reads the first message. Unlike a missing file, an
        // empty one is reported.
        ASSERT_EQ(Errors().size(), 1u);
        EXPECT_NE(Errors()[0].find(File(zeGame::kModeCampaign).wstring()), std::wstring::npos);
    }
    // Negative progress reads 0.
    sink.Clear();
    // Negative numbers are raised to 0 one by one: stage -3 and score -50 become 0, the valid 9
    // stays, and no error is reported.
    good.currentStage = -3;
    good.stages = {{1, -50}};
    Stages(1);
    WriteFile(File(zeGame::kModeCampaign), Profile::Write(good));
    LoadProfile(&game);
    EXPECT_EQ(g_CurrentStage, 0);
    EXPECT_EQ(g_UnlockedStages, 9);
    EXPECT_EQ(Groups()[0]->m_BestScore, 0);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ProfileTest, FoldersThatCannotBeMadeLeaveNothingWritten) {
    WriteFile(documents / "Holvik", {1, 2, 3});  // a file where the folder should be
    SaveProfile(&Game(zeGame::kModeCampaign));
    EXPECT_EQ(Errors(), std::vector<std::wstring>{L"Unable to find path"});
    EXPECT_EQ(ReadFile(documents / "Holvik"), (std::vector<std::uint8_t>{1, 2, 3}));
}

// A save killed at any moment leaves the old profile or the new one, never a mixture.
TEST_F(ProfileTest, KilledSavesLeaveOneWholeProfile) {
    Stages(3);
    zeGame::zeOptions& options = Game(zeGame::kModeCampaign).GetOptions();
    // Changes a colour, the current stage and a stage score together, so a file mixing two saves
    // would equal neither `a` nor `b`.
    auto set = [&](bool a) {
        options.m_TrackColour = a ? Zelta::Vec3{1, 0, 0} : Zelta::Vec3{0, 0, 1};
        g_CurrentStage = a ? 2 : 3;
        Groups()[2]->m_BestScore = a ? 100 : 200;
    };
    set(false);
    SaveProfile(&game);
    const std::vector<std::uint8_t> b = ReadFile(File(zeGame::kModeCampaign));
    set(true);
    SaveProfile(&game);
    const std::vector<std::uint8_t> a = ReadFile(File(zeGame::kModeCampaign));
    // If both states gave the same bytes, the comparison after each kill could not tell them
    // apart.
    ASSERT_NE(a, b);

    std::mt19937 random(46);
    // Delays of up to 20 ms let the kill land at different points of a save.
    std::uniform_int_distribution<int> micros(0, 20000);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child never leaves this loop, so it cannot run on into the rest of the test; only
        // the kill ends it. Its changes to the game and the globals stay in its own memory.
        if (child == 0) {
            for (bool which = false;; which = !which) {
                set(which);
                SaveProfile(&game);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(micros(random)));
        ::kill(child, SIGKILL);
        // Waiting makes sure that the child is gone before the file is read, and leaves no zombie
        // process.
        int status = 0;
        ::waitpid(child, &status, 0);
        const std::vector<std::uint8_t> left = ReadFile(File(zeGame::kModeCampaign));
        EXPECT_TRUE(left == a || left == b);
        // Neither state uses 0, so the 2 or 3 below must have been loaded.
        g_CurrentStage = 0;
        LoadProfile(&game);
        EXPECT_TRUE(g_CurrentStage == 2 || g_CurrentStage == 3);
    }
    EXPECT_TRUE(Errors().empty());
}

// Stage progress: unlocked stages follow the finished ones; the newest unlocked playable stage is
// taken once.
TEST_F(ProfileTest, UnlockedStagesFollowTheFinishedStages) {
    const struct {
        std::int32_t mode;
        std::int32_t finished;  // stages 1..finished reach their first target
        std::int32_t unlocked;  // 99: unchanged
    } cases[] = {
        {zeGame::kModeCampaign, 0, 1},  {zeGame::kModeCampaign, 4, 5},   {zeGame::kModeCampaign, 5, 8},
        {zeGame::kModeCampaign, 7, 11}, {zeGame::kModeCampaign, 18, 26}, {zeGame::kModeCampaign, 19, 30},
        {zeGame::kModeCampaign, 25, 30}, {zeGame::kModeRacing, 6, 8},    {zeGame::kModeFreeRide, 6, 99},
        {zeGame::kModeEditor, 6, 99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode * 100 + c.finished);
        // Stages 0 to 30, which makes 30 the last index and matches the stage count set below.
        Stages(31);
        for (zeGame::zeObjectiveGroup* group : Groups()) group->m_TargetScores[0] = 500;
        Groups()[0]->m_BestScore = 500;  // stage 0 never counts
        for (std::int32_t i = 1; i <= c.finished; ++i) Groups()[static_cast<std::size_t>(i)]->m_BestScore = 500;
        // One point short of the target, so the run of finished stages ends here; reaching exactly
        // 500 counts.
        Groups()[static_cast<std::size_t>(c.finished) + 1]->m_BestScore = 499;
        zeGameInspector(Game(c.mode)).StageCount() = 30;
        g_CurrentStage = 1;
        g_UnlockedStages = 99;
        EXPECT_EQ(game.UpdateUnlockedLevels(), 1);
        // The lead over the finished stages grows: 4 finished unlock 5, 5 unlock 8 and 19 unlock
        // 30. With 25 finished it is still 30, the stage count.
        EXPECT_EQ(g_UnlockedStages, c.unlocked);
    }
    // A stage count past the loaded stages examines the loaded ones only.
    Stages(3);
    for (zeGame::zeObjectiveGroup* group : Groups()) group->m_BestScore = 1;
    zeGameInspector(Game(zeGame::kModeCampaign)).StageCount() = 30;
    game.UpdateUnlockedLevels();
    // Stage 0 does not count, so stages 1 and 2 are the finished ones and the next, 3, is
    // unlocked.
    EXPECT_EQ(g_UnlockedStages, 3);
    // The current stage past the count leaves it.
    g_CurrentStage = 31;
    g_UnlockedStages = 99;
    game.UpdateUnlockedLevels();
    EXPECT_EQ(g_UnlockedStages, 99);
}

TEST_F(ProfileTest, TakeCompletedGroupTakesTheNewestPlayableStageOnce) {
    Stages(6);  // stage 0 not newly unlocked, 1..5 newly unlocked
    g_UnlockedStages = 2;  // stages 0 to 2 are playable
    EXPECT_EQ(Game(zeGame::kModeCampaign).TakeCompletedGroup(), 2);
    const std::vector<int> marks{0, 0, 0, 1, 1, 1};
    // Taking stage 2 also clears the mark of stage 1, which is playable but older. Stages 3 to 5
    // are not yet playable and keep theirs, so the second call finds nothing and gives -1.
    for (std::size_t i = 0; i < marks.size(); ++i) EXPECT_EQ(Groups()[i]->m_NewlyUnlocked, marks[i]) << i;
    EXPECT_EQ(game.TakeCompletedGroup(), -1);
    // Racing's extra stage (current stage 11) makes every stage playable.
    g_CurrentStage = 11;
    // Only the marks of 3 to 5 are left, and 5 is the newest although just two stages are
    // unlocked.
    EXPECT_EQ(Game(zeGame::kModeRacing).TakeCompletedGroup(), 5);
    Stages(6);
    EXPECT_EQ(Game(zeGame::kModeEditor).TakeCompletedGroup(), -1);
    // The editor takes nothing and leaves the marks, so the free ride call below still finds them.
    EXPECT_EQ(Groups()[1]->m_NewlyUnlocked, 1);
    // The largest value checks that the playable limit does not overflow, as adding one to it
    // would.
    g_UnlockedStages = std::numeric_limits<std::int32_t>::max();
    g_CurrentStage = 1;
    EXPECT_EQ(Game(zeGame::kModeFreeRide).TakeCompletedGroup(), 5);
}

}  // namespace
