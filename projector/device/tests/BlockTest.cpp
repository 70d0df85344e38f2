/*
 * Runs the memory-side calls of a projector against a simulated device and compares both the
 * results and the port calls they cause. Tests change a block by copying it, editing words and
 * handing it back through port.Image. Records are cached, so tests of altered records read them
 * through a new CProjector. Calls and TakeEvents empty the event log, which lets a test look at
 * one step at a time.
 */
#include "geometry/system/tests/ScratchFolder.h"
#include "platform/win32/WinBase.h"
#include "projector/device/tests/ProjectorFixture.h"
#include "projector/records/CParameter.h"

namespace Quorix::Device {
namespace {

class BlockTest : public ProjectorFixture {
protected:
    // The expected call lists hold no identification traffic, so Open has to leave the event log
    // empty.
    BlockTest() {
        port.AddDevice(3, 216, "KS000123");
        projector = Open(3);
    }

    // Returns a copy, so edits reach the device when a test passes the bytes to port.Image. The
    // address must name an existing block, as the pointer is not tested.
    std::vector<BYTE> Block(DWORD dsp) {
        std::vector<BYTE> block;
        port.Inspect(3, [&](const Sim::Projector::SimulatedDevice& device) { block = *device.Block(dsp); });
        return block;
    }
    // Stores the low 24 bits, low byte first: 37 becomes 25 00 00.
    static void SetWord(std::vector<BYTE>& block, DWORD index, DWORD value) {
        block[3 * index] = static_cast<BYTE>(value);
        block[3 * index + 1] = static_cast<BYTE>(value >> 8);
        block[3 * index + 2] = static_cast<BYTE>(value >> 16);
    }
    // Words 2 to N + 3 of the device's block, as a dump writes them.
    std::string Words2ToNPlus3(DWORD dsp) {
        const std::vector<BYTE> block = Block(dsp);
        const DWORD words = block[6] | block[7] << 8 | block[8] << 16;
        // For N = 37 this takes bytes 6 to 122, which is 117 bytes.
        return std::string(block.begin() + 6, block.begin() + 3 * words + 12);
    }

    ProjectorPtr projector;
    // A ready poll, the read and a settling poll. The bus address is 3 | 0x80 = 0x83, and 48 is
    // the 150-byte record less two words.
    const std::vector<std::string> kParameterRead{"T 83 01", "R 83 7200 48", "T 83 01"};
};

TEST_F(BlockTest, RecordsAreReadOnceAndHandedOutAsIndependentCopies) {
    const auto first = Own(projector->GetParameter());
    const auto second = Own(projector->GetParameter());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Two getter calls cause one read, so the second copy came from the cache.
    EXPECT_EQ(Calls(), kParameterRead);
    ASSERT_TRUE(first->SetIntensity(1234));
    EXPECT_NE(second->GetIntensity(), 1234);
    EXPECT_NE(Own(projector->GetLinearizationTable(0)), nullptr);
    EXPECT_NE(Own(projector->GetLinearizationTable(1)), nullptr);
    EXPECT_NE(Own(projector->GetStateSpaceControl(0)), nullptr);
    EXPECT_NE(Own(projector->GetStateSpaceControl(1)), nullptr);
    EXPECT_NE(Own(projector->GetGeoCorrection()), nullptr);
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"T 83 01", "R 83 7000 164", "T 83 01", "T 83 01", "R 83 7400 164",
                                        "T 83 01", "T 83 01", "R 83 7600 31", "T 83 01", "T 83 01",
                                        "R 83 7700 31", "T 83 01", "T 83 01", "R 83 7800 14", "T 83 01"}));
    EXPECT_TRUE(port.ViolationTexts().empty());
}

