/*
 * Turns the monotonic counter into seconds since a start count and keeps the last two samples,
 * whose difference is the frame time. Tick takes the samples through GetElapsed, once in the
 * constructor and then on the render event.
 */
#include "engine/core/StopWatchPlatform.h"

#include "engine/core/EventManager.h"
#include "engine/core/Zelta.h"
#include "sys/os/Clock.h"

namespace Zelta {

zeStopWatchPlatform::zeStopWatchPlatform(const zeIParameters* descriptor)
    : zeStopWatch(descriptor),
      m_TicksPerMillisecond(static_cast<double>(sys::os::GetClock().PerformanceFrequency()) * 0.001),
      m_StartCount(sys::os::GetClock().PerformanceCounter()) {
    Tick();
}

int zeStopWatchPlatform::Start() {
    m_StartCount = sys::os::GetClock().PerformanceCounter();
    m_Running = true;
    return 1;
}

int zeStopWatchPlatform::Stop() {
    m_StopCount = sys::os::GetClock().PerformanceCounter();
    m_Running = false;
    return 1;
}

int zeStopWatchPlatform::Restart() {
    m_StartCount = sys::os::GetClock().PerformanceCounter();
    return 1;
}

float zeStopWatchPlatform::GetElapsed() {
    // While stopped, time is measured up to the stop count, so it stands still.
    const std::int64_t end = m_Running ? sys::os::GetClock().PerformanceCounter() : m_StopCount;
    // With 10,000,000 counts per second, m_TicksPerMillisecond is 10,000, so 25,000,000 counts
    // give 2500 ms and then 2.5 s.
    const float milliseconds = static_cast<float>(static_cast<double>(end - m_StartCount) / m_TicksPerMillisecond);
    const float seconds = static_cast<float>(static_cast<double>(milliseconds) / 1000.0);
    m_LastElapsed = seconds;
    return seconds;
}

std::uint32_t zeStopWatchPlatform::GetSystemTime() { return sys::os::GetClock().Milliseconds(); }

int zeStopWatchPlatform::Tick() {
    // Leaving before the shift keeps the frame time from shrinking to the gap between two eyes.
    if (::Zelta::Zelta::GetInstance()->GetStereoEye() == 2) return 1;
    m_PreviousTickTime = m_CurrentTickTime;
    m_CurrentTickTime = GetElapsed();
    return 1;
}

int zeStopWatchPlatform::RegisterEvents(zeIEventManager* manager) {
    if (manager)
        manager->RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeStopWatchPlatform::Tick>(this), this, 0,
                               kUnlimitedLifetime, 0.0f, -1, true);
    return 1;
}

}  // namespace Zelta
