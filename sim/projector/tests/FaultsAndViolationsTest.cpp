/*
 * Checks that scripted faults reach the caller as the intended errors, and that misuse of the bus
 * is recorded as text. Faults are set on the port first and then met by ordinary exchanges, reads
 * and decodes; they leave the violation list empty. The violation tests break one rule at a time
 * and compare the recorded texts, in places on a port of their own so that nothing else is in the
 * list. The last test runs several threads that follow the mutex rule and expects no violation.
 */
#include "sim/projector/tests/PortFixture.h"

#include <thread>

namespace Sim::Projector {
namespace {

using FaultsTest = PortFixture;
using ViolationsTest = PortFixture;

TEST_F(FaultsTest, NoAnswerLetsTheTimeOutPassOnTheClock) {
    // The target pairs a memory flag with a number: false and 0x10 is a command, true and 0x7200 a
    // memory block. The last argument is how many calls the fault hits.
    port.Fault(3, FaultKind::NoAnswer, {false, 0x10}, 1);
    const std::uint64_t before = clock.NowMs();
    EXPECT_FALSE(Exchange(3, {0x10}, 24, 250));
    EXPECT_EQ(GetLastError(), ERROR_SEM_TIMEOUT);
    EXPECT_EQ(clock.NowMs(), before + 250);
    EXPECT_TRUE(Exchange(3, {0x10}, 24));  // the fault hit one call
    EXPECT_FALSE(Exchange(5, {0x10}, 24)); // nobody at 5
    EXPECT_EQ(GetLastError(), ERROR_SEM_TIMEOUT);
}

TEST_F(FaultsTest, DamagedRepliesFailTheirChecks) {
    // Without a count the fault stays in force, which the two rounds below show.
    port.Fault(3, FaultKind::Damaged, {false, 0x10});
    for (int i = 0; i < 2; ++i) { // every call
        const auto reply = Exchange(3, {0x10}, 24);
        ASSERT_TRUE(reply);
        // The reply opens with the firmware number, high byte first, so for a number below 256 an
        // undamaged reply has 0x00 here.
        EXPECT_EQ((*reply)[0], 0x01);
        EXPECT_NE((*reply)[23], NegatedSum(*reply, 23));
    }
    port.Fault(3, FaultKind::Damaged, {false, 0x11}, 1);
    const auto mainboard = Exchange(3, {0x11}, 51);
    EXPECT_EQ((*mainboard)[1], 0x32); // the first byte under the CRC
    port.Fault(3, FaultKind::Damaged, {true, 0x7200}, 1);
    const auto block = Read(3, 0x7200, 150);
    EXPECT_FALSE(BlockCrcHolds(*block));
    // The fault spoiled only the copy handed out: the next read of the same block has a CRC that
    // holds.
    EXPECT_TRUE(BlockCrcHolds(*Read(3, 0x7200, 150)));
}

TEST_F(FaultsTest, RefusalsAndDecodeFailures) {
    port.Fault(3, FaultKind::Refused, {false, 0x04}, 1);
    // A refused command still counts as an answered call, with 0x15 as its reply, while a refused
    // memory read makes the call itself fail.
    EXPECT_EQ(Exchange(3, {0x04, 0, 0, 1, 0, 0, 0}, 1), Bytes{0x15});
    port.Fault(3, FaultKind::Refused, {true, 0x7800}, 1);
    EXPECT_FALSE(Read(3, 0x7800, 50));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);

