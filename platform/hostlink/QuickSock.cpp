/*
 * Connects to the host, sends whole frames and turns received bytes into packets. Bytes pass from
 * the socket through readAvailable into the frame reader, and takeFrames decodes them into m_kept.
 * From there packets leave through WaitForPacket or, after Activate, through DeliverKept to the
 * receiver. m_sendLock covers sending and closing only; the reader and m_kept have no lock, so
 * receiving must stay on one thread.
 */
#include "platform/hostlink/QuickSock.h"

#include "platform/win32/Clock.h"
#include "platform/win32/WinUser.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

namespace tvx::hostlink {
namespace {

// Connects, waiting at most timeoutMs real milliseconds (INFINITE: as long as the system does); the
// socket is blocking again afterwards.
bool connectWithin(int fd, const sockaddr_in& address, DWORD timeoutMs) {
    if (timeoutMs == INFINITE) {
        return ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
        return false;
    }
    // EINPROGRESS only says that the connect has begun. The socket turns writable when it ends
    // either way, and SO_ERROR then tells success from failure.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        pollfd writable{fd, POLLOUT, 0};
        int error = 0;
        socklen_t length = sizeof error;
        // The cap keeps poll's int timeout positive: 3000000000 would become negative and wait
        // without limit.
        if (errno != EINPROGRESS ||
            ::poll(&writable, 1, static_cast<int>(std::min<DWORD>(timeoutMs, 1u << 30))) != 1 ||
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
            // The socket is left non-blocking here; ConnectTo closes it on failure.
            return false;
        }
    }
    return ::fcntl(fd, F_SETFL, flags) == 0;
}

} // namespace

QuickSock::QuickSock(Receiver receiver, LinkLost linkLost)
    : m_receiver(std::move(receiver)), m_linkLost(std::move(linkLost)) {}

