// An Operator client whose socket is one end of a local socket pair: the test reads what the
// client sends from the other end and writes the Operator's lines into it. Time runs on a manual
// clock, so every wait that is not answered ends at once at its time-out.
#pragma once

#include "platform/win32/Clock.h"
#include "platform/win32/MessageSink.h"
#include "projector_apps/feskar/operator/LPSocket.h"
#include "projector_apps/feskar/operator/LPTOperator.h"
#include "projector_apps/feskar/operator/RecordingProgram.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace tvx::feskar::test {

class ClientFixture : public ::testing::Test {
protected:
    void SetUp() override {
        MessageSink::Instance().ClearRecords();
        MessageSink::Instance().SetMessageBoxAnswers({});
        client.SetProgram(&program);
        int fds[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        ASSERT_EQ(::fcntl(fds[0], F_SETFL, O_NONBLOCK), 0);
        client.m_socket = std::make_unique<LPTOperator::LPSocket>(&client);
        client.m_socket->m_socket = static_cast<SOCKET>(fds[0]);
        m_peer = fds[1];
        ASSERT_EQ(::fcntl(m_peer, F_SETFL, O_NONBLOCK), 0);
    }
    void TearDown() override {
        client.m_socket.reset();
        ::close(m_peer);
        MessageSink::Instance().ClearRecords();
    }

    // Everything the client has sent so far.
    std::string Sent() {
        std::string bytes;
        char chunk[256];
        ssize_t n = 0;
        while ((n = ::read(m_peer, chunk, sizeof chunk)) > 0) {
            bytes.append(chunk, static_cast<std::size_t>(n));
        }
        return bytes;
    }
    // The Operator's bytes, read by the client as one notification.
    void Deliver(const std::string& bytes) {
        ASSERT_EQ(::write(m_peer, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        client.m_socket->OnReceive(0);
    }

    ManualClock clock{1000};
    ScopedClock scopedClock{clock};
    LPTOperator client;
    RecordingProgram program{client};
    int m_peer = -1;
};

} // namespace tvx::feskar::test
