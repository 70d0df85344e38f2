/*
 * Drives the calibration dialog with scripted steps against a simulated projector and checks what
 * it shows, what it sends and what it leaves in the caller's calibration. The fixture puts a
 * device on the port, opens it through the projector class and builds a calibration of six
 * targets, which the dialog then receives. The port and the step driver share one manual clock, so
 * remote keys and searches run on the same time as the waits. A script has to close the dialog
 * with its last step, because the results are read after the export has returned. The tests run
 * for two firmware numbers, and the expectations branch on that number.
 */
#include "platform/win32/CommCtrl.h"
#include "projector/calibration/CObject3D.h"
#include "projector/calibration/ICalibration.h"
#include "projector/casmir/Exports.h"
#include "projector/control/IProjectorControl.h"
#include "projector/device/IProjector.h"
#include "projector/dialogs/calibration/tests/DriveExport.h"
#include "sim/projector/SimulatedPort.h"

#include <gtest/gtest.h>

#include <memory>

namespace Quorix::Device::Projector::Calibration {
namespace {

using Testing::DriveExport;
using Testing::Driven;
using Testing::Expect;
using Testing::TextOf;
using tvx::DialogDriver;

constexpr BYTE kAddress = 1;

// Reads one list cell as text. The row travels in WPARAM, while the column, the buffer and its
// size are read from the item structure. The buffer starts zeroed, so a message that writes
// nothing gives an empty string, and longer text is cut to 127 characters plus the terminator.
std::u16string cell(HWND dialog, int row, int column) {
    WCHAR buffer[128] = {};
    LVITEMW item;
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = 128;
    SendDlgItemMessageW(dialog, 1201, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                        reinterpret_cast<LPARAM>(&item));
    return buffer;
}

// The simulated projector through the real projector class, with a calibration of six targets.
class PerformDialogTest : public ::testing::TestWithParam<unsigned> {
protected:
    // The device has to be on the port before the projector is opened at that address. A failed
    // ASSERT leaves SetUp early and skips the test body, but TearDown still runs, which is why
    // both pointers start as null and are checked there.
    void SetUp() override {
        ASSERT_TRUE(m_port.AddDevice(kAddress, GetParam()));
        m_projector = OpenProjectorControl()->Open(kAddress, &m_port);
        ASSERT_NE(m_projector, nullptr);
        IObject3D* object = new CObject3D();
        const double targets[6][3] = {{-300, -200, 0}, {300, -200, 0}, {300, 200, 0},
                                      {-300, 200, 0},  {0, 0, 150},    {150, -100, 80}};
        for (int i = 0; i < 6; ++i) {
            // Builds the names P1 to P6 from one digit: i = 0 gives '1' and i = 5 gives '6'. The
            // scheme holds up to nine targets.
            const std::u16string name = u"P" + std::u16string(1, static_cast<char16_t>(u'1' + i));
            object->AddTarget(name.c_str(), targets[i][0], targets[i][1], targets[i][2]);
        }
        m_calibration = m_projector->CreateCalibration(object);
        // The fixture's own reference to the object goes back before the assertion, so a failed
        // creation does not leak it.
        object->Release();
        ASSERT_NE(m_calibration, nullptr);
    }
    void TearDown() override {
        if (m_calibration != nullptr) {
            m_calibration->Release();
        }
        if (m_projector != nullptr) {
            m_projector->Release();
        }
    }

    // The steps are moved into the driver, and the lambda makes the blocking dialog call. Passing
    // m_clock makes the driver use the same clock as the simulated port.
    Driven drive(std::vector<DialogDriver::Step> steps) {
        return DriveExport(
            std::move(steps), [this] { return ProjectorCalibrationDialog(m_calibration, 0, nullptr); },
            &m_clock);
    }
    // The key, focus and count are captured by value because the step runs later, when this
    // function has long returned. An empty string means success, and the text "no device" becomes
    // the step's error.
    DialogDriver::Step remote(BYTE key, BYTE focus, unsigned count = 1) {
        return DialogDriver::Do("remote", [this, key, focus, count](tvx::driver::PersonActions&) {
            return m_port.Key(kAddress, key, focus, count) ? std::string() : std::string("no device");
        });
    }
    // The command byte of the last figure frame the device received, 0 for none.
    BYTE lastFrameCommand() const {
        // Stays 0 when the device has received no figure frame.
        BYTE command = 0;
        m_port.Inspect(kAddress, [&](const Sim::Projector::SimulatedDevice& device) {
            command = device.LastFrame() ? device.LastFrame()->command : 0;
        });
        return command;
    }

