/*
 * Serves hostlink connections on one background thread, while other threads send packets and wait
 * for what arrives. run() polls the listening port and the open connections, cuts the received
 * bytes into frames and passes them to handle(), which records them and answers by packet type and
 * logon policy. An accepted logon makes its connection the one that Send(), SendRaw() and
 * CloseConnection() use. m_mutex guards the frame list and connection state that both sides share,
 * and m_changed wakes the waits when a frame is recorded or a connection ends.
 */
#include "sim/orvalishost/OrvalisHost.h"

#include "platform/hostlink/LinkPackets.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <map>

namespace tvx::sim {

namespace {

// send() may take only part of the buffer, so the rest goes out in further calls. MSG_NOSIGNAL
// makes a write to a closed peer return false here instead of raising SIGPIPE, which would by
// default end the process.
bool writeAll(int fd, const std::vector<std::byte>& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

OrvalisHost::OrvalisHost(HostConfig config) : m_config(std::move(config)) {
    int pipeFds[2] = {-1, -1};
    if (::pipe2(pipeFds, O_CLOEXEC) == 0) {
        m_wakeRead = UniqueFd(pipeFds[0]);
        m_wakeWrite = UniqueFd(pipeFds[1]);
    }
    m_port.Listen();
    // Started last, because run() uses the wake pipe and the listening port from its first poll
    // on.
    m_thread = std::thread([this] { run(); });
}

// The byte in the wake pipe makes fds[0] ready, which brings run() out of a poll that has no
// timeout. The join has to finish before the members that run() uses are destroyed.
OrvalisHost::~OrvalisHost() {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    const char wake = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wakeWrite.Get(), &wake, 1);
    m_thread.join();
}

void OrvalisHost::run() {
    // Each connection has its own reader, so a frame split over several recv() calls is completed
    // from the bytes of that connection alone.
    struct Connection {
        UniqueFd fd;
        hostlink::FrameReader reader;
    };
    std::map<int, Connection> connections;
    while (true) {
        std::vector<pollfd> fds = {{m_wakeRead.Get(), POLLIN, 0}, {m_port.Fd(), POLLIN, 0}};
        for (const auto& [fd, connection] : connections) {
            fds.push_back({fd, POLLIN, 0});
        }
        if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) {
            return;
        }
        if (fds[0].revents != 0) {
            return;
        }
        if (fds[1].revents != 0) {
            // The new connection is in the map but not in this pass's fds, so its first bytes are
            // read on the next pass.
            if (std::optional<UniqueFd> accepted = m_port.Accept(Millis(0))) {
                const int fd = accepted->Get();
                connections[fd].fd = std::move(*accepted);
            }
        }
        for (std::size_t i = 2; i < fds.size(); ++i) {
            if (fds[i].revents == 0) {
                continue;
            }
            const int fd = fds[i].fd;
            Connection& connection = connections.at(fd);
            std::byte buffer[65536];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            bool open = n > 0;
            if (open) {
                connection.reader.Append(buffer, static_cast<std::size_t>(n));
                hostlink::Frame frame;
                hostlink::FrameReader::Result result;
                // One recv() can bring several frames or just a part of one. Running out of
                // complete frames leaves the connection open for more bytes; an oversized frame
                // closes it.
                while ((result = connection.reader.Next(frame)) == hostlink::FrameReader::Result::frame) {
                    handle(fd, frame);
                }
                open = result != hostlink::FrameReader::Result::oversized;
            }
            bool dropped = false;
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                // handle() made the request earlier in this pass. Erasing it keeps a later
                // connection that gets the same descriptor number from being dropped too.
                dropped = m_dropRequested.erase(fd) > 0;
                if (!open || dropped) {
                    if (fd == m_connection) {
                        m_connection = -1;
                        m_closed = true;
                    }
                }
            }
            if (!open || dropped) {
                connections.erase(fd);
                m_changed.notify_all();
            }
        }
    }
}

// Runs on the host thread. The frame is recorded before any answer is written, so a request stands
// ahead of its reply in m_frames. A payload that does not decode is kept with an empty class name
// and gets no answer.
void OrvalisHost::handle(int fd, const hostlink::Frame& frame) {
    std::string error;
    std::shared_ptr<CObject> packet(hostlink::DecodePacket(frame.payload, error).release());
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_frames.push_back({HostFrame::Direction::received, frame.requestId,
                            packet ? packet->GetRuntimeClass()->m_lpszClassName : "",
                            hostlink::FramePayload(frame.requestId, frame.payload), packet});
    }
    m_changed.notify_all();
    if (!packet) {
        return;
    }
    if (dynamic_cast<OVIPLogon*>(packet.get()) != nullptr) {
        int logons = 0;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            logons = ++m_logons;
        }
        if (m_config.policy == LogonPolicy::silent) {
            return;
        }
        OVIPLogonReply reply;
        // With refuse and refusals = 2, logons 1 and 2 get accepted = 0 and logon 3 gets 1. The
        // drop policy accepts the logon as well, since it acts later, on OVIPSocketReady.
        reply.accepted = m_config.policy == LogonPolicy::refuse && logons <= m_config.refusals ? 0 : 1;
        reply.message = reply.accepted != 0 ? "" : "Refused";
        reply.helpFolder = CString(m_config.helpFolder);
        writeFrame(fd, frame.requestId, reply);
        if (reply.accepted != 0) {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_connection = fd;
            m_closed = false;
        }
    } else if (dynamic_cast<OVIPSocketReady*>(packet.get()) != nullptr) {
        if (m_config.policy == LogonPolicy::drop) {
            const std::lock_guard<std::mutex> lock(m_mutex);
            // The connection is only marked here; run() still holds a reference to it and closes
            // it once the frames already read are handled.
            m_dropRequested.insert(fd);
            return;
        }
        OVIPSocketReady ready;
        writeFrame(fd, frame.requestId, ready);
    } else if (dynamic_cast<OVIPBrowseRequest*>(packet.get()) != nullptr) {
        OVIPBrowseReply reply;
        for (const HostInstrument& instrument : m_config.instruments) {
            reply.instruments.push_back(
                {"127.0.0.1", CString(instrument.name), instrument.index, instrument.kind, instrument.type});
        }
        writeFrame(fd, frame.requestId, reply);
    } else if (auto* request = dynamic_cast<OVIPNameListRequest*>(packet.get())) {
        OVIPNameListReply reply;
        for (const HostCollection& collection : m_config.collections) {
            if (request->list == OVIPNameListRequest::collections) {
                reply.names.Add(CString(collection.name));
            } else if (collection.name == request->collection.str() ||
                       (request->collection.IsEmpty() && &collection == &m_config.collections.front())) {
                for (const std::string& group : collection.groups) {
                    reply.names.Add(CString(group));
                }
            }
        }
        writeFrame(fd, frame.requestId, reply);
    }
}

