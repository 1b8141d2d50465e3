// The application's tool commands over a recording pane model and a game that records commands.
#include "editor/AppCommands.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "editor/ApplicationCallbacks.h"
#include "game/bridge/EditorToolState.h"
#include "sys/os/ErrorSink.h"

namespace {

// Runs the editor's tool commands by numeric id and compares what they leave behind with what is
// expected. Each `Run` acts on panes held as a plain set of names, on a tool state struct, and on
// the game through the bound editor command callback, which only logs the numbers it gets. Colour
// picks, help documents and physics go through a scripted sink or lambdas that the test installs
// first. The fixture is built anew for each test, but inside one test the calls share one `app`,
// so their order matters.
struct RecordingPanes : IPaneModel {
    bool IsShown(const std::wstring& name) const override { return shown.count(name) != 0; }
    void Show(const std::wstring& name, bool show) override {
        if (show)
            shown.insert(name);
        else
            shown.erase(name);
    }
    std::vector<std::wstring> TreeLibraries() const override { return {L"Trees"}; }
    // These names are bare, while the shown set holds the same libraries with a prefix, such as
    // "library:Park Library".
    std::vector<std::wstring> Libraries() const override {
        return {L"Park Library",       L"Flat Rides",          L"Environment",         L"Light",
                L"Material Library 1", L"Material Library 2",  L"Material Library 3",  L"Material Library 4",
                L"Material Library 5", L"Build Set Library 1", L"Path Objects Library"};
    }
    void RedrawMaterialsToolbar() override { ++redraws; }
    std::set<std::wstring> shown;
    int redraws = 0;
};

struct RecordingGame : zeGame {
    std::int32_t Command(std::intptr_t value) {
        commands.push_back(static_cast<int>(value));
        return 1;
    }
    std::vector<int> commands;
};

class AppCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The handler is cast from a member of `RecordingGame`, so it may only be called on an
        // object of that type, which `&game` is. It is bound after `app` was constructed, so the
        // tests count on `app` seeing later changes to `callbacks`.
        callbacks.m_EditorCommand = {&game, static_cast<EditorCallback::Handler>(&RecordingGame::Command)};
    }
    RecordingGame game;
    ApplicationCallbacks callbacks;
    RecordingPanes panes;
    EditorToolState state;
    // Must stay below `callbacks`, `panes` and `state`: members are constructed in declaration
    // order, and this one is given all three.
    AppCommands app{callbacks, panes, state};
    // Copies the four floats into an array object so that EXPECT_EQ compares values; raw arrays
    // would be compared by address. The index is not checked.
    std::array<float, 4> Diffuse(int i) const {
        return {state.diffuseColour[i][0], state.diffuseColour[i][1], state.diffuseColour[i][2],
                state.diffuseColour[i][3]};
    }
};

const std::set<std::wstring> kMaterialLibraries = {L"library:Material Library 1", L"library:Material Library 2",
                                                   L"library:Material Library 3", L"library:Material Library 4",
                                                   L"library:Material Library 5"};

TEST_F(AppCommandsTest, ToolGroupsShowOneToolSetAndKeepTheMaterialLibraries) {
    panes.shown = kMaterialLibraries;
    for (const wchar_t* other : {L"toolbar:Paths", L"pane:Water", L"pane:Path Properties", L"library:Park Library",
                                 L"library:Trees", L"pane:Node", L"toolbar:Coaster Editor"})
        panes.shown.insert(other);
    panes.shown.insert(L"toolbar:Materials");  // left alone
    // What has to survive every group switch: the five material libraries and the materials
    // toolbar. The seven other panes inserted above must disappear.
    const std::set<std::wstring> kept = [] {
        std::set<std::wstring> s = kMaterialLibraries;
        s.insert(L"toolbar:Materials");
        return s;
    }();

    ASSERT_TRUE(app.Run(42899));  // "Terra-Forming"
    std::set<std::wstring> expected = kept;
    expected.insert(L"toolbar:Terrain");
    EXPECT_EQ(panes.shown, expected);
    EXPECT_EQ(app.m_ToolGroup, 1);
    // The same id a second time closes the toolbar it opened and leaves just the kept panes.
    ASSERT_TRUE(app.Run(42899));
    EXPECT_EQ(panes.shown, kept);

    const struct {
        int id;
        std::int32_t group;
        const wchar_t* target;
    } groups[] = {{32977, 0, L"library:Park Library"},
                  {42901, 3, L"toolbar:Paths"},
                  {42908, 5, L"library:Trees"},
                  {42906, 9, L"toolbar:Build Sets"},
                  {42900, 13, L"pane:Water"}};
    // Only the panes are reset for each row; `app` still holds the group chosen by the row before,
    // so each step is also a switch from one group to another.
    for (const auto& g : groups) {
        panes.shown = kept;
        ASSERT_TRUE(app.Run(g.id));
        expected = kept;
        expected.insert(g.target);
        EXPECT_EQ(panes.shown, expected) << g.id;
        EXPECT_EQ(app.m_ToolGroup, g.group);
        // The second argument is compared with the current group: after 42901 the group is 3, so 3
        // reads as checked and 4 as unchecked.
        EXPECT_EQ(app.Checked(g.id, g.group), std::optional<bool>(true));
        EXPECT_EQ(app.Checked(g.id, g.group + 1), std::optional<bool>(false));
    }
    // The Scenery Builder was never among the shown panes here, so no switch had anything to tell
    // the game.
    EXPECT_TRUE(game.commands.empty());
}

