// The stages of the play mode: level files found in order, every item handed to its factory,
// the Racing extra stage, the help arrow, the stage bookkeeping and the clearing; the training
// texts and build limits of each mode.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui/Font.h"
#include "game/core/Game.h"
#include "game/core/Placement.h"
#include "game/play/Objective.h"
#include "game/play/ObjectiveGroup.h"
#include "game/play/ObjectiveInstance.h"
#include "game/play/PlayMode.h"
#include "game/play/StageFactories.h"
#include "sys/os/StartFolder.h"
#include "tests/engine/gui/GUIFixture.h"
#include "tests/game/GameFixture.h"

namespace {

// Copies each wide character into one char, which keeps the text only while it is ASCII. The names
// and mode words used here are, so the result can go into call records and trace messages.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// An objective that counts its deletion.
class Objective : public zeGame::zeObjective {
public:
    // The counter is borrowed and may be null, which turns the counting off. When it is given it
    // must outlive the objective, because the destructor writes to it.
    Objective(const std::wstring& name, int* deleted) : zeObjective(name, {}, 500, 1000, 0), m_Deleted(deleted) {}
    ~Objective() override {
        if (m_Deleted) ++*m_Deleted;
    }

private:
    int* m_Deleted;
};

class Instance : public zeGame::zeObjectiveInstance {
public:
    // Follows the same rule as the objective above: a null counter means no counting, and a
    // counter that is given must still exist when the instance is deleted.
    explicit Instance(int* deleted) : m_Deleted(deleted) {}
    ~Instance() override {
        if (m_Deleted) ++*m_Deleted;
    }

private:
    int* m_Deleted;
};

class StageLoader : public Zelta::testing::GUITest {
protected:
    using Level = zeGame::zeStageFactories::LevelList;

    void SetUp() override {
        GUITest::SetUp();
        // Both stage numbers are globals shared by every test in the program, so they are set to 1
        // before the test and again after it. Otherwise a test that unlocks stages would change
        // the outcome of the next one.
        g_CurrentStage = g_UnlockedStages = 1;
    }
    void TearDown() override {
        // The game goes first, while the GUI of the base fixture still stands. Objectives freed
        // with it write to objectivesDeleted, which is declared after the game and would end
        // before it if this were left to the member destructors.
        game.reset();
        g_CurrentStage = g_UnlockedStages = 1;
        GUITest::TearDown();
    }
    // Changes the mode and theme of the one game the fixture holds and returns it; nothing is
    // loaded or created. Calling it again switches the same game, so stages and factories set
    // earlier stay in place.
    zeGame& Game(std::int32_t mode, const std::wstring& theme = L"Tropical") {
        zeGameInspector inspect(*game);
        inspect.ApplicationMode() = mode;
        inspect.Theme() = theme;
        return *game;
    }
    // Returns the game's own list by reference, so groups pushed through it are the ones the game
    // works on. Fetch it again after the game has been replaced.
    std::vector<zeGame::zeObjectiveGroup*>& Groups() { return game->GetObjectiveGroups(); }

