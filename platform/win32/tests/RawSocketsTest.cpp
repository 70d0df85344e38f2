/*
 * Tests the socket calls over the loopback address, with the platform's calls on one end and plain
 * POSIX sockets on the other. The fixture binds a listener but leaves it to the test to listen, so
 * the same address serves for a refused and an accepted connection. Read notifications arrive as
 * window messages, which the test pulls from its own queue. A last test covers address parsing and
 * name lookup.
 */
#include "platform/win32/RawSockets.h"
#include "platform/win32/WinUser.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <unistd.h>

namespace {

constexpr UINT kNotify = WM_APP + 5;

class RawSocketsTest : public ::testing::Test {
protected:
    void SetUp() override {
        WSADATA data;
        ASSERT_EQ(WSAStartup(0x0101, &data), 0);
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_GE(m_listener, 0);
        // The port stays 0, so the system picks a free one; getsockname below writes it into
        // m_address for the tests to connect to.
        m_address.sin_family = AF_INET;
        m_address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::bind(m_listener, reinterpret_cast<const sockaddr*>(&m_address), sizeof m_address), 0);
        socklen_t size = sizeof m_address;
        ASSERT_EQ(::getsockname(m_listener, reinterpret_cast<sockaddr*>(&m_address), &size), 0);
    }
    void TearDown() override {
        ::close(m_listener);
        WSACleanup();
    }

    int m_listener = -1;
    sockaddr_in m_address{};
};

TEST_F(RawSocketsTest, RefusedConnectionGivesThePlatformCode) {
    const SOCKET s = tvx::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_NE(s, INVALID_SOCKET);
    // Bound but not listening: the system refuses the connection.
    EXPECT_EQ(tvx::connect(s, reinterpret_cast<const sockaddr*>(&m_address), sizeof m_address), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);
    closesocket(s);
}

TEST_F(RawSocketsTest, ReceiveArmsTheReadNotificationAgain) {
    ASSERT_EQ(::listen(m_listener, 1), 0);
    const SOCKET s = tvx::socket(AF_INET, SOCK_STREAM, 0);
    // The system completes the connection from the listen queue, so connect returns before accept
    // is called and one thread can play both ends.
    ASSERT_EQ(tvx::connect(s, reinterpret_cast<const sockaddr*>(&m_address), sizeof m_address), 0);
    const int peer = ::accept(m_listener, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    // Static, so that the class is registered once per process even when the test is repeated.
    static const bool registered = [] {
        WNDCLASSW wc;
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"RawSocketWindow";
        return RegisterClassW(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    const HWND window =
        CreateWindowExW(0, u"RawSocketWindow", u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    // This also makes the socket non-blocking; without that, the last recv below would wait
    // instead of failing with WSAEWOULDBLOCK.
    ASSERT_EQ(WSAAsyncSelect(s, window, kNotify, FD_READ), 0);
    ASSERT_EQ(::send(peer, "ab", 2, 0), 2);

    // Waits for the next socket message, drops others on the way, and tells whether it announces
    // data to read.
    const auto nextNotification = [&] {
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            if (msg.message == kNotify) {
                return WSAGETSELECTEVENT(msg.lParam) == FD_READ;
            }
        }
        return false;
    };
    char byte = 0;
    ASSERT_TRUE(nextNotification());
    // Takes one of the two bytes on purpose, so that unread data is left when recv returns.
    EXPECT_EQ(tvx::recv(s, &byte, 1, 0), 1);
    EXPECT_EQ(byte, 'a');
    ASSERT_TRUE(nextNotification()); // the second byte is announced after the first recv
    EXPECT_EQ(tvx::recv(s, &byte, 1, 0), 1);
    EXPECT_EQ(byte, 'b');
    EXPECT_EQ(tvx::recv(s, &byte, 1, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    EXPECT_EQ(tvx::send(s, "xyz", 3, 0), 3);
    char received[3] = {};
    // MSG_WAITALL waits for the three bytes even if they arrive in pieces.
    EXPECT_EQ(::recv(peer, received, 3, MSG_WAITALL), 3);
    ::close(peer);
    // An event mask of 0 ends the notifications before their window is destroyed.
    WSAAsyncSelect(s, window, 0, 0);
    closesocket(s);
    DestroyWindow(window);
}

TEST(RawAddressTest, DottedFormsAndNames) {
    struct Case {
        const char* text;
        in_addr_t expected; // host byte order
    };
    // In a two-part address the last number fills the lower 24 bits: 258 is 0x000102, so "10.258"
    // means 10.0.1.2.
    const Case cases[] = {{"127.0.0.1", 0x7F000001u},
                          {"10.1.2.3", 0x0A010203u},
                          {"10.258", 0x0A000102u},
                          {"host.name", INADDR_NONE},
                          {"", INADDR_NONE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const in_addr_t address = tvx::inet_addr(c.text);
        EXPECT_EQ(address == INADDR_NONE ? INADDR_NONE : ntohl(address), c.expected);
    }
    const hostent* local = tvx::gethostbyname("localhost");
    ASSERT_NE(local, nullptr);
    ASSERT_EQ(local->h_length, 4);
    ASSERT_NE(local->h_addr_list[0], nullptr);
    // The .invalid domain is reserved and never resolves.
    EXPECT_EQ(tvx::gethostbyname("no-such-host.invalid"), nullptr);
    EXPECT_EQ(WSAGetLastError(), WSAHOST_NOT_FOUND);
}

} // namespace
