/*
 * Drives the exported configuration dialog with scripted steps against a simulated projector, then
 * checks the fields, the dialog's result and the calls that reached the port. The fixture opens a
 * real projector object on the simulated port, and each drive runs one dialog from opening to
 * closing, so a test can run several in a row on the same device state. Time comes from a manual
 * clock shared by the port and the dialog, which lets waits be measured without real delay.
 */
#include "platform/win32/CommCtrl.h"
#include "platform/win32/WinRes.h"
#include "projector/casmir/Exports.h"
#include "projector/control/IProjectorControl.h"
#include "projector/device/IProjector.h"
#include "projector/dialogs/calibration/tests/DriveExport.h"
#include "projector/dialogs/device/ConfigurationRules.h"
#include "sim/projector/SimulatedPort.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace Quorix::Device::Projector {
namespace {

using tvx::test::TempFolder;

using Calibration::Testing::DriveExport;
using Calibration::Testing::Driven;
using Calibration::Testing::Expect;
using Calibration::Testing::TextOf;
using tvx::DialogDriver;

constexpr BYTE kAddress = 1;
constexpr DWORD kParameterBlock = 0x7200;

std::u16string number(long long value) {
    const std::string digits = std::to_string(value);
    return {digits.begin(), digits.end()};
}

// Builds the same script line count times, for controls that are clicked step by step.
std::vector<DialogDriver::Step> repeated(const std::string& line, int count) {
    return std::vector<DialogDriver::Step>(static_cast<std::size_t>(count), DialogDriver::Line(line));
}

// The simulated projector through the real projector class, at the firmware of the parameter.
class ConfigurationDialogTest : public ::testing::TestWithParam<unsigned> {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_port.AddDevice(kAddress, GetParam()));
        m_projector = OpenProjectorControl()->Open(kAddress, &m_port);
        ASSERT_NE(m_projector, nullptr);
        // Takes away the events caused by opening, so that calls() counts what the dialog does.
        m_port.TakeEvents();
    }
    void TearDown() override {
        // The pointer is still null when an assertion in SetUp failed, because TearDown runs even
        // then.
        if (m_projector != nullptr) {
            m_projector->Release();
        }
    }

    Driven drive(std::vector<DialogDriver::Step> steps) {
        return DriveExport(
            std::move(steps), [this] { return ProjectorConfigurationDialog(m_projector, 0, nullptr); },
            &m_clock);
    }
    // The device's parameter set as it reads now.
    IParameter* parameter() { return m_projector->GetParameter(); }
    // Full scale of the raw intensity, which changes above firmware 212; the expected percentages
    // and raw values depend on it.
    DWORD maximum() const { return GetParam() > 212 ? 0x444444 : 4095; }
    // Counts the port's calls of one name. Without a dsp address every call of that name counts;
    // with one, just those to that address.
    int calls(const std::string& name, std::optional<DWORD> dsp = std::nullopt) {
        int found = 0;
        for (const Sim::Projector::PortEvent& e : m_port.Events()) {
            if (e.call && e.call->call == name && (!dsp || e.call->dsp == dsp)) {
                ++found;
            }
        }
        return found;
    }

    // Declared before the port, which is built on it: members are destroyed in reverse order, so
    // the clock outlives the port.
    tvx::ManualClock m_clock{1000};
    Sim::Projector::SimulatedPort m_port{m_clock};
    IProjector* m_projector = nullptr;
};

// The expected texts are computed from the device's own parameter set with the dialog's rules, so
// the test holds for both firmware versions. A result of 0 together with no write to the parameter
// block shows that OK alone stores nothing.
TEST_P(ConfigurationDialogTest, ShowsTheDeviceAndOkWithoutChangesWritesNothing) {
    IParameter* stored = parameter();
    ASSERT_NE(stored, nullptr);
    const Driven run = drive(
        {Expect("initial",
                [&](tvx::driver::PersonActions& dialog) {
                    const HWND d = dialog.Dialog();
                    EXPECT_EQ(TextOf(d, 1021), VersionText(GetParam()));
                    EXPECT_EQ(TextOf(d, 1101), number(stored->GetAddress()));
                    EXPECT_EQ(SendDlgItemMessageW(d, 1001, CB_GETCURSEL, 0, 0),
                              BaudRateEntry(stored->GetBaudRate()));
                    EXPECT_EQ(TextOf(d, 1102), number(IntensityPercent(stored->GetIntensity(), maximum())));
                    EXPECT_EQ(TextOf(d, 1103), number(stored->GetLocalAddress()));
                    EXPECT_EQ(TextOf(d, 1104), number(stored->GetThreshold()));
                    EXPECT_EQ(TextOf(d, 1105), number(stored->GetTimeout()));
                    EXPECT_EQ(TextOf(d, 1106), number(DutyCycleTenths(stored->GetDutyCycle())));
                }),
         DialogDriver::Line("ok")});
    // Released after the run, because the step above reads from it while the dialog is open.
    stored->Release();
    EXPECT_EQ(run.failures, 0);
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(calls("WriteMemory", kParameterBlock), 0);
}