    // Every entry records its call ("Name(arguments)", the level list by its length) and makes an
    // objective named after the item; the game passed must be the test's.
    void RecordEveryFactory() {
        // The entries belong to the current game and capture the fixture. A test that replaces the
        // game has to call this again, or the new game will have no recording factories.
        zeGame::zeStageFactories& f = game->GetStageFactories();
        f.CreateTrackGoal = [this](zeGame& g, const std::wstring& name, std::int32_t piece, std::int32_t style,
                                   std::int32_t support) {
            return Made(g, name,
                        "CreateTrackGoal(" + Narrow(name) + "," + std::to_string(piece) + "," + std::to_string(style) +
                            "," + std::to_string(support) + ")");
        };
        f.CreateSimpleProp = [this](zeGame& g, const std::wstring& name, std::int32_t shape, std::int32_t physics) {
            return Made(
                g, name,
                "CreateSimpleProp(" + Narrow(name) + "," + std::to_string(shape) + "," + std::to_string(physics) + ")");
        };
        // The position of the game and of the level list differs between the entries, so each
        // lambda follows the signature of its own entry and only the recorded text is uniform.
        f.CreateToken = [this](const std::wstring& name, const Level& level, zeGame& g, std::int32_t value,
                               std::int32_t type) {
            return Made(g, name,
                        "CreateToken(" + Narrow(name) + ",level " + std::to_string(level.size()) + "," +
                            std::to_string(value) + "," + std::to_string(type) + ")");
        };
        f.CreateArrow = [this](const std::wstring& name, std::int32_t kind, zeGame& g, const Level& level) {
            return Made(g, name,
                        "CreateArrow(" + Narrow(name) + "," + std::to_string(kind) + ",level " +
                            std::to_string(level.size()) + ")");
        };
        f.CreatePhysicsProp = [this](const std::wstring& name, std::int32_t stage, zeGame& g, const Level& level) {
            return Made(g, name,
                        "CreatePhysicsProp(" + Narrow(name) + "," + std::to_string(stage) + ",level " +
                            std::to_string(level.size()) + ")");
        };
        // Builds one recorder per factory name for the entries called with the game first and then
        // the stage. The name is kept as a bare pointer, which is enough because string literals
        // are passed.
        const auto ride = [this](const char* factory) {
            return [this, factory](zeGame& g, std::int32_t stage) {
                return Made(g, L"", std::string(factory) + "(" + std::to_string(stage) + ")");
            };
        };
        f.CreateFerrisRide = ride("CreateFerrisRide");
        f.CreateSpaceShuttle = ride("CreateSpaceShuttle");
        f.CreateBiplane = ride("CreateBiplane");
        // Records the same text as the rides above but for entries that take the stage before the
        // game, hence a helper of its own.
        const auto dayNight = [this](const char* factory) {
            return [this, factory](std::int32_t stage, zeGame& g) {
                return Made(g, L"", std::string(factory) + "(" + std::to_string(stage) + ")");
            };
        };
        f.CreateDayRide = dayNight("CreateDayRide");
        f.CreateNightRide = dayNight("CreateNightRide");
        // The third shape of entry, which also receives the level list. The length is read during
        // the call, so it tells how many objectives the list held at that moment.
        const auto array = [this](const char* factory) {
            return [this, factory](std::int32_t stage, const Level& level, zeGame& g) {
                return Made(g, L"",
                            std::string(factory) + "(" + std::to_string(stage) + ",level " +
                                std::to_string(level.size()) + ")");
            };
        };
        f.CreateDino = array("CreateDino");
        f.CreateFerrisWheel2 = array("CreateFerrisWheel2");
        f.CreateCondor = array("CreateCondor");
        f.CreateCarousel = array("CreateCarousel");
        f.CreateWindmill = array("CreateWindmill");
        f.CreateSeamonster = array("CreateSeamonster");
    }
    // Common end of the recording factories: checks the game, stores the call and returns a new
    // objective that the caller takes over. Its deletion is counted in objectivesDeleted.
    zeGame::zeObjective* Made(zeGame& g, const std::wstring& name, std::string call) {
        EXPECT_EQ(&g, game.get()) << call;
        // The text is moved only here because the check above prints it when it fails.
        calls.push_back(std::move(call));
        return new Objective(name, &objectivesDeleted);
    }

    // Built together with the fixture object, so it exists before SetUp runs; SetUp only has to
    // deal with the globals.
    std::unique_ptr<zeGame> game = std::make_unique<zeGame>();
    // One entry per factory call, in call order. It belongs to the fixture and not to the game, so
    // it keeps its entries when the game is replaced.
    std::vector<std::string> calls;
    int objectivesDeleted = 0;
};

// Header (stage value, no-final-piece flag) and one track goal at x.
std::string OneGoal(int stageValue, int x) {
    // The third number of the header is the count of goals. A goal line holds name, piece and
    // style, then three numbers each for position, rotation in degrees and the triple. The final 0
    // is the count of simple props; the sections that may follow are left out, and the stage loads
    // without them.
    return std::to_string(stageValue) + " 1 1\nGoal Straight Steel " + std::to_string(x) + " 0 0 0 0 0 1 1 1\n0\n";
}

TEST_F(StageLoader, StagesEndAtTheFirstMissingFile) {
    Write("Tropical/MI/Stage0.lvl", OneGoal(10, 0));
    // A stage without items still counts as a stage. Its second header number is 2, and the group
    // is expected to have m_NoFinalPiece 0, while the 1 in the first file gives 1.
    Write("Tropical/MI/Stage1.lvl", "11 2 0\n0\n");
    // Stage2 is absent, so this file must not be reached: a goal from it would add a third group
    // and one more call to the record.
    Write("Tropical/MI/Stage3.lvl", OneGoal(13, 3));
    RecordEveryFactory();
    EXPECT_EQ(Game(zeGame::kModeCampaign).LoadStages(), 1);
    ASSERT_EQ(Groups().size(), 2u);
    const struct {
        std::uint8_t newlyUnlocked;
        std::uint8_t noFinalPiece;
        std::int32_t stageValue;
        // Compared with both the objectives and the placements of the group, since the two lists
        // must stay the same length for stages read from level files.
        std::size_t objectives;
    } expected[] = {{0, 1, 10, 1}, {1, 0, 11, 0}};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const zeGame::zeObjectiveGroup& group = *Groups()[i];
        EXPECT_EQ(group.m_NewlyUnlocked, expected[i].newlyUnlocked);
        EXPECT_EQ(group.m_NoFinalPiece, expected[i].noFinalPiece);
        EXPECT_EQ(group.m_StageValue, expected[i].stageValue);
        EXPECT_EQ(group.m_Objectives.size(), expected[i].objectives);
        EXPECT_EQ(group.m_Placements.size(), expected[i].objectives);
        EXPECT_EQ(group.m_RandomPlacement, 0);
        EXPECT_EQ(group.m_Completed, 0);
        EXPECT_EQ(group.m_BestScore, 0);
        EXPECT_EQ(group.m_TimeLimit, 0);  // only the theme "Kids" reads the trailer
    }
    // "Straight" and "Steel" both arrive as 0. The help arrow is made once, after all stages and
    // not per stage, and it gets an empty level list.
    EXPECT_EQ(calls, std::vector<std::string>({"CreateTrackGoal(Goal,0,0,2)", "CreateArrow(HelpArrow,11,level 0)"}));
    EXPECT_TRUE(Errors().empty());  // a missing file only ends the stages
}

