/*
 * Runs ProjectorOpenDialog against a simulated port and a manual clock, with scripted user steps.
 * The dialog asks one bus address per 300 ms tick and needs one more tick to finish, so the waits
 * in the scripts are multiples of 300. Between the waits, steps check the controls and which
 * addresses the port was asked about. After the dialog closes, the tests check the returned count
 * and the records written into the caller's array.
 */
#include "platform/win32/CommCtrl.h"
#include "projector/casmir/Exports.h"
#include "projector/dialogs/calibration/tests/DriveExport.h"
#include "projector/dialogs/device/OpenRules.h"
#include "sim/projector/SimulatedPort.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

namespace Quorix::Device::Projector {
namespace {

using Calibration::Testing::DriveExport;
using Calibration::Testing::Driven;
using Calibration::Testing::Expect;
using Calibration::Testing::TextOf;
using tvx::DialogDriver;

// An id that the dialog lacks also gives false, since IsWindowEnabled returns FALSE for a window
// that does not exist.
bool enabled(HWND dialog, int id) {
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}
int entries(HWND dialog) {
    return static_cast<int>(SendDlgItemMessageW(dialog, 1001, CB_GETCOUNT, 0, 0));
}

// Copies the raw memory so that a test sees the exact layout handed to the caller, including the
// bytes behind the serial number's terminator.
std::vector<BYTE> bytesOf(const DeviceRecord& record) {
    std::vector<BYTE> bytes(sizeof(record));
    std::memcpy(bytes.data(), &record, sizeof(record));
    return bytes;
}

class OpenDialogTest : public ::testing::Test {
protected:
    // A failed ASSERT leaves only this helper, not the test that called it.
    void addDevices() {
        ASSERT_TRUE(m_port.AddDevice(2, 212, "1234"));
        ASSERT_TRUE(m_port.AddDevice(5, 215, "SN567890"));
    }
    // Zeroes the records before each run, so entries the dialog leaves alone read as zero
    // afterwards and nothing remains from an earlier run. The capacity passed to the export is
    // also the size of the array. A run's result is the export's return value, while failures
    // counts the steps that could not be carried out.
    Driven drive(std::vector<DialogDriver::Step> steps, DWORD capacity = 4) {
        m_records.assign(capacity, DeviceRecord{});
        return DriveExport(
            std::move(steps),
            [&] { return ProjectorOpenDialog(&m_port, m_records.data(), capacity, 0, nullptr); }, &m_clock);
    }
    // The device addresses the port was asked about since the last call (without the bus's
    // addressing bit; calls to no device left out).
    std::set<BYTE> probed() {
        // TakeEvents hands over the events gathered so far, so each call starts a new period. The
        // set drops repeats and order: it tells which addresses were asked, not how often.
        std::set<BYTE> addresses;
        for (const Sim::Projector::PortEvent& e : m_port.TakeEvents()) {
            if (e.call && e.call->address != 0) {
                addresses.insert(static_cast<BYTE>(e.call->address & 0x7F));
            }
        }
        return addresses;
    }
    // The port is read when the script reaches the step, not when the step is built. The addresses
    // are captured by value because the parameter is gone by then.
    DialogDriver::Step expectProbed(std::set<BYTE> addresses) {
        return Expect("probed",
                      [this, addresses](tvx::driver::PersonActions&) { EXPECT_EQ(probed(), addresses); });
    }

