/*
 * Checks what writes, scripted changes and firmware downloads do to a device's memory and to its
 * behaviour on the bus. A host-style parameter write takes effect when its CRC holds, and may then
 * move the device to another address or baud rate; a broken one leaves it where it was and shows
 * in its status. Scripted images and words go straight into the blocks without a bus call. The
 * download tests work on files in a folder of their own.
 */
#include "sim/projector/CommandCounts.h"
#include "sim/projector/DspWords.h"
#include "sim/projector/tests/PortFixture.h"
#include "testing/TempFolder.h"

#include <filesystem>
#include <fstream>

namespace Sim::Projector {
namespace {

using MemoryTest = PortFixture;

// Words 4 to 40 of a parameter block with a new address, baud divisor and date, sealed as a host would.
Bytes ParameterWrite(const Bytes& block, std::uint32_t address, std::uint32_t divisor, bool sealed = true) {
    Bytes changed = block;
    PutWord(changed, 9, address | 0x80);
    PutWord(changed, 10, divisor);
    PutWord(changed, 7, 10122); // 1 January 2022
    // With N = 37 the CRC is word 40, the last one sent. It also covers words 2 and 3, which the
    // write does not carry, so they have to agree with the device's own.
    PutWord(changed, 2, 37);
    if (sealed) {
        SealBlock(changed);
    }
    return Bytes(changed.begin() + 12, changed.begin() + 3 * 41);
}

TEST_F(MemoryTest, AParameterSetWhoseCrcHoldsMovesTheDevice) {
    const Bytes written = ParameterWrite(*Read(3, 0x7200, 150), 9, 15);
    DWORD done = 0;
    ASSERT_TRUE(port.WriteMemory(0x83, 0x7200, written.data(), 37, 100, 2000, &done));
    EXPECT_EQ(done, 37u);
    EXPECT_FALSE(Exchange(3, {0x01}, 2));
    const auto identification = Exchange(9, {0x10}, 24);
    ASSERT_TRUE(identification);
    // The date 10122 is 0x278A, sent least significant byte first.
    EXPECT_EQ(Bytes(identification->begin() + 17, identification->begin() + 20), (Bytes{0x8A, 0x27, 0x00}));
    const auto block = Read(9, 0x7200, 150);
    EXPECT_EQ(Bytes(block->begin() + 12, block->begin() + 3 * 41), written);
    EXPECT_TRUE(Violations().empty());
}

TEST_F(MemoryTest, ABrokenParameterSetShowsCrcAndParameterErrors) {
    const Bytes written = ParameterWrite(*Read(3, 0x7200, 150), 9, 15, false);
    ASSERT_TRUE(port.WriteMemory(0x83, 0x7200, written.data(), 37, 100, 2000, nullptr));
    // The write itself succeeded; the bad CRC shows only in the status replies.
    EXPECT_EQ(Exchange(3, {0x01}, 2), (Bytes{0x02, 0x01})); // the device stayed at 3
    EXPECT_EQ(Exchange(3, {0x05}, 3), (Bytes{0x40, 0x00, 0x04}));
}

TEST_F(MemoryTest, AnotherBaudRateSilencesTheDevice) {
    const Bytes written = ParameterWrite(*Read(3, 0x7200, 150), 3, 7);
    ASSERT_TRUE(port.WriteMemory(0x83, 0x7200, written.data(), 37, 100, 2000, nullptr));
    EXPECT_FALSE(Exchange(3, {0x01}, 2));
    EXPECT_EQ(GetLastError(), ERROR_SEM_TIMEOUT);
    // Inspect does not go over the bus, so it still finds the device that no longer answers.
    port.Inspect(3, [](const SimulatedDevice& d) { EXPECT_EQ(d.BaudDivisor(), 7u); });
}

TEST_F(MemoryTest, ImagesAndWordsReplaceBlockContents) {
    EXPECT_TRUE(port.Image(3, 0x7800, Bytes(48, 0x11))); // 16 words
    EXPECT_FALSE(port.Image(3, 0x7800, Bytes(49, 0x11)));
    // The refused image of 49 bytes has changed nothing.
    EXPECT_EQ(*Read(3, 0x7800, 48), Bytes(48, 0x11));
    EXPECT_TRUE(port.Word(3, 0x7800, 15, 0xABCDEF));
    // The block has words 0 to 15, and a word holds 24 bits, so index 16 and the value 0x1000000
    // are both turned down.
    EXPECT_FALSE(port.Word(3, 0x7800, 16, 0));
    EXPECT_FALSE(port.Word(3, 0x7800, 0, 0x1000000));
    EXPECT_EQ(GetWord(*Read(3, 0x7800, 50), 15), 0xABCDEFu);
}

TEST_F(MemoryTest, ASealedWordKeepsTheCrcAndTheDeviceAnswering) {
    EXPECT_TRUE(port.SealedWord(3, 0x7200, 10, 31)); // 57600 baud in the block only
    const Bytes block = *Read(3, 0x7200, 150);
    EXPECT_EQ(GetWord(block, 10), 31u);
    EXPECT_TRUE(BlockCrcHolds(block));
    EXPECT_TRUE(Exchange(3, {0x01}, 2));
    EXPECT_FALSE(port.SealedWord(3, 0x7300, 10, 31));
    // The block read and the scripting calls do not count as command 0x01.
    const std::map<BYTE, unsigned> counts = CountCommands(port.Events());
    EXPECT_EQ(counts.at(0x01), 1u); // the exchange above
}

class DownloadTest : public PortFixture {
protected:
    // A folder of each test's own: the cases run side by side.
    tvx::test::TempFolder folder;
    std::u16string File(const char* name, std::size_t bytes) {
        const std::filesystem::path path = folder.path(name);
        // The stream is a temporary, so the file is written out and closed at the end of this
        // statement, before a test opens it.
        std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
        return path.u16string();
    }
};

TEST_F(DownloadTest, ADownloadRecordsItsFileAndSetsTheNewFirmware) {
    port.Set(3, "postUpdateFirmware", 217);
    const std::u16string path = File("firmware.bin", 1234);
    ReleaseMutex(port.GetMutex()->GetHandle()); // the download takes the mutex itself
    EXPECT_TRUE(port.DownloadFirmware(0x83, 0x1000, 200, 5000, path.c_str()));
    // Taken again because the exchange below is a bus call and needs the mutex held.
    WaitForSingleObject(port.GetMutex()->GetHandle(), 0);
    port.Inspect(3, [&](const SimulatedDevice& d) {
        ASSERT_TRUE(d.LastDownload());
        EXPECT_EQ(d.LastDownload()->path, path);
        EXPECT_EQ(d.LastDownload()->bytes, 1234u);
    });
    const Bytes identification = *Exchange(3, {0x10}, 24);
    // 0x00D9 is 217, the number set above, so the new firmware is in force as soon as the download
    // returns.
    EXPECT_EQ(Bytes(identification.begin(), identification.begin() + 2), (Bytes{0x00, 0xD9}));
    EXPECT_TRUE(Violations().empty());
}

TEST_F(DownloadTest, AMissingOrEmptyFileFails) {
    const std::u16string empty = File("empty.bin", 0);
    const std::u16string missing = std::filesystem::path(folder.path("missing.bin")).u16string();
    EXPECT_FALSE(port.DownloadFirmware(0x83, 0x1000, 200, 5000, missing.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(port.DownloadFirmware(0x83, 0x1000, 200, 5000, empty.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_HANDLE_EOF);
    // Neither failed attempt leaves a download on record.
    port.Inspect(3, [](const SimulatedDevice& d) { EXPECT_FALSE(d.LastDownload()); });
}

} // namespace
} // namespace Sim::Projector
