// A simulated LPT Operator program on 127.0.0.1: one client, one request line per command, the
// plain replies of the Operator unless the script says otherwise, and a record (JSON Lines) of
// every line in and out, the database checks, the protocol violations and a summary.
#pragma once

#include "sim/common/LoopbackSockets.h"
#include "sim/common/UniqueFd.h"
#include "sim/lptoperator/OperatorScript.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace tvx::sim {

struct OperatorConfig {
    std::uint16_t port = 0; // 0: a free port
    std::string database;   // the database folder, filled from the template when empty
    std::string reportPath; // what GetOperatorDBInfo reports; empty: the folder's absolute path and "/"
    std::string job = "JobA";
    std::string loginFile; // user and password on two lines; without it no login succeeds
    bool inches = false;   // the template's units
    OperatorScript script;
    int timeoutMs = 30000; // bounds the whole run
};

// What Run gives when the client broke the protocol or the time-out ended the run.
inline constexpr int kOperatorFailed = 1;

class SimulatedOperator {
public:
    using RecordSink = std::function<void(const std::string& line)>;

    // Binds the port (and listens unless the script refuses); throws when that fails.
    SimulatedOperator(OperatorConfig config, RecordSink sink);

    std::uint16_t Port() const { return m_port.Port(); }
    // Serves one client until it closes, the script closes, Stop or the time-out; 0 or
    // kOperatorFailed.
    int Run();
    // Why Run gave kOperatorFailed: the time-out (with or without a client connected) or the
    // number of protocol violations; empty after a run that went well.
    std::string Failure() const;
    // Ends Run soon; callable from any thread.
    void Stop();
    // Sends a line of the Operator's own (CR LF appended) to the connected client at once; false
    // when no client is connected. Callable from any thread.
    bool SendLine(const std::string& text);
    // True when the simulation has nothing to do now: no connection or request waiting to be
    // read, nothing queued to send. Callable from any thread (see QuietClock).
    bool Quiet() const;

private:
    struct Pending {
        std::int64_t dueMs;
        std::string bytes;
    };

    std::int64_t Now() const;
    void Record(const std::string& json);
    void Serve(int fd, std::int64_t end);
    // False when the script closes the connection.
    bool Handle(const std::string& line, std::int64_t now);
    void Queue(std::int64_t dueMs, const std::string& bytes, int pieces);
    std::string Reply(const std::string& command, const std::string& name);
    void CheckLine(const std::string& line);
    std::string Masked(const std::string& command) const;
    void CheckDatabase(const std::string& name, const std::string& command);

    OperatorConfig m_config;
    RecordSink m_sink;
    LoopbackPort m_port;
    UniqueFd m_stopRead;
    UniqueFd m_stopWrite;
    UniqueFd m_wakeRead; // wakes the session for a line queued by SendLine
    UniqueFd m_wakeWrite;
    std::chrono::steady_clock::time_point m_start;
    std::string m_loginUser;
    std::string m_loginPassword;
    bool m_haveLogin = false;
    mutable std::mutex m_mutex; // m_pending, and the work on one received chunk
    std::vector<Pending> m_pending;
    std::atomic<int> m_clientFd{-1};
    bool m_finished = false; // under m_mutex
    int m_commands = 0;
    int m_violations = 0;
    bool m_connected = false; // a client came
    bool m_timedOut = false;
};

} // namespace tvx::sim
