/*
 * Checks the line protocol in both directions, and the timed wait on a flag. Received pieces are
 * joined into whole lines before the client acts on them; commands leave as one byte per character
 * between ">" and CR LF. The buffer is tested alone, the rest through a client whose socket has a
 * test peer: Deliver plays the replies in and Sent gives back what the client wrote.
 */
#include "platform/win32/WinUser.h"
#include "projector_apps/feskar/operator/Blocking.h"
#include "projector_apps/feskar/operator/ReplyLineBuffer.h"
#include "projector_apps/feskar/operator/tests/ClientFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tvx::feskar::ReplyLineBuffer;
using tvx::feskar::test::ClientFixture;

std::vector<std::string> linesOf(const std::vector<std::string>& pieces) {
    // One buffer serves all pieces and is emptied of whole lines after each, so a cut line must
    // survive from one Append to the next.
    ReplyLineBuffer buffer;
    std::vector<std::string> lines;
    for (const std::string& piece : pieces) {
        buffer.Append(piece);
        while (const auto line = buffer.PopLine()) {
            lines.push_back(*line);
        }
    }
    return lines;
}

TEST(ReplyLineBufferTest, EachCompleteLineOnceWithItsLineEnd) {
    const std::string longLine(ReplyLineBuffer::kMaxLine + 1, 'x');
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        std::vector<std::string> lines;
    };
    // The limit does not count the LF: kMaxLine characters and an LF pass, one character more is
    // dropped. Dropping goes on across pieces, so "zz" goes too and "Next" is the first line
    // returned.
    const Case cases[] = {
        {"two lines in one piece", {"A,OK\r\nB,OK\r\n"}, {"A,OK\r\n", "B,OK\r\n"}},
        {"a line cut in two", {"SetJ", "ob,OK\r\n"}, {"SetJob,OK\r\n"}},
        {"a line end cut between CR and LF", {"X\r", "\n"}, {"X\r\n"}},
        {"the tail waits for its LF", {"A\r\nB"}, {"A\r\n"}},
        {"a line of the longest length passes",
         {std::string(ReplyLineBuffer::kMaxLine, 'y'), "\n"},
         {std::string(ReplyLineBuffer::kMaxLine, 'y') + "\n"}},
        {"a longer line is dropped to its LF", {longLine, "zz\nNext\n"}, {"Next\n"}},
        {"a longer line in one piece", {longLine + "\nNext\n"}, {"Next\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(linesOf(c.pieces), c.lines);
    }
}

class LineProtocolTest : public ClientFixture {};

TEST_F(LineProtocolTest, CommandsGoOutAsTheirLowBytesBetweenMarkAndLineEnd) {
    ASSERT_TRUE(client.SendCommand("NextLayer"));
    const std::string expected = {0x3E, 0x4E, 0x65, 0x78, 0x74, 0x4C, 0x61, 0x79, 0x65, 0x72, 0x0D, 0x0A};
    EXPECT_EQ(Sent(), expected);
    // The two UTF-8 bytes are one character, 0x141, of which the low byte 0x41 is sent.
    ASSERT_TRUE(client.SendCommand("SetPart,\xC5\x81")); // U+0141
    EXPECT_EQ(Sent(), ">SetPart,\x41\r\n");
}

TEST_F(LineProtocolTest, CommandsWithControlBytesAreRefused) {
    // U+010A shows why the check must look at the bytes to be sent: its low byte is 0x0A, an LF,
    // which would end the command early.
    const char* refused[] = {"SetPart,\xC4\x8A" /* U+010A */, "SetJob,A\rB", "SetJob,A\nLogin", "Set\tJob"};
    for (const char* command : refused) {
        SCOPED_TRACE(command);
        EXPECT_FALSE(client.SendCommand(command));
    }
    EXPECT_EQ(Sent(), "");
}

TEST_F(LineProtocolTest, WithoutSocketNothingIsSentAndTheLossIsShown) {
    client.m_socket.reset();
    EXPECT_FALSE(client.SendCommand("NextLayer"));
    const auto boxes = tvx::MessageSink::Instance().Records();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Communication with projector has been lost.");
    EXPECT_EQ(boxes[0].type & 0xF0u, static_cast<UINT>(MB_ICONSTOP));
}

TEST_F(LineProtocolTest, LinesSplitAcrossNotificationsReachTheClientOnce) {
    client.m_pendingSetJob = 1;
    client.m_pendingSetPart = 1;
    Deliver("SetJob,OK,do");
    EXPECT_EQ(client.m_pendingSetJob, 1);
    // This completes SetJob, brings all of SetPart and leaves "A" waiting without effect.
    Deliver("ne\r\nSetPart,OK,done\r\nA");
    EXPECT_EQ(client.m_pendingSetJob, 0);
    EXPECT_EQ(client.m_pendingSetPart, 0);
    EXPECT_EQ(program.StatusLines(), (std::vector<std::string>{"OK, done", "OK, done"}));
}

TEST_F(LineProtocolTest, ANotificationWithAnErrorReadsNothing) {
    client.m_pendingSetJob = 1;
    ASSERT_EQ(::write(m_peer, "SetJob,OK\r\n", 11), 11);
    // The bytes stay in the socket after the error, so the next good notification still finds
    // them.
    client.m_socket->OnReceive(WSAECONNRESET);
    EXPECT_EQ(client.m_pendingSetJob, 1);
    client.m_socket->OnReceive(0);
    EXPECT_EQ(client.m_pendingSetJob, 0);
}

TEST_F(LineProtocolTest, ASecondSocketObjectCannotCreate) {
    LPTOperator::LPSocket second(&client);
    EXPECT_FALSE(second.Create());
    // The refusal leaves no error code, so only the result of Create tells of it.
    EXPECT_EQ(second.m_lastError, 0);
}

TEST_F(LineProtocolTest, WaitsEndAtOnceOnTheFlagOrAtTheTimeOut) {
    BYTE flag = 0;
    const std::uint64_t start = clock.NowMs();
    EXPECT_TRUE(Blocking(10.0, &flag).Wait());
    EXPECT_EQ(clock.NowMs(), start);
    flag = 1;
    // Nobody clears the flag, so the wait runs its full 10 s, 10000 ms on the clock, and then
    // clears the flag itself. With both extra arguments 0, as below, a timed-out flag stays set.
    EXPECT_FALSE(Blocking(10.0, &flag).Wait());
    EXPECT_EQ(flag, 0);
    EXPECT_GE(clock.NowMs() - start, 10000u);
    EXPECT_LT(clock.NowMs() - start, 10100u);
    flag = 1;
    EXPECT_FALSE(Blocking(1.0, &flag, 0, 0).Wait());
    EXPECT_EQ(flag, 1);
}

} // namespace
