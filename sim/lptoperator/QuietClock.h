// A test clock for a client that talks to the simulated Operator in the same process: time moves
// as on a manual clock, but only while the simulation is quiet. A reply the simulation owes is
// therefore always sent before the client's wait for it can run out, however slow the machine,
// and a wait that nobody answers ends at once.
#pragma once

#include "platform/win32/Clock.h"
#include "sim/lptoperator/SimulatedOperator.h"

namespace tvx::sim {

class QuietClock : public Clock {
public:
    explicit QuietClock(const SimulatedOperator& simulation, std::uint64_t startMs = 1000)
        : m_simulation(simulation), m_time(startMs) {}

    std::uint64_t NowMs() override { return m_time.NowMs(); }
    void SleepMs(DWORD ms) override;
    int RealWaitMs(std::uint64_t) override { return m_simulation.Quiet() ? 0 : 1; }
    void DeadlineReached(std::uint64_t deadlineMs) override;
    bool AdvancesByItself() const override { return false; }

private:
    void waitForQuiet() const;

    const SimulatedOperator& m_simulation;
    ManualClock m_time;
};

} // namespace tvx::sim
