/*
 * Routes the time functions through one replaceable clock. An atomic pointer starts at the steady
 * system clock, ScopedClock swaps it, and GetTickCount, GetTickCount64 and Sleep ask whichever
 * clock is current at the call.
 */
#include "platform/win32/Clock.h"

#include <chrono>
#include <thread>

namespace tvx {
namespace {

class SystemClock : public Clock {
public:
    std::uint64_t NowMs() override {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    }
    void SleepMs(DWORD ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    int RealWaitMs(std::uint64_t deadlineMs) override {
        const std::uint64_t now = NowMs();
        const std::uint64_t left = deadlineMs > now ? deadlineMs - now : 0;
        // A deadline already passed gives 0, and a very distant one is capped at the largest int.
        return left > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(left);
    }
    void DeadlineReached(std::uint64_t) override {}
    bool AdvancesByItself() const override { return true; }
};

SystemClock g_systemClock;
std::atomic<Clock*> g_clock{&g_systemClock};

} // namespace

void ManualClock::DeadlineReached(std::uint64_t deadlineMs) {
    std::uint64_t now = m_nowMs.load();
    // A failed exchange reloads now, so the loop ends once any thread has reached the deadline,
    // and time never moves backwards.
    while (now < deadlineMs && !m_nowMs.compare_exchange_weak(now, deadlineMs)) {
    }
}

Clock& CurrentClock() {
    return *g_clock.load();
}

// Nested scopes must end in reverse order, since each restores the clock it found.
ScopedClock::ScopedClock(Clock& clock) : m_previous(g_clock.exchange(&clock)) {}

ScopedClock::~ScopedClock() {
    g_clock.store(m_previous);
}

} // namespace tvx

DWORD GetTickCount() {
    return static_cast<DWORD>(tvx::CurrentClock().NowMs());
}

ULONGLONG GetTickCount64() {
    return tvx::CurrentClock().NowMs();
}

void Sleep(DWORD ms) {
    tvx::CurrentClock().SleepMs(ms);
}
