#pragma once
// The stop watch on the program's monotonic counter and millisecond clock (sys/os, injectable in
// tests).
#include <cstdint>

#include "engine/core/StopWatch.h"

namespace Zelta {

class zeIEventManager;

class zeStopWatchPlatform : public zeStopWatch {
public:
    explicit zeStopWatchPlatform(const zeIParameters* descriptor);

    int Start() override;
    int Stop() override;
    int Restart() override;
    float GetElapsed() override;
    std::uint32_t GetSystemTime() override;
    // Samples the time; the second eye of a stereo frame sees the same time as the first.
    virtual int Tick();

    // Ticks on the render event of the given manager.
    int RegisterEvents(zeIEventManager* manager) override;

private:
    double m_TicksPerMillisecond;
    std::int64_t m_StartCount;
    std::int64_t m_StopCount = 0;
    bool m_Running = true;
};

}  // namespace Zelta
