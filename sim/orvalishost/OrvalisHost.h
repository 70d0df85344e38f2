// A simulated Orvalis host for tests and the orvalis-host-sim tool: it listens on 127.0.0.1, runs
// on a thread of its own, answers logons by its policy, confirms the packet socket, answers the
// instrument browse and name-list queries, and keeps every frame with its bytes. Every wait of the
// caller is bounded by a real-time timeout.
#pragma once

#include "platform/hostlink/WireProtocol.h"
#include "sim/common/LoopbackSockets.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tvx::sim {

struct HostInstrument {
    int index = 0;
    std::string name;
    int kind = 2;
    int type = 0;
};

struct HostCollection {
    std::string name;
    std::vector<std::string> groups;
};

enum class LogonPolicy {
    accept,
    refuse, // the first `refusals` logons, then accept
    silent, // never answers a logon
    drop,   // closes instead of confirming the packet socket
};

struct HostConfig {
    std::vector<HostInstrument> instruments;
    std::vector<HostCollection> collections; // the first is the active one (groups of "")
    std::string helpFolder = "/usr/share/doc/tvx";
    LogonPolicy policy = LogonPolicy::accept;
    int refusals = 1;
};

// One frame as it went over the link.
struct HostFrame {
    enum class Direction { received, sent };
    Direction direction = Direction::received;
    std::uint32_t requestId = 0;
    std::string className;        // empty when the payload is no known packet
    std::vector<std::byte> bytes; // the whole frame
    std::shared_ptr<CObject> packet;
    // When the frame went over the link (taken as it is recorded).
    std::chrono::steady_clock::time_point at = std::chrono::steady_clock::now();
};

class OrvalisHost {
public:
    explicit OrvalisHost(HostConfig config);
    ~OrvalisHost();
    OrvalisHost(const OrvalisHost&) = delete;
    OrvalisHost& operator=(const OrvalisHost&) = delete;

    std::uint16_t Port() const { return m_port.Port(); }

    // Sends a packet on the instrument's connection with a new request id; the id, or 0 when no
    // instrument is connected.
    std::uint32_t Send(const CObject& packet);
    // Writes bytes as they stand on the instrument's connection.
    bool SendRaw(const std::vector<std::byte>& bytes);
    // Closes the instrument's connection.
    void CloseConnection();

    // The frames so far, in order.
    std::vector<HostFrame> Frames() const;
    // Waits until the frames satisfy the predicate; false after the timeout.
    bool WaitFor(const std::function<bool(const std::vector<HostFrame>&)>& done, Millis timeout) const;
    // The code of the OVIPProcessCompleted answering the request, within the timeout.
    std::optional<int> WaitForCompleted(std::uint32_t requestId, Millis timeout) const;
    // Waits for a received frame of the class after the first `after` frames; its index.
    std::optional<std::size_t> WaitForReceived(const std::string& className, std::size_t after,
                                               Millis timeout) const;
    int Logons() const;
    // True once the instrument's packet connection has closed, within the timeout.
    bool WaitForClosed(Millis timeout) const;
    // True once no instrument's packet connection is open (at once when none was), within the timeout.
    bool WaitForNoConnection(Millis timeout) const;

private:
    void run();
    void serve(int fd);
    void handle(int fd, const hostlink::Frame& frame);
    bool writeFrame(int fd, std::uint32_t requestId, const CObject& packet);
    void record(HostFrame::Direction direction, std::uint32_t requestId, std::vector<std::byte> bytes);

    HostConfig m_config;
    LoopbackPort m_port;
    UniqueFd m_wakeRead, m_wakeWrite;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<HostFrame> m_frames;
    int m_connection = -1; // the instrument's packet connection
    std::uint32_t m_nextRequest = 1;
    std::set<int> m_dropRequested; // connections to close after their frame
    int m_logons = 0;
    bool m_closed = false;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace tvx::sim
