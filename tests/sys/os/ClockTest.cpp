/*
 * Checks that a scoped manual clock replaces the program's clock until its scope ends, and that
 * the system clock does not run backwards.
 */
#include <gtest/gtest.h>

#include "sys/os/Clock.h"

using namespace sys::os;

TEST(Clock, ManualClockDrivesTheProgramClockAndRestores) {
    ManualClock manual(1000, 5);
    {
        ScopedClock scope(manual);
        EXPECT_EQ(GetClock().PerformanceFrequency(), 1000);
        EXPECT_EQ(GetClock().PerformanceCounter(), 5);
        EXPECT_EQ(GetClock().PerformanceCounter(), 10);
        manual.AdvanceSeconds(2.0);
        // The last reading was 10; two seconds at 1000 ticks each add 2000.
        EXPECT_EQ(GetClock().Milliseconds(), 2010u);
    }
    EXPECT_NE(&GetClock(), static_cast<IClock*>(&manual));
}

TEST(Clock, SystemClockIsMonotonic) {
    SystemClock clock;
    auto a = clock.PerformanceCounter();
    auto b = clock.PerformanceCounter();
    EXPECT_LE(a, b);
    EXPECT_GT(clock.PerformanceFrequency(), 0);
}
