// The packet transport against a peer on loopback: sending, buffering and retrying, receiving and
// the bounds on what one received packet may be.
#include "platform/mfc/CAsyncSocket.h"
#include "platform/win32/Clock.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/testing/PumpMessages.h"
#include "pointcloud/records/tvxE57FileNames.h"
#include "pointcloud/records/tvxE57QuickHeader.h"
#include "pointcloud/records/tvxE57UserName.h"
#include "pointcloud/transport/tvxE57QuickSock.h"
#include "sim/common/LoopbackSockets.h"
#include "testing/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tvx::test {
namespace {

using sim::LoopbackPort;
using sim::Millis;

// Records what the transport hands over instead of deleting it.
class RecordingQuickSock : public tvxE57QuickSock {
public:
    // One call to HandleObject. The class name is copied, so the entry does not depend on the
    // object's lifetime.
    struct Handled {
        std::string className;
        bool withHeader;
    };
    std::vector<Handled> handled;
    int packets = 0;

    // Counts the packet before the base class works through it, so a packet that hands over no
    // object is still seen.
    void ProcessPacket(CObArray& packet) override {
        ++packets;
        tvxE57QuickSock::ProcessPacket(packet);
    }
    bool HandleObject(CObject* object, tvxE57QuickHeader* header) override {
        handled.push_back({object->GetRuntimeClass()->m_lpszClassName, header != nullptr});
        return true;
    }
};

// An object whose storing runs what could reach the transport in the middle of a send: a retry
// tick and a further send.
class ReentrantProbe : public CObject {
    DECLARE_SERIAL(ReentrantProbe)

public:
    // Set by a test to arm the probe for one store.
    static inline tvxE57QuickSock* transport = nullptr;
    // Starts as true, so finding false afterwards proves that the nested send ran and was not
    // carried out at once.
    static inline bool nestedSendResult = true;

    void Serialize(CArchive& ar) override {
        ar << BYTE{0x5A};
        if (ar.IsStoring() && transport != nullptr) {
            // The pointer is taken out before the nested calls, so storing the probe again would
            // not re-enter the transport a second time.
            tvxE57QuickSock* t = std::exchange(transport, nullptr);
            t->OnTimer(tvxE57TimerWrapper::kTimerId);
            tvxE57UserName nested;
            nested.m_name = "N";
            nestedSendResult = t->SendObject(&nested);
        } else if (ar.IsLoading()) {
            BYTE marker = 0;
            ar >> marker;
        }
    }
};
// Schema 0 appears as the two zero bytes after FF FF in the expected packet.
IMPLEMENT_SERIAL(ReentrantProbe, CObject, 0)

class QuickSock : public ::testing::Test {
protected:
    // The message sink is shared by the whole program, so records of an earlier test would
    // otherwise be taken for this test's messages.
    void SetUp() override {
        ASSERT_TRUE(AfxSocketInit());
        MessageSink::Instance().ClearRecords();
    }

    // The texts of the recorded message boxes; tests poll this to learn that the transport has
    // reported an error.
    static std::vector<std::string> messages() {
        std::vector<std::string> texts;
        for (const MessageBoxRecord& r : MessageSink::Instance().Records()) {
            texts.push_back(r.text);
        }
        return texts;
    }

