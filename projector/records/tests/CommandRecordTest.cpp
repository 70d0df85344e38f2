/*
 * Feeds known byte strings into the reply records and checks the decoded fields and the check
 * values. Fill puts a hex dump into a record, whose getters are then compared with the expected
 * values. Flag getters are tried with one bit set at a time, check methods with single bytes
 * changed. Two schemes appear: a negated byte sum for the identification, remote and checksum
 * replies, and a CRC-16 for the mainboard reply. The dumps shared between tests are constant.
 */
#include "projector/records/CChecksumInfo.h"
#include "projector/records/CInfo.h"
#include "projector/records/CStatus.h"
#include "projector/records/CStatusEx.h"
#include "projector/records/mainboard/CInfo.h"
#include "projector/records/remote/CStatus.h"
#include "projector/records/tests/RecordBytes.h"

#include <gtest/gtest.h>

#include <string>

namespace Quorix::Device::Projector {
namespace {

using RecordBytes::Fill;
using RecordBytes::FromHex;

// Byte 1 is the version, 0xD8 = 216. Bytes 17 to 22 are the date and time as little-endian 24-bit
// words: 0x024B31 = 150321 and 0x01E240 = 123456. The first 23 bytes add up to 1236, which is 0xD4
// modulo 256, so the check byte is 0x2C.
const char kIdentification[] = "00 D8 00 01 23 28 19 32 4B 53 30 30 30 31 32 33 00 31 4B 02 40 E2 01 2C";

TEST(CInfoTest, TheIdentificationDecodesAndAnyChangedByteFailsItsCheck) {
    CInfo info;
    Fill(info, FromHex(kIdentification));
    EXPECT_TRUE(info.IsCheckOk());
    EXPECT_EQ(info.GetFirmwareVersion(), 216u);
    EXPECT_TRUE(info.IsReady());
    EXPECT_FALSE(info.IsKeyPressed());
    EXPECT_FALSE(info.IsLocalAddressActive());
    EXPECT_FALSE(info.IsCrcError());
    EXPECT_FALSE(info.IsMemoryError());
    EXPECT_EQ(info.GetDeviceTemperature(), 35u);
    EXPECT_EQ(info.GetLaserTemperature(), 40u);
    EXPECT_EQ(info.GetPeltierTemperature(), 25u);
    EXPECT_EQ(info.GetFrequency(), 50u);
    EXPECT_EQ(info.GetMaxIntensity(), 0x444444u);
    WCHAR serial[9] = {};
    ASSERT_TRUE(info.GetSerialNumber(serial, 9));
    EXPECT_EQ(std::u16string(serial), u"KS000123");
    SYSTEMTIME time{};
    EXPECT_EQ(info.GetModificationTime(&time), &time);
    // The weekday is not in the record, so it is expected as 0.
    EXPECT_TRUE(RecordBytes::SameTime(time, SYSTEMTIME{2021, 3, 0, 15, 12, 34, 56, 0}));

    for (DWORD index = 0; index < CInfo::kLength; ++index) {
        // Each flip changes the byte by an amount that is not 0 modulo 256, so the sum must move
        // and the check must fail, the check byte included.
        for (const BYTE flip : {0x01, 0x80, 0xFF}) {
            SCOPED_TRACE(testing::Message() << "byte " << index << " xor " << int(flip));
            CInfo changed(info);
            changed.GetData()[index] ^= flip;
            EXPECT_FALSE(changed.IsCheckOk());
        }
    }
}

TEST(CInfoTest, TheSerialNumberNeedsRoomForItsTerminator) {
    CInfo info;
    Fill(info, FromHex(kIdentification));
    // The x characters show what is written: nothing on a refusal, and nine characters with the
    // terminator on success, which leaves the tenth alone.
    WCHAR buffer[10] = {u'x', u'x', u'x', u'x', u'x', u'x', u'x', u'x', u'x', u'x'};
    EXPECT_FALSE(info.GetSerialNumber(buffer, 8));
    EXPECT_EQ(buffer[0], u'x');
    EXPECT_FALSE(info.GetSerialNumber(nullptr, 9));
    EXPECT_TRUE(info.GetSerialNumber(buffer, 9));
    EXPECT_EQ(std::u16string(buffer), u"KS000123");
    EXPECT_EQ(buffer[9], u'x');
}

TEST(CInfoTest, MaxIntensityAndTheStateBitsFollowTheirBytes) {
    CInfo info;
    // The maximum depends on the version in byte 1 and changes between 212 and 213.
    info.GetData()[1] = 212;
    EXPECT_EQ(info.GetMaxIntensity(), 0xFFFu);
    info.GetData()[1] = 213;
    EXPECT_EQ(info.GetMaxIntensity(), 0x444444u);
    info.GetData()[2] = 0x02;
    // 0x0C is 0x04 (key) plus 0x08 (local address). No check byte is set here, since the getters
    // decode without verifying it.
    info.GetData()[3] = 0x0C;
    EXPECT_TRUE(info.IsCrcError());
    EXPECT_FALSE(info.IsMemoryError());
    EXPECT_TRUE(info.IsKeyPressed());
    EXPECT_TRUE(info.IsLocalAddressActive());
    EXPECT_FALSE(info.IsReady());
}

TEST(CStatusTest, EachConditionReadsItsBit) {
    using Getter = BOOL (IStatus::*)() const;
    struct Case {
        const char* name;
        DWORD byte;
        BYTE mask;
        Getter getter;
    };
    const Case cases[] = {
        {"memory", 0, 0x01, &IStatus::IsMemoryError},
        {"crc", 0, 0x02, &IStatus::IsCrcError},
        {"ready", 1, 0x01, &IStatus::IsReady},
        {"key", 1, 0x04, &IStatus::IsKeyPressed},
        {"local", 1, 0x08, &IStatus::IsLocalAddressActive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CStatus status;
        // A new record is all zero, so this is its one set bit, and a getter may answer TRUE only
        // in its own case.
        status.GetData()[c.byte] = c.mask;
        for (const Case& other : cases) {
            EXPECT_EQ((status.*other.getter)(), &other == &c ? TRUE : FALSE) << other.name;
        }
    }
}

TEST(CStatusExTest, EachConditionReadsItsBitAndOnlyErrorsSpoilIsOk) {
    using Getter = BOOL (IStatusEx::*)() const;
    struct Case {
        const char* name;
        DWORD byte;
        BYTE mask;
        Getter getter;
        bool error;
    };
    // The last column marks the bits that make IsOk false: 0x0E in byte 0, 0x01 in byte 1 and all
    // of byte 2. The laser fault bits are not among them.
    const Case cases[] = {
        {"watchdog", 0, 0x01, &IStatusEx::IsWatchdogActive, false},
        {"y ram", 0, 0x02, &IStatusEx::IsYRamError, true},
        {"x ram", 0, 0x04, &IStatusEx::IsXRamError, true},
        {"p ram", 0, 0x08, &IStatusEx::IsPRamError, true},
        {"red", 0, 0x10, &IStatusEx::IsLaserFaultRed, false},
        {"green", 0, 0x20, &IStatusEx::IsLaserFaultGreen, false},
        {"mainboard", 0, 0x40, &IStatusEx::IsMainboardInfoAvailable, false},
        {"projecting", 0, 0x80, &IStatusEx::IsProjectionActive, false},
        {"projection", 1, 0x01, &IStatusEx::IsProjectionError, true},
        {"bootloader", 2, 0x01, &IStatusEx::IsBootloaderError, true},
        {"program", 2, 0x02, &IStatusEx::IsProgramError, true},
        {"parameter", 2, 0x04, &IStatusEx::IsParameterError, true},
        {"lin phi", 2, 0x08, &IStatusEx::IsLinearizationPhiError, true},
        {"lin theta", 2, 0x10, &IStatusEx::IsLinearizationThetaError, true},
        {"ss phi", 2, 0x20, &IStatusEx::IsStateSpacePhiError, true},
        {"ss theta", 2, 0x40, &IStatusEx::IsStateSpaceThetaError, true},
        {"geo", 2, 0x80, &IStatusEx::IsGeoCorrectionError, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CStatusEx status;
        status.GetData()[c.byte] = c.mask;
        for (const Case& other : cases) {
            EXPECT_EQ((status.*other.getter)(), &other == &c ? TRUE : FALSE) << other.name;
        }
        EXPECT_EQ(status.IsOk(), c.error ? FALSE : TRUE);
    }
    CStatusEx unused;
    // Bits 1 to 7 of byte 1 have no getter, so IsOk must mask the byte rather than compare it with
    // 0.
    unused.GetData()[1] = 0xFE;
    EXPECT_TRUE(unused.IsOk());
}

TEST(RemoteStatusTest, KeyFocusAndTheirNegatedSum) {
    Remote::CStatus remote;
    // 0x22 + 0x05 = 0x27, and 0x100 - 0x27 = 0xD9.
    Fill(remote, FromHex("22 05 D9"));
    EXPECT_EQ(remote.GetKey(), 0x22);
    EXPECT_EQ(remote.GetFocus(), 0x05);
    EXPECT_TRUE(remote.IsCheckOk());
    remote.GetData()[1] = 0x06;
    EXPECT_FALSE(remote.IsCheckOk());
    // The negated sum of zeros is 0, so an unfilled record passes; a good check alone does not
    // prove that a reply arrived.
    Remote::CStatus none;
    EXPECT_TRUE(none.IsCheckOk());
}

TEST(CChecksumInfoTest, NineBigEndianChecksumsAFlagByteAndANegatedSum) {
    CChecksumInfo info;
    EXPECT_EQ(info.GetDataLength(), 55u);
    // The bytes ahead of 83 add up to 381, 0x7D modulo 256, whose negation is 0x83. The checksums
    // carry their index in the lowest byte, so a getter reading the wrong one is noticed.
    Fill(info, FromHex("A5"
                       "10000000 11000001 12000002 13000003 14000004 15000005 16000006 17000007 18000008"
                       "00000000 00000000 00000000 00000000"
                       "83"));
    EXPECT_TRUE(info.IsCheckOk());
    EXPECT_EQ(info.GetFlags(), 0xA5);
    using Getter = DWORD (IChecksumInfo::*)() const;
    const std::pair<Getter, DWORD> named[] = {
        {&IChecksumInfo::GetBootloaderChecksum, 0x10000000},
        {&IChecksumInfo::GetProgramChecksum, 0x11000001},
        {&IChecksumInfo::GetParameterChecksum, 0x12000002},
        {&IChecksumInfo::GetLinearizationPhiChecksum, 0x13000003},
        {&IChecksumInfo::GetLinearizationThetaChecksum, 0x14000004},
        {&IChecksumInfo::GetStateSpacePhiChecksum, 0x15000005},
        {&IChecksumInfo::GetStateSpaceThetaChecksum, 0x16000006},
        {&IChecksumInfo::GetGeoCorrectionChecksum, 0x17000007},
        {&IChecksumInfo::GetProjectionChecksum, 0x18000008},
    };
    for (const auto& [getter, expected] : named) {
        EXPECT_EQ((info.*getter)(), expected);
    }
    // Indexes 0 to 8 name a checksum. 0xFFFFFFFF is tried because an offset of four times the
    // index would wrap in 32 bits.
    for (const DWORD outside : {9u, 13u, 0xFFFFFFFFu}) {
        EXPECT_EQ(info.GetChecksum(outside), 0u) << outside;
    }
    // Byte 40 lies behind the nine checksums in bytes 1 to 36; the sum covers the zero bytes there
    // as well.
    info.GetData()[40] = 1;
    EXPECT_FALSE(info.IsCheckOk());
}

// Status 0x53 sets bits 0, 1, 4 and 6. The red laser has a time of 0 with a nonzero sum, to reach
// the case without a division. Bytes 43 to 47 are read by no getter but count in the CRC.
const char kMainboard[] =
    "19 21 02 53 0494 0498 049C FF38 07 000000 00001234 04A0 00003C 000112B0 04A4 010203"
    "FF 80 01 00 1234 ABCD 5A 0000000000 3997 00";

TEST(MainboardInfoTest, FieldsDecodeAndTheCrcCoversBytesOneToFortySeven) {
    Mainboard::CInfo info;
    Fill(info, FromHex(kMainboard));
    EXPECT_TRUE(info.IsCheckOk());
    EXPECT_EQ(info.GetBasicTemperature(), 0x19);
    EXPECT_EQ(info.GetVersion(), 0x21);
    EXPECT_EQ(info.GetSystemError(), 2);
    EXPECT_EQ(info.GetStatusBits(), 0x53);
    EXPECT_TRUE(info.IsLaserOk());
    EXPECT_TRUE(info.IsPeltierOk());
    EXPECT_FALSE(info.IsUnderOneMinute());
    EXPECT_TRUE(info.IsDsp());
    EXPECT_FALSE(info.IsRed());
    EXPECT_TRUE(info.IsGreen());
    EXPECT_FLOAT_EQ(info.GetLaserTemperatureA(), 20.0f);
    EXPECT_FLOAT_EQ(info.GetLaserTemperatureB(), 21.0f);
    EXPECT_FLOAT_EQ(info.GetPeltierTemperature(), 22.0f);
    // 0xFF38 is signed: 65336 - 65536 = -200.
    EXPECT_EQ(info.GetPeltierPower(), -200);
    EXPECT_EQ(info.GetFan(), 7);
    EXPECT_EQ(info.GetRedLaserTime(), 0u);
    EXPECT_FLOAT_EQ(info.GetRedLaserMeanTemperature(), -273.0f);
    EXPECT_FLOAT_EQ(info.GetRedLaserTemperature(), 23.0f);
    EXPECT_EQ(info.GetGreenLaserTime(), 60u);
    // The factor 1/60 is rounded, and subtracting 273 from about 293 keeps that error while the
    // value shrinks, hence the wider tolerance.
    EXPECT_NEAR(info.GetGreenLaserMeanTemperature(), 20.0f, 1e-4);
    EXPECT_FLOAT_EQ(info.GetGreenLaserTemperature(), 24.0f);
    EXPECT_EQ(info.GetGalvanometerTime(), 0x010203u);
    // 255 x 5000 / 256 = 4980.47, cut to 4980 by the integer division.
    EXPECT_EQ(info.GetVoltageA(), 4980u);
    EXPECT_EQ(info.GetVoltageD(), 2500u);
    EXPECT_EQ(info.GetVoltageC(), 19u);
    EXPECT_EQ(info.GetVoltageB(), 0u);
    EXPECT_EQ(info.GetCurrentA(), 0x1234);
    EXPECT_EQ(info.GetCurrentB(), 0xABCD);
    EXPECT_EQ(info.GetExtraByte(), 0x5A);

    // Bytes 0 and 50 lie outside the CRC; every byte from 1 to 49 is covered.
    for (DWORD index = 0; index < Mainboard::CInfo::kLength; ++index) {
        Mainboard::CInfo changed(info);
        changed.GetData()[index] ^= 0x01;
        EXPECT_EQ(changed.IsCheckOk(), index == 0 || index == 50 ? TRUE : FALSE) << index;
    }
}

TEST(CommandRecordTest, NewRecordsAreZeroAndCopiesKeepEveryByte) {
    CInfo info;
    Fill(info, FromHex(kIdentification));
    CInfo* copy = info.Clone();
    EXPECT_EQ(copy->GetDataLength(), 24u);
    // This form of std::equal reads as many bytes from the copy as info has, so the copy must not
    // be shorter.
    EXPECT_TRUE(std::equal(info.Bytes().begin(), info.Bytes().end(), copy->Bytes().begin()));
    copy->Release();

    const CStatus status;
    const CStatusEx statusEx;
    const Remote::CStatus remote;
    const CChecksumInfo checksums;
    const Mainboard::CInfo mainboard;
    const Port::CParameterCMD* records[] = {&status, &statusEx, &remote, &checksums, &mainboard};
    // In the same order as the records above.
    const DWORD lengths[] = {2, 3, 3, 55, 51};
    for (std::size_t i = 0; i < std::size(records); ++i) {
        EXPECT_EQ(records[i]->GetDataLength(), lengths[i]);
        for (const BYTE byte : records[i]->Bytes()) {
            EXPECT_EQ(byte, 0);
        }
    }
}

} // namespace
} // namespace Quorix::Device::Projector
