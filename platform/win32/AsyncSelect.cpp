// Socket notifications through the message queue. Each registration keeps the events it may still
// announce ("armed"); a notification disarms its event until the call that consumes it arms it
// again, so that a level-triggered poll never posts the same news twice or spins.
#include "platform/win32/LastError.h"
#include "platform/win32/WinSock.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/detail/MessageQueue.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace tvx {
namespace {

// What one socket's program asked for and what it may still be told; pollEventsOf turns it into a
// poll request and collect updates it from the poll's result.
struct Registration {
    HWND hwnd = nullptr;
    UINT message = 0;
    long events = 0;
    // Stays a subset of events, because arming masks with events and posting only clears bits.
    long armed = 0;
    bool listening = false;
    // Set when FD_CONNECT is armed again through ReenableSocketEvents, cleared by the first poll
    // result, which settles the connect either way.
    bool connecting = false;
    // The thread that made the registration; AppendPollFds hands the socket to that thread's queue
    // only.
    std::thread::id thread;
};

std::atomic<int> g_startups{0};

struct Registry {
    std::mutex mutex;
    std::map<SOCKET, Registration> sockets;
};

// Never destroyed: made at the first socket's registration, it would end before the static objects
// made earlier, and a socket one of them owns (a member of the application object) closes only
// when that object ends.
Registry& registry() {
    static Registry* const instance = new Registry;
    return *instance;
}

bool isListening(int fd) {
    int value = 0;
    socklen_t size = sizeof value;
    return getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &value, &size) == 0 && value != 0;
}

bool isConnected(int fd) {
    sockaddr_storage peer{};
    socklen_t size = sizeof peer;
    return getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) == 0;
}

// Gives the poll flags for the armed events, or 0 when there is nothing to wait for. Listening and
// connecting sockets are handled first, since for them readable means a waiting client and
// writable means a finished connect.
short pollEventsOf(const Registration& r) {
    short events = 0;
    if (r.listening) {
        return (r.armed & FD_ACCEPT) != 0 ? POLLIN : 0;
    }
    if (r.connecting) {
        return (r.armed & FD_CONNECT) != 0 ? POLLOUT : 0;
    }
    if ((r.armed & FD_READ) != 0) {
        events |= POLLIN;
    }
    // A close is announced after the data before it has been read: while a read notification is
    // outstanding the close waits.
    const bool readOutstanding = (r.events & FD_READ) != 0 && (r.armed & FD_READ) == 0;
    // With FD_READ and FD_CLOSE registered and FD_READ just posted, armed holds FD_CLOSE alone.
    // Polling for it now would report the same unread data as POLLIN at once, again and again, so
    // nothing is requested until FD_READ is armed again.
    if ((r.armed & FD_CLOSE) != 0 && !readOutstanding) {
        events |= POLLIN | POLLRDHUP;
    }
    if ((r.armed & FD_WRITE) != 0) {
        events |= POLLOUT;
    }
    return events;
}

class AsyncSelectSource : public detail::QueueEventSource {
public:
    static AsyncSelectSource& ForThisThread() {
        // The first call on a thread builds the source, whose constructor adds it to that thread's
        // message queue; later calls change nothing.
        thread_local AsyncSelectSource source;
        return source;
    }

    void AppendPollFds(std::vector<pollfd>& fds) override {
        std::lock_guard lock(registry().mutex);
        for (const auto& [s, r] : registry().sockets) {
            if (r.thread == std::this_thread::get_id()) {
                // poll reports POLLERR and POLLHUP even when no events are requested, so a socket
                // with nothing armed is left out entirely; otherwise a broken one would keep
                // waking the wait.
                if (const short events = pollEventsOf(r); events != 0) {
                    fds.push_back(pollfd{static_cast<int>(s), events, 0});
                }
            }
        }
    }

    void OnPolled(const std::vector<pollfd>& fds, std::size_t first) override {
        struct Post {
            HWND hwnd;
            UINT message;
            SOCKET s;
            long event;
            int error;
        };
        // Filled under the lock and sent after it is released, so that PostMessageW never runs
        // while the registry is locked.
        std::vector<Post> posts;
        {
            std::lock_guard lock(registry().mutex);
            for (std::size_t i = first; i < fds.size(); ++i) {
                // The lock was free during the poll, so the socket may have been closed or
                // deregistered since; it is looked up again rather than remembered.
                const auto it = registry().sockets.find(static_cast<SOCKET>(fds[i].fd));
                if (it != registry().sockets.end() && fds[i].revents != 0) {
                    collect(it->first, it->second, fds[i].revents, posts);
                }
            }
        }
        for (const Post& p : posts) {
            PostMessageW(p.hwnd, p.message, p.s, WSAMAKESELECTREPLY(p.event, p.error));
        }
    }

private:
    AsyncSelectSource() { detail::MessageQueue::ForThisThread().AddSource(this); }