    // A decode fault is set on a command but strikes later: the exchange succeeds, and the first
    // DecodeReply after it on the same thread fails and leaves the destination as it was.
    port.Fault(3, FaultKind::Decode, {false, 0x01}, 1);
    const auto status = Exchange(3, {0x01}, 2);
    BYTE decoded[2] = {0xAA, 0xAA};
    EXPECT_FALSE(port.DecodeReply(status->data(), 2, decoded));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
    EXPECT_EQ(decoded[0], 0xAA);
    EXPECT_TRUE(port.DecodeReply(status->data(), 2, decoded));
    EXPECT_EQ(decoded[1], 0x01);
    EXPECT_TRUE(Violations().empty());
}

// One misuse and the single text it must leave. The address is passed to Transact as it stands, so
// it needs bit 7 set (0x83 for device 3) unless that is the rule being broken.
struct ViolationCase {
    const char* name;
    unsigned firmware;
    BYTE address;
    Bytes command;
    DWORD replyLength;
    const char* text;
};

TEST_F(ViolationsTest, EveryViolationIsRecorded) {
    // Each row is correct in everything but one point, since a second violation would fail the
    // comparison. The row with a frame reserved byte of 1 carries checksum 0xFF, so its sum is 256
    // and still holds. The row without points declares 6 bytes, and 6 / 6 - 1 = 0.
    const ViolationCase cases[] = {
        {"address without bit 7", 216, 0x03, {0x01}, 2, "address 3 without bit 7"},
        {"unknown command", 216, 0x83, {0x42}, 1, "unknown command 0x42"},
        {"frame length", 216, 0x83, {0x10, 0x00}, 24, "command 0x10 of 2 bytes, the table has 1"},
        {"reply length", 216, 0x83, {0x10}, 23, "reply length 23 asked for, the table has 24"},
        {"watchdog at 212", 212, 0x83, {0x04, 0, 0, 0, 0, 0, 0}, 1, "command 0x04 is not in firmware 212"},
        {"extended status at 212", 212, 0x83, {0x05}, 3, "command 0x05 is not in firmware 212"},
        {"mainboard at 212", 212, 0x83, {0x11}, 51, "command 0x11 is not in firmware 212"},
        {"older search at 215",
         215,
         0x83,
         {0x22, 0, 0, 0, 0, 0, 0, 0, 0},
         1,
         "command 0x22 is not in firmware 215"},
        {"newer frame at 212",
         212,
         0x83,
         {0x31, 0, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         1,
         "command 0x31 is not in firmware 212"},
        {"watchdog reserved bytes",
         216,
         0x83,
         {0x04, 0, 0, 0, 0, 1, 0},
         1,
         "watchdog command with non-zero reserved bytes"},
        {"older search reserved byte",
         212,
         0x83,
         {0x22, 0, 0, 0, 0, 0, 0, 0, 0x45},
         1,
         "search frame with a non-zero reserved byte 8"},
        {"newer search reserved bytes",
         215,
         0x83,
         {0x23, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7},
         1,
         "search frame with non-zero reserved bytes"},
        {"frame reserved byte",
         216,
         0x83,
         {0x31, 0, 12, 0, 0, 0, 1, 0xFF, 0, 0, 0, 0, 0, 0, 0},
         1,
         "frame with non-zero reserved bytes"},
        {"frame without points", 216, 0x83, {0x31, 0, 6, 0, 0, 0, 0, 0, 0}, 1, "frame without points"},
        {"frame length field",
         216,
         0x83,
         {0x31, 0, 12, 0, 0, 0, 0, 0, 0},
         1,
         "frame length 12 unlike the 6 bytes sent"},
    };
    for (const ViolationCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new port for each case keeps earlier texts out of the list, and taking its mutex keeps
        // out the text about a missing mutex.
        SimulatedPort fresh(clock);
        fresh.AddDevice(3, c.firmware);
        const HANDLE mutex = fresh.GetMutex()->GetHandle();
        WaitForSingleObject(mutex, 0);
        Bytes reply(c.replyLength);
        fresh.Transact(c.address, c.command.data(), static_cast<DWORD>(c.command.size()), reply.data(),
                       c.replyLength, 100, 0, 0);
        EXPECT_EQ(fresh.ViolationTexts(), std::vector<std::string>{c.text});
        ReleaseMutex(mutex);
    }
}

TEST_F(ViolationsTest, TheNewerSearchBelow215IsNotInTheFirmware) {
    SimulatedPort fresh(clock);
    fresh.AddDevice(3, 214);
    WaitForSingleObject(fresh.GetMutex()->GetHandle(), 0);
    // The full 21 bytes of the command, so that its length is not reported too.
    Bytes command(21, 0);
    command[0] = 0x23;
    BYTE reply = 0;
    EXPECT_FALSE(fresh.Transact(0x83, command.data(), 21, &reply, 1, 100, 0, 0));
    EXPECT_EQ(fresh.ViolationTexts(), std::vector<std::string>{"command 0x23 is not in firmware 214"});
    ReleaseMutex(fresh.GetMutex()->GetHandle());
}

TEST_F(ViolationsTest, MainboardWithoutItsBitAndMemoryOutsideTheBlocks) {
    port.Set(3, "mainboardInfoAvailable", 0);
    // The device still answers; the question is only recorded as a violation.
    EXPECT_TRUE(Exchange(3, {0x11}, 51));
    const Bytes data(3 * 13);
    EXPECT_FALSE(port.WriteMemory(0x83, 0x7800, data.data(), 13, 100, 2000, nullptr)); // 4 + 13 > 16 words
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(Violations(),
              (std::vector<std::string>{"mainboard information asked for while the device reports none",
                                        "write of 13 words at 0x7800 outside the blocks"}));
}

TEST_F(ViolationsTest, CallsWithoutTheBusMutex) {
    BYTE reply[2];
    BYTE decoded[2];
    // A Windows mutex belongs to a thread, so the calls need a thread that never took it.
    std::thread([&] {
        const BYTE status = 0x01;
        port.Transact(0x83, &status, 1, reply, 2, 100, 0, 0);
        port.DecodeReply(reply, 2, decoded); // decoding after the release is fine
    }).join();
    EXPECT_EQ(Violations(),
              std::vector<std::string>{"bus call by a thread that does not hold the bus mutex"});
    // Event 0 is the fixture's GetMutex, event 1 the Transact and event 2 the DecodeReply. Threads
    // are numbered in the order they first appear.
    const auto events = port.Events();
    ASSERT_GE(events.size(), 3u);
    EXPECT_FALSE(events[1].call->mutexHeld);
    EXPECT_EQ(events[1].thread, 2u); // the fixture's GetMutex came first, from thread 1
}

TEST_F(ViolationsTest, TwoBusCallsInFlight) {
    // The hook runs while the outer call is in flight, and joining inside it makes the inner call
    // overlap for certain. The hook is used up by the outer call, so the inner one does not start
    // another. The port must not hold its state lock around the hook, or the join would never
    // return.
    port.OnNextCall([&] {
        std::thread([&] {
            const BYTE status = 0x01;
            BYTE reply[2];
            port.Transact(0x83, &status, 1, reply, 2, 100, 0, 0);
        }).join();
    });
    EXPECT_TRUE(Exchange(3, {0x01}, 2));
    const auto texts = Violations();
    // The inner thread does not hold the mutex either, which adds a text of its own, so only this
    // one is counted.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "two bus calls in flight"), 1);
}

TEST(ConcurrencyTest, ThreadsThatTakeTheMutexNeverViolate) {
    tvx::ManualClock clock;
    SimulatedPort port(clock);
    port.AddDevice(3);
    port.AddDevice(4);
    constexpr int threads = 4, rounds = 50;
    std::vector<std::thread> workers;
    for (int w = 0; w < threads; ++w) {
        workers.emplace_back([&port, w] {
            for (int i = 0; i < rounds; ++i) {
                const HANDLE mutex = port.GetMutex()->GetHandle();
                WaitForSingleObject(mutex, INFINITE);
                const BYTE command = 0x10;
                BYTE reply[24];
                const bool sent =
                    port.Transact(static_cast<BYTE>(0x83 + w % 2), &command, 1, reply, 24, 100, 0, 0);
                // Decoding happens after the release on purpose: it is not a bus call and needs no
                // mutex, even while other threads are sending.
                ReleaseMutex(mutex);
                BYTE decoded[24];
                EXPECT_TRUE(sent && port.DecodeReply(reply, 24, decoded));
                EXPECT_EQ(decoded[23], NegatedSum(Bytes(decoded, decoded + 24), 23));
                port.Set(static_cast<BYTE>(3 + w % 2), "frequency", 50 + i % 10); // scripting meanwhile
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    EXPECT_TRUE(port.ViolationTexts().empty());
    // Each round records GetMutex, Transact and DecodeReply, so 4 * 50 * 3 = 600 events; the
    // scripting call adds none.
    EXPECT_EQ(port.Events().size(), std::size_t{threads * rounds * 3});
}

} // namespace
} // namespace Sim::Projector