// A "Kids" stage with every kind of item, numbered by its x position: each reaches its factory
// with its arguments, the dropped props leave no placement and the placements follow the
// objectives.
TEST_F(StageLoader, EachItemReachesItsFactory) {
    // These items carry no separate type word: the name itself picks the factory. "Statue" matches
    // none of the dedicated ones and ends up in CreatePhysicsProp, with its name passed along.
    const char* const named[] = {"Boulder",     "FerrisWheel",    "SpaceShuttle", "Biplane",
                                 "DayNightDay", "DayNightNight",  "Dino",         "FerrisWheel2",
                                 "Condor",      "Carousel",       "WM",           "Seamonster",
                                 "Breakout",    "TropicalCastle", "Statue"};
    // The type word picks the factory as well as the arguments: "Arrow", "Destructible" and
    // "SupportBlocker" go to CreateArrow with kinds 6, 11 and 12, the others to CreateToken.
    const char* const tokens[] = {"Corkscrew",    "AcceleratorSingle", "BrakeSingle", "Gem",
                                  "GemBronze",    "GemSilver",         "GemGold",     "Arrow",
                                  "Destructible", "SupportBlocker",    "Whirl"};
    int x = 0;
    // Each call uses up one x, so an item's x is its index in the file: 0 to 2 for the goals and
    // the box, 3 to 13 for the tokens, 14 to 28 for the named items.
    const auto at = [&x](const char* rest) { return " " + std::to_string(x++) + " 0 0 " + rest + "\n"; };
    std::string file = "7 0 2\nGoal1 Loop SteelTube";
    // One call of at per statement: the operands of + may be evaluated in either order, so two
    // calls in one expression could swap the x positions.
    file += at("0 90 0 1 1 1") + "Marker Arrow Steel";
    file += at("0 0 0 1 1 1");
    file += "1\nBox Pyramid Dynamic" + at("0 0 0 2 2 2");
    file += std::to_string(std::size(tokens)) + "\n";
    // The name is the type word with a "T" in front, so the record shows that the name and the
    // type are read as two separate words.
    for (const char* token : tokens) file += std::string("T") + token + " " + token + at("0 0 0 1 1 1");
    file += std::to_string(std::size(named)) + "\n";
    for (const char* name : named) file += name + at("0 0 0 1 1 1");
    // The trailer: the time limit, then the three target scores.
    file += "120 1000 2000 3000\n";
    // An empty stage 0 puts the full file at index 1, so the stage number passed to the factories
    // can be told from a plain 0. A "Kids" file has all sections, hence the zero counts and the
    // four zeros of the trailer.
    Write("Kids/MI/Stage0.lvl", "0 0 0\n0\n0\n0\n0 0 0 0\n");
    Write("Kids/MI/Stage1.lvl", file);
    RecordEveryFactory();
    Game(zeGame::kModeCampaign, L"Kids").LoadStages();
    ASSERT_EQ(Groups().size(), 2u);
    // The level length grows by one with each objective kept. "Marker" sees 1 because Goal1 is
    // already there; "Dino" sees 19, its x of 20 less one for the dropped "Boulder" and one
    // because "FerrisWheel" at 15 already saw 14 plus none of its own.
    const std::vector<std::string> expected = {
        "CreateTrackGoal(Goal1,13,5,0)",
        "CreateArrow(Marker,6,level 1)",
        "CreateSimpleProp(Box,8,2)",
        "CreateToken(TCorkscrew,level 3,15,0)",
        "CreateToken(TAcceleratorSingle,level 4,7,1)",
        "CreateToken(TBrakeSingle,level 5,7,2)",
        "CreateToken(TGem,level 6,7,3)",
        "CreateToken(TGemBronze,level 7,7,4)",
        "CreateToken(TGemSilver,level 8,7,5)",
        "CreateToken(TGemGold,level 9,7,6)",
        "CreateArrow(TArrow,6,level 10)",
        "CreateArrow(TDestructible,11,level 11)",
        "CreateArrow(TSupportBlocker,12,level 12)",
        "CreateToken(TWhirl,level 13,7,0)",
        "CreateFerrisRide(1)",
        "CreateSpaceShuttle(1)",
        "CreateBiplane(1)",
        "CreateDayRide(1)",
        "CreateNightRide(1)",
        "CreateDino(1,level 19)",
        "CreateFerrisWheel2(1,level 20)",
        "CreateCondor(1,level 21)",
        "CreateCarousel(1,level 22)",
        "CreateWindmill(1,level 23)",
        "CreateSeamonster(1,level 24)",
        "CreatePhysicsProp(Statue,1,level 25)",
    };
    // The extra call is the help arrow, made after the stages. This has to stop the test on
    // failure, since the next line steps back from the end and needs at least one call.
    ASSERT_EQ(calls.size(), expected.size() + 1);
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.end() - 1), expected);
    EXPECT_EQ(calls.back(), "CreateArrow(HelpArrow,11,level 0)");

    const zeGame::zeObjectiveGroup& stage = *Groups()[1];
    EXPECT_EQ(stage.m_TimeLimit, 120);
    EXPECT_EQ(stage.m_TargetScores, (std::array<std::int32_t, 3>{1000, 2000, 3000}));
    ASSERT_EQ(stage.m_Objectives.size(), expected.size());
    ASSERT_EQ(stage.m_Placements.size(), expected.size());
    // Items 14 ("Boulder"), 26 ("Breakout") and 27 ("TropicalCastle") have no placement.
    std::vector<float> xs;
    for (const zeGame::zePlacement* placement : stage.m_Placements) xs.push_back(placement->m_Position.x);
    std::vector<float> kept;
    // Of the 29 items, 26 remain, which matches the expected calls. The x values identify which
    // placements were dropped, something the size alone would not show.
    for (int i = 0; i < x; ++i)
        if (i != 14 && i != 26 && i != 27) kept.push_back(static_cast<float>(i));
    EXPECT_EQ(xs, kept);
    // The 90 in the file is in degrees and the placement holds radians, half of pi. The box at
    // index 2 is the item with a triple of 2, so the next check shows that each placement keeps
    // its own numbers.
    EXPECT_EQ(stage.m_Placements[0]->m_Rotation.y, 1.5707964f);
    EXPECT_EQ(stage.m_Placements[2]->m_Triple.z, 2.0f);
}

