#include "sim/pointcloudhost/PointCloudHost.h"

#include "platform/mfc/CObArray.h"
#include "pointcloud/records/tvxE57FileNames.h"
#include "pointcloud/records/tvxE57QuickHeader.h"

#include <algorithm>

namespace tvx::sim {

PointCloudHost::PointCloudHost(Mode mode, HostWaits waits) : m_mode(mode), m_waits(waits) {
    switch (mode) {
    case Mode::accepting:
        m_port.Listen();
        break;
    case Mode::refusing:
        break;
    case Mode::refusingAnnouncement:
        // The system queues the heartbeat and holds back the announcement's connection attempt
        // until the port has stopped listening, which then refuses it.
        m_port.Listen(0);
        break;
    }
}

void PointCloudHost::Launch(const std::string& program, const std::string& source,
                            const std::vector<std::pair<std::string, std::string>>& environment,
                            const std::string& outputPath) {
    // Each switch is a dash followed by its value.
    std::vector<std::string> switches{source, "127.0.0.1", std::to_string(Port())};
    for (std::string& s : switches) {
        s.insert(s.begin(), '-');
    }
    m_program = std::make_unique<ChildProgram>(program, switches, environment, outputPath);
}

bool PointCloudHost::AcceptHeartbeat() {
    if (m_mode == Mode::refusingAnnouncement) {
        // The heartbeat fills the queue of one; the announcement's first attempt is dropped and
        // its next one (a second later) finds the port closed. Closing only once the attempt is
        // under way leaves no moment in which the announcement could be taken.
        if (!m_port.WaitForConnectionAttempt(m_waits.program)) {
            return false;
        }
    }
    std::optional<UniqueFd> connection = acceptWhileRunning(m_waits.program);
    if (!connection) {
        return false;
    }
    m_heartbeat = std::move(*connection);
    if (m_mode == Mode::refusingAnnouncement) {
        m_port.Close();
    }
    return true;
}

bool PointCloudHost::WaitHeartbeatClosed() {
    return m_heartbeat.Valid() && WaitForClose(m_heartbeat.Get(), m_waits.program);
}

std::optional<Bytes> PointCloudHost::ReceivePacket() {
    return ReceivePacket(m_waits.program);
}

std::optional<Bytes> PointCloudHost::ReceivePacket(Millis timeout) {
    std::optional<UniqueFd> connection = acceptWhileRunning(timeout);
    if (!connection) {
        return std::nullopt;
    }
    return ReadUntilClosed(connection->Get(), m_waits.reply);
}

std::optional<UniqueFd> PointCloudHost::acceptWhileRunning(Millis timeout) {
    if (m_program == nullptr || !m_port.Listening()) {
        return m_port.Accept(timeout);
    }
    // The program's end is looked at every 100 ms.
    const RealDeadline deadline(timeout);
    while (true) {
        const bool ended = m_program->WaitExit(Millis(0)).has_value();
        // A connection made just before the end is still waiting to be taken.
        std::optional<UniqueFd> connection =
            m_port.Accept(ended ? Millis(0) : std::min(Millis(100), Millis(deadline.LeftMs())));
        if (connection || ended || deadline.Passed()) {
            return connection;
        }
    }
}

bool PointCloudHost::SendRequest(int listenPort, const tvxE57FileNames& names, std::string* failure) {
    tvxE57QuickHeader header;
    header.m_address.Set("127.0.0.1", Port());
    tvxE57FileNames request;
    names.CopyTo(request);
    CObArray packet;
    packet.Add(&header);
    packet.Add(&request);
    return SendRaw(listenPort, EncodePacket(packet), failure);
}

bool PointCloudHost::SendRaw(int listenPort, const Bytes& bytes, std::string* failure) {
    return SendBytes(static_cast<std::uint16_t>(listenPort), bytes, failure);
}

std::optional<int> PointCloudHost::WaitExit() {
    return WaitExit(m_waits.program);
}

std::optional<int> PointCloudHost::WaitExit(Millis timeout) {
    return m_program != nullptr ? m_program->WaitExit(timeout) : std::nullopt;
}

} // namespace tvx::sim