    // Has to stay declared before m_port, which is constructed with it.
    tvx::ManualClock m_clock{1000};
    Sim::Projector::SimulatedPort m_port{m_clock};
    std::vector<DeviceRecord> m_records;
};

// 1800 ms are six ticks, one for each address from 1 to 6. Both devices are listed by then, yet OK
// stays disabled until the seventh tick ends the scan and clears the progress text. The list shows
// the device found last, so OK returns address 5.
TEST_F(OpenDialogTest, SixTicksProbeOneToSixThenOkTakesTheLastFound) {
    addDevices();
    const Driven run = drive({Expect("initial",
                                     [](tvx::driver::PersonActions& dialog) {
                                         const HWND d = dialog.Dialog();
                                         EXPECT_EQ(TextOf(d, 1022), u"Scan bus from address: 1");
                                         EXPECT_EQ(TextOf(d, 1023), u"Scan bus up to address: 6");
                                         EXPECT_EQ(TextOf(d, 1025), u"");
                                         EXPECT_FALSE(enabled(d, IDOK));
                                         EXPECT_FALSE(enabled(d, 1001));
                                     }),
                              DialogDriver::Line("wait 1800"),
                              Expect("six probes",
                                     [](tvx::driver::PersonActions& dialog) {
                                         const HWND d = dialog.Dialog();
                                         EXPECT_EQ(TextOf(d, 1025), u"Scanning for device 6...");
                                         EXPECT_EQ(entries(d), 2);
                                         EXPECT_EQ(TextOf(d, 1001), u"SN567890 (A: 5, V: 2.15)");
                                         EXPECT_FALSE(enabled(d, IDOK));
                                     }),
                              expectProbed({1, 2, 3, 4, 5, 6}), DialogDriver::Line("wait 300"),
                              Expect("finished",
                                     [](tvx::driver::PersonActions& dialog) {
                                         const HWND d = dialog.Dialog();
                                         EXPECT_EQ(TextOf(d, 1025), u"");
                                         EXPECT_TRUE(enabled(d, IDOK));
                                         EXPECT_TRUE(enabled(d, 1001));
                                         EXPECT_FALSE(enabled(d, 1031));
                                     }),
                              expectProbed({}), DialogDriver::Line("ok")});
    EXPECT_EQ(run.failures, 0);
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(bytesOf(m_records[0]), (std::vector<BYTE>{0x05, 0xD7, 0x00, 'S', 0, 'N', 0, '5', 0, '6', 0, '7',
                                                        0,    '8',  0,    '9', 0, '0', 0, 0,   0, 0,   0}));
    EXPECT_EQ(bytesOf(m_records[1]), std::vector<BYTE>(23, 0));
}

TEST_F(OpenDialogTest, AnEmptyBusKeepsOkDisabled) {
    const Driven run = drive({DialogDriver::Line("wait 2100"),
                              Expect("nothing found",
                                     [](tvx::driver::PersonActions& dialog) {
                                         EXPECT_FALSE(enabled(dialog.Dialog(), IDOK));
                                         EXPECT_EQ(entries(dialog.Dialog()), 0);
                                     }),
                              DialogDriver::Line("cancel")});
    EXPECT_EQ(run.failures, 0);
    EXPECT_EQ(run.result, 0);
}

// 900 ms are three ticks, but a range from 1 to 1 asks for address 1 only. Widening it to 9 starts
// again at 1, and two ticks reach device 2. After the stop button 1031 no further address is
// asked, and the device found so far can be taken.
TEST_F(OpenDialogTest, ARangeOfOneProbesOnceAndStopFinishesAtTheNextTick) {
    addDevices();
    const Driven run =
        drive({DialogDriver::Line("slide 1077 1"), expectProbed({}),
               Expect("caption",
                      [](tvx::driver::PersonActions& dialog) {
                          EXPECT_EQ(TextOf(dialog.Dialog(), 1023), u"Scan bus up to address: 1");
                      }),
               DialogDriver::Line("wait 900"), expectProbed({1}), DialogDriver::Line("slide 1077 9"),
               DialogDriver::Line("wait 600"), expectProbed({1, 2}), DialogDriver::Line("click 1031"),
               DialogDriver::Line("wait 600"), expectProbed({}),
               Expect("stopped",
                      [](tvx::driver::PersonActions& dialog) {
                          EXPECT_EQ(entries(dialog.Dialog()), 1);
                          EXPECT_TRUE(enabled(dialog.Dialog(), IDOK));
                      }),
               DialogDriver::Line("ok")});
    EXPECT_EQ(run.failures, 0);
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(m_records[0].address, 2);
}

// The "ok" right after the move is meant to fail, which is the one failure expected below; the
// dialog stays open and scans again. 2400 ms are eight ticks, one more than a scan from 1 to 6
// needs.
TEST_F(OpenDialogTest, AMovedRangeEmptiesTheListAtOnceAndScansAgain) {
    addDevices();
    const Driven run = drive({DialogDriver::Line("wait 2100"), DialogDriver::Line("slide 1076 0"),
                              Expect("emptied",
                                     [](tvx::driver::PersonActions& dialog) {
                                         EXPECT_EQ(entries(dialog.Dialog()), 0);
                                         EXPECT_FALSE(enabled(dialog.Dialog(), IDOK));
                                         EXPECT_FALSE(enabled(dialog.Dialog(), 1001));
                                     }),
                              DialogDriver::Line("ok"), DialogDriver::Line("wait 2400"),
                              Expect("found again",
                                     [](tvx::driver::PersonActions& dialog) {
                                         EXPECT_EQ(entries(dialog.Dialog()), 2);
                                         EXPECT_TRUE(enabled(dialog.Dialog(), IDOK));
                                     }),
                              DialogDriver::Line("cancel")});
    EXPECT_EQ(run.failures, 1) << "OK is disabled while the list is empty";
    EXPECT_EQ(run.result, 0);
}

// Box 1081 makes OK return all found devices in scan order. With room for one record only address
// 2 is written and 1 returned; with room for four, both are written and the third record stays
// zero.
TEST_F(OpenDialogTest, AddAllFillsAtMostTheCapacity) {
    addDevices();
    for (const DWORD capacity : {1U, 4U}) {
        const Driven run = drive(
            {DialogDriver::Line("click 1081"), DialogDriver::Line("wait 2100"), DialogDriver::Line("ok")},
            capacity);
        EXPECT_EQ(run.failures, 0);
        EXPECT_EQ(run.result, capacity == 1 ? 1 : 2);
        EXPECT_EQ(bytesOf(m_records[0]),
                  (std::vector<BYTE>{0x02, 0xD4, 0x00, '1', 0, '2', 0, '3', 0, '4', 0, 0,
                                     0,    0,    0,    0,   0, 0,   0, 0,   0, 0,   0}));
        // With a capacity of 1 the array has no second element to read.
        if (capacity == 4) {
            EXPECT_EQ(m_records[1].address, 5);
            EXPECT_EQ(m_records[2].address, 0);
        }
    }
}

} // namespace
} // namespace Quorix::Device::Projector
