// The simulated LPT Operator on a thread of the demo: its lines in and out go to the transcript,
// and the scenario waits for the lines it received.
#pragma once

#include "sim/lptoperator/SimulatedOperator.h"
#include "tools/feskardemo/Transcript.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace feskardemo {

class OperatorSide {
public:
    OperatorSide(tvx::sim::OperatorConfig config, Transcript& transcript);
    ~OperatorSide();
    OperatorSide(const OperatorSide&) = delete;
    OperatorSide& operator=(const OperatorSide&) = delete;

    std::uint16_t Port() const { return m_simulation->Port(); }
    void Start();
    // Waits until the Operator has received the request line `text` (the password masked) after
    // the line the previous wait found; false after the timeout.
    bool WaitForRequest(const std::string& text, tvx::sim::Millis timeout);
    bool Send(const std::string& text) { return m_simulation->SendLine(text); }
    // Ends the simulation; its exit code (0, 3 violation, 4 time-out).
    int Finish();
    int Violations() const;

private:
    void record(const std::string& json);

    Transcript& m_transcript;
    std::unique_ptr<tvx::sim::SimulatedOperator> m_simulation;
    std::thread m_thread;
    int m_exit = -1;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_requests;
    std::size_t m_matched = 0;
    int m_violations = 0;
};

} // namespace feskardemo
