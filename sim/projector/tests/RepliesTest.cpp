/*
 * Sends raw command bytes to the simulated device at address 3 and compares the reply bytes with
 * fixed values or with checks worked out anew. Exchange and Read carry the commands, while Key,
 * Set, Word and NotReady change the state that the next reply must show. Some replies use up
 * state, such as a waiting key or a scripted poll, so the order of calls within a test matters.
 * The port belongs to the fixture, so no state passes from one test to the next.
 */
#include "sim/projector/DspWords.h"
#include "sim/projector/tests/PortFixture.h"

#include <functional>

namespace Sim::Projector {
namespace {

using RepliesTest = PortFixture;

TEST_F(RepliesTest, IdentificationOfTheDefaults) {
    // 0x00D8 is firmware 216, bytes 8 to 15 are the serial number in ASCII, and the last byte is
    // the check: the first 23 add up to 1236, which is 212 in the low 8 bits, and 256 - 212 = 44 =
    // 0x2C.
    const Bytes expected{0x00, 0xD8, 0x00, 0x01, 0x23, 0x28, 0x19, 0x32, 0x4B, 0x53, 0x30, 0x30,
                         0x30, 0x31, 0x32, 0x33, 0x00, 0x31, 0x4B, 0x02, 0x40, 0xE2, 0x01, 0x2C};
    EXPECT_EQ(Exchange(3, {0x10}, 24), expected);
    EXPECT_TRUE(Violations().empty());
}

// Works out each check from the bytes received, so it holds whatever the default values are. Sums
// guard the replies to 0x10, 0x02 and 0x12, and a CRC guards the one to 0x11.
TEST_F(RepliesTest, EveryReplyPassesItsCheck) {
    port.Key(3, 16, 6);
    const auto identification = Exchange(3, {0x10}, 24);
    ASSERT_TRUE(identification);
    EXPECT_EQ((*identification)[23], NegatedSum(*identification, 23));

    const auto remote = Exchange(3, {0x02}, 3);
    EXPECT_EQ(remote, (Bytes{16, 6, static_cast<BYTE>(0u - 22)}));
    // The first reply took the key, so the second has none to report, and the check of two zeros
    // is zero as well.
    EXPECT_EQ(Exchange(3, {0x02}, 3), (Bytes{0, 0, 0}));

    const auto checksums = Exchange(3, {0x12}, 54);
    ASSERT_TRUE(checksums);
    EXPECT_EQ((*checksums)[53], NegatedSum(*checksums, 53));
    const auto parameters = Read(3, 0x7200, 150);
    ASSERT_TRUE(parameters);
    const std::uint32_t parameterCrc = GetWord(*parameters, 40);
    // Bytes 9 to 12 carry the parameter CRC with the high byte first and the upper half zero:
    // 0x1234 would show as 0, 0, 0x12, 0x34.
    EXPECT_EQ(Bytes(checksums->begin() + 9, checksums->begin() + 13),
              (Bytes{0, 0, static_cast<BYTE>(parameterCrc >> 8), static_cast<BYTE>(parameterCrc)}));

    const auto mainboard = Exchange(3, {0x11}, 51);
    ASSERT_TRUE(mainboard);
    // The CRC covers bytes 1 to 47, leaving out byte 0, and follows in bytes 48 and 49 with the
    // high byte first.
    const std::uint16_t crc = Crc16Arc(std::span(*mainboard).subspan(1, 47));
    EXPECT_EQ((*mainboard)[48], crc >> 8);
    EXPECT_EQ((*mainboard)[49], crc & 0xFF);
    EXPECT_EQ((*mainboard)[1], 0x33);

    // The key was fetched above, so only the ready bit is left; a waiting key would add 0x04.
    EXPECT_EQ(Exchange(3, {0x01}, 2), (Bytes{0x00, 0x01}));
    EXPECT_EQ(Exchange(3, {0x05}, 3), (Bytes{0x40, 0x00, 0x00}));
    EXPECT_EQ(Exchange(3, {0x03}, 7), (Bytes{0x08, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(Violations().empty());
}

// A read of 150 bytes asks for 48 words, the same number that word 0 holds. Word 9 is the address
// with bit 7 set, 0x83 for device 3. The two refused reads leave one violation each.
TEST_F(RepliesTest, DspBlocksReadFromWordZero) {
    const auto block = Read(3, 0x7200, 150);
    ASSERT_TRUE(block);
    EXPECT_EQ(GetWord(*block, 0), 48u);
    EXPECT_EQ(GetWord(*block, 9), 0x83u);
    EXPECT_TRUE(BlockCrcHolds(*block));
    EXPECT_FALSE(Read(3, 0x7200, 153)); // one word beyond the block
    EXPECT_FALSE(Read(3, 0x7100, 150));
    EXPECT_EQ(Violations().size(), 2u);
}

// One state change and the reply bit it shows in.
struct StateCase {
    const char* name;
    // Runs between two identical commands, so it is the only cause of a difference between their
    // replies.
    std::function<void(SimulatedPort&)> change;
    BYTE command;
    DWORD replyLength;
    // Index into the reply, counted from 0.
    std::size_t byte;
    // The exact set of bits that must flip in that byte: 0x0C asks for bits 2 and 3 together, and
    // a case with 0x04 fails if bit 3 flips too.
    BYTE mask;
};

// Takes one reply before the change and one after it, and compares a single byte of the two. Other
// bytes may differ as well, as the check byte of the 0x10 reply does.
TEST_F(RepliesTest, RepliesFollowTheState) {
    const StateCase cases[] = {
        {"key pending", [](SimulatedPort& p) { p.Key(3, 5, 6); }, 0x01, 2, 1, 0x04},
        {"key from the local remote", [](SimulatedPort& p) { p.Key(3, 5, 0); }, 0x10, 24, 3, 0x0C},
        {"local remote address off", [](SimulatedPort& p) { p.Word(3, 0x7200, 24, 0x20D), p.Key(3, 5, 0); },
         0x10, 24, 3, 0x04},
        {"memory error", [](SimulatedPort& p) { p.Set(3, "memoryError", 1); }, 0x01, 2, 0, 0x01},
        {"broken block shows a CRC error", [](SimulatedPort& p) { p.Word(3, 0x7000, 20, 1); }, 0x10, 24, 2,
         0x02},
        {"broken linearization PHI", [](SimulatedPort& p) { p.Word(3, 0x7000, 20, 1); }, 0x05, 3, 2, 0x08},
        {"broken bootloader", [](SimulatedPort& p) { p.Word(3, 0x0000, 5, 1); }, 0x05, 3, 2, 0x01},
        {"broken geometric correction", [](SimulatedPort& p) { p.Word(3, 0x7800, 4, 1); }, 0x05, 3, 2, 0x80},
        {"Y RAM error", [](SimulatedPort& p) { p.Set(3, "yRamError", 1); }, 0x05, 3, 0, 0x02},
        {"laser fault red", [](SimulatedPort& p) { p.Set(3, "laserFaultRed", 1); }, 0x05, 3, 0, 0x10},
        {"laser fault green", [](SimulatedPort& p) { p.Set(3, "laserFaultGreen", 1); }, 0x05, 3, 0, 0x20},
        {"no mainboard information", [](SimulatedPort& p) { p.Set(3, "mainboardInfoAvailable", 0); }, 0x05, 3,
         0, 0x40},
        {"projection error", [](SimulatedPort& p) { p.Set(3, "projectionError", 1); }, 0x05, 3, 1, 0x01},
        {"temperature", [](SimulatedPort& p) { p.Set(3, "laserTemperature", 41); }, 0x10, 24, 5, 0x01},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new port for each case keeps one change from showing in the next. It has its own
        // mutex, which this thread must hold for Transact just as the fixture holds that of its
        // port.
        SimulatedPort fresh(clock);
        fresh.AddDevice(3, 216, "KS000123");
        const HANDLE mutex = fresh.GetMutex()->GetHandle();
        WaitForSingleObject(mutex, 0);
        Bytes before(c.replyLength), after(c.replyLength);
        const BYTE command[] = {c.command};
        ASSERT_TRUE(fresh.Transact(0x83, command, 1, before.data(), c.replyLength, 100, 0, 0));
        c.change(fresh);
        ASSERT_TRUE(fresh.Transact(0x83, command, 1, after.data(), c.replyLength, 100, 0, 0));
        // The exclusive or leaves only the bits that changed: the temperature goes from 40 to 41,
        // or 0x28 to 0x29, which gives 0x01.
        EXPECT_EQ((before[c.byte] ^ after[c.byte]) & 0xFF, c.mask);
        ReleaseMutex(mutex);
    }
}

// Both the status and the identification reply use up one of the two scripted polls, so the third
// request is the first to find the device ready.
TEST_F(RepliesTest, ReadinessFollowsTheScriptedPolls) {
    port.NotReady(3, 2);
    EXPECT_EQ(Exchange(3, {0x01}, 2), (Bytes{0x00, 0x00}));
    const auto identification = Exchange(3, {0x10}, 24);
    EXPECT_EQ((*identification)[3] & 1, 0);
    EXPECT_EQ(Exchange(3, {0x01}, 2), (Bytes{0x00, 0x01}));
}

// The three 0xFF bytes become the watchdog value 0xFFFFFF, and bit 0 of the first byte of the 0x05
// reply shows that it is set. The reset command clears that bit again.
TEST_F(RepliesTest, WatchdogAndResetAndStop) {
    EXPECT_EQ(Exchange(3, {0x04, 0xFF, 0xFF, 0xFF, 0, 0, 0}, 1), (Bytes{0x06}));
    EXPECT_EQ(Exchange(3, {0x05}, 3), (Bytes{0x41, 0x00, 0x00}));
    port.Inspect(3, [](const SimulatedDevice& d) { EXPECT_EQ(d.Watchdog(), 0xFFFFFFu); });
    // A command without a reply gives an empty Bytes when the call succeeds, which differs from
    // the nullopt of a failed one.
    EXPECT_EQ(Exchange(3, {0xFF}, 0), Bytes{});
    EXPECT_EQ(Exchange(3, {0x05}, 3), (Bytes{0x40, 0x00, 0x00}));
    EXPECT_TRUE(Violations().empty());
}

TEST_F(RepliesTest, ForcedChecksumsAndMainboardFields) {
    EXPECT_TRUE(port.Set(3, "programChecksum", 0x12345678));
    EXPECT_TRUE(port.Set(3, "mainboard.version", 0x21));
    // 0x121 does not fit the one-byte field. Set refuses it and keeps the 0x21 set before, as the
    // reply below shows; an unknown key and an address without a device are refused too.
    EXPECT_FALSE(port.Set(3, "mainboard.version", 0x121));
    EXPECT_FALSE(port.Set(3, "noSuchKey", 1));
    EXPECT_FALSE(port.Set(9, "firmware", 215));
    const auto checksums = Exchange(3, {0x12}, 54);
    EXPECT_EQ(Bytes(checksums->begin() + 5, checksums->begin() + 9), (Bytes{0x12, 0x34, 0x56, 0x78}));
    const auto mainboard = Exchange(3, {0x11}, 51);
    EXPECT_EQ((*mainboard)[1], 0x21);
    // The CRC is worked out over the changed version byte, so a forced field still gives a reply
    // that passes its check.
    const std::uint16_t crc = Crc16Arc(std::span(*mainboard).subspan(1, 47));
    EXPECT_EQ((*mainboard)[48] << 8 | (*mainboard)[49], crc);
}

} // namespace
} // namespace Sim::Projector