// An entry left empty, or one that makes nothing, drops the item with its placement.
TEST_F(StageLoader, AnItemWithoutAnObjectiveIsDropped) {
    // "Skip" meets a factory that returns null, while "Box" meets an entry that was never set.
    Write("Tropical/MI/Stage0.lvl",
          "0 0 3\nA Straight Steel 1 0 0 0 0 0 1 1 1\nSkip Straight Steel 2 0 0 0 0 0 1 1 1\n"
          "B Loop Steel 3 0 0 0 0 0 1 1 1\n1\nBox Cube Static 4 0 0 0 0 0 1 1 1\n");
    game->GetStageFactories().CreateTrackGoal = [this](zeGame& g, const std::wstring& name, std::int32_t, std::int32_t,
                                                       std::int32_t) -> zeGame::zeObjective* {
        return name == L"Skip" ? nullptr : Made(g, name, Narrow(name));
    };
    Game(zeGame::kModeCampaign).LoadStages();
    ASSERT_EQ(Groups().size(), 1u);
    const zeGame::zeObjectiveGroup& stage = *Groups()[0];
    ASSERT_EQ(stage.m_Objectives.size(), 2u);
    EXPECT_EQ(stage.m_Objectives[0]->m_Name, L"A");
    EXPECT_EQ(stage.m_Objectives[1]->m_Name, L"B");
    // The positions show that the pairs stay aligned: removing only the objective for "Skip" would
    // leave x 2 beside "B".
    ASSERT_EQ(stage.m_Placements.size(), 2u);
    EXPECT_EQ(stage.m_Placements[0]->m_Position.x, 1.0f);
    EXPECT_EQ(stage.m_Placements[1]->m_Position.x, 3.0f);
}