    // The body of an archived header without its class bytes. Callers put those in front, because
    // a first use spells the class out and a later one only refers to it.
    static Bytes header(int port) {
        return B({0x00, 0x00}) + WideString("127.0.0.1") + I32(port); // header and address versions
    }
};

// Two sends are refused and stay buffered. Once the port listens they leave over one connection as
// four objects, each name with a header before it.
TEST_F(QuickSock, RefusedSendIsBufferedAndRetriedInOneBatchWithClassReferences) {
    ManualClock clock;
    // Retry periods pass on this clock, which lets the test skip ten of them at the end without
    // waiting.
    const ScopedClock useClock(clock);
    LoopbackPort host; // bound, not yet listening: connections are refused
    RecordingQuickSock transport;
    // Listening gives the transport the port that its headers carry and that the expected bytes
    // are built from.
    ASSERT_TRUE(transport.Listen());
    tvxE57SocketAddress destination;
    destination.Set("127.0.0.1", host.Port());
    transport.SetDestination(destination);

    tvxE57UserName first;
    first.m_name = "A";
    tvxE57UserName second;
    second.m_name = "B";
    // False means not sent yet, not lost: the object and its header stay buffered for a retry, and
    // the second send joins them.
    EXPECT_FALSE(transport.SendObject(&first));
    EXPECT_TRUE(transport.HasBufferedPackets());
    EXPECT_FALSE(transport.SendObject(&second));

    host.Listen();
    // No further send is made here; the retry tick alone has to empty the buffer.
    ASSERT_TRUE(testing::PumpUntil([&] { return !transport.HasBufferedPackets(); }));
    // The finished connection waits in the listen queue, so it can be accepted after the transport
    // has already sent everything.
    auto connection = host.Accept(Millis(5000));
    ASSERT_TRUE(connection);
    const auto received = sim::ReadUntilClosed(connection->Get(), Millis(5000));
    ASSERT_TRUE(received);

    const int port = transport.OwnAddress().m_port;
    // Classes and objects share one numbering: the first class is 1, its object 2, the next class
    // 3, its object 4. A class seen before is written as 0x8000 plus its number, low byte first,
    // so class 1 becomes 01 80 and class 3 becomes 03 80. The value 0x11 is 17, the length of the
    // name tvxE57QuickHeader.
    const Bytes expected = B({0x04, 0x00,                            // four objects
                              0xFF, 0xFF, 0x00, 0x00, 0x11, 0x00}) + // new class 1
                           Ascii("tvxE57QuickHeader") +
                           header(port) +                                          // object 2
                           B({0xFF, 0xFF, 0x00, 0x00, 0x0E, 0x00}) +               // new class 3
                           Ascii("tvxE57UserName") + B({0x00}) + WideString("A") + // object 4
                           B({0x01, 0x80}) + header(port) +                        // class 1 again, object 5
                           B({0x03, 0x80, 0x00}) + WideString("B");                // class 3 again, object 6
    EXPECT_EQ(*received, expected);
    // Nothing more: the batch went once, and later ticks find nothing to send.
    clock.Advance(10 * tvxE57TimerWrapper::kPeriodMs);
    // The condition is never true, so this handles what is pending and returns at the zero time
    // limit.
    testing::PumpUntil([] { return false; }, Millis(0));
    EXPECT_FALSE(host.Accept(Millis(0)));
}

// Storing the probe calls back into the transport while a packet is being written. That packet
// must come out intact, and the nested object must follow over a second connection.
TEST_F(QuickSock, ARetryTickOrASendDuringASendWaitsForIt) {
    ManualClock clock;
    const ScopedClock useClock(clock);
    LoopbackPort host;
    RecordingQuickSock transport;
    ASSERT_TRUE(transport.Listen());
    tvxE57SocketAddress destination;
    destination.Set("127.0.0.1", host.Port());
    transport.SetDestination(destination);
    tvxE57UserName buffered;
    buffered.m_name = "A";
    // Leaves "A" in the buffer, so that the next send has older objects to put ahead of its own.
    EXPECT_FALSE(transport.SendObject(&buffered));

    host.Listen();
    ReentrantProbe probe;
    // Armed just before the send under test. The probe clears the pointer when it is stored, so
    // the static does not outlast the transport.
    ReentrantProbe::transport = &transport;
    CObArray packet;
    // The array holds the address of a stack object, so its elements must not be deleted here.
    packet.Add(&probe);
    // The tick neither sends nor frees the buffered objects being written (ASan would see it); the
    // nested send is buffered behind them and goes with the next tick.
    EXPECT_TRUE(transport.SendPacket(packet));
    EXPECT_FALSE(ReentrantProbe::nestedSendResult);
    auto first = host.Accept(Millis(5000));
    ASSERT_TRUE(first);
    const int port = transport.OwnAddress().m_port;
    // Three objects: the buffered header and "A", then the probe. The probe has no header before
    // it, because SendPacket sends the array as given while SendObject puts a header in front.
    EXPECT_EQ(sim::ReadUntilClosed(first->Get(), Millis(5000)),
              B({0x03, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x11, 0x00}) + Ascii("tvxE57QuickHeader") +
                  header(port) + B({0xFF, 0xFF, 0x00, 0x00, 0x0E, 0x00}) + Ascii("tvxE57UserName") +
                  B({0x00}) + WideString("A") + B({0xFF, 0xFF, 0x00, 0x00, 0x0E, 0x00}) +
                  Ascii("ReentrantProbe") + B({0x5A}));
    ASSERT_TRUE(testing::PumpUntil([&] { return !transport.HasBufferedPackets(); }));
    auto second = host.Accept(Millis(5000));
    ASSERT_TRUE(second);
    // Each connection carries an archive of its own with numbering from 1, so the class names are
    // spelled out again instead of referring to the first packet.
    EXPECT_EQ(sim::ReadUntilClosed(second->Get(), Millis(5000)),
              B({0x02, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x11, 0x00}) + Ascii("tvxE57QuickHeader") +
                  header(port) + B({0xFF, 0xFF, 0x00, 0x00, 0x0E, 0x00}) + Ascii("tvxE57UserName") +
                  B({0x00}) + WideString("N"));
}

// An empty array is sent as its 16-bit count alone, which also shows that SendPacket adds no
// header.
TEST_F(QuickSock, EmptyArrayIsTwoZeroBytes) {
    LoopbackPort host;
    host.Listen();
    // This transport does not listen; a destination is enough for sending.
    tvxE57QuickSock transport;
    tvxE57SocketAddress destination;
    destination.Set("127.0.0.1", host.Port());
    transport.SetDestination(destination);
    CObArray empty;
    EXPECT_TRUE(transport.SendPacket(empty));
    auto connection = host.Accept(Millis(5000));
    ASSERT_TRUE(connection);
    EXPECT_EQ(sim::ReadUntilClosed(connection->Get(), Millis(5000)), B({0x00, 0x00}));
}

// Builds an archived file request. A reference of 0 spells the class out; another number refers
// back to a class already in the packet, so 3 gives 03 80.
Bytes fileNamesObject(int classReference) {
    const Bytes classBytes = classReference == 0
                                 ? B({0xFF, 0xFF, 0x00, 0x00, 0x0F, 0x00}) + Ascii("tvxE57FileNames")
                                 : B({classReference & 0xFF, 0x80});
    // Version 3 makes the loader take all six options. With version 0 it would take three and
    // leave 12 bytes to be misread as the next object.
    return classBytes + B({0x03}) + WideString("a.e57") + WideString("b.tvxE57") + I32(1) + I32(1) + I32(0) +
           I32(0) + I32(0) + I32(0);
}

// Sends each packet through a real socket and expects one call per distinct object, with the
// header passed alongside and not handled as an object itself.
TEST_F(QuickSock, ReceivedObjectsGoToTheHandlerWithTheirHeader) {
    struct Case {
        const char* name;
        Bytes packet;
        std::vector<std::string> handled;
        bool withHeader;
    };
    // The port in this header is arbitrary, as the test looks only at whether a header was passed.
    const Bytes headerObject =
        B({0xFF, 0xFF, 0x00, 0x00, 0x11, 0x00}) + Ascii("tvxE57QuickHeader") + header(9);
    // In the third case the class takes number 1 and the request number 2, so 02 00 names the same
    // request again and 00 00 is a null object. Three entries therefore lead to one call.
    const Case cases[] = {
        {"header and request",
         B({0x02, 0x00}) + headerObject + fileNamesObject(0),
         {"tvxE57FileNames"},
         true},
        {"request without header", B({0x01, 0x00}) + fileNamesObject(0), {"tvxE57FileNames"}, false},
        {"one object referenced twice is handled once",
         B({0x03, 0x00}) + fileNamesObject(0) + B({0x02, 0x00, 0x00, 0x00}),
         {"tvxE57FileNames"},
         false},
        {"empty packet", B({0x00, 0x00}), {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new transport for each case starts with an empty record and a packet count of 0.
        RecordingQuickSock transport;
        ASSERT_TRUE(transport.Listen());
        ASSERT_TRUE(sim::SendBytes(static_cast<std::uint16_t>(transport.OwnAddress().m_port), c.packet));
        // Waits for the packet count, since the empty packet adds nothing to the handled list.
        ASSERT_TRUE(testing::PumpUntil([&] { return transport.packets == 1; }));
        std::vector<std::string> names;
        for (const auto& h : transport.handled) {
            names.push_back(h.className);
            EXPECT_EQ(h.withHeader, c.withHeader);
        }
        EXPECT_EQ(names, c.handled);
    }
}

// Each bad packet must be reported with its cause and hand over no object, and the same transport
// must then accept a good packet.
TEST_F(QuickSock, MalformedPacketIsReportedAndTheTransportGoesOnListening) {
    struct Case {
        const char* name;
        Bytes packet;
        std::string report;
    };
    // Each case fails at a different point. The wrong schema is 7 where good packets carry 0. In
    // the object count, FF FF announces a 32-bit number, so 00 00 01 00 means 65,536 objects. In
    // the last case the filler alone is as long as the limit, so the bytes before it push the
    // packet over.
    const Case cases[] = {
        {"unknown class", B({0x01, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x05, 0x00}) + Ascii("Bogus"),
         "unknown or unreadable class"},
        {"wrong schema", B({0x01, 0x00, 0xFF, 0xFF, 0x07, 0x00, 0x0F, 0x00}) + Ascii("tvxE57FileNames"),
         "class stored with another schema"},
        {"truncated",
         B({0x01, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x0F, 0x00}) + Ascii("tvxE57FileNames") + B({0x03}),
         "unexpected end"},
        {"more objects than a packet may hold", B({0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}), "too many objects"},
        {"longer than a packet may be",
         B({0x01, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x0E, 0x00}) + Ascii("tvxE57UserName") +
             // a name of 0x40000000 characters, of which 1 MiB arrives
             B({0x00, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x40}) +
             Bytes(tvxE57QuickSock::kMaxPacketBytes, std::byte{0x41}),
         "packet longer than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A message left from the previous case would end the wait below at once.
        MessageSink::Instance().ClearRecords();
        RecordingQuickSock transport;
        ASSERT_TRUE(transport.Listen());
        const auto port = static_cast<std::uint16_t>(transport.OwnAddress().m_port);
        // The sender may find the connection closed before it has written everything, and a long
        // packet needs the transport reading while it is written.
        std::thread sender([&] { sim::SendBytes(port, c.packet); });
        // The result is checked only after the join: a failed ASSERT_TRUE returns from the test,
        // and destroying a thread that is still joinable ends the program.
        const bool reported = testing::PumpUntil([&] { return !messages().empty(); });
        sender.join();
        ASSERT_TRUE(reported);
        // The expected report is only a fragment, so the rest of the message may change without
        // failing the test.
        EXPECT_NE(messages()[0].find(c.report), std::string::npos) << messages()[0];
        EXPECT_TRUE(transport.handled.empty());
        // Still listening: a good packet after the bad one arrives.
        ASSERT_TRUE(sim::SendBytes(port, B({0x01, 0x00}) + fileNamesObject(0)));
        ASSERT_TRUE(testing::PumpUntil([&] { return transport.handled.size() == 1; }));
    }
}

// A peer that connects and then stays silent must be reported and disconnected instead of holding
// the transport.
TEST_F(QuickSock, ASenderThatStallsIsCutOffAtTheDeadline) {
    // The deadline passes on the test's clock, which moves on as soon as nothing is left to read.
    ManualClock clock;
    const ScopedClock useClock(clock);
    RecordingQuickSock transport;
    ASSERT_TRUE(transport.Listen());
    // Nothing is sent, and the variable keeps the connection open; closing it would end the stream
    // and give a different error.
    auto stalled = sim::ConnectLoopback(static_cast<std::uint16_t>(transport.OwnAddress().m_port));
    ASSERT_TRUE(stalled);
    ASSERT_TRUE(testing::PumpUntil([&] { return !messages().empty(); }));
    EXPECT_NE(messages()[0].find("timed out"), std::string::npos) << messages()[0];
    // Reporting is not enough: the peer must also see its connection closed.
    EXPECT_TRUE(sim::WaitForClose(stalled->Get(), Millis(5000)));
}

} // namespace
} // namespace tvx::test