// The device starts at full intensity: 0 % changes it, 100 % restores it.
TEST_P(ConfigurationDialogTest, IntensityEndsStoreHalfAPercentAndTheMaximum) {
    // Half a percent of the maximum, truncated: 4473924 x 0.005 = 22369.62 and 4095 x 0.005 =
    // 20.475.
    const DWORD lowest = GetParam() > 212 ? 22369 : 20;
    // Down has to come first: the second pass starts from the lowest intensity the first one
    // stored, so going up is a change that gets written.
    for (const auto& [direction, raw] : {std::pair{"down", lowest}, std::pair{"up", maximum()}}) {
        // One step more than the 100 between 0 and 100 percent, so the run also pushes against the
        // end of the range.
        std::vector<DialogDriver::Step> steps = repeated(std::string("spin 1007 ") + direction, 101);
        steps.push_back(DialogDriver::Line("ok"));
        const Driven run = drive(std::move(steps));
        EXPECT_EQ(run.failures, 0) << direction;
        EXPECT_EQ(run.result, 1) << direction;
        IParameter* stored = parameter();
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(static_cast<DWORD>(stored->GetIntensity()), raw) << direction;
        stored->Release();
    }
    // One write for each pass.
    EXPECT_EQ(calls("WriteMemory", kParameterBlock), 2);
}

// A result of 0 and no write show that the refused numbers do not count as changes, even though OK
// closes the dialog normally.
TEST_P(ConfigurationDialogTest, OutOfRangeDutyCycleAndTimeoutLeaveTheirFields) {
    // Kept across both dialogs to compare with a fresh read at the end; each of the two parameter
    // sets is released separately.
    IParameter* before = parameter();
    ASSERT_NE(before, nullptr);
    for (const char* duty : {"0", "1000"}) {
        // The duty cycle is typed in tenths, and 0 and 1000 are both expected to be refused. The
        // time-out 8388608 is 2 to the power of 23.
        const Driven run = drive({DialogDriver::Line(std::string("type 1106 ") + duty),
                                  DialogDriver::Line("type 1105 8388608"), DialogDriver::Line("ok")});
        EXPECT_EQ(run.failures, 0);
        EXPECT_EQ(run.result, 0) << duty;
    }
    IParameter* after = parameter();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->GetTimeout(), before->GetTimeout());
    EXPECT_EQ(after->GetDutyCycle(), before->GetDutyCycle());
    EXPECT_EQ(calls("WriteMemory", kParameterBlock), 0);
    before->Release();
    after->Release();
}

// Three clicks on the update button cover a missing file, a successful download and a cancelled
// file dialog, in that order. Each file step sets the answer before the click that opens the file
// dialog.
TEST_P(ConfigurationDialogTest, UpdateDownloadsWaitsAndShowsTheNewVersion) {
    TempFolder folder;
    const std::string firmware = folder.path("new.dsp");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // dialog reads it.
    std::ofstream(firmware, std::ios::binary) << "firmware image";
    // Sets the version the simulated device has after the update; it differs from both tested
    // versions, so the new text cannot be a leftover.
    ASSERT_TRUE(m_port.Set(kAddress, "postUpdateFirmware", 217));
    std::uint64_t clicked = 0;
    HCURSOR duringUpload = nullptr;
    const Driven run = drive({DialogDriver::Line("file " + folder.path("missing.dsp")),
                              DialogDriver::Do("note the time",
                                               [&](tvx::driver::PersonActions&) {
                                                   // Taken before the failing click, so the next check
                                                   // can show that a failed download does not wait.
                                                   clicked = m_clock.NowMs();
                                                   return std::string();
                                               }),
                              DialogDriver::Line("click 1031"),
                              Expect("kept on failure",
                                     [&](tvx::driver::PersonActions& dialog) {
                                         EXPECT_EQ(TextOf(dialog.Dialog(), 1021), VersionText(GetParam()));
                                         EXPECT_EQ(m_clock.NowMs(), clicked);
                                         EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));
                                     }),
                              DialogDriver::Line("file " + firmware),
                              DialogDriver::Do("watch the cursor",
                                               [&](tvx::driver::PersonActions&) {
                                                   // The cursor is back to the arrow once the click has
                                                   // been handled, so it is sampled from inside the
                                                   // next call to the port.
                                                   m_port.OnNextCall([&] { duringUpload = GetCursor(); });
                                                   return std::string();
                                               }),
                              DialogDriver::Line("click 1031"),
                              Expect("new version",
                                     [&](tvx::driver::PersonActions& dialog) {
                                         EXPECT_EQ(TextOf(dialog.Dialog(), 1021), u"Version: 2.17");
                                         // The failed attempt added no time, so the whole second
                                         // belongs to the successful update.
                                         EXPECT_GE(m_clock.NowMs(), clicked + 1000);
                                         EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));
                                     }),
                              DialogDriver::Line("file cancel"), DialogDriver::Line("click 1031"),
                              DialogDriver::Line("cancel")});
    EXPECT_EQ(run.failures, 0);
    EXPECT_EQ(run.result, 0);
    // The missing file still leads to a download call; the cancelled file dialog does not.
    EXPECT_EQ(calls("DownloadFirmware"), 2);
    EXPECT_EQ(duringUpload, LoadCursorW(nullptr, IDC_WAIT));
    const std::vector<tvx::FileDialogRecord> dialogs = tvx::MessageSink::Instance().FileDialogRecords();
    // Each click opens a file dialog, including the cancelled one.
    ASSERT_EQ(dialogs.size(), 3u);
    EXPECT_EQ(dialogs[0].kind, "open");
    EXPECT_EQ(dialogs[0].title, "Open firmware file");
    EXPECT_EQ(dialogs[0].filter, (std::vector<std::string>{"Firmware files", "*.dsp"}));
    EXPECT_NE(dialogs[0].owner, nullptr);
    EXPECT_EQ(dialogs[0].flags, 0u);
}

// The two versions lie on either side of the limit in maximum(), so both intensity scales are
// tested.
INSTANTIATE_TEST_SUITE_P(Firmware, ConfigurationDialogTest, ::testing::Values(215U, 212U));

} // namespace
} // namespace Quorix::Device::Projector