// Each mode reads its own folder; the stage count is fixed in the play modes and counts the
// counted objectives in the editor, which has no help arrow.
TEST_F(StageLoader, EachModeLoadsItsStagesAndCountsThem) {
    Write("Tropical/MI/Stage0.lvl", "0 0 1\nA Straight Steel 0 0 0 0 0 0 1 1 1\n0\n");
    Write("Tropical/MI/Racing/Stage0.lvl",
          "0 0 2\nA Loop Steel 0 0 0 0 0 0 1 1 1\nB Loop Steel 0 0 0 0 0 0 1 1 1\n0\n");
    // Only one of the two goals is named "C", and the next editor stage has two, so the editor's
    // count must be 1 + 2 = 3 although four goals are loaded.
    Write("Tropical/MI/Editor/Stage0.lvl",
          "0 0 2\nC Loop Steel 0 0 0 0 0 0 1 1 1\nN Loop Steel 0 0 0 0 0 0 1 1 1\n0\n");
    Write("Tropical/MI/Editor/Stage1.lvl",
          "0 0 2\nC Loop Steel 0 0 0 0 0 0 1 1 1\nC Loop Steel 0 0 0 0 0 0 1 1 1\n0\n");
    // In the play modes the stage count does not depend on the files: one campaign stage still
    // gives 30. Racing has two groups from a single level file because the extra stage is added.
    const struct {
        std::int32_t mode;
        std::size_t stages;
        std::size_t firstStageObjectives;
        std::int32_t stageCount;
        bool helpArrow;
    } cases[] = {
        {zeGame::kModeCampaign, 1, 1, 30, true},
        {zeGame::kModeFreeRide, 1, 1, 30, true},
        {zeGame::kModeRacing, 2, 2, 11, true},  // with the extra stage
        {zeGame::kModeEditor, 2, 2, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // A new game for each mode keeps the groups, the count and the help arrow of the previous
        // case out of the next one. It starts without the test's factories, so they are set again
        // below.
        game = std::make_unique<zeGame>();
        zeGame::zeStageFactories& f = game->GetStageFactories();
        // Goals named "C" are counted.
        f.CreateTrackGoal = [](zeGame&, const std::wstring& name, std::int32_t, std::int32_t, std::int32_t) {
            auto* objective = new Objective(name, nullptr);
            objective->m_Counted = name == L"C";
            return objective;
        };
        // Set in every mode, so a missing help arrow in the editor comes from the mode and not
        // from an empty factory entry.
        f.CreateArrow = [](const std::wstring& name, std::int32_t, zeGame&, const Level&) {
            return new Objective(name, nullptr);
        };
        Game(c.mode).LoadStages();
        ASSERT_EQ(Groups().size(), c.stages);
        EXPECT_EQ(Groups()[0]->m_Objectives.size(), c.firstStageObjectives);
        EXPECT_EQ(zeGameInspector(*game).StageCount(), c.stageCount);
        EXPECT_EQ(zeGameInspector(*game).HelpArrow() != nullptr, c.helpArrow);
    }
}

// The help arrow: made by the arrow factory with kind 11 and no level list, its first instance
// placed at (0, 100, 0), unturned, at scale 1, into the game's quad tree.
TEST_F(StageLoader, TheHelpArrowStandsAboveTheOrigin) {
    int instancesDeleted = 0;
    std::vector<std::string> arrowCalls;
    zeGame::zeStageFactories& f = game->GetStageFactories();
    // The Racing stage's goals would come first in the game's list.
    f.CreateTrackGoal = nullptr;
    // The lambda writes to locals of this test through references, and its objects keep pointers
    // to the deletion counters. The instances must therefore be freed before the test body ends.
    f.CreateArrow = [&](const std::wstring& name, std::int32_t kind, zeGame& g, const Level& level) {
        arrowCalls.push_back(Narrow(name) + " " + std::to_string(kind) + " level " + std::to_string(level.size()));
        auto* instance = new Instance(&instancesDeleted);
        zeGameInspector(g).ObjectiveInstances().push_back(instance);
        auto* objective = new Objective(name, &objectivesDeleted);
        // Two instances, both also in the game's list, so the test can tell that only the first is
        // placed and that an instance found in two lists is deleted once.
        objective->m_Instances = {instance, new Instance(&instancesDeleted)};
        zeGameInspector(g).ObjectiveInstances().push_back(objective->m_Instances[1]);
        return objective;
    };
    std::vector<zeGame::zePlacement> placed;
    f.PlaceArrow = [&](zeGame::zeObjectiveInstance& arrow, const zeGame::zePlacement& placement,
                       Zelta::SPT::zeIQuadTree* world) {
        // The arrow's first instance is the front of the game's list only because no track goals
        // were made before it.
        EXPECT_EQ(&arrow, zeGameInspector(*game).ObjectiveInstances().front());
        EXPECT_EQ(world, game->GetQuadTree());
        // Keeps a copy, so the values can be checked after loading, whatever becomes of the
        // placement passed in.
        placed.push_back(placement);
    };
    Game(zeGame::kModeRacing).LoadStages();
    EXPECT_EQ(arrowCalls, std::vector<std::string>{"HelpArrow 11 level 0"});
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].m_Position, Zelta::Vec3(0.0f, 100.0f, 0.0f));
    EXPECT_EQ(placed[0].m_Rotation, Zelta::Vec3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(placed[0].m_Triple, Zelta::Vec3(1.0f, 1.0f, 1.0f));

    // Run inside the test body because instancesDeleted is a local that the instances point to.
    // One objective is counted, the arrow, since the Racing goals were never made.
    EXPECT_EQ(game->ClearStages(), 1);
    EXPECT_EQ(zeGameInspector(*game).HelpArrow(), nullptr);
    EXPECT_EQ(objectivesDeleted, 1);
    EXPECT_EQ(instancesDeleted, 2);
    EXPECT_TRUE(zeGameInspector(*game).ObjectiveInstances().empty());
}

