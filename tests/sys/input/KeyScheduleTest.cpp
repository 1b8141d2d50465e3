// Keys at chosen frames: a press in one frame, a hold over a range, a key held throughout, and
// the lists a scripted run must refuse.
#include <gtest/gtest.h>

#include "sys/input/KeySchedule.h"

namespace sys::input {
namespace {

TEST(KeySchedule, KeysGoDownAndUpInTheirFrames) {
    const auto schedule = KeySchedule::Parse("32@2,65@1-3,16");
    ASSERT_TRUE(schedule);
    KeyboardState keyboard;
    // Per frame: Space, A, Shift down?
    const bool expected[5][3] = {
        {false, false, true}, {false, true, true}, {true, true, true}, {false, true, true}, {false, false, true}};
    for (int frame = 0; frame < 5; ++frame) {
        schedule->Apply(frame, keyboard);
        EXPECT_EQ(keyboard.IsDown(32), expected[frame][0]) << "frame " << frame;
        EXPECT_EQ(keyboard.IsDown(65), expected[frame][1]) << "frame " << frame;
        EXPECT_EQ(keyboard.IsDown(16), expected[frame][2]) << "frame " << frame;
    }
}

TEST(KeySchedule, APressInTheFrameAfterARangeIsANewPress) {
    // A reader that looks for a key going down sees the second press.
    const auto schedule = KeySchedule::Parse("32@0-1,32@3");
    ASSERT_TRUE(schedule);
    KeyboardState keyboard;
    schedule->Apply(0, keyboard);
    EXPECT_TRUE(keyboard.Query(32) & 1);
    schedule->Apply(1, keyboard);
    EXPECT_FALSE(keyboard.Query(32) & 1);
    schedule->Apply(2, keyboard);
    EXPECT_FALSE(keyboard.IsDown(32));
    schedule->Apply(3, keyboard);
    EXPECT_TRUE(keyboard.Query(32) & 1);
}

TEST(KeySchedule, MalformedListsAreRefused) {
    for (const char* text : {"", "256", "-1", "32@", "32@5-4", "32@x", "32,,65", "32@1-", "a"})
        EXPECT_FALSE(KeySchedule::Parse(text)) << text;
}

}  // namespace
}  // namespace sys::input
