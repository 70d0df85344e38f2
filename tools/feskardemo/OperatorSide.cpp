/*
 * Runs the simulated operator on its own thread and turns the JSON records it reports into state a
 * scenario can wait on. record() stamps lines sent and received into the transcript, queues the
 * received ones under the mutex and wakes WaitForRequest(), which works through that queue in
 * order. Start() is called at most once, before Finish(), which stops the simulation and joins the
 * thread.
 */
#include "tools/feskardemo/OperatorSide.h"

#include "platform/json/JsonObject.h"

#include <nlohmann/json.hpp>

namespace feskardemo {

OperatorSide::OperatorSide(tvx::sim::OperatorConfig config, Transcript& transcript)
    : m_transcript(transcript), m_simulation(std::make_unique<tvx::sim::SimulatedOperator>(
                                    std::move(config), [this](const std::string& json) { record(json); })) {}

OperatorSide::~OperatorSide() {
    Finish();
}

void OperatorSide::Start() {
    m_thread = std::thread([this] { m_exit = m_simulation->Run(); });
}

void OperatorSide::record(const std::string& json) {
    const std::int64_t t = m_transcript.NowMs();
    // With exceptions off, malformed text yields a discarded value, which the object test drops.
    const nlohmann::json record = nlohmann::json::parse(json, nullptr, false);
    if (!record.is_object()) {
        return;
    }
    if (record.value("event", "") == "summary") {
        std::lock_guard hold(m_mutex);
        m_violations = record.value("violations", 0);
        return;
    }
    const std::string dir = record.value("dir", "");
    if (dir.empty()) {
        return; // connections, database checks and violations are the simulation's own record
    }
    const std::string text = record.value("text", "");
    m_transcript.Add(t, tvx::JsonObject(tvx::JsonObject::Spacing::Compact)
                            .signedInteger("t", t)
                            .text("source", "operator")
                            .text("dir", dir.c_str())
                            .text("text", text.c_str())
                            .close());
    if (dir == "in") {
        {
            std::lock_guard hold(m_mutex);
            m_requests.push_back(text);
        }
        m_changed.notify_all();
    }
}

bool OperatorSide::WaitForRequest(const std::string& text, tvx::sim::Millis timeout) {
    std::unique_lock hold(m_mutex);
    return m_changed.wait_for(hold, timeout, [&] {
        // The position survives between waits and passed lines are not revisited: after A, B, C, a
        // wait for C followed by one for B needs a new B.
        for (; m_matched < m_requests.size(); ++m_matched) {
            if (m_requests[m_matched] == text) {
                ++m_matched;
                return true;
            }
        }
        return false;
    });
}

int OperatorSide::Finish() {
    if (m_thread.joinable()) {
        m_simulation->Stop();
        m_thread.join();
    }
    // The thread writes m_exit, so it is read after the join; without Start() it stays -1.
    return m_exit;
}

int OperatorSide::Violations() const {
    std::lock_guard hold(m_mutex);
    return m_violations;
}

} // namespace feskardemo