TEST_F(AppCommandsTest, AGroupOpenedUnderTheSceneryBuilderClosesItAndTellsTheGame) {
    panes.shown = {L"pane:Scenery Builder", L"toolbar:Build Sets"};
    ASSERT_TRUE(app.Run(42904));  // "Coasters"
    // Both earlier panes are gone: the builder, whose closing sends the single 10, and the toolbar
    // of the previous group.
    EXPECT_EQ(panes.shown, (std::set<std::wstring>{L"toolbar:Coaster Editor"}));
    EXPECT_EQ(game.commands, std::vector<int>{10});
}

TEST_F(AppCommandsTest, GroupHidesMaterialsAndNewCustomObject) {
    // Each row gives the panes before, the command, the exact panes after and the exact commands
    // sent, in order and with repeats. Command 42939 appears twice: from the Park Library it opens
    // the builder and sends 8, while with the builder already open it closes it and sends 10
    // twice.
    const struct {
        const char* name;
        std::set<std::wstring> before;
        int id;
        std::set<std::wstring> after;
        std::vector<int> commands;
    } cases[] = {
        {"material library 2 opens alone",
         {L"library:Material Library 1", L"pane:Texture"},
         42929,
         {L"library:Material Library 2"},
         {}},
        {"material editor again closes", {L"pane:Material Editor"}, 42920, {}, {}},
        {"terrain maps",
         {L"pane:Textures", L"library:Park Library", L"toolbar:Terrain"},
         42943,
         {L"pane:Maps", L"toolbar:Terrain"},
         {}},
        {"path properties keep libraries",
         {L"pane:Path Objects", L"library:Park Library"},
         42952,
         {L"pane:Path Properties", L"library:Park Library"},
         {}},
        {"joint library", {L"pane:Animation Editor", L"library:Light"}, 42925, {L"pane:Joint Library"}, {}},
        {"build set 1", {L"library:Flat Rides"}, 42935, {L"library:Build Set Library 1"}, {}},
        {"materials toolbar shown", {L"pane:Texture"}, 42902, {L"toolbar:Materials"}, {}},
        {"materials toolbar hidden", {L"toolbar:Materials", L"library:Material Library 3"}, 42902, {}, {}},
        {"new object opens the builder", {L"library:Park Library"}, 42939, {L"pane:Scenery Builder"}, {8}},
        {"new object closes the builder", {L"pane:Scenery Builder"}, 42939, {}, {10, 10}},
        {"show water", {}, 32803, {L"pane:Water"}, {}},
    };
    // Panes and the command log start fresh for each row, but `app` does not, so a new row must
    // not depend on the fields earlier rows left in it.
    for (const auto& c : cases) {
        panes.shown = c.before;
        game.commands.clear();
        ASSERT_TRUE(app.Run(c.id)) << c.name;
        EXPECT_EQ(panes.shown, c.after) << c.name;
        EXPECT_EQ(game.commands, c.commands) << c.name;
    }
    EXPECT_EQ(app.m_BuildSetGroup, 1);  // "New" stores 1
}