// Racing: after its level files, a stage of fifteen track goals in a fixed order at the pads of
// the placement file, placed at random, without a final piece.
TEST_F(StageLoader, TheRacingExtraStageHasFifteenGoalsAtThePads) {
    std::string pads;
    // Sixteen pads for fifteen goals: this stage keeps every pad, so here the placements may
    // outnumber the objectives. The x of each pad is its line in the file.
    for (int i = 0; i < 16; ++i) pads += std::to_string(i) + " 5 6 0 180 0 1 1 1\n";
    Write("Tropical/MI/PadAllSegments.mi", pads);
    // The pass without a level file has to come first, because the file written in the second pass
    // stays on disk.
    for (const bool withLevelFile : {false, true}) {
        SCOPED_TRACE(withLevelFile);
        game = std::make_unique<zeGame>();
        RecordEveryFactory();
        // The record belongs to the fixture, so the calls of the first pass are removed by hand to
        // compare each pass with the same list.
        calls.clear();
        if (withLevelFile) Write("Tropical/MI/Racing/Stage0.lvl", "0 0 0\n0\n");
        Game(zeGame::kModeRacing).LoadStages();
        ASSERT_EQ(Groups().size(), withLevelFile ? 2u : 1u);
        const zeGame::zeObjectiveGroup& extra = *Groups().back();
        // The list is the same in both passes because the level file has no items. The goals come
        // in table order; the random placement does not change the order in which they are made.
        EXPECT_EQ(calls, std::vector<std::string>({
                             "CreateTrackGoal(Loop,13,0,0)",
                             "CreateTrackGoal(Climb50,9,0,1)",
                             "CreateTrackGoal(BarrelRoll,23,0,2)",
                             "CreateTrackGoal(Helix,24,0,4)",
                             "CreateTrackGoal(Lift,4,1,5)",
                             "CreateTrackGoal(DropTurn100,26,0,6)",
                             "CreateTrackGoal(Dip,27,0,7)",
                             "CreateTrackGoal(BatWing,15,0,8)",
                             "CreateTrackGoal(CorkScrew,20,0,9)",
                             "CreateTrackGoal(JumboLoop,14,0,10)",
                             "CreateTrackGoal(Climb100,28,0,11)",
                             "CreateTrackGoal(Dive100,30,0,13)",
                             "CreateTrackGoal(InvertedBatWing,16,0,18)",
                             "CreateTrackGoal(CobraRoll,17,0,19)",
                             "CreateTrackGoal(Acc100,43,2,15)",
                             "CreateArrow(HelpArrow,11,level 0)",
                         }));
        EXPECT_EQ(extra.m_Objectives.size(), 15u);
        ASSERT_EQ(extra.m_Placements.size(), 16u);
        EXPECT_EQ(extra.m_Placements[15]->m_Position, Zelta::Vec3(15.0f, 5.0f, 6.0f));
        EXPECT_EQ(extra.m_Placements[15]->m_Rotation.y, 180.0f * 0.017453292f);
        // Set even in the first pass, where the extra stage is the only group, whereas a first
        // stage read from a level file starts at 0.
        EXPECT_EQ(extra.m_NewlyUnlocked, 1);
        EXPECT_EQ(extra.m_RandomPlacement, 1);
        EXPECT_EQ(extra.m_NoFinalPiece, 1);
        EXPECT_EQ(extra.m_StageValue, 65);
        EXPECT_EQ(extra.m_TimeLimit, 0);
        EXPECT_EQ(extra.m_TargetScores, (std::array<std::int32_t, 3>{0, 0, 0}));
        EXPECT_EQ(extra.m_BestScore, 0);
    }
}

// Stages as loaded, each with one objective holding one instance.
class StageBookkeeping : public StageLoader {
protected:
    // Puts the groups together directly, without files or factories. Each instance is listed both
    // in the game and in its objective, and every stage but the first is marked newly unlocked, as
    // after loading.
    void Stages(std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            auto* instance = new Instance(nullptr);
            zeGameInspector(*game).ObjectiveInstances().push_back(instance);
            auto* objective = new Objective(L"Goal", &objectivesDeleted);
            objective->m_Instances = {instance};
            Groups().push_back(new zeGame::zeObjectiveGroup({new zeGame::zePlacement()}, {objective},
                                                            {static_cast<std::uint8_t>(i != 0), 0, 0}, {}));
        }
    }
    // Reads the first objective of each group, so it needs groups that have at least one, as
    // Stages makes them.
    std::vector<std::uint8_t> Hidden() {
        std::vector<std::uint8_t> hidden;
        for (const zeGame::zeObjectiveGroup* group : Groups()) hidden.push_back(group->m_Objectives[0]->m_Hidden);
        return hidden;
    }
};

// The playable stages (up to the unlocked count, every stage in Racing's extra stage) show their
// objectives, each time; the newest newly unlocked one is taken once.
TEST_F(StageBookkeeping, TakeCompletedGroupShowsThePlayableStages) {
    // Indexes 0 to 12, enough for the Racing part below to go past a current stage of 11.
    Stages(13);
    g_UnlockedStages = 2;
    EXPECT_EQ(Game(zeGame::kModeCampaign).TakeCompletedGroup(), 2);
    std::vector<std::uint8_t> expected(13, 1);
    // With two stages unlocked, indexes 0, 1 and 2 are shown and 3 to 12 stay hidden. The result
    // is 2 and not 1, the highest marked stage within the range.
    expected[0] = expected[1] = expected[2] = 0;
    EXPECT_EQ(Hidden(), expected);
    // Hides everything again to show that the second call still reveals the playable stages,
    // although it has no stage left to report and returns -1.
    for (zeGame::zeObjectiveGroup* group : Groups()) group->m_Objectives[0]->m_Hidden = 1;
    EXPECT_EQ(game->TakeCompletedGroup(), -1);
    EXPECT_EQ(Hidden(), expected);

    EXPECT_EQ(Game(zeGame::kModeEditor).TakeCompletedGroup(), -1);
    EXPECT_EQ(Hidden(), expected);

    // A current stage of 11 in Racing makes every stage playable whatever the unlocked count.
    // Stages 3 to 12 still carry their mark, so the highest, 12, is returned.
    g_CurrentStage = 11;
    EXPECT_EQ(Game(zeGame::kModeRacing).TakeCompletedGroup(), 12);
    EXPECT_EQ(Hidden(), std::vector<std::uint8_t>(13, 0));
}

