// Every reply and block of the simulated projector passes the checks the projector's records apply.
#include "projector/records/CChecksumInfo.h"
#include "projector/records/CGeoCorrection.h"
#include "projector/records/CInfo.h"
#include "projector/records/CLinearizationTable.h"
#include "projector/records/CParameter.h"
#include "projector/records/CStateSpaceControl.h"
#include "projector/records/mainboard/CInfo.h"
#include "projector/records/remote/CStatus.h"
#include "sim/projector/DefaultBlocks.h"
#include "sim/projector/tests/PortFixture.h"

namespace Sim::Projector {
namespace {

using namespace Quorix::Device::Projector;
using RecordChecksTest = PortFixture;

// The reply decoded into the record as the projector library does: Transact, then DecodeReply into
// the record's data.
template <class Record> bool Decoded(SimulatedPort& port, Record& record, BYTE command, DWORD replyLength) {
    // Room for the longest reply the tests ask for. replyLength is not checked against it, so a
    // record with a reply of more than 64 bytes needs a larger buffer.
    BYTE reply[64];
    // 0x83 is address 3 with bit 7 set. DecodeReply runs only after a successful call, so a failed
    // one never decodes the unfilled buffer.
    return port.Transact(0x83, &command, 1, reply, replyLength, 100, 0, 0) &&
           port.DecodeReply(reply, replyLength, record.GetData());
}

// Reads a whole block into the record's data. A word takes three bytes and the count passed is two
// words less than the record holds: 150 bytes give 150 / 3 - 2 = 48. The null at the end means the
// caller does not want the number of words done.
template <class Record> bool ReadBlock(SimulatedPort& port, Record& record, DWORD dsp) {
    return port.ReadMemory(0x83, dsp, record.GetData(), Record::kLength / 3 - 2, 100, 1000, nullptr);
}

// Asks for four kinds of reply and lets each record judge its own check before its fields are
// compared. The key is entered first so that the reply to 0x02 has one to report.
TEST_F(RecordChecksTest, CommandRepliesPassTheirChecks) {
    port.Key(3, 16, 6);
    CInfo info;
    ASSERT_TRUE(Decoded(port, info, 0x10, CInfo::kLength));
    EXPECT_TRUE(info.IsCheckOk());
    EXPECT_EQ(info.GetFirmwareVersion(), 216u);
    EXPECT_TRUE(info.IsReady());
    // Eight characters and the terminating null, which the string built below relies on.
    WCHAR serial[9];
    ASSERT_TRUE(info.GetSerialNumber(serial, 9));
    EXPECT_EQ(std::u16string(serial), u"KS000123");
    SYSTEMTIME time{};
    info.GetModificationTime(&time);
    EXPECT_EQ(time.wYear, 2021);
    EXPECT_EQ(time.wSecond, 56);

    Remote::CStatus remote;
    ASSERT_TRUE(Decoded(port, remote, 0x02, Remote::CStatus::kLength));
    EXPECT_TRUE(remote.IsCheckOk());
    EXPECT_EQ(remote.GetKey(), 16);
    Mainboard::CInfo mainboard;
    ASSERT_TRUE(Decoded(port, mainboard, 0x11, Mainboard::CInfo::kLength));
    EXPECT_TRUE(mainboard.IsCheckOk());
    EXPECT_EQ(mainboard.GetVersion(), 0x33);
    EXPECT_NEAR(mainboard.GetRedLaserMeanTemperature(), 35.0f, 1e-3);
    CChecksumInfo checksums;
    ASSERT_TRUE(Decoded(port, checksums, 0x12, CChecksumInfo::kReplyLength));
    EXPECT_TRUE(checksums.IsCheckOk());

    // The checksum reply repeats the CRC kept in word 40 of the parameter block, so the block is
    // read too and the two must agree.
    CParameter parameters;
    ASSERT_TRUE(ReadBlock(port, parameters, CParameter::kDspAddress));
    EXPECT_EQ(checksums.GetParameterChecksum(), parameters.GetWordPattern(40));
}

// Reads each block through the bus and asks its record to accept it at that record's own
// threshold. The last line also requires that none of these reads was noted as a violation.
TEST_F(RecordChecksTest, EveryBlockIsAcceptedByItsRecord) {
    CParameter parameters;
    ASSERT_TRUE(ReadBlock(port, parameters, 0x7200));
    EXPECT_TRUE(parameters.IsAccepted(CParameter::kCheckThreshold));
    EXPECT_EQ(parameters.GetAddress(), 3u);
    EXPECT_EQ(parameters.GetBaudRate(), 115200u);
    // The copy keeps whatever SetDefaults leaves alone, so a difference can come only from the
    // values it sets. The address is put back to 3 afterwards, because that is the device's own
    // and not a factory value.
    CParameter defaults = parameters;
    defaults.SetDefaults(216);
    defaults.SetAddress(3);
    EXPECT_FALSE(defaults.Differs(&parameters)); // the simulator's own encoding of the factory values

    for (const DWORD dsp : {CLinearizationTable::kPhiDspAddress, CLinearizationTable::kThetaDspAddress}) {
        CLinearizationTable table;
        ASSERT_TRUE(ReadBlock(port, table, dsp));
        EXPECT_TRUE(table.IsAccepted(CLinearizationTable::kCheckThreshold));
        table.ComputeSlope();
        EXPECT_NEAR(table.GetSlope(), linearizationSlope, 1e-5);
        EXPECT_NEAR(table.GetDeviation(64), -linearizationBow, 1e-6); // the bow shows as deviation
    }
    for (const DWORD dsp : {CStateSpaceControl::kPhiDspAddress, CStateSpaceControl::kThetaDspAddress}) {
        CStateSpaceControl control;
        ASSERT_TRUE(ReadBlock(port, control, dsp));
        EXPECT_TRUE(control.IsAccepted(CStateSpaceControl::kCheckThreshold));
        EXPECT_TRUE(control.IsValid());
    }
    CGeoCorrection correction;
    ASSERT_TRUE(ReadBlock(port, correction, CGeoCorrection::kDspAddress));
    EXPECT_TRUE(correction.IsAccepted(CGeoCorrection::kCheckThreshold));
    EXPECT_TRUE(Violations().empty());
}

// Changes the parameters through the record, writes them to address 3 and reads them back at
// address 12. The second half works only if the device has taken over the new address.
TEST_F(RecordChecksTest, ASetWrittenByTheRecordsTakesEffect) {
    CParameter parameters;
    ASSERT_TRUE(ReadBlock(port, parameters, 0x7200));
    ASSERT_TRUE(parameters.SetAddress(12));
    ASSERT_TRUE(parameters.SetIntensity(0x222222));
    ASSERT_TRUE(parameters.SetWord(CParameter::kLengthWord, 37));
    // The CRC covers the values set above, so it is renewed after the last of them and before the
    // write.
    ASSERT_TRUE(parameters.UpdateCrc());
    // The data starts 12 bytes, or four words, into the record and runs for the 37 words named in
    // the length word. That is words 4 to 40, so the CRC in word 40 goes out last.
    ASSERT_TRUE(port.WriteMemory(0x83, 0x7200, parameters.GetData() + 12, 37, 100, 2000, nullptr));
    CParameter reread;
    BYTE status = 0x01;
    BYTE reply[2];
    // 0x8C is the new address 12 with bit 7 set. An answer here shows that the device listens
    // there before the block is read.
    EXPECT_TRUE(port.Transact(0x8C, &status, 1, reply, 2, 100, 0, 0));
    ASSERT_TRUE(port.ReadMemory(0x8C, 0x7200, reread.GetData(), 48, 100, 1000, nullptr));
    EXPECT_FALSE(reread.Differs(&parameters));
    EXPECT_EQ(reread.GetIntensity(), 0x222222);
}

} // namespace
} // namespace Sim::Projector