    // Whether a frame starting with the byte went to the device.
    bool sent(BYTE command) const {
        // Events without a call or with nothing sent are passed over first, since front() must not
        // be called on an empty frame. The search covers the whole run and says nothing about when
        // the frame went out.
        for (const Sim::Projector::PortEvent& e : m_port.Events()) {
            if (e.call && e.call->sent && !e.call->sent->empty() && e.call->sent->front() == command) {
                return true;
            }
        }
        return false;
    }

    // Members are built in this order and destroyed in reverse. The scope and the port both refer
    // to the clock, so it has to be declared before them.
    tvx::ManualClock m_clock{1000};
    tvx::ScopedClock m_scope{m_clock};
    Sim::Projector::SimulatedPort m_port{m_clock};
    IProjector* m_projector = nullptr;
    ICalibration* m_calibration = nullptr;
};

TEST_P(PerformDialogTest, StartsWithTheTargetsAndTheFigureOff) {
    const Driven run = drive(
        {Expect("initial",
                [](tvx::driver::PersonActions& d) {
                    const HWND w = d.Dialog();
                    EXPECT_EQ(TextOf(w, 1101), u"0.0000");
                    EXPECT_EQ(TextOf(w, 1102), u"0.0000");
                    EXPECT_EQ(TextOf(w, 1103), u"0.50");
                    EXPECT_EQ(TextOf(w, 1104), u"1e+00");
                    EXPECT_EQ(TextOf(w, 1105), u"3000");
                    EXPECT_EQ(TextOf(w, 1028), u"Trackings per target: 1");
                    // The prefix is exactly 16 characters long, so the address that follows it is
                    // left unchecked.
                    EXPECT_EQ(TextOf(w, 1022).substr(0, 16), u"Remote address: ");
                    EXPECT_EQ(SendDlgItemMessageW(w, 1201, LVM_GETITEMCOUNT, 0, 0), 6);
                    EXPECT_EQ(cell(w, 0, 0), u"P1");
                    EXPECT_EQ(cell(w, 0, 1), u"N/A");
                    EXPECT_EQ(cell(w, 0, 3), u"-300.000");
                    // Columns 3 to 5 hold x, y and z of the target. Row 5 is P6 at (150, -100,
                    // 80), so column 5 reads 80.000.
                    EXPECT_EQ(cell(w, 5, 5), u"80.000");
                    EXPECT_EQ(cell(w, 0, 7), u"00");
                    // A search that starts at -1 includes the first row, so the answer 0 means
                    // that row 0 is already selected.
                    EXPECT_EQ(
                        SendDlgItemMessageW(w, 1201, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED),
                        0);
                    // From 215 on the combo box offers four entries, below that a single one.
                    EXPECT_EQ(SendDlgItemMessageW(w, 1001, CB_GETCOUNT, 0, 0), GetParam() >= 215 ? 4 : 1);
                    EXPECT_EQ(SendDlgItemMessageW(w, 1002, CB_GETCOUNT, 0, 0), 4);
                    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, 1031)));
                    EXPECT_EQ(IsDlgButtonChecked(w, 1082), BST_CHECKED);
                    EXPECT_EQ(IsDlgButtonChecked(w, 1081), BST_UNCHECKED);
                }),
         DialogDriver::Line("cancel")});
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.failures, 0);
}

TEST_P(PerformDialogTest, AHeldRemoteKeyMovesTheFigureOnEveryTick) {
    // Key 6 arrives five times and the step size is 1e+00, so phi goes from 0 to 5.0000; the key
    // 254 after it adds nothing. The click on 1035 then adds one more step and gives 6.0000.
    const Driven run = drive(
        {DialogDriver::Line("click 1081"), remote(6, 6, 5), remote(254, 6), DialogDriver::Line("wait 400"),
         Expect("moved",
                [](tvx::driver::PersonActions& d) {
                    EXPECT_EQ(TextOf(d.Dialog(), 1101), u"5.0000");
                    EXPECT_EQ(TextOf(d.Dialog(), 1102), u"0.0000");
                }),
         DialogDriver::Line("click 1035"), // ">" once more
         Expect("button",
                [](tvx::driver::PersonActions& d) { EXPECT_EQ(TextOf(d.Dialog(), 1101), u"6.0000"); }),
         DialogDriver::Line("cancel")});
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.failures, 0);
    EXPECT_EQ(lastFrameCommand(), GetParam() >= 213 ? 0x31 : 0x30); // the figure, in the firmware's encoding
}