bool QuickSock::ConnectTo(const CString& host, UINT port, DWORD timeoutMs) {
    sockaddr_in address{};
    if (!AfxSocketInit() || !AfxResolveAddress(host.GetString(), port, address)) {
        return false;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    if (!connectWithin(fd, address, timeoutMs)) {
        ::close(fd);
        return false;
    }
    // Cleared so that an object whose link was lost can connect again; IsOpen and lose both read
    // it.
    m_lost = false;
    // Event mask 0 asks for no notifications yet, so WaitForPacket can poll the socket itself
    // until Activate.
    return Attach(static_cast<SOCKET>(fd), 0) != FALSE;
}

int QuickSock::SendPacket(CObject& packet, std::uint32_t requestId) {
    // Encoded before the lock is taken, so a large packet does not hold up other senders
    // meanwhile.
    const std::vector<std::byte> frame = EncodeFrame(requestId, packet);
    const std::lock_guard<std::mutex> lock(m_sendLock);
    // Checked under the lock, because lose closes the socket under the same lock.
    if (m_hSocket == INVALID_SOCKET) {
        return 0;
    }
    const int fd = static_cast<int>(m_hSocket);
    std::size_t sent = 0;
    // One send may take only part of a frame: after 60000 of 100000 bytes the next starts at byte
    // 60000. The lock is held throughout, since another frame's bytes in between would break the
    // stream.
    while (sent < frame.size()) {
        // MSG_NOSIGNAL makes a closed peer an error return; SIGPIPE would by default end the
        // process.
        const ssize_t n = ::send(fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            pollfd writable{fd, POLLOUT, 0};
            ::poll(&writable, 1, -1); // the host reads on; a closed peer makes send fail
            continue;
        }
        return 0;
    }
    ++m_sentFrames;
    return 1;
}

bool QuickSock::readAvailable() {
    std::byte buffer[65536];
    while (true) {
        // Receive, not recv: it re-arms the read notification.
        const int n = Receive(buffer, sizeof buffer);
        if (n > 0) {
            m_reader.Append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        // Would-block is the normal end, with all available bytes in m_reader. A result of 0, the
        // peer's close, falls through to false.
        if (n == SOCKET_ERROR && GetLastError() == WSAEWOULDBLOCK) {
            return true;
        }
        if (n == SOCKET_ERROR && GetLastError() == WSAEINTR) {
            continue;
        }
        return false;
    }
}

bool QuickSock::takeFrames() {
    Frame frame;
    while (true) {
        switch (m_reader.Next(frame)) {
        case FrameReader::Result::none:
            return true;
        case FrameReader::Result::oversized:
            std::fprintf(stderr, "host link: an oversized frame; the link closes\n");
            return false;
        case FrameReader::Result::frame:
            break;
        }
        std::string error;
        std::unique_ptr<CObject> packet = DecodePacket(frame.payload, error);
        // A payload that does not decode costs only its own frame; the link goes on.
        if (!packet) {
            std::fprintf(stderr, "host link: a frame dropped (%s)\n", error.c_str());
            continue;
        }
        m_kept.push_back({frame.requestId, std::move(packet)});
    }
}

std::unique_ptr<CObject> QuickSock::WaitForPacket(const CRuntimeClass* cls, DWORD timeoutMs) {
    Clock& clock = CurrentClock();
    const std::uint64_t deadline = clock.NowMs() + timeoutMs;
    while (IsOpen()) {
        // Oldest first, so a packet kept during an earlier wait for another class is found without
        // reading. With a timeout of 0 this search is all that happens.
        for (auto it = m_kept.begin(); it != m_kept.end(); ++it) {
            if (it->packet->IsKindOf(cls)) {
                std::unique_ptr<CObject> found = std::move(it->packet);
                m_kept.erase(it);
                return found;
            }
        }
        if (clock.NowMs() >= deadline) {
            return nullptr;
        }
        pollfd readable{static_cast<int>(m_hSocket), POLLIN, 0};
        const int ready = ::poll(&readable, 1, clock.RealWaitMs(deadline));
        if (ready == 0) {
            // An expired poll does not decide by itself: the clock is told, and the loop asks it
            // again whether the deadline has passed.
            clock.DeadlineReached(deadline);
            continue;
        }
        if (ready < 0 || !readAvailable() || !takeFrames()) {
            lose();
        }
    }
    return nullptr;
}

void QuickSock::Activate() {
    // Set first, because DeliverKept hands out nothing while this is false. The call below is
    // needed for packets already read, which no new notification would announce.
    m_active = true;
    AsyncSelect(FD_READ | FD_CLOSE);
    DeliverKept();
}

namespace {

// While a handler runs and more packets wait, a timer of the thread brings them to the handler's
// own message loop (a modal loop or Delay), in order.
thread_local QuickSock* t_waiting = nullptr;
thread_local UINT_PTR t_timer = 0;

void deliverWaiting(HWND, UINT, UINT_PTR, DWORD) {
    // The timer works as a one-shot: clearing its id first lets DeliverKept set another if packets
    // still wait.
    if (t_timer != 0) {
        KillTimer(nullptr, t_timer);
        t_timer = 0;
    }
    if (t_waiting != nullptr) {
        t_waiting->DeliverKept();
    }
}

} // namespace

void QuickSock::DeliverKept() {
    while (!m_kept.empty() && m_active) {
        // Taken off the queue before the receiver runs, since its message loop can re-enter here.
        // With A, B and C kept, A's modal loop may deliver B and C through the timer, and the
        // outer loop then finds the queue empty.
        ReceivedPacket next = std::move(m_kept.front());
        m_kept.pop_front();
        if (!m_kept.empty() && t_timer == 0) {
            t_waiting = this;
            t_timer = SetTimer(nullptr, 0, 0, &deliverWaiting);
        }
        m_receiver(next);
    }
    if (m_kept.empty() && t_timer != 0 && t_waiting == this) {
        KillTimer(nullptr, t_timer);
        t_timer = 0;
    }
}

QuickSock::~QuickSock() {
    // A timer left running would call DeliverKept on a destroyed socket. These variables are per
    // thread, so destruction belongs on the thread that delivers.
    if (t_waiting == this) {
        if (t_timer != 0) {
            KillTimer(nullptr, t_timer);
            t_timer = 0;
        }
        t_waiting = nullptr;
    }
}

void QuickSock::OnReceive(int) {
    if (m_hSocket == INVALID_SOCKET) {
        return;
    }
    // Both results wait until the kept packets are delivered, so the receiver gets what came
    // before a failure ahead of the loss report.
    const bool open = readAvailable();
    const bool framed = takeFrames();
    DeliverKept();
    if (!open || !framed) {
        lose();
    }
}

void QuickSock::OnClose(int) {
    if (m_hSocket != INVALID_SOCKET) {
        readAvailable();
        takeFrames();
        DeliverKept();
    }
    lose();
}

void QuickSock::lose() {
    if (m_lost) {
        return;
    }
    // Set before closing and reporting, so a repeated or nested call returns at once.
    m_lost = true;
    {
        // Released before m_linkLost runs: a handler that calls SendPacket would otherwise
        // deadlock on this mutex.
        const std::lock_guard<std::mutex> lock(m_sendLock);
        Close();
    }
    if (m_active && m_linkLost) {
        m_linkLost();
    }
}

} // namespace tvx::hostlink
