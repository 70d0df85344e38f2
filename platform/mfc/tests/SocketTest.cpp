/*
 * Runs the socket classes against real loopback connections, with a plain socket as the other end.
 * The asynchronous tests pump messages until a callback has recorded its event, while the CSocket
 * tests block in the call and carry a CArchive over a CSocketFile. Listeners bind to port 0 and
 * are then asked which port they got, so runs don't collide on a fixed one. AfxSocketInit comes
 * before the first socket in the fixture; the last test calls it after building a static socket on
 * purpose.
 */
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CSocket.h"
#include "platform/mfc/CSocketFile.h"
#include "platform/win32/testing/PumpMessages.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdlib>
#include <sys/time.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A plain blocking peer socket of the test, every wait on it bounded by a receive timeout.
class Peer {
public:
    Peer() : m_fd(::socket(AF_INET, SOCK_STREAM, 0)) {
        timeval limit{5, 0};
        setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    }
    ~Peer() { closeNow(); }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    bool connect(UINT port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        return ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    void send(const std::vector<unsigned char>& bytes) {
        ASSERT_EQ(::send(m_fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    }
    // Resets the descriptor to -1, so the destructor doesn't close a number the system may have
    // given to another socket since.
    void closeNow() {
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }

private:
    int m_fd;
};

// Log shared by a listener and its connection. Build it on the thread that pumps messages, because
// ui is taken at construction. onUiThread stays false once a single event has come from another
// thread.
struct Events {
    std::vector<std::string> seen;
    bool onUiThread = true;
    std::thread::id ui = std::this_thread::get_id();
    void add(std::string event) {
        onUiThread = onUiThread && std::this_thread::get_id() == ui;
        seen.push_back(std::move(event));
    }
};

class Connection : public CAsyncSocket {
public:
    explicit Connection(Events& events) : m_events(events) {}
    void OnReceive(int error) override {
        char buffer[64];
        const int n = Receive(buffer, sizeof buffer);
        // Data is logged as text and a result of 0 or less as its number, so five bytes give
        // "receive hello error 0" and a failed read can't pass for data.
        m_events.add("receive " +
                     (n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::to_string(n)) +
                     " error " + std::to_string(error));
    }
    void OnClose(int error) override { m_events.add("close error " + std::to_string(error)); }

private:
    Events& m_events;
};

class Listener : public CAsyncSocket {
public:
    explicit Listener(Events& events) : m_events(events), connection(events) {}
    void OnAccept(int error) override {
        // Logged before Accept, so "accept error 0" comes ahead of whatever the new connection
        // reports. There is one connection member, which serves the single peer of the test.
        m_events.add("accept error " + std::to_string(error));
        Accept(connection);
    }
    Events& m_events;
    Connection connection;
};

// Asks the socket for its local port, which the system chose when Create was given 0. The socket
// must still be open.
UINT boundPortOf(CAsyncSocket& socket) {
    CString address;
    UINT port = 0;
    socket.GetSockName(address, port);
    return port;
}

class SocketTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(AfxSocketInit()); }
};

TEST_F(SocketTest, AcceptReadAndCloseReachTheirObjectsOnTheUiThread) {
    Events events;
    Listener listener(events);
    ASSERT_TRUE(listener.Create(0, SOCK_STREAM, kAllSocketEvents, "127.0.0.1"));
    ASSERT_TRUE(listener.Listen(5));
    Peer peer;
    ASSERT_TRUE(peer.connect(boundPortOf(listener)));
    // Waiting for each event before the next step fixes the order of the log: the peer sends only
    // once it is accepted, and closes only once its bytes have been read.
    ASSERT_TRUE(tvx::testing::PumpUntil([&] { return events.seen.size() == 1; }));
    peer.send({'h', 'e', 'l', 'l', 'o'});
    ASSERT_TRUE(tvx::testing::PumpUntil([&] { return events.seen.size() == 2; }));
    peer.closeNow();
    ASSERT_TRUE(tvx::testing::PumpUntil([&] { return events.seen.size() == 3; }));
    EXPECT_EQ(events.seen,
              (std::vector<std::string>{"accept error 0", "receive hello error 0", "close error 0"}));
    EXPECT_TRUE(events.onUiThread);
}

class Connector : public CAsyncSocket {
public:
    std::vector<int> connects;
    void OnConnect(int error) override { connects.push_back(error); }
};

TEST_F(SocketTest, AsynchronousConnectIsToldThroughOnConnect) {
    CAsyncSocket listener;
    ASSERT_TRUE(listener.Create(0, SOCK_STREAM, kAllSocketEvents, "127.0.0.1"));
    ASSERT_TRUE(listener.Listen(5));
    Connector connector;
    ASSERT_TRUE(connector.Create());
    // A loopback connect may finish at once or still be under way; only the second sets
    // WSAEWOULDBLOCK. OnConnect is expected in both cases.
    if (!connector.Connect("127.0.0.1", boundPortOf(listener))) {
        EXPECT_EQ(CAsyncSocket::GetLastError(), WSAEWOULDBLOCK);
    }
    ASSERT_TRUE(tvx::testing::PumpUntil([&] { return !connector.connects.empty(); }));
    EXPECT_EQ(connector.connects, std::vector<int>{0});

    // Read before Close, while the socket still has an address; afterwards the port has no
    // listener and a connect to it is refused.
    const UINT closedPort = boundPortOf(listener);
    listener.Close();
    Connector refused;
    ASSERT_TRUE(refused.Create());
    EXPECT_FALSE(refused.Connect("127.0.0.1", closedPort));
    EXPECT_EQ(CAsyncSocket::GetLastError(), WSAEWOULDBLOCK);
    ASSERT_TRUE(tvx::testing::PumpUntil([&] { return !refused.connects.empty(); }));
    // The refusal arrives later, as the argument of OnConnect; the Connect call itself only said
    // that it would block.
    EXPECT_EQ(refused.connects, std::vector<int>{WSAECONNREFUSED});
}

TEST_F(SocketTest, ConnectionRefusedIsTheSocketsCode) {
    CAsyncSocket probe;
    ASSERT_TRUE(probe.Create(0, SOCK_STREAM, kAllSocketEvents, "127.0.0.1"));
    const UINT unused = boundPortOf(probe);
    probe.Close(); // nobody listens on that port now
    CSocket socket;
    ASSERT_TRUE(socket.Create());
    // Unlike the asynchronous case, CSocket waits for the outcome, so the refusal is already the
    // last error when Connect returns.
    EXPECT_FALSE(socket.Connect("127.0.0.1", unused));
    EXPECT_EQ(CAsyncSocket::GetLastError(), 10061);
    EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);
}