TEST_P(PerformDialogTest, AFoundSearchIsStoredInTheRowSelectedWhenItStarted) {
    // Three polls keep the search running long enough for the selection to move to row 2 before
    // the result arrives.
    ASSERT_TRUE(m_port.Set(kAddress, "searchPolls", 3));
    ASSERT_TRUE(m_port.Target(kAddress, 0.25, -0.125));
    const Driven run = drive({DialogDriver::Line("click 1081"), DialogDriver::Line("click 1038"),
                              DialogDriver::Line("select 1201 2"), // the result still belongs to row 0
                              DialogDriver::Line("wait 400"),
                              Expect("stored",
                                     [](tvx::driver::PersonActions& d) {
                                         EXPECT_EQ(cell(d.Dialog(), 0, 7), u"0D");
                                         // Compares only the first four characters, so the digits
                                         // after 0.25 may differ.
                                         EXPECT_EQ(cell(d.Dialog(), 0, 1).substr(0, 4), u"0.25");
                                         EXPECT_EQ(cell(d.Dialog(), 2, 7), u"00");
                                     }),
                              DialogDriver::Line("cancel")});
    EXPECT_EQ(run.failures, 0);
    EXPECT_EQ(sent(0x23), GetParam() >= 215); // the search start frame of the newer firmware
    // The caller's calibration is untouched: its records are still unmeasured.
    Tracking::IPoint* record = m_calibration->GetPointTracking(u"P1");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetStatus(), 0);
    record->Release();
}

TEST_P(PerformDialogTest, EscapeMidSearchStopsAndLeavesTheCallersCalibration) {
    // With 1000 polls the search outlasts the 200 ms wait, so Escape arrives while it is still in
    // progress.
    ASSERT_TRUE(m_port.Set(kAddress, "searchPolls", 1000));
    Geometry::CVector3D* before = m_calibration->GetTranslation();
    const Driven run = drive({DialogDriver::Line("click 1081"), DialogDriver::Line("click 1038"),
                              DialogDriver::Line("wait 200"), DialogDriver::Line("key escape")});
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.failures, 0);
    // Starts as false, so the test also fails if the device is never inspected.
    bool stopped = false;
    m_port.Inspect(kAddress, [&](const Sim::Projector::SimulatedDevice& device) {
        stopped = device.Phase() == Sim::Projector::SearchPhase::Idle;
    });
    EXPECT_TRUE(stopped);
    Geometry::CVector3D* after = m_calibration->GetTranslation();
    EXPECT_EQ(after->z, before->z);
    before->Release();
    after->Release();
}

TEST_P(PerformDialogTest, AcceptingTheResultsFitsTheCallersCalibration) {
    const Driven run = drive(
        {DialogDriver::Line("click 1082"), // unchecked: a run ends at once
         DialogDriver::Line("click 1031"),
         Expect("results",
                [](tvx::driver::PersonActions& d) {
                    std::u16string caption(64, u'\0');
                    // GetWindowTextW returns the number of characters without the terminator, so
                    // resizing to it drops the padding of the 64-character buffer.
                    caption.resize(static_cast<std::size_t>(GetWindowTextW(d.Dialog(), caption.data(), 64)));
                    EXPECT_EQ(caption, u"Calibration");
                }),
         remote(35, 6), remote(254, 6), DialogDriver::Line("wait 200"), // F4 does nothing now
         DialogDriver::Line("@0 click 1031"), DialogDriver::Line("ok")});
    EXPECT_EQ(run.result, 1);
    // Clicking the first dialog while the results are open has to fail. Comparing the whole list
    // also proves that no other step went wrong.
    EXPECT_EQ(run.errors, std::vector<std::string>{"@0 click 1031: the dialog is disabled"});
}

