/*
 * Drives the platform stop watch with hand-advanced clocks, so elapsed, tick and frame times can
 * be compared exactly. A watch takes its name and the address of a float pointer from a record;
 * through that pointer the creator reads the latest time while the watch lives. The tests also
 * cover stereo frames, records that are missing or of the wrong type, and the pointer being
 * cleared at destruction.
 */
#include <gtest/gtest.h>

#include <memory>

#include "EngineFixture.h"
#include "engine/core/DescStopWatch.h"
#include "engine/core/DescWorld.h"
#include "engine/core/StopWatchPlatform.h"

namespace Zelta::testing {
namespace {

class StopWatchTest : public EngineTest {};

TEST_F(StopWatchTest, ElapsedIsMillisecondsThenSecondsEachRoundedToFloat) {
    // This clock replaces the fixture's, because 5 counts at 3000 a second give a fraction that
    // exposes the rounding.
    sys::os::ManualClock odd(3000, 0);  // three counts a millisecond
    sys::os::SetClock(&odd);
    float* time = nullptr;
    zeDescStopWatch record(L"Watch", &time);
    zeStopWatchPlatform watch(&record);
    EXPECT_EQ(watch.GetName(), L"Watch");
    odd.Advance(5);  // 5/3 ms
    const float seconds = watch.GetElapsed();
    // Rounded twice: 1.6666666f ms, then that over 1000 rounded again; one rounding of 5/3000
    // would give the next float up.
    EXPECT_EQ(seconds, 0.0016666665906086564f);
    EXPECT_NE(seconds, static_cast<float>(5.0 / 3000.0));
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(*time, seconds);  // the time pointer shows the latest value
}

TEST_F(StopWatchTest, StartStopRestartAndTicks) {
    float* time = nullptr;
    zeDescStopWatch record(L"Watch", &time);
    zeStopWatchPlatform watch(&record);
    EXPECT_EQ(watch.GetFrameTime(), 0.0f);
    // The fixture's clock runs at a million counts a second, so this is half a second.
    clock.Advance(500000);
    EXPECT_EQ(watch.GetElapsed(), 0.5f);
    watch.Stop();
    clock.Advance(250000);
    EXPECT_EQ(watch.GetElapsed(), 0.5f);
    EXPECT_EQ(watch.GetElapsed(), 0.5f);
    watch.Restart();  // a new start, still stopped: the stop count is before it
    // The stop count is 500000 and the new start 750000, so the difference is -250000 counts.
    EXPECT_EQ(watch.GetElapsed(), -0.25f);
    watch.Start();
    EXPECT_EQ(watch.GetElapsed(), 0.0f);
    clock.Advance(250000);
    EXPECT_EQ(watch.GetElapsed(), 0.25f);

    // Stores 0.25 as the time; the next tick stores 0.35 and a frame time of 0.1, the difference
    // between the two.
    watch.Tick();
    clock.Advance(100000);
    watch.Tick();
    EXPECT_EQ(watch.GetTime(), 0.35f);
    EXPECT_FLOAT_EQ(watch.GetFrameTime(), 0.1f);
    // The second eye of a stereo frame sees the first eye's times.
    Root::GetInstance()->SetStereoEye(2);
    clock.Advance(100000);
    watch.Tick();
    EXPECT_EQ(watch.GetTime(), 0.35f);
    EXPECT_FLOAT_EQ(watch.GetFrameTime(), 0.1f);
    Root::GetInstance()->SetStereoEye(1);
    // This tick takes in the 0.1 seconds that the tick for eye 2 left out, giving 0.45.
    watch.Tick();
    EXPECT_FLOAT_EQ(watch.GetTime(), 0.45f);
    EXPECT_EQ(*time, watch.GetTime());

    clock.Advance(5000000);
    // No tick has followed the advance, so the system time comes straight from the clock.
    EXPECT_EQ(watch.GetSystemTime(), clock.Milliseconds());
}

TEST_F(StopWatchTest, WithoutARecordItIsBuiltNamelessAndWritesNowhere) {
    struct Case {
        const char* what;
        std::unique_ptr<zeIParameters> record;
        bool reported;
    };
    Case cases[3];
    cases[0] = {"no record", nullptr, true};
    cases[1] = {"null time pointer", std::make_unique<zeDescStopWatch>(L"Free", nullptr), false};
    cases[2] = {"another record", std::make_unique<zeDescWorld>(L"World"), true};
    for (Case& c : cases) {
        sink.Clear();
        // The record is owned by the case and outlives the watch built from it.
        zeStopWatchPlatform watch(c.record.get());
        clock.Advance(1000);
        watch.Tick();
        EXPECT_EQ(Errors().size(), c.reported ? 1u : 0u) << c.what;
        if (c.reported) {
            EXPECT_EQ(Errors()[0], L"StopWatch constructor error");
        }
        EXPECT_EQ(watch.GetName(), c.reported ? L"" : L"Free") << c.what;
    }
    // The factory builds one all the same.
    Root* root = Root::GetInstance();
    root->Initialise();
    sink.Clear();
    EXPECT_NE(root->CreateProcess(L"zeStopWatch", static_cast<const zeIParameters*>(nullptr)), nullptr);
    EXPECT_EQ(Errors(), (std::vector<std::wstring>{L"StopWatch constructor error"}));
}

TEST_F(StopWatchTest, AGoneStopWatchLeavesNoTimeBehind) {
    float* time = nullptr;
    {
        zeDescStopWatch record(L"Short", &time);
        zeStopWatchPlatform watch(&record);
        EXPECT_NE(time, nullptr);
    }
    EXPECT_EQ(time, nullptr);
}

}  // namespace
}  // namespace Zelta::testing