    // Turns one socket's poll result into posts and disarms what it posts. Posts is a template
    // parameter because the element type is local to OnPolled.
    template <class Posts> static void collect(SOCKET s, Registration& r, short revents, Posts& posts) {
        const auto post = [&](long event, int error) {
            posts.push_back({r.hwnd, r.message, s, event, error});
            r.armed &= ~event;
        };
        const bool failed = (revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
        if (r.listening) {
            if ((revents & POLLIN) != 0 && (r.armed & FD_ACCEPT) != 0) {
                post(FD_ACCEPT, 0);
            } else if (failed) {
                // A failed listener posts nothing; with all events disarmed it drops out of later
                // polls.
                r.armed = 0;
            }
            return;
        }
        if (r.connecting) {
            int error = 0;
            socklen_t size = sizeof error;
            // SO_ERROR holds the outcome of a non-blocking connect: 0 for success, otherwise the
            // errno value to translate.
            getsockopt(static_cast<int>(s), SOL_SOCKET, SO_ERROR, &error, &size);
            r.connecting = false;
            // Posting disarms FD_CONNECT before the next statement arms the data events. After a
            // failure nothing stays armed until ReenableSocketEvents is called.
            post(FD_CONNECT, error != 0 ? WsaErrorFromErrno(error) : 0);
            // A connected socket can be read, written and closed from now on.
            r.armed = error != 0 ? 0 : r.armed | (r.events & (FD_READ | FD_WRITE | FD_CLOSE));
            return;
        }
        if ((revents & (POLLIN | POLLRDHUP)) != 0 || failed) {
            char byte = 0;
            // Readable can mean data, an orderly end or an error, and peeking tells them apart:
            // above 0, 0 or -1. MSG_PEEK leaves the byte for the program's own recv, and
            // MSG_DONTWAIT keeps a false alarm from blocking the thread.
            const ssize_t n = recv(static_cast<int>(s), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
            if (n > 0) {
                if ((r.armed & FD_READ) != 0) {
                    post(FD_READ, 0);
                }
            } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                const int error = n == 0 ? 0 : WsaErrorFromErrno(errno);
                if ((r.armed & FD_CLOSE) != 0) {
                    post(FD_CLOSE, error);
                } else if ((r.armed & FD_READ) != 0) {
                    // Without an armed FD_CLOSE, the end of the connection is announced as a read.
                    post(FD_READ, error);
                }
                r.armed = 0; // nothing more happens on a closed connection
                return;
            }
        }
        if ((revents & POLLOUT) != 0 && (r.armed & FD_WRITE) != 0) {
            post(FD_WRITE, 0);
        }
    }
};

} // namespace

bool SocketsStarted() {
    return g_startups.load() > 0;
}

int SetWsaErrorFromErrno(int error) {
    const int code = WsaErrorFromErrno(error);
    SetLastError(static_cast<DWORD>(code));
    return code;
}

// Arms events again after the call that consumed them. Unregistered sockets are ignored, and
// events that were not registered stay off.
void ReenableSocketEvents(SOCKET s, long events) {
    std::lock_guard lock(registry().mutex);
    if (const auto it = registry().sockets.find(s); it != registry().sockets.end()) {
        Registration& r = it->second;
        if ((events & FD_CONNECT) != 0) {
            r.connecting = true;
        }
        if ((events & FD_ACCEPT) != 0) {
            // Asked afresh because listen may have been called after the registration was made.
            r.listening = isListening(static_cast<int>(s));
        }
        r.armed |= events & r.events;
    }
}

} // namespace tvx

int WSAStartup(WORD version, WSADATA* data) {
    if (data == nullptr) {
        return WSAEFAULT;
    }
    *data = WSADATA{};
    data->wVersion = version;
    data->wHighVersion = MAKEWORD(2, 2);
    ++tvx::g_startups;
    return 0;
}

int WSACleanup() {
    if (tvx::g_startups.load() <= 0) {
        WSASetLastError(WSANOTINITIALISED);
        return SOCKET_ERROR;
    }
    --tvx::g_startups;
    return 0;
}

int WSAGetLastError() {
    return static_cast<int>(GetLastError());
}

void WSASetLastError(int error) {
    SetLastError(static_cast<DWORD>(error));
}

int WSAAsyncSelect(SOCKET s, HWND hwnd, UINT message, long events) {
    const int fd = static_cast<int>(s);
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) {
        tvx::SetWsaErrorFromErrno(errno);
        return SOCKET_ERROR;
    }
    // Makes sure this thread's queue has a source that will poll the socket.
    tvx::AsyncSelectSource::ForThisThread();
    std::lock_guard lock(tvx::registry().mutex);
    if (events == 0) {
        tvx::registry().sockets.erase(s);
        return 0;
    }
    // Replaces any earlier registration as a whole. An unconnected socket asking for FD_CONNECT,
    // FD_READ and FD_WRITE starts with FD_CONNECT alone armed; collect adds the others once the
    // connect succeeds.
    tvx::Registration r;
    r.hwnd = hwnd;
    r.message = message;
    r.events = events;
    r.listening = tvx::isListening(fd);
    // A connected socket can be written at once; an unconnected one waits for its connect or listen.
    r.armed = events & (r.listening || tvx::isConnected(fd) ? ~0L : ~(FD_WRITE | FD_READ | FD_CLOSE));
    r.thread = std::this_thread::get_id();
    tvx::registry().sockets[s] = r;
    return 0;
}

int closesocket(SOCKET s) {
    {
        // Erased before the close, because the system may give the same descriptor number to a new
        // socket at once, and erasing afterwards could remove that socket's registration.
        std::lock_guard lock(tvx::registry().mutex);
        tvx::registry().sockets.erase(s);
    }
    if (::close(static_cast<int>(s)) != 0) {
        tvx::SetWsaErrorFromErrno(errno);
        return SOCKET_ERROR;
    }
    return 0;
}
