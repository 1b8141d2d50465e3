// Level and placement files read from inline text.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/project/DescProject.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/MeshPart.h"
#include "engine/project/Project.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneItemObjects.h"
#include "engine/project/SceneRecord.h"
#include "game/play/LevelFile.h"
#include "game/rideprops/ArrayRideFactories.h"
#include "game/rideprops/RideFactories.h"
#include "tests/game/GameFixture.h"
#include "tools/datagen/PlayData.h"
#include "tools/samplescene/SampleScene.h"

namespace {

using zeStage = zeGame::zeStage;

// Views the text in place and copies nothing, so the characters must live as long as the span is
// used. A string built inside the call to Parse lasts until that statement ends, which is long
// enough because the results are kept in Parsed.
std::span<const std::uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// What one parse leaves behind: the items in the order the parser appended them, and the numbers
// that belong to the whole file, such as the stage value, the time limit and the target scores.
struct Parsed {
    std::vector<zeStage> items;
    LevelFile::Values values;
};

// Runs the parser on a fresh result, so nothing carries over between cases. The defaults, Campaign
// without the Kids theme, read the header, the track records and the simple props; a test of
// tokens, named items, time limit or targets must pass kids as true.
Parsed Parse(std::string_view text, std::int32_t mode = zeGame::kModeCampaign, bool kids = false) {
    Parsed p;
    LevelFile::Parse(Bytes(text), {mode, kids}, p.items, p.values);
    return p;
}

// Returns all six numbers of an item as one array, so a single comparison also catches a slot that
// should have kept its -1.
std::array<std::int32_t, 6> Values(const zeStage& s) { return s.m_Values; }

// The header "7 1 1" gives the stage value, the no-final-piece flag and the number of track
// records. Each record is twelve tokens: name, keyword, style, then position, rotation in degrees
// and a third triple. The closing 0 is the count of simple props. An unknown keyword gives code 0
// with configuration 0, while "Straight" gives code 0 with configuration 2, so only the
// configuration tells them apart. "Arrow" changes the kind to 6 and still takes its style.
TEST(LevelFileTest, TrackRecordsTakeCodeConfigurationAndStyleFromTheirWords) {
    const struct {
        const char* keyword;
        const char* style;
        std::array<std::int32_t, 6> values;  // kind, piece code, style, configuration, value, second
    } cases[] = {
        {"Straight", "Steel", {0, 0, 0, 2, -1, -1}},
        {"Loop", "SteelLift", {0, 13, 1, 0, -1, -1}},
        {"StationEntrance", "SteelWalk", {0, 60, 2, 0, -1, -1}},
        {"CorkScrew", "SteelTube", {0, 20, 5, 9, -1, -1}},
        {"JumpStartSkatepark3", "steel", {0, 87, 0, 0, -1, -1}},
        {"Brake100", "Wood", {0, 25, 0, 15, -1, -1}},
        {"straight", "Steel", {0, 0, 0, 0, -1, -1}},  // keywords are case-sensitive: unknown
        {"Corkscrew", "Steel", {0, 0, 0, 0, -1, -1}},  // a token word, not a track word
        {"Arrow", "SteelTube", {6, 0, 5, 0, -1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyword);
        const std::string text = std::string("7 1 1\nGoal ") + c.keyword + " " + c.style + " 1 2 3 0 90 180 1 1 1\n0\n";
        const Parsed p = Parse(text);
        ASSERT_EQ(p.items.size(), 1u);
        EXPECT_EQ(p.items[0].m_Name, L"Goal");
        EXPECT_EQ(Values(p.items[0]), c.values);
        EXPECT_EQ(p.items[0].m_Vector1.y, 2.0f);
        // Angles are written in degrees and kept in radians: 90 becomes 1.5707964 and 180 becomes
        // 3.1415927. The comparison is exact, so a conversion that rounds differently in the last
        // bit fails here.
        EXPECT_EQ(p.items[0].m_Vector2.y, 1.5707964f);
        EXPECT_EQ(p.items[0].m_Vector2.z, 3.1415927f);
        EXPECT_EQ(p.values.stageValue, 7);
        EXPECT_TRUE(p.values.noFinalPiece);
    }
}

// Here the header asks for no track records and the next count for one prop. Both words match by
// exact case and have a fallback: a shape other than "Pyramid" gives 7, as "pyramid" shows, and
// physics words other than "Dynamic" and "Static" give 0, as "static" shows.
TEST(LevelFileTest, SimplePropsTakeShapeAndPhysics) {
    const struct {
        const char* shape;
        const char* physics;
        std::int32_t value;
        std::int32_t second;
    } cases[] = {
        {"Pyramid", "Dynamic", 8, 2}, {"Box", "Static", 7, 1}, {"pyramid", "None", 7, 0}, {"Pyramid", "static", 8, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        const std::string text = std::string("0 0 0\n1\nRock ") + c.shape + " " + c.physics + " 0 0 0 0 0 0 2 2 2\n";
        const Parsed p = Parse(text);
        ASSERT_EQ(p.items.size(), 1u);
        EXPECT_EQ(Values(p.items[0]), (std::array<std::int32_t, 6>{1, -1, -1, -1, c.value, c.second}));
        EXPECT_EQ(p.items[0].m_Vector3.x, 2.0f);
    }
}

// A token record has eleven tokens, because no style follows the word. The spelling that works is
// the reverse of the track list: "Corkscrew" is known here and gives 15, while "CorkScrew" gets
// the same kind 2 and value 7 as "Unknown".
TEST(LevelFileTest, TokenWordsHaveTheirOwnVocabulary) {
    const struct {
        const char* word;
        std::int32_t kind;
        std::int32_t value;
    } cases[] = {
        {"Corkscrew", 2, 15}, {"CorkScrew", 2, 7}, {"Loop", 2, 2},  {"Gem", 7, 7},        {"GemGold", 10, 7},
        {"Arrow", 6, 7},      {"AcceleratorSingle", 4, 7},          {"SupportBlocker", 12, 7}, {"Level26", 2, 32},
        {"Unknown", 2, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        // The fourth 0 is the prop count, the 1 counts tokens, the next 0 counts named items, and
        // the last four numbers are the time limit and the three targets. The Kids flag passed
        // below is needed, since without it the token section yields no items.
        const std::string text = std::string("0 0 0 0\n1\nT ") + c.word + " 1 2 3 0 0 0 1 1 1\n0\n0 0 0 0\n";
        const Parsed p = Parse(text, zeGame::kModeCampaign, true);
        ASSERT_EQ(p.items.size(), 1u);
        EXPECT_EQ(Values(p.items[0]), (std::array<std::int32_t, 6>{c.kind, -1, -1, -1, c.value, -1}));
        EXPECT_EQ(p.items[0].m_Vector1.z, 3.0f);
    }
}

// One file with every section, read by mode and theme.
constexpr std::string_view kFull =
    "3 01 3\n"
    "A Straight Steel 0 0 0 0 0 0 1 1 1\n"
    "B Loop Steel 0 0 0 0 0 0 1 1 1\n"
    "C Dip SteelTube 0 0 0 0 0 0 1 1 1\n"
    "1\n"
    "P Pyramid Dynamic 0 0 0 0 0 0 1 1 1\n"
    "2\n"
    "T1 Gem 0 0 0 0 0 0 1 1 1\n"
    "T2 Corkscrew 0 0 0 0 0 0 1 1 1\n"
    "1\n"
    "Boulder 5 6 7 0 45 0 1 1 1\n"
    "120 1000 2000 3000\n";

// Free ride keeps just C of the three goals and drops the prop and the tokens. In the Kids theme
// it still returns Boulder and the time limit, so the parser has to step over the records it drops
// to find the later sections. Without the Kids theme the time limit and targets stay 0 although
// the file holds them.
TEST(LevelFileTest, SectionsFollowModeAndTheme) {
    const struct {
        std::int32_t mode;
        bool kids;
        std::vector<std::wstring> names;
        std::int32_t timeLimit;
        std::array<std::int32_t, 3> targets;
    } cases[] = {
        {zeGame::kModeCampaign, true, {L"A", L"B", L"C", L"P", L"T1", L"T2", L"Boulder"}, 120, {1000, 2000, 3000}},
        {zeGame::kModeCampaign, false, {L"A", L"B", L"C", L"P"}, 0, {0, 0, 0}},
        {zeGame::kModeFreeRide, true, {L"C", L"Boulder"}, 120, {1000, 2000, 3000}},
        {zeGame::kModeFreeRide, false, {L"C"}, 0, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        // Packs both inputs into one number for the failure message: the last digit is the theme
        // flag and the digits before it are the mode.
        SCOPED_TRACE(c.mode * 10 + c.kids);
        const Parsed p = Parse(kFull, c.mode, c.kids);
        std::vector<std::wstring> names;
        for (const zeStage& item : p.items) names.push_back(item.m_Name);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(p.values.timeLimit, c.timeLimit);
        EXPECT_EQ(p.values.targetScores, c.targets);
        EXPECT_EQ(p.values.stageValue, 3);
        EXPECT_TRUE(p.values.noFinalPiece);  // "01" reads 1
    }
    const Parsed named = Parse(kFull, zeGame::kModeCampaign, true);
    // A named item has a name and nine numbers but no keyword, so only the kind, 3, is set and the
    // other five slots stay -1. It is the last item because its section follows the tokens.
    EXPECT_EQ(Values(named.items.back()), (std::array<std::int32_t, 6>{3, -1, -1, -1, -1, -1}));
    EXPECT_EQ(named.items.back().m_Vector1.x, 5.0f);
    EXPECT_FLOAT_EQ(named.items.back().m_Vector2.y, 0.7853982f);
}

// Integers take the longest leading number and ignore the rest of the token, so "12abc" reads 12
// and "abc" reads 0. Values too large for 32 bits stop at the nearest limit instead of wrapping.
// The flag is true only when its number reads exactly 1: "01" and "1x" set it, while 2 and -1 do
// not.
TEST(LevelFileTest, NumbersReadFromTheTokenStart) {
    const struct {
        const char* header;
        std::int32_t stageValue;
        bool flag;
    } cases[] = {
        {"12abc 1 0", 12, true}, {"abc 2 0", 0, false}, {"-4 01 0", -4, true},      {"+9 1x 0", 9, true},
        {"99999999999 -1 0", 2147483647, false},     {"-99999999999 0 0", -2147483648, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        const Parsed p = Parse(std::string(c.header) + "\n0\n");
        EXPECT_TRUE(p.items.empty());
        EXPECT_EQ(p.values.stageValue, c.stageValue);
        EXPECT_EQ(p.values.noFinalPiece, c.flag);
    }
    // Reals: a leading number, else 0; what no float holds reads 0.
    const Parsed p = Parse("0 0 1\nG Straight Steel 1.5e2x abc 1e300 -90 nan inf 1 1 1\n0\n");
    ASSERT_EQ(p.items.size(), 1u);
    // "1.5e2x" reads as 150 because the exponent belongs to the leading number. Unlike the
    // integers, a real that is too large does not stop at a limit: 1e300 becomes 0, as do "nan"
    // and "inf", so no infinite or undefined coordinate reaches an item.
    EXPECT_EQ(p.items[0].m_Vector1.x, 150.0f);
    EXPECT_EQ(p.items[0].m_Vector1.y, 0.0f);
    EXPECT_EQ(p.items[0].m_Vector1.z, 0.0f);
    EXPECT_EQ(p.items[0].m_Vector2.x, -1.5707964f);
    EXPECT_EQ(p.items[0].m_Vector2.y, 0.0f);
    EXPECT_EQ(p.items[0].m_Vector2.z, 0.0f);
}

// A record counts only when all its tokens are there: B stops after six of twelve and is dropped,
// while A before it stays. The end of the text must end the loop, not the count, or two billion
// announced records would keep it running. A negative count means no records. The end of the text
// also closes the last token, so a missing line break loses nothing.
TEST(LevelFileTest, BadInputKeepsCompleteRecordsOnly) {
    const struct {
        const char* name;
        std::string text;
        std::size_t items;
    } cases[] = {
        {"empty", "", 0},
        {"header cut", "1 1", 0},
        {"second record cut", "0 0 2\nA Loop Steel 0 0 0 0 0 0 1 1 1\nB Loop Steel 0 0 0", 1},
        {"count far past the records", "0 0 2000000000\nA Loop Steel 0 0 0 0 0 0 1 1 1\n", 1},
        {"negative counts", "0 0 -5\n-3\nA Loop Steel 0 0 0 0 0 0 1 1 1\n", 0},
        {"no line break at the end", "0 0 0\n1\nP Box Static 0 0 0 0 0 0 1 1 1", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Parse(c.text, zeGame::kModeCampaign, true).items.size(), c.items);
    }
    // A name over 99 characters is cut; the record still has its twelve tokens.
    const std::string longName(150, 'N');
    const Parsed p = Parse("0 0 1\n" + longName + " Loop Steel 0 0 0 0 0 0 1 1 1\n0\n");
    ASSERT_EQ(p.items.size(), 1u);
    EXPECT_EQ(p.items[0].m_Name, std::wstring(99, L'N'));
    // Code 13 shows that "Loop" was still read as the second token. Had the 51 characters cut from
    // the name become a token of their own, they would have been taken as the keyword and the code
    // would be 0.
    EXPECT_EQ(p.items[0].m_Values[zeStage::kPieceCode], 13);
    // A keyword cut to 99 characters is compared cut.
    const Parsed cut = Parse("0 0 1\nG " + std::string(99, 'x') + "Loop Steel 0 0 0 0 0 0 1 1 1\n0\n");
    ASSERT_EQ(cut.items.size(), 1u);
    // The keyword is 103 characters long and its last four spell "Loop". Code 0 shows that this
    // tail is thrown away; if it were read as a separate word, the code would be 13.
    EXPECT_EQ(cut.items[0].m_Values[zeStage::kPieceCode], 0);
}

// These files have no header and no count: records of nine numbers follow each other until fewer
// than nine tokens are left. The order is position, rotation in degrees and a third triple, as in
// the level records.
TEST(LevelFileTest, PlacementFilesReadNineTokensAPlacement) {
    const struct {
        const char* name;
        const char* text;
        std::size_t count;
    } cases[] = {
        {"trailing line break", "1 2 3 0 90 0 1 1 1\n4 5 6 0 0 0 2 2 2\n", 2},
        {"complete last record without a line break", "1 2 3 0 90 0 1 1 1\n4 5 6 0 0 0 2 2 2", 2},
        {"incomplete last record", "1 2 3 0 90 0 1 1 1\n4 5 6 0", 1},
        {"empty", "  \n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<zeGame::zePlacement> placements;
        LevelFile::ParsePlacements(Bytes(c.text), placements);
        ASSERT_EQ(placements.size(), c.count);
        // The checks below index the first placement, so the case that expects none has to stop
        // here.
        if (placements.empty()) continue;
        EXPECT_EQ(placements[0].m_Position.z, 3.0f);
        EXPECT_EQ(placements[0].m_Rotation.y, 1.5707964f);
        EXPECT_EQ(placements[0].m_Triple.x, 1.0f);
    }
    // Tokens over 15 characters are cut: "1234567890123456" reads 123456789012345.
    std::vector<zeGame::zePlacement> placements;
    LevelFile::ParsePlacements(Bytes("1234567890123456 0 0 0 0 0 1 1 1"), placements);
    ASSERT_EQ(placements.size(), 1u);
    // The limit here is 15 characters, not the 99 of level files. Without the cut the value would
    // be ten times larger. Both sides round to the nearest float, so the exact comparison holds.
    EXPECT_EQ(placements[0].m_Position.x, 123456789012345.0f);
}

// The game's two readers take whole files through the file manager; larger files than 1 MiB are
// refused unread.
class LevelFileGameTest : public Zelta::testing::EngineTest {
protected:
    // The base class is set up first and torn down last, so the folder exists only while the
    // engine does. The process id in its name keeps test processes running at the same time out of
    // each other's files.
    void SetUp() override {
        EngineTest::SetUp();
        folder = std::filesystem::temp_directory_path() / ("zelta-level-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        EngineTest::TearDown();
    }
    // The stream is a temporary that closes at the end of its statement, so the file is complete
    // on disk before the path is returned. Binary mode keeps the byte count equal to the string's
    // length, which the size limit test relies on. Writing the same name again replaces the file.
    std::wstring Write(const char* name, const std::string& text) {
        std::ofstream(folder / name, std::ios::binary) << text;
        return (folder / name).wstring();
    }
    std::filesystem::path folder;
    // Built with the fixture, before SetUp runs, and destroyed after TearDown has finished.
    zeGame game;
};

TEST_F(LevelFileGameTest, ReadersTakeTheFileWholeWithinTheLimit) {
    // ParseLevelFile takes no mode or theme argument. It uses the ones held by the game, so they
    // must be set before the call; with Campaign and Kids the file gives all seven items.
    zeGameInspector(game).ApplicationMode() = zeGame::kModeCampaign;
    zeGameInspector(game).Theme() = L"Kids";
    const std::wstring level = Write("Stage0.lvl", std::string(kFull));
    std::vector<zeStage*> items;
    std::int32_t stageValue = 0, timeLimit = 0;
    bool noFinalPiece = false;
    std::array<std::int32_t, 3> targets{};
    EXPECT_EQ(game.ParseLevelFile(level, items, stageValue, noFinalPiece, timeLimit, targets), 1);
    ASSERT_EQ(items.size(), 7u);
    EXPECT_EQ(items[6]->m_Name, L"Boulder");
    EXPECT_EQ(timeLimit, 120);
    EXPECT_EQ(targets[2], 3000);
    // The reader hands over raw pointers that the caller has to delete. The vector still holds
    // them afterwards, so it must be cleared before it is used again.
    for (zeStage* item : items) delete item;

    std::vector<zeGame::zePlacement*> placements;
    EXPECT_EQ(game.LoadPlacementFile(placements, Write("Pads.mi", "1 2 3 0 0 0 1 1 1\n4 5 6 0 0 0 1 1 1")), 1);
    ASSERT_EQ(placements.size(), 2u);
    EXPECT_EQ(placements[1]->m_Position.x, 4.0f);
    for (zeGame::zePlacement* placement : placements) delete placement;

    // Over 1 MiB: nothing read.
    std::string huge = "1 2 3 0 0 0 1 1 1\n";
    // One byte over the limit, padded with spaces. The text would still parse as one complete
    // placement, so an empty result can only come from the size check, not from bad content.
    huge.resize(LevelFile::kMaxBytes + 1, ' ');
    placements.clear();
    game.LoadPlacementFile(placements, Write("Huge.mi", huge));
    EXPECT_TRUE(placements.empty());
    items.clear();
    // Write creates this file with no bytes in it, so the reader meets an existing empty file
    // here, not an absent one. The vector was cleared first because it still held the seven
    // deleted items.
    game.ParseLevelFile(Write("Missing.lvl", ""), items, stageValue, noFinalPiece, timeLimit, targets);
    EXPECT_TRUE(items.empty());
}

// The part meshes each ride item of a level file takes from the game level, by its factory, and
// how many placed items of each the ride animates.
struct RideNeeds {
    // Mesh names that must exist in the game level, spelled exactly as the level's mesh
    // descriptions spell them.
    std::vector<std::wstring> parts;
    // Lists only parts needed more than once for each ride; a part not found here counts as one.
    // The default lets most entries give just their part list.
    std::map<std::wstring, std::size_t> instances = {};
};
// Keyed by the name a named item carries in the level file. The table is built on the first call
// and shared after that. A new ride needs an entry here and a Kids stage that names it, or the
// last check over this table fails.
const std::map<std::wstring, RideNeeds>& Rides() {
    static const std::map<std::wstring, RideNeeds> rides{
        {L"WM", {WindmillParts()}},
        {L"FerrisWheel", {{L"FerrisWheel", L"FerrisWheelL", L"FerrisBaseL"}}},
        {L"Biplane", {{L"Biplane", L"BiplaneE", L"BiplaneTower2", L"BiplaneGround", L"BiplaneTower"}}},
        {L"SpaceShuttle", {{L"SRShuttle", L"SRArm", L"SRGround", L"SRSupport"}}},
        {L"Dino", {DinoParts()}},
        {L"Seamonster", {SeamonsterParts()}},
        {L"FerrisWheel2", {FerrisWheel2Parts()}},
        {L"Carousel", {CarouselParts()}},
        {L"Condor", {CondorParts()}},
        {L"DayNightDay",
         {DayRideParts(),
          {{L"DNDBirdLwing", 3},
           {L"DNDBirdBody", 3},
           {L"DNDBirdRwing", 3},
           {L"DNDButterfly", 6},
           {L"DNDButterflyLWing", 6},
           {L"DNDButterflyRWing", 6},
           {L"DNDDuck2", 2},
           {L"DNDElephantREar", 3},
           {L"DNDElephantLEar", 3},
           {L"DNDElephantHead", 3},
           {L"DNDElephantBody", 3},
           {L"DNDMonkeyBody", 3},
           {L"DNDTurtle", 3}}}},
        {L"DayNightNight",
         {NightRideParts(),
          {{L"DNNTurtle", 3},
           {L"DNNFoxBody", 3},
           {L"DNNFoxHead", 3},
           {L"DNNMonkeyBody", 3},
           {L"DNNMouseBody", 3},
           {L"DNNMouseHead", 3}}}},
    };
    return rides;
}

// The sample stages the data generator writes: every Tropical item a track goal or a simple prop
// (no arrow), the Kids stages with their tokens and arrows read in their theme, the Campaign's
// stage 1 led first to a station entrance, the first race ending at one, and at least fifteen
// pads for the Racing extra stage. Every ride a stage can name stands in some Kids stage, and the
// Kids game level holds each part mesh a placed ride takes, placed as often as the ride animates
// it (times the rides of that kind the stage names), the Ferris wheel's gondolas each with a
// physics box.
TEST(LevelFileTest, SampleStagesReadAsLaidOut) {
    // One row for each entry of kLevelFiles, in the same order, so a level file added or moved
    // there needs the same change here. The size check below catches a missing row but not a
    // swapped one.
    const struct {
        std::size_t goals, props, tokens, arrows, named;
    } expected[] = {{1, 1, 0, 0, 0}, {3, 2, 0, 0, 0},   {2, 1, 0, 0, 0},  // Tropical
                    {1, 0, 0, 0, 0}, {1, 1, 12, 1, 11}, {1, 0, 2, 1, 0},  // Kids
                    {2, 0, 0, 0, 0}, {3, 0, 0, 0, 0}};                    // Racing
    ASSERT_EQ(std::size(playdata::kLevelFiles), std::size(expected));
    for (std::size_t f = 0; f < std::size(expected); ++f) {
        SCOPED_TRACE(playdata::kLevelFiles[f].path);
        const bool kids = std::string_view(playdata::kLevelFiles[f].path).starts_with("Kids/");
        // Every file is read as Campaign, the Racing ones too, because that mode keeps all goals
        // and props. The Kids flag comes from the path, since the other themes' files are not read
        // past their props.
        const Parsed p = Parse(playdata::kLevelFiles[f].text, zeGame::kModeCampaign, kids);
        std::size_t goals = 0, props = 0, tokens = 0, arrows = 0, named = 0;
        for (const zeStage& item : p.items) {
            const std::int32_t kind = item.m_Values[0];
            goals += kind == 0;
            props += kind == 1;
            // Kinds 2, 4, 5 and 7 to 10 count as tokens, and 6, 11 and 12 as arrows. These groups
            // must not overlap, or the total below would be too high.
            tokens += kind == 2 || kind == 4 || kind == 5 || (kind >= 7 && kind <= 10);
            arrows += kind == 6 || kind == 11 || kind == 12;
            named += kind == 3;
        }
        EXPECT_EQ(goals, expected[f].goals);
        EXPECT_EQ(props, expected[f].props);
        EXPECT_EQ(tokens, expected[f].tokens);
        EXPECT_EQ(arrows, expected[f].arrows);
        EXPECT_EQ(named, expected[f].named);
        // Catches an item whose kind falls in none of the five groups: it would raise the size but
        // no counter. For the second Kids file the sum is 1 + 1 + 12 + 1 + 11 = 26.
        EXPECT_EQ(p.items.size(), goals + props + tokens + arrows + named);
    }
    // The Kids stage 1's first target lies above the link's 500 points: its tokens open stage 2.
    const Parsed kids1 = Parse(playdata::kLevelFiles[4].text, zeGame::kModeCampaign, true);
    EXPECT_GT(kids1.values.targetScores[0], 500);
    const Parsed stage1 = Parse(playdata::kLevelFiles[1].text);
    ASSERT_GE(stage1.items.size(), 3u);
    // 60 is the piece code that "StationEntrance" gives in the track record test.
    EXPECT_EQ(stage1.items[0].m_Values[1], 60);  // the goal the guidance leads to first
    const Parsed race1 = Parse(playdata::kLevelFiles[7].text, zeGame::kModeRacing);
    ASSERT_FALSE(race1.items.empty());
    EXPECT_EQ(race1.items.back().m_Values[1], 60);  // linked last, it closes the course
    EXPECT_FALSE(race1.values.noFinalPiece);
    std::vector<zeGame::zePlacement> pads;
    LevelFile::ParsePlacements(Bytes(playdata::kPlacementFile.text), pads);
    // The first check ties the parsed text to the generator's own count, so a cut or malformed
    // record shows up; the second holds the minimum even if that count is changed.
    EXPECT_EQ(pads.size(), playdata::kPlacementCount);
    EXPECT_GE(pads.size(), 15u);

    Zelta::Project::zeDescProject record;
    // The project is built on a pointer to this record, so the record is declared first and
    // outlives it.
    record.m_Name = L"Kids Level";
    Zelta::Project::zeProject project(&record);
    const Zelta::SceneRecord* level = Zelta::SampleScene::AppendGameLevelScene(project, true);
    ASSERT_NE(level, nullptr);
    std::map<std::wstring, const Zelta::MeshDesc*> meshes;
    std::map<std::wstring, std::size_t> placed;
    for (const Zelta::MeshDesc* desc : level->meshDescs) meshes[desc->m_Name] = desc;
    // Counts placed items by mesh name, going through each item's index into the level's mesh
    // descriptions. A mesh that is described but never placed has no entry and later reads as 0.
    for (const Zelta::SceneItem* item : level->items) ++placed[level->meshDescs[item->m_MeshDescIndex]->m_Name];
    std::map<std::wstring, std::size_t> shipped;
    for (const playdata::TextFile& file : playdata::kLevelFiles) {
        if (!std::string_view(file.path).starts_with("Kids/")) continue;
        SCOPED_TRACE(file.path);
        std::map<std::wstring, std::size_t> named;
        // Named items without a table entry, such as a plain prop, are passed over here, so a
        // misspelt ride name shows up only through the final check that each ride is named.
        for (const zeStage& item : Parse(file.text, zeGame::kModeCampaign, true).items)
            if (item.m_Values[0] == 3 && Rides().contains(item.m_Name)) ++named[item.m_Name];
        for (const auto& [ride, count] : named) {
            shipped[ride] += count;
            const RideNeeds& needs = Rides().at(ride);
            for (const std::wstring& part : needs.parts) {
                SCOPED_TRACE(part);
                ASSERT_TRUE(meshes.contains(part));
                const auto each = needs.instances.find(part);
                // The need is copies per ride times the rides of that kind in this one file: a
                // stage with one DayNightDay needs at least 6 DNDButterfly items, and one with two
                // would need 12. Needs of different stages are not added together, and extra items
                // are allowed.
                EXPECT_GE(placed[part], count * (each == needs.instances.end() ? 1 : each->second));
            }
        }
    }
    // Looking up a ride that no stage named inserts 0, which fails the check. The table has eleven
    // rides and the Kids files hold eleven named items in all, so each ride has to appear exactly
    // once.
    for (const auto& [ride, needs] : Rides()) EXPECT_GT(shipped[ride], 0u) << "no Kids stage names the ride";
    const Zelta::MeshDesc& ferris = *meshes.at(L"FerrisWheel");
    ASSERT_GE(ferris.m_PartList.size(), 2u);
    // Starts at the second part, so the first is left unchecked. The size check above makes sure
    // the loop runs at least once and cannot pass on an empty range. The physics kind is stored as
    // a float in the part's weight, hence the cast.
    for (std::size_t p = 1; p < ferris.m_PartList.size(); ++p)
        EXPECT_EQ(ferris.m_PartList[p]->m_Weight, static_cast<float>(Zelta::Project::kPhysicsStaticBox));
}

}  // namespace