TEST_F(BlockTest, ParameterSetAcceptance) {
    // The header goes to word 0 and the length to word 2. The case with 47 raises the header to
    // 60, so that the header rule holds and the refusal comes from 47 + 4 = 51 words in a 50-word
    // record.
    const struct {
        DWORD header;
        DWORD length;
        bool accepted;
    } cases[] = {
        {48, 35, true},  // below the CRC threshold: the stale CRC is not looked at
        {48, 36, false}, // the CRC word no longer holds
        {30, 35, false}, // word 0 below N
        {60, 47, false}, // N + 4 words exceed the record
        {48, 0x800000, false},
    };
    const std::vector<BYTE> delivered = Block(0x7200);
    for (const auto& c : cases) {
        // Starts again from the delivered bytes so that no case inherits the edits of the one
        // before.
        std::vector<BYTE> block = delivered;
        SetWord(block, 0, c.header);
        SetWord(block, 2, c.length);
        port.Image(3, 0x7200, block);
        CProjector fresh(port, 3);
        EXPECT_EQ(Own(fresh.GetParameter()) != nullptr, c.accepted) << c.length;
    }
}

TEST_F(BlockTest, StateSpaceRecordsPassTheirOwnCheck) {
    std::vector<BYTE> block = Block(0x7600);
    SetWord(block, 2, 22); // below the CRC threshold
    port.Image(3, 0x7600, block);
    EXPECT_NE(Own(CProjector(port, 3).GetStateSpaceControl(0)), nullptr);
    block[17] = 2;
    // Byte 17 is the top byte of word 5 and byte 14 that of word 4, so the two edits balance. The
    // length stays at 22, which was accepted above, so the refusal comes from the values
    // themselves.
    block[14] = static_cast<BYTE>(block[14] - 1); // the sum check still holds
    port.Image(3, 0x7600, block);
    EXPECT_EQ(Own(CProjector(port, 3).GetStateSpaceControl(0)), nullptr);
}

TEST_F(BlockTest, UnchangedParameterSetIsNotWritten) {
    EXPECT_FALSE(projector->SetParameter(nullptr));
    Projector::CParameter loose;
    EXPECT_FALSE(projector->SetParameter(&loose)); // nothing cached yet
    const auto copy = Own(projector->GetParameter());
    // Drops the calls of the read, so that the empty list below proves the unchanged set was
    // refused before the first poll.
    port.TakeEvents();
    EXPECT_FALSE(projector->SetParameter(copy.get()));
    EXPECT_TRUE(Calls().empty());
}

TEST_F(BlockTest, ChangedParameterSetIsWrittenStampedAndReadAgain) {
    SYSTEMTIME local{};
    local.wYear = 2024;
    local.wMonth = 5;
    local.wDay = 6;
    local.wHour = 7;
    local.wMinute = 8;
    local.wSecond = 9;
    // The write stamps the local time into the record, so the time has to be fixed for the last
    // written word to match constant bytes.
    const tvx::ScopedLocalTime fixed(local);
    const auto copy = Own(projector->GetParameter());
    ASSERT_TRUE(copy->SetIntensity(2236962));
    port.TakeEvents();
    const std::uint64_t start = clock.NowMs();
    EXPECT_TRUE(projector->SetParameter(copy.get()));
    std::vector<std::string> expected{"T 83 01", "W 83 7200 37", "T 83 01"};
    // After the write and its settling poll, the set is read again in the same three calls as a
    // first read.
    expected.insert(expected.end(), kParameterRead.begin(), kParameterRead.end());
    const std::vector<Sim::Projector::PortEvent> events = port.TakeEvents();
    EXPECT_EQ(Describe(events), expected);
    for (const auto& event : events) {
        if (event.call && event.call->call == "WriteMemory") {
            ASSERT_EQ(event.call->data->size(), 3u * 37);
            EXPECT_EQ(Hex(std::vector<BYTE>(event.call->data->end() - 3, event.call->data->end())), "952600");
            EXPECT_EQ(event.call->timeoutMs, 100u);
            EXPECT_EQ(event.call->secondTimeoutMs, 2000u);
        }
        if (event.call && event.call->call == "ReadMemory") {
            // With ready answers the polls take no time on the test clock, so the whole second is
            // the settle wait before the new read.
            EXPECT_EQ(event.t, start + 1000);
        }
    }
    EXPECT_TRUE(port.ViolationTexts().empty());
    const auto reread = Own(projector->GetParameter());
    EXPECT_EQ(reread->GetIntensity(), 2236962);
    // SetParameter put 37 into the length word, and the refilled cache shows that the device kept
    // it.
    EXPECT_EQ(reread->GetLength(), 37);
}

