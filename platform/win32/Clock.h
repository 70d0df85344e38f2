// The one clock behind GetTickCount, Sleep and the timers of the message queues. The process runs
// on the system's monotonic clock; tests install a ManualClock and move time themselves, so that no
// test waits for time it does not need.
#pragma once

#include "platform/win32/WinTypes.h"

#include <atomic>
#include <cstdint>

namespace tvx {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start.
    virtual std::uint64_t NowMs() = 0;
    virtual void SleepMs(DWORD ms) = 0;
    // Real milliseconds a message queue may block while it waits for a timer due at deadlineMs.
    virtual int RealWaitMs(std::uint64_t deadlineMs) = 0;
    // Called when such a wait ended without any event: a manual clock moves on to the deadline.
    virtual void DeadlineReached(std::uint64_t deadlineMs) = 0;
    // A manual clock never advances by itself: a queue with nothing left to wait for would wait forever.
    virtual bool AdvancesByItself() const = 0;
};

// Time that moves only when told to: Advance, Sleep, or a message queue waiting for its next timer.
class ManualClock : public Clock {
public:
    explicit ManualClock(std::uint64_t startMs = 0) : m_nowMs(startMs) {}
    std::uint64_t NowMs() override { return m_nowMs.load(); }
    void SleepMs(DWORD ms) override { Advance(ms); }
    int RealWaitMs(std::uint64_t) override { return 0; }
    void DeadlineReached(std::uint64_t deadlineMs) override;
    bool AdvancesByItself() const override { return false; }
    void Advance(std::uint64_t ms) { m_nowMs += ms; }

private:
    std::atomic<std::uint64_t> m_nowMs;
};

// The clock in use (the system clock unless a test installed another).
Clock& CurrentClock();

// Installs a clock for the lifetime of this object, then restores the previous one.
class ScopedClock {
public:
    explicit ScopedClock(Clock& clock);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* m_previous;
};

} // namespace tvx

// Milliseconds on the current clock; the 32-bit form wraps after 49.7 days as on the platform.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
void Sleep(DWORD ms);
