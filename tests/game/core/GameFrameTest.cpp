// The game's frame: the update's steps, keys and requests, the fountains, the box overlay and the
// pause, resume and reset handlers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/framework/D3DAppState.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/core/ZeltaPlatform.h"
#include "game/track/Coaster.h"
#include "game/bridge/EditorGlobals.h"
#include "game/core/Options.h"
#include "game/ride/Train.h"
#include "game/ride/TrainPart.h"
#include "sys/input/ScriptedInput.h"
#include "sys/input/SystemInput.h"
#include "sys/input/VirtualKeys.h"
#include "tests/game/GameFixture.h"
#include "tests/game/ServiceSpies.h"

namespace {

// The started editor game with a world that logs its dispatches, a physics spy, scripted input,
// and every step of the game written into the same log.
class GameFrame : public gametest::GameTest {
protected:
    // The base fixture comes first because it provides the engine. World, project and quad tree
    // are in place before the game starts, so that it finds them. The logs are emptied and the
    // observer is set only afterwards, so a test sees nothing of the start itself.
    void SetUp() override {
        GameTest::SetUp();
        sys::input::SetInputSource(&input);
        project.world = &world;
        projects.project = &project;
        trees.trees[L"QuadTree Level 1"] = &tree;
        game = Start(L"Tropical", L"Editor");
        ASSERT_NE(game, nullptr);
        // The normal state for a frame: application active, mouse over the view, no text field
        // with the keyboard. Tests change these one at a time.
        Zelta::g_AppActive = 1;
        Zelta::g_MouseOverView = 1;
        g_TextInputActive = 0;
        log.clear();
        physics.pausedCalls.clear();
        zeGame::s_StepObserver = [this](std::string_view step) { log.emplace_back(step); };
    }
    // The globals are put back, then the game is deleted while its input and spies still exist.
    // The base fixture is torn down last because the deletion goes through its root.
    void TearDown() override {
        Zelta::g_AppActive = 1;
        Zelta::g_MouseOverView = 0;
        g_TextInputActive = 0;
        g_MouseOutsideView = 0;
        if (game) root->DeleteProcess(game, 0);
        sys::input::SetInputSource(nullptr);
        GameTest::TearDown();
    }
    void Listen(Zelta::zeEventMask mask) { listener.Listen(*game, mask); }

