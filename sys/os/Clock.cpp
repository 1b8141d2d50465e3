/*
 * Supplies the time through one replaceable global clock; MonotonicSeconds() takes both count and
 * frequency from the installed clock, so its result is in seconds whatever the counting unit.
 */
#include "sys/os/Clock.h"

#include <chrono>
#include <thread>

namespace sys::os {
namespace {
SystemClock g_systemClock;
IClock* g_clock = &g_systemClock;
}  // namespace

std::int64_t SystemClock::PerformanceCounter() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::uint32_t SystemClock::Milliseconds() {
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

void SystemClock::SleepFor(std::int64_t counts) {
    if (counts > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(counts));
}

// The step is added before returning: from 0 with a step of 5, the first read gives 5.
std::int64_t ManualClock::PerformanceCounter() {
    ++reads_;
    now_ += step_;
    return now_;
}

// Neither steps the clock nor counts as a read; 2500000 counts at a frequency of 1000000 give
// 2500.
std::uint32_t ManualClock::Milliseconds() { return static_cast<std::uint32_t>(now_ * 1000 / frequency_); }

void ManualClock::SleepFor(std::int64_t counts) {
    if (counts > 0) now_ += counts;
}

IClock* SetClock(IClock* clock) {
    IClock* previous = g_clock;
    g_clock = clock ? clock : &g_systemClock;
    return previous;
}

IClock& GetClock() { return *g_clock; }

double MonotonicSeconds() {
    IClock& clock = GetClock();
    return static_cast<double>(clock.PerformanceCounter()) / static_cast<double>(clock.PerformanceFrequency());
}

}  // namespace sys::os