TEST_F(AppCommandsTest, ToolStateAndCheckMarks) {
    // "Snap" and "Clear And Raise" start checked; Move is the mode.
    EXPECT_EQ(app.Checked(32857, 7), std::optional<bool>(true));
    EXPECT_EQ(app.Checked(32828, 11), std::optional<bool>(true));
    EXPECT_EQ(app.Checked(32788, 4), std::optional<bool>(true));
    ASSERT_TRUE(app.Run(32789));  // "Rotate"
    EXPECT_EQ(state.transformMode, 1);
    // Positions of the "Tranform Toolbar": Move 4, Rotate 5, Scale 6.
    EXPECT_EQ(app.Checked(32789, 5), std::optional<bool>(true));
    EXPECT_EQ(app.Checked(32788, 4), std::optional<bool>(false));
    // The check mark is the value the game reads.
    EXPECT_EQ(state.snap, 1);
    ASSERT_TRUE(app.Run(32857));
    EXPECT_EQ(app.Checked(32857, 7), std::optional<bool>(false));
    EXPECT_EQ(state.snap, 0);
    ASSERT_TRUE(app.Run(32976));
    EXPECT_EQ(app.Checked(32976, 0), std::optional<bool>(true));
    // An id without a check mark gives no value at all, which is different from an unchecked
    // false.
    EXPECT_EQ(app.Checked(99999, 0), std::nullopt);
    ASSERT_TRUE(app.Run(32856));
    // The log was never cleared in this test, so a lone 7 also shows that the mode and toggle
    // commands above sent nothing to the game.
    EXPECT_EQ(game.commands, std::vector<int>{7});
}

TEST_F(AppCommandsTest, ColourPickStoresOnOkAndRedrawsEither) {
    sys::os::RecordingErrorSink sink;
    // Declared after `sink` so that it is destroyed first, while the sink still exists.
    sys::os::ScopedErrorSink scope(sink);
    // Answers are used in order: the first pick gets a colour, the second gets nothing, which
    // stands for cancel.
    sink.colourAnswers = {sys::os::Colour{255, 0, 51}, std::nullopt};
    ASSERT_TRUE(app.Run(42897));  // "Diffuse 2"
    // Bytes become fractions of 255, so 51 gives 0.2, and alpha is 1. "Diffuse 2" is index 1.
    EXPECT_EQ(Diffuse(1), (std::array<float, 4>{1.0f, 0.0f, 0.2f, 1.0f}));
    // Checked before the second pick, while the list holds a single request.
    EXPECT_EQ(sink.colourRequests, (std::vector<sys::os::Colour>{sys::os::Colour{0, 0, 0}}));
    ASSERT_TRUE(app.Run(42897));  // cancelled
    EXPECT_EQ(Diffuse(1), (std::array<float, 4>{1.0f, 0.0f, 0.2f, 1.0f}));
    // The neighbouring colour keeps its white, so the pick wrote to its own index only.
    EXPECT_EQ(Diffuse(0), (std::array<float, 4>{1, 1, 1, 1}));
    EXPECT_EQ(panes.redraws, 2);
    EXPECT_TRUE(sink.unscripted.empty());
}

TEST_F(AppCommandsTest, HelpShowsItsDocumentOrThePlayer) {
    std::vector<int> shown;
    int videos = 0;
    app.showDocument = [&](int k) { shown.push_back(k); };
    app.showVideo = [&] { ++videos; };
    // The ids are listed by the document they open, not by number: 33012 opens document 0 and
    // 33008 document 8. Reordering them breaks the comparison below.
    for (int id : {33012, 32983, 33001, 32996, 32997, 32998, 33002, 33003, 33008}) ASSERT_TRUE(app.Run(id));
    ASSERT_TRUE(app.Run(32982));
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(videos, 1);
    // An id that no command handles makes `Run` return false.
    EXPECT_FALSE(app.Run(12345));
}

TEST_F(AppCommandsTest, PhysicsOffPausesTheManagerAndTellsTheRoot) {
    std::vector<bool> paused, enabled;
    app.pausePhysics = [&](bool p) { paused.push_back(p); };
    app.enablePhysics = [&](bool e) { enabled.push_back(e); };
    EXPECT_EQ(app.m_Physics, 1);
    // The two callbacks take opposite senses: switching physics off passes true to the pause and
    // false to the enable, and switching it on again reverses both. Two toggles therefore end at
    // the starting value 1.
    app.TogglePhysics();
    app.TogglePhysics();
    EXPECT_EQ(paused, (std::vector<bool>{true, false}));
    EXPECT_EQ(enabled, (std::vector<bool>{false, true}));
    EXPECT_EQ(app.m_Physics, 1);
}

}  // namespace