TEST_F(SocketTest, SocketFileCarriesAnArchiveWithoutPumpingMessages) {
    CSocket listener;
    ASSERT_TRUE(listener.Create(0, SOCK_STREAM, kAllSocketEvents, "127.0.0.1"));
    ASSERT_TRUE(listener.Listen(5));
    // The string "E57" and the DWORD 5 as the archive writes them, in two pieces.
    const std::vector<unsigned char> first = {0xFF, 0xFE, 0xFF, 0x03, 0x45, 0x00};
    // The first piece stops inside the string, so the archive can't count on one read to complete
    // it.
    const std::vector<unsigned char> second = {0x35, 0x00, 0x37, 0x00, 0x05, 0x00, 0x00, 0x00};
    Peer peer;
    ASSERT_TRUE(peer.connect(boundPortOf(listener)));
    // Everything is sent and closed before Accept runs. The system completes the connection in the
    // listen queue and keeps the bytes, so one thread can play both ends.
    peer.send(first);
    peer.send(second);
    peer.closeNow();

    // Posted before any blocking call: had Accept or a read pumped messages, this one would be
    // gone when PeekMessageW looks for it at the end.
    ASSERT_TRUE(PostMessageW(nullptr, WM_APP, 0, 0));
    CSocket connection;
    ASSERT_TRUE(listener.Accept(connection));
    CSocketFile file(&connection);
    CArchive ar(&file, CArchive::load);
    CString text;
    DWORD value = 0;
    ar >> text >> value;
    EXPECT_EQ(text, "E57");
    EXPECT_EQ(value, 5u);
    EXPECT_TRUE(ar.AtEnd()); // Read gave 0: the peer has closed
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_APP, WM_APP, PM_REMOVE)); // still waiting: nothing pumped
}

TEST_F(SocketTest, SocketFileWritesWhatTheArchiveStores) {
    int server = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(server, 1), 0);
    // The bind used port 0; getsockname writes the chosen port back into address, where Connect
    // takes it from.
    socklen_t size = sizeof address;
    getsockname(server, reinterpret_cast<sockaddr*>(&address), &size);

    std::vector<unsigned char> received;
    std::thread reader([&] {
        const int fd = ::accept(server, nullptr, nullptr);
        timeval limit{5, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        unsigned char buffer[256];
        ssize_t n = 0;
        // Ends when the socket's Close makes recv return 0, or with -1 after five silent seconds,
        // so a failing test can't hang in join.
        while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) {
            received.insert(received.end(), buffer, buffer + n);
        }
        ::close(fd);
    });
    {
        CSocket socket;
        ASSERT_TRUE(socket.Create());
        ASSERT_TRUE(socket.Connect("127.0.0.1", ntohs(address.sin_port)));
        CSocketFile file(&socket);
        CArchive ar(&file, CArchive::store);
        ar << CString("E57") << static_cast<WORD>(2);
        // The archive buffers what it stores. Closing it first pushes the bytes through the file
        // while the socket is still open.
        ar.Close();
        socket.Close();
    }
    // received belongs to the reader thread until this join; comparing it earlier would be a data
    // race.
    reader.join();
    ::close(server);
    EXPECT_EQ(received, (std::vector<unsigned char>{0xFF, 0xFE, 0xFF, 0x03, 0x45, 0x00, 0x35, 0x00, 0x37,
                                                    0x00, 0x02, 0x00}));
}

// A program's application object ends after its main thread's objects and after the socket state
// made once it ran; a socket it owns still closes then, and the program ends as it meant to.
TEST(SocketDeathTest, ASocketOfAStaticObjectClosesAtTheEnd) {
    // The statement runs in a child process. The static socket is built before AfxSocketInit runs,
    // so statics first made by that call are destroyed before it. Exit code 2 tells a failed
    // Create from a failing shutdown.
    EXPECT_EXIT(
        {
            static CAsyncSocket socket;
            AfxSocketInit();
            std::exit(socket.Create() ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
