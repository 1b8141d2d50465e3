#pragma once
// The program's clocks behind one interface, so tests can drive time: a high-resolution
// performance counter and a millisecond clock, both monotonic.
#include <cstdint>

namespace sys::os {

class IClock {
public:
    virtual ~IClock() = default;
    virtual std::int64_t PerformanceCounter() = 0;
    virtual std::int64_t PerformanceFrequency() = 0;  // counts per second
    virtual std::uint32_t Milliseconds() = 0;         // wraps like a 32-bit millisecond timer
    // Gives the processor away for about `counts` of the counter (the system may wake it later).
    virtual void SleepFor(std::int64_t counts) = 0;
};

// The real monotonic clock (nanosecond counts).
class SystemClock final : public IClock {
public:
    std::int64_t PerformanceCounter() override;
    std::int64_t PerformanceFrequency() override { return 1000000000; }
    std::uint32_t Milliseconds() override;
    void SleepFor(std::int64_t counts) override;
};

// A clock for tests: it stands still until Advance(), or moves `step` counts on each read of
// the counter (so that a busy wait ends without real time passing); a sleep moves it at once.
class ManualClock final : public IClock {
public:
    explicit ManualClock(std::int64_t frequency = 1000000, std::int64_t stepPerRead = 0)
        : frequency_(frequency), step_(stepPerRead) {}
    std::int64_t PerformanceCounter() override;
    std::int64_t PerformanceFrequency() override { return frequency_; }
    std::uint32_t Milliseconds() override;
    void SleepFor(std::int64_t counts) override;

    void Advance(std::int64_t counts) { now_ += counts; }
    void AdvanceSeconds(double seconds) { now_ += static_cast<std::int64_t>(seconds * double(frequency_)); }
    void SetStep(std::int64_t stepPerRead) { step_ = stepPerRead; }
    std::int64_t Now() const { return now_; }
    int Reads() const { return reads_; }

private:
    std::int64_t frequency_;
    std::int64_t step_;
    std::int64_t now_ = 0;
    int reads_ = 0;
};

// The clock the program reads; null restores the system clock. Returns the previous one.
IClock* SetClock(IClock* clock);
IClock& GetClock();
// The program clock's counter in seconds, as a double: a float of seconds since the machine
// started loses whole milliseconds within hours.
double MonotonicSeconds();

class ScopedClock {
public:
    explicit ScopedClock(IClock& clock) : previous_(SetClock(&clock)) {}
    ~ScopedClock() { SetClock(previous_); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    IClock* previous_;
};

}  // namespace sys::os