TEST_F(StageBookkeeping, ResetObjectiveInstancesClearsTheDoneFlagsInThePlayModes) {
    Stages(3);
    for (const std::int32_t mode :
         {zeGame::kModeCampaign, zeGame::kModeRacing, zeGame::kModeFreeRide, zeGame::kModeEditor}) {
        SCOPED_TRACE(mode);
        // The flags are set again for each mode, as the pass before may have cleared them. The
        // editor leaves them at 1 yet returns 1 like the others, so the result does not tell
        // whether anything was cleared.
        for (zeGame::zeObjectiveInstance* instance : zeGameInspector(*game).ObjectiveInstances()) instance->m_Done = 1;
        EXPECT_EQ(Game(mode).ResetObjectiveInstances(), 1);
        for (zeGame::zeObjectiveInstance* instance : zeGameInspector(*game).ObjectiveInstances())
            EXPECT_EQ(instance->m_Done, mode == zeGame::kModeEditor ? 1 : 0);
    }
}

// The start resets every stage's objectives and calls ShowInstances on the hidden ones.
TEST_F(StageBookkeeping, TheStartResetsEveryObjectiveAndShowsTheHiddenOnes) {
    // Replaces both virtual calls with log entries, so the test sees their order across objectives
    // and groups without needing real instances.
    struct Spy : zeGame::zeObjective {
        Spy(std::wstring name, std::uint8_t hidden, std::vector<std::string>* log)
            : zeObjective(std::move(name), {}, 0, 0, 0), log(log) {
            m_Hidden = hidden;
        }
        void ResetInstances(Zelta::zeIWorld* world) override {
            // A world that is not null would add a suffix. The expected log has none, so the start
            // must pass null.
            log->push_back("reset " + Narrow(m_Name) + (world ? " world" : ""));
        }
        void ShowInstances() override { log->push_back("show " + Narrow(m_Name)); }
        std::vector<std::string>* log;
    };
    std::vector<std::string> spyLog;
    Groups().push_back(
        new zeGame::zeObjectiveGroup({}, {new Spy(L"a", 1, &spyLog), new Spy(L"b", 0, &spyLog)}, {}, {}));
    Groups().push_back(new zeGame::zeObjectiveGroup({}, {new Spy(L"c", 1, &spyLog)}, {}, {}));
    EXPECT_EQ(game->ResetStageObjectives(), 1);
    // Each objective is reset and then shown before the next one is touched; "b" is not hidden and
    // is only reset.
    EXPECT_EQ(spyLog, std::vector<std::string>({"reset a", "show a", "reset b", "reset c", "show c"}));
}

TEST_F(StageBookkeeping, ClearStagesFreesEveryStageObjectiveAndInstance) {
    Stages(4);
    int arrowDeleted = 0;
    // The arrow belongs to no group, so clearing the groups alone would not reach it. It has a
    // counter of its own to keep it apart from the four stage objectives.
    zeGameInspector(*game).HelpArrow() = new Objective(L"HelpArrow", &arrowDeleted);
    EXPECT_EQ(game->ClearStages(), 1);
    EXPECT_TRUE(Groups().empty());
    EXPECT_TRUE(zeGameInspector(*game).ObjectiveInstances().empty());
    EXPECT_EQ(zeGameInspector(*game).HelpArrow(), nullptr);
    EXPECT_EQ(objectivesDeleted, 4);
    EXPECT_EQ(arrowDeleted, 1);
}