// Decodes the encoded bytes again so that the record holds a packet of its own, independent of the
// caller's object. The frame is recorded even when the write fails.
bool OrvalisHost::writeFrame(int fd, std::uint32_t requestId, const CObject& packet) {
    std::vector<std::byte> bytes = hostlink::EncodeFrame(requestId, packet);
    std::string error;
    std::vector<std::byte> payload(bytes.begin() + hostlink::kFrameHeaderBytes, bytes.end());
    std::shared_ptr<CObject> copy(hostlink::DecodePacket(payload, error).release());
    // Held over both the write and the record: frames from Send() and from the host thread cannot
    // mix on the socket, and a quick answer cannot be recorded ahead of the frame it answers.
    const std::lock_guard<std::mutex> lock(m_mutex);
    const bool written = writeAll(fd, bytes);
    m_frames.push_back({HostFrame::Direction::sent, requestId, packet.GetRuntimeClass()->m_lpszClassName,
                        std::move(bytes), copy});
    m_changed.notify_all();
    return written;
}

// Ids start at 1, which leaves 0 to mean failure, be it no connection or a failed write. A failed
// call still uses up its id: if the first call returns 0, the next one sends with id 2.
std::uint32_t OrvalisHost::Send(const CObject& packet) {
    int fd = -1;
    std::uint32_t id = 0;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        fd = m_connection;
        id = m_nextRequest++;
    }
    return fd >= 0 && writeFrame(fd, id, packet) ? id : 0;
}

// These bytes are not added to m_frames, so the waits and Frames() do not show them.
bool OrvalisHost::SendRaw(const std::vector<std::byte>& bytes) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_connection >= 0 && writeAll(m_connection, bytes);
}

// Only shuts the socket down. The host thread then sees the end of the stream, updates
// m_connection and m_closed and releases the descriptor, so the state changes shortly after this
// call returns.
void OrvalisHost::CloseConnection() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_connection >= 0) {
        ::shutdown(m_connection, SHUT_RDWR);
    }
}

std::vector<HostFrame> OrvalisHost::Frames() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_frames;
}

// The predicate is tried at once and after each wake-up, with m_mutex held, so it must not call
// the host's other locking methods.
bool OrvalisHost::WaitFor(const std::function<bool(const std::vector<HostFrame>&)>& done,
                          Millis timeout) const {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return done(m_frames); });
}

// Searches from the first frame on, so an answer that arrived before this call is found too.
std::optional<int> OrvalisHost::WaitForCompleted(std::uint32_t requestId, Millis timeout) const {
    std::optional<int> code;
    WaitFor(
        [&](const std::vector<HostFrame>& frames) {
            for (const HostFrame& frame : frames) {
                const auto* completed = dynamic_cast<const OVIPProcessCompleted*>(frame.packet.get());
                if (frame.direction == HostFrame::Direction::received && completed != nullptr &&
                    frame.requestId == requestId) {
                    code = completed->code;
                    return true;
                }
            }
            return false;
        },
        timeout);
    return code;
}

// The index counts sent frames too, though they do not match. With after = 3 the search begins at
// frames[3]; to look for the next one, pass the returned index plus 1.
std::optional<std::size_t> OrvalisHost::WaitForReceived(const std::string& className, std::size_t after,
                                                        Millis timeout) const {
    std::optional<std::size_t> index;
    WaitFor(
        [&](const std::vector<HostFrame>& frames) {
            for (std::size_t i = after; i < frames.size(); ++i) {
                if (frames[i].direction == HostFrame::Direction::received &&
                    frames[i].className == className) {
                    index = i;
                    return true;
                }
            }
            return false;
        },
        timeout);
    return index;
}

int OrvalisHost::Logons() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_logons;
}

// m_closed is set when the logged-on connection ends and cleared by the next accepted logon, so
// this stays false if no instrument ever logged on.
bool OrvalisHost::WaitForClosed(Millis timeout) const {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_closed; });
}

bool OrvalisHost::WaitForNoConnection(Millis timeout) const {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_connection == -1; });
}

} // namespace tvx::sim