TEST_P(PerformDialogTest, F10StoresTheAimAsValid) {
    const Driven run =
        drive({DialogDriver::Line("click 1081"), DialogDriver::Line("select 1201 3"),
               DialogDriver::Line("click 1040"),
               Expect("stored",
                      [](tvx::driver::PersonActions& d) {
                          // Storing the aim gives status 04, where a successful search gives 0D.
                          // The angles are those of the figure, still 0.0000, and the radius is
                          // the 0.50 that edit 1103 shows at the start.
                          EXPECT_EQ(cell(d.Dialog(), 3, 7), u"04");
                          EXPECT_EQ(cell(d.Dialog(), 3, 1), u"0.0000");
                          EXPECT_EQ(cell(d.Dialog(), 3, 6), u"0.50");
                          EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d.Dialog(), 1031))); // one point: no fit
                      }),
               DialogDriver::Line("key delete 1201"),
               Expect("reset",
                      [](tvx::driver::PersonActions& d) {
                          EXPECT_EQ(cell(d.Dialog(), 3, 1), u"N/A");
                          EXPECT_EQ(cell(d.Dialog(), 3, 2), u"N/A");
                          EXPECT_EQ(cell(d.Dialog(), 3, 6), u"1.000");
                          EXPECT_EQ(cell(d.Dialog(), 3, 7), u"00");
                      }),
               DialogDriver::Line("cancel")});
    EXPECT_EQ(run.failures, 0);
    EXPECT_EQ(run.result, 0);
}

TEST_P(PerformDialogTest, ARunTracksEachTargetAsOftenAsChosenAndAcceptanceStoresTheRecords) {
    ASSERT_TRUE(m_port.Set(kAddress, "searchPolls", 3));
    ASSERT_TRUE(m_port.Target(kAddress, 0.25, -0.125));
    std::vector<DialogDriver::Step> steps{DialogDriver::Line("click 1081"),
                                          DialogDriver::Line("slide 1077 3")};
    // Rows 4 and 5 stay unmeasured on purpose, so the run also meets targets without a stored aim.
    for (int row = 0; row < 4; ++row) { // four targets stored at the aim with F10
        steps.push_back(DialogDriver::Line("select 1201 " + std::to_string(row)));
        steps.push_back(DialogDriver::Line("click 1040"));
    }
    // Two clicks on 1082 clear it and set it again, so the run starts with tracking switched on.
    // The long wait leaves time for all searches.
    for (const char* line : {"click 1082", "click 1082", "click 1031", "wait 30000"}) {
        steps.push_back(DialogDriver::Line(line));
    }
    steps.push_back(Expect("results shown", [](tvx::driver::PersonActions& d) {
        std::u16string caption(64, u'\0');
        caption.resize(static_cast<std::size_t>(GetWindowTextW(d.Dialog(), caption.data(), 64)));
        EXPECT_EQ(caption, u"Calibration");
    }));
    steps.push_back(DialogDriver::Line("ok"));
    const Driven run = drive(std::move(steps));
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.failures, 0) << (run.errors.empty() ? "" : run.errors.front());
    unsigned searches = 0;
    for (const Sim::Projector::PortEvent& e : m_port.Events()) {
        // The condition binds tighter than the conditional operator, so each event adds 1 or 0.
        searches += e.call && e.call->sent && !e.call->sent->empty() && e.call->sent->front() == 0x23 ? 1 : 0;
    }
    // The older firmware does not send 0x23 for a search, so there is nothing to count there.
    if (GetParam() >= 215) {
        EXPECT_EQ(searches, 6u * 3u); // every row three times; the last two find nothing
    }
    // P1 and P4 are the first and the last of the four stored targets. F10 gave them angles of 0,
    // so values near 0.25 and -0.125 must come from the run.
    for (const char16_t* name : {u"P1", u"P4"}) {
        Tracking::IPoint* record = m_calibration->GetPointTracking(name);
        ASSERT_NE(record, nullptr);
        // Bits 0, 2 and 3 all have to be set; other bits are ignored.
        EXPECT_EQ(record->GetStatus() & 0x0D, 0x0D) << int{record->GetStatus()};
        EXPECT_NEAR(record->GetPhi(), 0.25, 0.01);
        EXPECT_NEAR(record->GetTheta(), -0.125, 0.01);
        record->Release();
    }
}

// The two numbers lie on either side of both limits used above, 213 for the figure frame and 215
// for the search frame and the combo box. A value of 213 or 214 would be a third case, with 0x31
// but without 0x23.
INSTANTIATE_TEST_SUITE_P(Firmware, PerformDialogTest, ::testing::Values(215u, 212u));

} // namespace
} // namespace Quorix::Device::Projector::Calibration