    std::vector<std::string> log;
    // The log is declared first because the listener and the world spy keep its address.
    gametest::Listener listener{&log};
    sys::input::ScriptedInput input;
    spies::WorldSpy world{&log};
    spies::ProjectSpy project;
    spies::ProjectManagerSpy projects;
    // Each spy is declared before the object that registers it. Members are destroyed in reverse
    // order, so a registration ends before its spy does.
    spies::ScopedService<Zelta::Project::zeIProjectManager> projectService{&projects};
    spies::QuadTreeSpy tree;
    spies::SPTManagerSpy trees;
    spies::ScopedService<Zelta::SPT::zeISPTManager> treeService{&trees};
    spies::PhysicsManagerSpy physics;
    spies::ScopedService<Zelta::zeIPhysicsManager> physicsService{&physics};
    zeGame* game = nullptr;
};

// "C" and "F" toggle once per press; the latch is re-armed only while the key is up or the
// keyboard is not the view's (application inactive, or a text field has it).
TEST_F(GameFrame, KeysToggleOncePerPress) {
    // The first press sets the flag, holding the key changes nothing, and the press after a
    // release clears it. In the sixth frame the application is inactive with the key still down:
    // nothing toggles, but the latch is armed again, so the seventh frame toggles. The eighth does
    // the same through the text field, and the last two show one toggle and then a held key.
    const struct {
        bool appActive, textInput, down;
        std::uint8_t toggled;
    } frames[] = {
        {true, false, false, 0}, {true, false, true, 1},  {true, false, true, 1}, {true, false, false, 1},
        {true, false, true, 0},  {false, false, true, 0}, {true, false, true, 1}, {true, true, true, 1},
        {true, false, true, 0},  {true, false, true, 0},
    };
    zeGameInspector inspect(*game);
    // The two keys are read in different handlers, "C" in the frame update and "F" in the
    // post-render one, so each row names the handler to call and the flag to watch.
    const struct {
        int key;
        int (zeGame::*handler)(std::uint32_t);
        std::uint8_t* flag;
    } keys[] = {
        {'C', &zeGame::OnFrameUpdate, &inspect.CKeyToggle()},
        {'F', &zeGame::DrawFrameRate, &game->GetOverlay().frameRateShown},
    };
    for (const auto& key : keys) {
        SCOPED_TRACE(static_cast<char>(key.key));
        for (size_t i = 0; i < std::size(frames); ++i) {
            SCOPED_TRACE(i);
            Zelta::g_AppActive = frames[i].appActive;
            g_TextInputActive = frames[i].textInput;
            if (frames[i].down)
                input.SetKeys({key.key});
            else
                input.SetKeys({});
            EXPECT_EQ((game->*key.handler)(0), 1);
            EXPECT_EQ(*key.flag, frames[i].toggled);
        }
    }
}

// Drag and button are set anew before every frame. The second frame outside the view must drop
// them again, which shows that this happens in each such frame and not only when the mouse leaves.
TEST_F(GameFrame, MouseOutsideTheViewDropsDragsAndButtonsEveryFrame) {
    zeGameInspector inspect(*game);
    for (const std::uint8_t over : {0, 0, 1}) {
        SCOPED_TRACE(int(over));
        Zelta::g_MouseOverView = over;
        inspect.MouseDrag() = {3.0f, 4.0f};
        Zelta::D3DAppGetState().MouseButtons[0] = 1;
        game->OnFrameUpdate(0);
        EXPECT_EQ(g_MouseOutsideView, over ? 0 : 1);
        EXPECT_EQ(inspect.MouseDrag()[0], over ? 3.0f : 0.0f);
        EXPECT_EQ(inspect.MouseDrag()[1], over ? 4.0f : 0.0f);
        // The button keeps its 1 only when the mouse is over the view.
        EXPECT_EQ(Zelta::D3DAppGetState().MouseButtons[0], over);
    }
    // The input state is global, so the button is released for later tests.
    Zelta::D3DAppGetState().MouseButtons[0] = 0;
}

// The menu's mouse handler runs after the frame update: a hover in frame N keeps the editors off
// the scene in frame N + 1, and only then.
TEST_F(GameFrame, ACursorOnAMenuKeepsTheNextFrameOffTheScene) {
    Zelta::g_MouseOverView = 1;
    // The frame update turns this flag into "mouse outside" and clears it. Without a new hit the
    // next frame goes back to the real mouse position, so the menu has to set the flag again in
    // every frame.
    Zelta::g_CursorOnMenu = 1;  // frame N's menu hit
    game->OnFrameUpdate(0);
    EXPECT_EQ(g_MouseOutsideView, 1);
    EXPECT_EQ(Zelta::g_CursorOnMenu, 0);
    game->OnFrameUpdate(0);
    EXPECT_EQ(g_MouseOutsideView, 0);
}

// The editor's tool state is read again in every frame. Only the value 1 switches an option on: 2
// gives the same result as 0, and so does having no editor. The second flag stays set and the
// third is cleared in every case, while the first and the last follow the options.
TEST_F(GameFrame, SnapAndLockFollowTheEditorsOptions) {
    zeGameInspector inspect(*game);
    spies::EditorServicesSpy editor;
    const struct {
        bool withEditor;
        std::int32_t snap, lock;
        std::array<std::uint8_t, 4> flags;
        std::uint8_t locked;
    } cases[] = {
        {true, 1, 1, {1, 1, 0, 1}, 1},
        {true, 0, 0, {0, 1, 0, 0}, 0},
        {true, 2, 2, {0, 1, 0, 0}, 0},
        {false, 1, 1, {0, 1, 0, 0}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.withEditor << " " << c.snap << " " << c.lock);
        // Registers the editor for one pass only; null stands for a game without an editor.
        spies::ScopedService<zeIEditorServices> registered(c.withEditor ? &editor : nullptr);
        editor.toolState.snap = c.snap;
        editor.toolState.lock = c.lock;
        // Start values that differ from at least some results, with 7 being neither a locked nor
        // an unlocked value, so a frame that wrote nothing would be noticed.
        inspect.SnapFlags() = {1, 1, 1, 1};
        inspect.SelectionLock() = 7;
        game->OnFrameUpdate(0);
        EXPECT_EQ(inspect.SnapFlags(), c.flags);
        EXPECT_EQ(inspect.SelectionLock(), c.locked);
    }
}

// Starting from 2 the frames leave 1, 0 and 0: the counter drops by one per frame and does not go
// below zero.
TEST_F(GameFrame, CountdownStopsAtZero) {
    zeGameInspector inspect(*game);
    inspect.Countdown() = 2;
    for (const std::int32_t left : {1, 0, 0}) {
        game->OnFrameUpdate(0);
        EXPECT_EQ(inspect.Countdown(), left);
    }
}

TEST_F(GameFrame, ARequestedPrebuiltTrackIsServedOnce) {
    zeGameInspector inspect(*game);
    // A number and a path are requested together. Neither replaces the other, and both are served
    // in the first frame.
    game->RequestPrebuiltTrack(5);
    game->RequestPrebuiltTrack(L"Tracks\\Loop.trk");
    game->OnFrameUpdate(0);
    game->OnFrameUpdate(0);
    // The log covers both frames, so a count of 1 means the second frame did not serve the request
    // again.
    EXPECT_EQ(std::count(log.begin(), log.end(), "frame/prebuilt track number"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "frame/prebuilt track path"), 1);
    // -1 and the empty path stand for no request.
    EXPECT_EQ(inspect.RequestedTrackNumber(), -1);
    EXPECT_TRUE(inspect.RequestedTrackPath().empty());
}

// While the engine is paused nothing is edited, ridden or followed, but both hubs still serve
// their queues, and the game's own subscribers still update.
TEST_F(GameFrame, APausedEngineOnlyKeepsTheHubsRunning) {
    Listen(Zelta::ZE_EVENT_UPDATE);
    root->SetPaused(1);
    // The pause takes effect with the root's update. That update may write to the logs as well, so
    // they are emptied afterwards and only the direct call below is measured.
    root->Update();
    ASSERT_EQ(root->IsPaused(), 1);
    log.clear();
    physics.pausedCalls.clear();
    game->OnFrameUpdate(0);
    // No "frame/" step appears, and the world gets only its second dispatch, 0x100000, not the
    // 0x100002 of a running frame.
    EXPECT_EQ(log, (std::vector<std::string>{"game 0x2", "world 0x100000"}));
    // Physics is told to pause exactly once.
    EXPECT_EQ(physics.pausedCalls, std::vector<int>{1});
}

// Fixes the order of a whole frame. The editing and ride steps come before the two world
// dispatches, the camera steps after them, and the game's own subscribers are told near the end,
// before the terrain brush.
TEST_F(GameFrame, ARunningFrameRunsItsActivitiesInOrder) {
    Listen(Zelta::ZE_EVENT_UPDATE);
    log.clear();
    game->OnFrameUpdate(0);
    const std::vector<std::string> expected = {"frame/picking",
                                               "frame/coaster editing",
                                               "frame/crash",
                                               "frame/object manipulation",
                                               "frame/piece manipulation",
                                               "frame/play objectives",
                                               "frame/track growth",
                                               "frame/support manipulation",
                                               "frame/keyboard drive",
                                               "frame/ride",
                                               "frame/standing trains",
                                               "world 0x100002",
                                               "world 0x100000",
                                               "frame/play camera",
                                               "frame/camera follow",
                                               "frame/play instances",
                                               "game 0x2",
                                               "frame/terrain brush"};
    EXPECT_EQ(log, expected);
    // A running frame that neither rides nor keeps physics going makes no pause call at all.
    EXPECT_TRUE(physics.pausedCalls.empty());

    // Riding, or physics asked to keep running, lets the simulation go on.
    zeGameInspector inspect(*game);
    inspect.Riding() = 1;
    game->OnFrameUpdate(0);
    inspect.Riding() = 0;
    inspect.PhysicsKeepsRunning() = 1;
    game->OnFrameUpdate(0);
    // One call with 0 for each of the two frames, so either condition is enough by itself.
    EXPECT_EQ(physics.pausedCalls, (std::vector<int>{0, 0}));
}

// 0.021 seconds give 47.6 and are rounded up to 48, and 0.3 seconds give 3.3 and are rounded down
// to 3. A frame time of zero gives a rate of 0 and not a division by zero.
TEST_F(GameFrame, FrameRateIsTheRoundedInverseOfTheFrameTime) {
    const struct {
        double seconds;
        std::int32_t rate;
    } cases[] = {{1.0 / 30.0, 30}, {0.05, 20}, {0.021, 48}, {0.3, 3}, {0.0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        // The order matters: the clock moves, the render measures the time, and only then does the
        // frame update work out the rate from it.
        clock.AdvanceSeconds(c.seconds);
        root->Render();  // the stop watch ticks here
        game->OnFrameUpdate(0);
        EXPECT_EQ(game->GetFrameRate(), c.rate);
    }
}

// The first train's front part passing beyond each fountain (strictly) restarts it, only while
// riding.
TEST_F(GameFrame, FountainsSpoutAsTheTrainPasses) {
    // The game asks the particle manager for the emitters by these names, so they have to match
    // letter for letter.
    const std::wstring white = L"Fountain White #1 Group 0 Element 0 Particle Emitter # 0";
    const std::wstring red = L"Fountain Red #2 Group 0 Element 0 Particle Emitter # 0";
    const std::wstring blue = L"Fountain Blue #3 Group 0 Element 0 Particle Emitter # 0";
    spies::ParticleEmitterSpy emitters[3];
    spies::ParticleManagerSpy particles;
    particles.emitters = {{white, &emitters[0]}, {red, &emitters[1]}, {blue, &emitters[2]}};
    spies::ScopedService<Zelta::Particle::zeIParticleManager> registered(&particles);

    zeGameInspector inspect(*game);
    auto* part = new zeGame::zeTrainPart();
    // The train part needs a real node, since the position of its target decides which fountains
    // have been passed.
    part->target = root->CreateNode(L"Front Car");
    ASSERT_NE(part->target, nullptr);
    auto* train = new zeGame::zeTrain({part}, {}, {}, {}, nullptr, {}, {}, {}, {});
    auto* coaster = new zeGame::zeCoaster();
    coaster->m_TrainList.push_back(train);
    inspect.Coasters().push_back(coaster);

    // The train moves towards negative x. At exactly -150 nothing happens and at -150.01 the first
    // fountain restarts; the second joins by -200.01 and the third by -250.5. The last row lies
    // beyond all of them but is not riding, so nothing restarts.
    const struct {
        std::uint8_t riding;
        float x;
        std::array<bool, 3> restarted;
    } cases[] = {
        {1, -150.0f, {false, false, false}}, {1, -150.01f, {true, false, false}}, {1, -200.01f, {true, true, false}},
        {1, -250.5f, {true, true, true}},    {0, -300.0f, {false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        // New spies in every pass: no calls recorded and not active, so a restart in one row
        // cannot hold back the next.
        for (auto& e : emitters) e = spies::ParticleEmitterSpy();
        inspect.Riding() = c.riding;
        part->target->SetPosition(c.x, 0.0f, 0.0f);
        game->OnFrameUpdate(0);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            // A restart is these three calls in this order, ending with an update of zero time.
            const std::vector<std::string> restart = {"active 1", "emission 1", "update 0.000000"};
            EXPECT_EQ(emitters[i].calls, c.restarted[i] ? restart : std::vector<std::string>{});
        }
    }
    // A fountain still running is left alone.
    for (auto& e : emitters) e = spies::ParticleEmitterSpy();
    // The position is past the first fountain, so only the active state can be what prevents the
    // restart.
    emitters[0].active = 1;
    inspect.Riding() = 1;
    part->target->SetPosition(-160.0f, 0.0f, 0.0f);
    game->OnFrameUpdate(0);
    EXPECT_TRUE(emitters[0].calls.empty());

    // Trains are removed by the ride's code, which this game does not run here.
    coaster->m_TrainList.clear();
    // The list was emptied first, so the coaster no longer points to the train when the game is
    // deleted in TearDown.
    delete train;
}

// Platform that draws nothing and writes down each box request as words. It only compares the
// pointers it gets and does not follow them, so made-up addresses can be used.
class BoxDrawerSpy : public Zelta::IZeltaPlatform {
public:
    sys::gfx::IDevice* GetDevice() const override { return nullptr; }
    int SetDevice(sys::gfx::IDevice*) override { return 1; }
    Zelta::zeWindowHandle GetWindow() const override { return nullptr; }
    Zelta::zeWindowHandle GetFrameWindow() const override { return nullptr; }
    int SetWindow(Zelta::zeWindowHandle) override { return 1; }
    int SetFrameWindow(Zelta::zeWindowHandle) override { return 1; }
    int DrawBoundingBoxes(Zelta::SceneRecord* scene, int highlight, const std::vector<Zelta::zeIElement*>* first,
                          const std::vector<Zelta::zeIElement*>* second) override {
        // Counts as the scene's boxes only for the expected scene, without highlighting and
        // without either element list.
        calls.push_back(scene == expectedScene && !highlight && !first && !second ? "scene boxes" : "other boxes");
        return 1;
    }
    int DrawBoundingBox(Zelta::zeIElement* element, const std::vector<Zelta::zeIElement*>& list) override {
        // The list is compared by address, so passing a copy of the joint targets would be
        // recorded differently.
        calls.push_back(std::string(element == hoverPart ? "hover part" : "highlighted") +
                        (&list == &g_JointTargetParts ? " with joint targets" : ""));
        return 1;
    }
    int DrawBox(Zelta::zeIInstance* instance, int group) override {
        calls.push_back(instance == hovered && group == 0 ? "hovered" : "other box");
        return 1;
    }
    Zelta::SceneRecord* expectedScene = nullptr;
    Zelta::zeIInstance* hovered = nullptr;
    Zelta::zeIElement* hoverPart = nullptr;
    std::vector<std::string> calls;
};

// Which boxes the post-render handler draws, by the part-picking flag, the box-display flags and
// the hover state; only while the game has a project.
TEST_F(GameFrame, SelectionBoxesFollowTheDisplayFlags) {
    zeGameInspector inspect(*game);
    BoxDrawerSpy boxes;
    zeGame::s_BoxDrawer = &boxes;
    spies::EditorServicesSpy editor;
    spies::ScopedService<zeIEditorServices> registered(&editor);
    Zelta::SceneRecord scene;
    Zelta::SceneTable table;
    table.scenes[0] = &scene;
    table.count = 1;
    Zelta::g_SceneTable = &table;
    boxes.expectedScene = &scene;
    // Stand-ins: the overlay only passes these pointers on.
    auto* hovered = reinterpret_cast<Zelta::zeIInstance*>(0x1000);
    auto* hoverPart = reinterpret_cast<Zelta::zeIElement*>(0x2000);
    auto* highlighted = reinterpret_cast<Zelta::zeIElement*>(0x3000);
    boxes.hovered = hovered;
    boxes.hoverPart = hoverPart;

    using Calls = std::vector<std::string>;
    // With the hover name off the scene's boxes are drawn; with it on, only the hovered instance,
    // or nothing if there is none. Part picking replaces both with the hover part and the
    // highlighted element. The first display flag brings the scene's boxes back despite the hover
    // name and adds the hover part without picking. The last row has everything set but no
    // project, and draws nothing.
    const struct {
        bool project, picking;
        std::array<std::uint8_t, 2> shown;
        bool hoverName, hoveredSet, hoverPartSet, highlightedSet;
        Calls calls;
    } cases[] = {
        {true, false, {0, 0}, false, true, true, true, {"scene boxes"}},
        {true, false, {0, 0}, true, true, true, true, {"hovered"}},
        {true, false, {0, 0}, true, false, false, false, {}},
        {true,
         true,
         {0, 0},
         true,
         true,
         true,
         true,
         {"hover part with joint targets", "highlighted with joint targets"}},
        {true, true, {0, 0}, false, false, false, true, {"highlighted with joint targets"}},
        {true, false, {1, 0}, true, true, true, false, {"scene boxes", "hover part with joint targets"}},
        {true, false, {0, 1}, false, false, false, false, {"scene boxes"}},
        {false, true, {1, 1}, true, true, true, true, {}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(i);
        boxes.calls.clear();
        inspect.Project() = c.project ? &project : nullptr;
        editor.partPicking = c.picking;
        zeGame::zeOverlayState& overlay = game->GetOverlay();
        overlay.boxesShown = c.shown;
        overlay.hoverNameShown = c.hoverName;
        overlay.hoveredInstance = c.hoveredSet ? hovered : nullptr;
        overlay.hoveredName = L"Bench";
        overlay.highlighted = c.highlightedSet ? highlighted : nullptr;
        g_pHoverPart = c.hoverPartSet ? hoverPart : nullptr;
        // The boxes are drawn by the same handler that shows the frame rate.
        game->DrawFrameRate(0);
        EXPECT_EQ(boxes.calls, c.calls);
    }
    g_pHoverPart = nullptr;
    Zelta::g_SceneTable = nullptr;
    game->GetOverlay() = {};
}

// The flag starts at a value other than zero, and earlier calls to the tree are forgotten, so both
// results come from this one handler call.
TEST_F(GameFrame, PostRenderClearsTheTerrainEditFlagAndTheQuadTreeFlag) {
    root->SetTerrainEditFlag(5);
    tree.flagCalls.clear();
    game->OnPostRenderEnd(0);
    EXPECT_EQ(root->GetTerrainEditFlag(), 0);
    EXPECT_EQ(tree.flagCalls, std::vector<bool>{false});
}

// Reads of one key counted, on top of the scripted source.
class CountingInput : public sys::input::IInputSource {
public:
    explicit CountingInput(sys::input::ScriptedInput& inner, int key) : m_Inner(inner), m_Key(key) {}
    // Counts the read and then passes it on, so the game sees the same key state as without the
    // counter.
    std::int16_t GetAsyncKeyState(int key) override {
        if (key == m_Key) ++reads;
        return m_Inner.GetAsyncKeyState(key);
    }
    bool GetCursorPos(sys::input::CursorPoint* p) override { return m_Inner.GetCursorPos(p); }
    bool SetCursorPos(int x, int y) override { return m_Inner.SetCursorPos(x, y); }
    void ShowCursor(bool show) override { m_Inner.ShowCursor(show); }
    void InjectKey(std::uint8_t k, std::uint8_t s, std::uint32_t f) override { m_Inner.InjectKey(k, s, f); }
    sys::input::IGameController* OpenController() override { return m_Inner.OpenController(); }
    void CloseController() override { m_Inner.CloseController(); }
    int reads = 0;

private:
    // Only a reference: the scripted source has to outlive this object.
    sys::input::ScriptedInput& m_Inner;
    int m_Key;
};

// Pausing reaches the game's subscribers, shows the cursor for the menu (unless the page or the
// editor says otherwise) and swallows a pending Enter by reading it twenty times.
TEST_F(GameFrame, PausingShowsTheCursorAndSwallowsEnter) {
    spies::GUIManagerSpy gui;
    spies::ScopedService<Zelta::GUI::zeIGUIManager> registered(&gui);
    zeGameInspector inspect(*game);
    Listen(Zelta::ZE_EVENT_PAUSE);
    // The menu shows the cursor on an ordinary page, but not on the replay page, not on this
    // racing goal page and not while the editor is active. With the application inactive the
    // cursor is still shown, but Enter is not read at all.
    const struct {
        const wchar_t* page;
        std::uint8_t editorActive, appActive;
        std::uint8_t cursorShown;
        int enterReads;
    } cases[] = {
        {L"", 0, 1, 1, 20},
        {L"GameMenu/Replay/Replay.xml", 0, 1, 0, 20},
        {L"GameMenu/RacingGoal/RacingGoal6.xml", 0, 1, 0, 20},
        {L"", 1, 1, 0, 20},
        {L"", 0, 0, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.page, c.page + std::wcslen(c.page)));
        CountingInput counting(input, sys::input::VK_RETURN);
        // The counter is a local of the loop body, so the scripted source is put back at the end
        // of each pass, before the counter is destroyed.
        sys::input::SetInputSource(&counting);
        gui.currentPage = c.page;
        inspect.EditorActive() = c.editorActive;
        // The game's flag and the input source's cursor both start hidden, so a visible cursor can
        // only come from this pause.
        inspect.CursorShown() = 0;
        Zelta::g_AppActive = c.appActive;
        input.cursorShown = false;
        log.clear();
        EXPECT_EQ(game->OnPausing(0), 1);
        EXPECT_EQ(log, std::vector<std::string>{"game 0x10"});
        EXPECT_EQ(inspect.CursorShown(), c.cursorShown);
        // The flag and the real cursor have to agree.
        EXPECT_EQ(input.cursorShown, c.cursorShown == 1);
        EXPECT_EQ(counting.reads, c.enterReads);
        sys::input::SetInputSource(&input);
    }
}

// Resuming reaches the game's subscribers, hides the menu's cursor and applies the HDR style once
// for each changed group of visual options; only the first group also saves the profile.
TEST_F(GameFrame, ResumingAppliesEachChangedOptionGroupOnce) {
    zeGameInspector inspect(*game);
    Listen(Zelta::ZE_EVENT_RESUME);
    // Each row sets some of the change flags and gives the number of style and save steps. The
    // pair counts as one group, so with everything set there are three style steps and not four,
    // and still just one save.
    const struct {
        std::uint8_t first, second;
        std::array<std::uint8_t, 2> pair;
        long styles, saves;
    } cases[] = {
        {0, 0, {0, 0}, 0, 0}, {1, 0, {0, 0}, 1, 1}, {0, 1, {0, 0}, 1, 0}, {0, 0, {0, 1}, 1, 0}, {1, 1, {1, 1}, 3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.first) << int(c.second) << int(c.pair[0]) << int(c.pair[1]));
        inspect.VisualOptionChanged1() = c.first;
        inspect.VisualOptionChanged2() = c.second;
        inspect.VisualOptionChangedPair() = c.pair;
        // Any index other than -1 will do: resuming must drop it.
        inspect.PendingIndex() = 4;
        inspect.EditorActive() = 0;
        inspect.CursorShown() = 1;
        input.cursorShown = true;
        log.clear();
        EXPECT_EQ(game->OnResuming(0), 1);
        // Subscribers hear of the resume before the options are applied.
        EXPECT_EQ(log.front(), "game 0x20");
        EXPECT_EQ(std::count(log.begin(), log.end(), "resume/hdr style"), c.styles);
        EXPECT_EQ(std::count(log.begin(), log.end(), "resume/save profile"), c.saves);
        // All change flags are cleared, so the next resume does not apply the same options again.
        EXPECT_EQ(inspect.VisualOptionChanged1(), 0);
        EXPECT_EQ(inspect.VisualOptionChanged2(), 0);
        EXPECT_EQ(inspect.VisualOptionChangedPair(), (std::array<std::uint8_t, 2>{0, 0}));
        EXPECT_EQ(inspect.PendingIndex(), -1);
        EXPECT_EQ(inspect.CursorShown(), 0);
        EXPECT_FALSE(input.cursorShown);
    }
    // The editor keeps its cursor.
    inspect.EditorActive() = 1;
    inspect.CursorShown() = 1;
    game->OnResuming(0);
    EXPECT_EQ(inspect.CursorShown(), 1);
}

// The event is the only entry, so a reset runs no logged step of the game.
TEST_F(GameFrame, ResetReachesTheGamesSubscribers) {
    Listen(Zelta::ZE_EVENT_RESET);
    log.clear();
    EXPECT_EQ(game->OnReset(0), 1);
    EXPECT_EQ(log, std::vector<std::string>{"game 0x40"});
}

}  // namespace

namespace {

using GameWithoutScene = gametest::GameTest;

// A game that found no world, quad tree, physics, particles, menu or editor still runs every
// handler of its frame, riding and with every overlay shown.
TEST_F(GameWithoutScene, EveryHandlerStillRuns) {
    sys::input::ScriptedInput input;
    sys::input::SetInputSource(&input);
    zeGame* game = Start(L"Tropical", L"Editor");
    ASSERT_NE(game, nullptr);
    // Makes sure of the premise: without registered services the game has found no world.
    ASSERT_EQ(game->GetWorldEvents(), nullptr);
    zeGameInspector inspect(*game);
    inspect.Riding() = 1;
    inspect.VisualOptionChanged1() = 1;
    auto* coaster = new zeGame::zeCoaster();
    // A null train while riding: the code that looks at the first train has to check it before
    // use.
    coaster->m_TrainList.push_back(nullptr);
    inspect.Coasters().push_back(coaster);
    zeGame::zeOverlayState& overlay = game->GetOverlay();
    // All overlays are switched on so that the drawing code is reached although there is no
    // device.
    overlay.frameRateShown = overlay.hoverNameShown = overlay.selectionRectShown = 1;
    overlay.boxesShown = {1, 1};
    game->RequestPrebuiltTrack(3);
    // Messages from the start are dropped, so the list below holds only what the handlers report.
    sink.Clear();
    // The order of the handlers matters for the messages: the frame update reports the requested
    // track first, and the drawing handlers come to the missing device later.
    for (auto handler : {&zeGame::OnFrameUpdate, &zeGame::OnRenderOverlay, &zeGame::OnPausing, &zeGame::OnResuming,
                         &zeGame::OnReset, &zeGame::DrawFrameRate, &zeGame::OnPostRenderEnd})
        EXPECT_EQ((game->*handler)(0), 1);
    // Only the missing device is worth a message, and the requested track, which has no current
    // coaster to go to.
    EXPECT_EQ(Errors(),
              (std::vector<std::wstring>{L"Track3.qmx could not be loaded: there is no coaster to add the track to",
                                         L"d3dDevice not initialized - Please call ZeltaInitDirectX"}));
    // Once more through the engine's own update and render, this time paused. Nothing is compared;
    // the calls only have to return.
    root->SetPaused(1);
    root->Update();
    root->Render();
    // Takes the null train out again before the coaster goes with the game.
    coaster->m_TrainList.clear();
    root->DeleteProcess(game, 0);
    // The input source is a local of this test, so it is unregistered, but only after the game
    // that reads it has been deleted.
    sys::input::SetInputSource(nullptr);
}

}  // namespace
