// The simulated host of the point-cloud programs: listens on 127.0.0.1, starts a reader with
// "-SOURCE -127.0.0.1 -PORT", keeps its heartbeat connection, takes its announcement, sends it a
// file-names request and takes its answer. It can also refuse connections, refuse the
// announcement, close the heartbeat early and send any bytes. Every wait is bounded: a reply on an
// open connection within the protocol's time-out, the program's own steps (starting, converting,
// ending) within a generous bound that only catches a hang, since a loaded machine may make them
// slow.
#pragma once

#include "sim/common/ChildProgram.h"
#include "sim/common/LoopbackSockets.h"
#include "sim/pointcloudhost/PacketCodec.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class tvxE57FileNames;

namespace tvx::sim {

// How long the host waits.
struct HostWaits {
    Millis reply{5000};                      // the rest of a packet once its connection is open
    Millis program{std::chrono::minutes(2)}; // the program's start, conversion and end
};

class PointCloudHost {
public:
    enum class Mode {
        accepting,            // heartbeat, announcement and answer are accepted
        refusing,             // the port is bound but never listens: every connection is refused
        refusingAnnouncement, // the heartbeat is accepted, then the port stops listening
    };

    explicit PointCloudHost(Mode mode = Mode::accepting, HostWaits waits = {});

    std::uint16_t Port() const { return m_port.Port(); }

    // Starts the program for the source file; its standard output and error go to outputPath
    // (empty: inherited).
    void Launch(const std::string& program, const std::string& source,
                const std::vector<std::pair<std::string, std::string>>& environment = {},
                const std::string& outputPath = {});

    // Takes the heartbeat connection; false when none came while the program started (or it ended).
    bool AcceptHeartbeat();
    // Closes the heartbeat connection from the host's side.
    void CloseHeartbeat() { m_heartbeat.Reset(); }
    // True when the program closed the heartbeat connection.
    bool WaitHeartbeatClosed();

    // From now on connections to the host port are refused.
    void StopListening() { m_port.Close(); }

    // The bytes of the next packet the program sends to the host port (announcement, answer),
    // waiting for it as long as the program may take, or for the given time; none when the program
    // ends without sending one or the time passes first.
    std::optional<Bytes> ReceivePacket();
    std::optional<Bytes> ReceivePacket(Millis timeout);

    // A request [tvxE57QuickHeader (host address), tvxE57FileNames] to the program's listen port.
    // On false `failure`, when given, says why (SendBytes).
    bool SendRequest(int listenPort, const tvxE57FileNames& names, std::string* failure = nullptr);
    // Any bytes as one packet connection to the program's listen port.
    bool SendRaw(int listenPort, const Bytes& bytes, std::string* failure = nullptr);

    // The program's exit status, or none when it does not end, within the time the program may
    // take or the given time.
    std::optional<int> WaitExit();
    std::optional<int> WaitExit(Millis timeout);

private:
    // The next connection to the host port; none when the timeout passes first or the program has
    // ended without making one.
    std::optional<UniqueFd> acceptWhileRunning(Millis timeout);

    Mode m_mode;
    HostWaits m_waits;
    LoopbackPort m_port;
    UniqueFd m_heartbeat;
    std::unique_ptr<ChildProgram> m_program;
};

} // namespace tvx::sim
