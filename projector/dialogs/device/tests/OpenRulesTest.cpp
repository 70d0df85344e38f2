/*
 * Checks how a found device is turned into list text, a packed entry value and the 23-byte record,
 * and how the progress and slider captions are built.
 */
#include "projector/dialogs/device/OpenRules.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Quorix::Device::Projector {
namespace {

TEST(OpenRulesTest, EntryTextAndValue) {
    EXPECT_EQ(DeviceEntryText(u"1234", 5, 215), u"1234 (A: 5, V: 2.15)");
    EXPECT_EQ(DeviceEntryText(u"", 127, 205), u" (A: 127, V: 2.5)");
    // The firmware goes into the high word and the address into the low one: 215 is 0xD7, which
    // gives 0x00D70005.
    EXPECT_EQ(DeviceEntryValue(5, 215), 0x00D70005u);
    EXPECT_EQ(EntryAddress(0x00D70005u), 5);
    EXPECT_EQ(EntryFirmware(0x00D70005u), 215);
}

TEST(OpenRulesTest, RecordBytes) {
    // The 0xEE filling shows which bytes are written: address, firmware in two bytes, then the
    // serial as UTF-16 with a terminator. Ten characters are cut to eight, and the bytes after the
    // terminator stay untouched.
    const struct {
        std::u16string serial;
        std::vector<BYTE> bytes; // all 23, the record starting filled with 0xEE
    } cases[] = {
        {u"1234", {0x05, 0xD7, 0x00, '1',  0,    '2',  0,    '3',  0,    '4',  0,   0,
                   0,    0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
        {u"ABCDEFGHIJ", {0x05, 0xD7, 0x00, 'A', 0, 'B', 0, 'C', 0, 'D',  0,   'E',
                         0,    'F',  0,    'G', 0, 'H', 0, 0,   0, 0xEE, 0xEE}},
        {u"\u00E9", {0x05, 0xD7, 0x00, 0xE9, 0x00, 0,    0,    0xEE, 0xEE, 0xEE, 0xEE, 0xEE,
                     0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
    };
    for (const auto& c : cases) {
        DeviceRecord record;
        std::memset(&record, 0xEE, sizeof(record));
        WriteDeviceRecord(record, 5, 215, c.serial);
        std::vector<BYTE> bytes(sizeof(record));
        std::memcpy(bytes.data(), &record, sizeof(record));
        EXPECT_EQ(bytes, c.bytes);
    }
}

TEST(OpenRulesTest, ProgressAndCaptions) {
    EXPECT_EQ(ProgressText(u"Scanning for device %u...", 12), u"Scanning for device 12...");
    // Without a %u the text comes back unchanged.
    EXPECT_EQ(ProgressText(u"no number", 12), u"no number");
    EXPECT_EQ(PositionCaption(u"Erste Bus-Adresse", 3), u"Erste Bus-Adresse: 3");
}

} // namespace
} // namespace Quorix::Device::Projector
