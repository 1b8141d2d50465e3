#pragma once
// The engine's clock: seconds as 32-bit floats since the stop watch started, sampled once per
// rendered frame by Tick (the device part).
#include <cstdint>
#include <string>

#include "engine/core/Process.h"

namespace Zelta {

class zeIParameters;

class zeIStopWatch {
public:
    virtual ~zeIStopWatch() = default;
    virtual const std::wstring& GetName() const = 0;
    virtual int Start() = 0;
    virtual int Stop() = 0;
    virtual int Restart() = 0;
    // Seconds between the last two ticks.
    virtual float GetFrameTime() = 0;
    // Seconds since the start; also stored where the time pointer shows.
    virtual float GetElapsed() = 0;
    // The time of the last tick.
    virtual float GetTime() = 0;
    virtual std::uint32_t GetSystemTime() = 0;
};

class zeStopWatch : public zeIStopWatch, public zeProcess {
public:
    // A missing record is reported; the stop watch is built all the same, with no name and no
    // time pointer.
    explicit zeStopWatch(const zeIParameters* descriptor);
    ~zeStopWatch() override;

    const std::wstring& GetName() const override { return m_Name; }
    float GetFrameTime() override { return m_CurrentTickTime - m_PreviousTickTime; }
    float GetTime() override { return m_CurrentTickTime; }

protected:
    float m_LastElapsed = 0.0f;
    float m_CurrentTickTime = 0.0f;
    float m_PreviousTickTime = 0.0f;

private:
    float** m_TimePointer = nullptr;  // the caller's variable that shows m_LastElapsed
};

}  // namespace Zelta
