#pragma once
// The time from the program's launch (the process's start, as the system counts it) to its first
// presented picture, printed on standard error when ZELTA_STARTUP_TIME is set, for the start-up
// timer (bench/StartUpTimer.cpp) to read.

namespace sys::os {

// Seconds since this process was started; negative when the system does not tell.
double SecondsSinceLaunch();

// Once: prints "first frame presented after S s" when the variable is set.
void ReportFirstPresentedFrame();

}  // namespace sys::os