TEST_F(BlockTest, NewAddressMovesThePolls) {
    const auto copy = Own(projector->GetParameter());
    ASSERT_TRUE(copy->SetAddress(5));
    port.TakeEvents();
    EXPECT_TRUE(projector->SetParameter(copy.get()));
    EXPECT_EQ(projector->GetAddress(), 5);
    // The write still goes to 0x83, but the settling poll after it already uses 5 | 0x80 = 0x85,
    // as do the new read and its polls.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"T 83 01", "W 83 7200 37", "T 85 01", "T 85 01",
                                                 "R 85 7200 48", "T 85 01"}));
    EXPECT_TRUE(port.ViolationTexts().empty());
}

TEST_F(BlockTest, DumpsHoldWords2ToNPlus3) {
    const ScratchFolder folder;
    ASSERT_TRUE(projector->SaveParameterMemory(folder.widePath("p.bin").c_str()));
    const std::string parameter = folder.read("p.bin");
    EXPECT_EQ(parameter.size(), 117u);
    EXPECT_EQ(Hex(std::vector<BYTE>(parameter.begin(), parameter.begin() + 6)), "25000000B200");
    std::string expected = Words2ToNPlus3(0x7200);
    // Byte 4 of the file is raised by 0x40, here from 0x72 to 0xB2; blocks A and B lie below
    // 0x6000 and are compared unchanged.
    expected[4] = static_cast<char>(expected[4] + 0x40);
    EXPECT_EQ(parameter, expected);
    EXPECT_EQ(Calls(), kParameterRead);

    for (const DWORD dsp : {0x0000u, 0x1000u}) {
        const std::string name = Hex(dsp) + ".bin";
        ASSERT_TRUE(dsp == 0 ? projector->SaveMemoryBlockA(folder.widePath(name).c_str())
                             : projector->SaveMemoryBlockB(folder.widePath(name).c_str()));
        EXPECT_EQ(folder.read(name), Words2ToNPlus3(dsp));
        const std::vector<BYTE> block = Block(dsp);
        // A dump asks for (3N + 12) / 3 - 2 = N + 2 words, after a first read of 2 words that
        // finds N.
        const std::string words = std::to_string((block[6] | block[7] << 8 | block[8] << 16) + 2);
        EXPECT_EQ(Calls(),
                  (std::vector<std::string>{"T 83 01", "R 83 " + Hex(dsp) + " 2", "T 83 01", "T 83 01",
                                            "R 83 " + Hex(dsp) + " " + words, "T 83 01"}));
    }
    EXPECT_TRUE(port.ViolationTexts().empty());
}

TEST_F(BlockTest, DumpsLongerThanTheirBlockFailAndKeepTheFile) {
    const ScratchFolder folder;
    folder.write("p.bin", "kept");
    folder.write("a.bin", "kept");
    std::vector<BYTE> parameter = Block(0x7200);
    SetWord(parameter, 2, 47); // 3 x 47 + 12 > 150
    port.Image(3, 0x7200, parameter);
    EXPECT_FALSE(projector->SaveParameterMemory(folder.widePath("p.bin").c_str()));
    for (const DWORD length : {0x800000u, 21842u}) { // negative; 3N + 12 > 65535
        std::vector<BYTE> block = Block(0x0000);
        SetWord(block, 2, length);
        // The open projector sees the new bytes because dumps read the device and not the cached
        // records.
        port.Image(3, 0x0000, block);
        EXPECT_FALSE(projector->SaveMemoryBlockA(folder.widePath("a.bin").c_str()));
    }
    EXPECT_EQ(folder.read("p.bin"), "kept");
    EXPECT_EQ(folder.read("a.bin"), "kept");
}

} // namespace
} // namespace Quorix::Device
