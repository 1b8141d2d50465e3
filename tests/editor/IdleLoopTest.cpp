// The idle handler's frame loop on a manual clock: one frame per call paced to 1/30 s, nothing
// during the pause, the tools' idle work in its order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/IdleLoop.h"
#include "engine/framework/ProgramGlobals.h"
#include "game/bridge/EditorGlobals.h"
#include "tests/editor/EditorEngineFixture.h"

namespace {

using editortest::Root;

class IdleLoopTest : public editortest::EditorEngineTest {
protected:
    void SetUp() override {
        EditorEngineTest::SetUp();
        Root::GetInstance()->Initialise();
        loop.hooks.frameworkIdle = [this] { log.push_back("framework"); };
        loop.hooks.relayout = [this] { log.push_back("relayout"); };
        loop.hooks.drawView = [this] {
            log.push_back("draw");
            drawnAt.push_back(clock.Now());
        };
        loop.hooks.motionReset = [this] { log.push_back("motion reset"); };
        for (const char* name : {"imposter", "preview", "key controls", "part picking"})
            loop.toolSteps.push_back({[this, name] { return std::string(name) != shownOff; },
                                      [this, name] { log.push_back(name); }});
    }

    IdleLoop loop;
    std::vector<std::string> log;
    std::vector<std::int64_t> drawnAt;
    std::string shownOff;
};

TEST_F(IdleLoopTest, EachCallDrawsOneFramePacedToAThirtiethOfASecond) {
    clock.SetStep(1000);  // 1 ms a read: the root's wait ends without real time passing
    for (int i = 0; i < 4; ++i) EXPECT_EQ(loop.OnIdle(), 1);
    ASSERT_EQ(drawnAt.size(), 4u);
    EXPECT_EQ(loop.Frames(), 4);
    EXPECT_EQ(Root::GetInstance()->GetTargetFrameRate(), 30);
    for (std::size_t i = 1; i < drawnAt.size(); ++i) {
        const std::int64_t gap = drawnAt[i] - drawnAt[i - 1];
        EXPECT_GE(gap, 1000000 / 30) << "frame " << i;
        EXPECT_LT(gap, 1000000 / 30 + 5000) << "frame " << i;
    }
}

TEST_F(IdleLoopTest, WorkRunsInItsOrderAndOneOffsOnce) {
    clock.SetStep(1000);
    loop.RequestRelayout();
    loop.RequestMotionReset();
    shownOff = "preview";
    loop.OnIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"framework", "relayout", "draw", "motion reset", "imposter", "key controls",
                                             "part picking"}));
    log.clear();
    shownOff.clear();
    loop.OnIdle();
    EXPECT_EQ(log,
              (std::vector<std::string>{"framework", "draw", "imposter", "preview", "key controls", "part picking"}));
}

// A rebuild of a description's engine objects marks them changed; the next idle call clears the
// mark and resets the motion tool, once.
TEST_F(IdleLoopTest, ChangedMeshObjectsResetTheMotionToolOnce) {
    clock.SetStep(1000);
    g_MeshObjectsChanged = 1;
    loop.OnIdle();
    EXPECT_EQ(g_MeshObjectsChanged, 0);
    loop.OnIdle();
    EXPECT_EQ(std::count(log.begin(), log.end(), "motion reset"), 1);
}

// The menu's quit request is handed to the editor once, after the frame it was made in.
TEST_F(IdleLoopTest, AQuitRequestReachesTheEditorOnceAfterTheFrame) {
    clock.SetStep(1000);
    int asked = 0;
    loop.hooks.quitRequested = [&] {
        log.push_back("quit");
        ++asked;
    };
    loop.OnIdle();
    EXPECT_EQ(asked, 0);
    loop.hooks.drawView = [this] {
        log.push_back("draw");
        Zelta::g_QuitRequested = 1;  // as the menu's Exit action does during the frame
    };
    log.clear();
    loop.OnIdle();
    EXPECT_EQ(log.back(), "quit");
    EXPECT_EQ(Zelta::g_QuitRequested, 0);
    loop.hooks.drawView = {};
    loop.OnIdle();
    EXPECT_EQ(asked, 1);
}

TEST_F(IdleLoopTest, NothingRunsUntilThePauseHasPassed) {
    clock.SetStep(1000);
    const double now = sys::os::MonotonicSeconds();
    loop.PauseUntil(now + 10.0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(loop.OnIdle(), 1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(loop.Frames(), 0);
    clock.AdvanceSeconds(10.0);
    loop.OnIdle();
    EXPECT_EQ(loop.GetPauseUntil(), 0.0);
    EXPECT_EQ(loop.Frames(), 1);
    EXPECT_FALSE(log.empty());
}

// Far into the machine's uptime a float of seconds no longer tells milliseconds apart; the pause
// still ends on time.
TEST_F(IdleLoopTest, APauseEndsOnTimeAfterDaysOfUptime) {
    clock.AdvanceSeconds(40.0 * 24 * 3600);
    loop.PauseUntil(sys::os::MonotonicSeconds() + 0.5);
    clock.AdvanceSeconds(0.499);
    loop.OnIdle();
    EXPECT_EQ(loop.Frames(), 0);
    clock.AdvanceSeconds(0.002);
    clock.SetStep(1000);
    loop.OnIdle();
    EXPECT_EQ(loop.Frames(), 1);
}

}  // namespace