// The training texts of the theme "Kids": the Campaign's training stages, the power-ups in
// FreeRide and the editor, nothing in Racing, in other stages or in another theme.
TEST_F(StageLoader, TrainingTextsFillTheHeadsUpPage) {
    // InitTrainingTexts is not handed these fonts: the title text ends up in the first and the
    // body in the second, so their names have to stay as the game knows them.
    Zelta::GUI::zeIFont* title = gui->CreateFont(L"RacingGoal Text", L"", L"M", L"D", 0, 1, 40, 1, 0, nullptr);
    Zelta::GUI::zeIFont* body = gui->CreateFont(L"RacingGoal Text2", L"", L"M", L"D", 0, 1, 40, 1, 0, nullptr);
    ASSERT_NE(title, nullptr);
    ASSERT_NE(body, nullptr);
    const std::wstring powerUps =
        L"3 accelerator powerups and 3 brake powerups are available.  Press 'B' for speed boost, press 'Y' to "
        L"brake.  Press 'X' to turn off auto level and hold the current climb or dive.";
    // The texts are compared whole, so a change of wording in the game needs the same change here.
    // The theme is matched by case, as "kids" gets nothing, and FreeRide and the editor show their
    // text at stages 21 and 0 alike.
    const struct {
        const wchar_t* theme;
        std::int32_t mode;
        std::int32_t stage;
        const wchar_t* title;  // null: left as it was
        std::wstring body;
    } cases[] = {
        {L"Kids", zeGame::kModeCampaign, 1, L"Link Training",
         L"Link all isolated tracks.  When a track segment is within range, a glowing track bridge will appear.  "
         L"Press 'A' to make the bridge permanent.  Timing is imporant or newly created track pieces may contain "
         L"sharp curves that pull too many G's and derail your coaster"},
        {L"Kids", zeGame::kModeCampaign, 2, L"Gem Training",
         L"Collect all the gems by first linking to the alignment tracks. Then, BEFORE returning to free flight "
         L"mode, push the left thumbstick in the appropriate direction and hold it.  Hold it to the right to turn, "
         L"hold it down to loop.  When done correctly all gems can easily be collected."},
        {L"Kids", zeGame::kModeCampaign, 10, L"Accelerator Powerups",
         L"Collect the green acclerator tickets then press 'B' for speed boost."},
        {L"Kids", zeGame::kModeCampaign, 8, nullptr, L""},
        {L"kids", zeGame::kModeCampaign, 1, nullptr, L""},
        {L"Tropical", zeGame::kModeFreeRide, 1, nullptr, L""},
        {L"Kids", zeGame::kModeRacing, 1, nullptr, L""},
        {L"Kids", zeGame::kModeFreeRide, 21, L"Power Ups", powerUps},
        {L"Kids", zeGame::kModeEditor, 0, L"Power Ups", powerUps},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.stage));
        // A known text in both fonts tells "left alone" apart from "set to empty" in the cases
        // without a title.
        title->SetText(L"before");
        body->SetText(L"before");
        g_CurrentStage = c.stage;
        // Returns 1 also when no text applies, so only the fonts show whether something was
        // written.
        EXPECT_EQ(Game(c.mode, c.theme).InitTrainingTexts(), 1);
        EXPECT_EQ(title->GetText(), c.title ? c.title : L"before");
        EXPECT_EQ(body->GetText(), c.title ? c.body : L"before");
    }
}

TEST_F(StageLoader, BuildLimitsFollowTheMode) {
    const struct {
        std::int32_t mode;
        std::int32_t pieces;
        std::int32_t supports;
    } cases[] = {
        {zeGame::kModeCampaign, 30000, 10000},
        {zeGame::kModeRacing, 30000, 10000},
        {zeGame::kModeFreeRide, 10000, 200},
        {zeGame::kModeEditor, 10000, 200},
    };
    // The same game is switched from mode to mode without loading, so the limits must follow the
    // current mode at the time of the call.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(Game(c.mode).GetTrackPieceLimit(), c.pieces);
        EXPECT_EQ(Game(c.mode).GetSupportLimit(), c.supports);
    }
}

}  // namespace

// The game's start loads the stages of its mode: the editor reads its own folder, not the play
// stages.
class StageStart : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Saved before the folder is changed, so TearDown can put it back; the start folder is
        // shared by the whole process.
        previousStart = sys::os::StartFolder();
        // The process id keeps test programs running at the same time out of each other's folder.
        // Whatever an earlier run left under the same name is removed next.
        folder = std::filesystem::temp_directory_path() / ("zelta-stage-start-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        for (const char* name : {"Stage0.lvl", "Stage1.lvl"}) {
            std::filesystem::create_directories(folder / "Tropical" / "MI");
            // The stream is a temporary that closes at the end of the statement, so the file is
            // complete before a game reads it. It holds a header and no items, and no Editor
            // folder is made.
            std::ofstream(folder / "Tropical" / "MI" / name) << "3 0 0\n0\n";
        }
        sys::os::SetStartFolder(folder);
    }
    void TearDown() override {
        // The old start folder comes back before the temporary one is deleted, so the setting does
        // not point at a folder that is gone.
        sys::os::SetStartFolder(previousStart);
        std::filesystem::remove_all(folder);
        GameTest::TearDown();
    }
    std::filesystem::path folder, previousStart;
};

TEST_F(StageStart, TheStartLoadsTheStagesOfItsMode) {
    // Both modes start from the same files. Campaign finds two stages; the editor finds none, and
    // its count, taken from counted objectives, is 0.
    for (const wchar_t* mode : {L"Campaign", L"Editor"}) {
        SCOPED_TRACE(Narrow(mode));
        zeGame* game = Start(L"Tropical", mode);
        ASSERT_NE(game, nullptr);
        const bool campaign = std::wstring(mode) == L"Campaign";
        EXPECT_EQ(game->GetObjectiveGroups().size(), campaign ? 2u : 0u);
        EXPECT_EQ(zeGameInspector(*game).StageCount(), campaign ? 30 : 0);
        // The game is handed to the root for deletion, not deleted here, and the root gets an
        // update before the next mode starts.
        root->DeleteProcess(game, 0);
        root->Update();
    }
}
