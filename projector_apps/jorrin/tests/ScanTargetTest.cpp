/*
 * Runs the projector's target search against a recording projector and a manual clock, and checks
 * the return value, the beep, the measured points and the text of the recorded calls. ScanTarget
 * takes the first scripted point as the one it prepares and later ones as answers to its polls, so
 * the order of scripting is part of a case. The last test does the same for Remeasure, which goes
 * over all four targets of the fixture.
 */
#include "platform/win32/BeepLog.h"
#include "platform/win32/Clock.h"
#include "platform/win32/WinUser.h"
#include "projector/calibration/CObject3D.h"
#include "projector/calibration/CalibrationPoints.h"
#include "projector/testing/RecordingProjector.h"
#include "projector_apps/jorrin/Projector.h"
#include "projector_apps/jorrin/tests/JorrinFakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

using Quorix::Device::Projector::Tracking::CPoint;

// Angles are set only when bit 2 is in the status: 0x0D (1 + 4 + 8) gets them, while 0x18 and 8
// leave those of a fresh CPoint.
CPoint withStatus(BYTE status) {
    CPoint point;
    point.SetStatus(status);
    if ((status & 0x04) != 0) { // a measurement within the field
        point.SetPhi(1.0F);
        point.SetTheta(2.0F);
    }
    return point;
}

struct ScanCase {
    const char* name;
    std::vector<BYTE> statuses; // the prepared point first, then what each poll reads
    BOOL startAccepted;
    const char* target;
    bool found;
    std::optional<UINT> beep;
    unsigned measured;
};

class ScanTarget : public ::testing::Test {
protected:
    void SetUp() override {
        object->AddTarget(u"T1", 0, 0, 2000);
        object->AddTarget(u"T2", 100, 0, 2000);
        object->AddTarget(u"T3", 0, 100, 2000);
        object->AddTarget(u"T4", 100, 100, 2000);
        // A failed assertion leaves SetUp here and skips the test body, but TearDown still runs.
        ASSERT_NE(calibration =
                      Quorix::Device::Projector::Calibration::CreateCalibration(object, &recording, 42.0F),
                  nullptr);
        projector.Adopt(nullptr, &recording);
        projector.m_calibration = calibration;
        dialog.values.searchTimeoutSec = 2.0;
        tvx::TakeBeeps();
    }
    void TearDown() override {
        projector.m_projector = nullptr; // the test owns the recorder
        object->Release();
    }

    tvx::ManualClock clock;
    tvx::ScopedClock scoped{clock};
    Quorix::Device::Testing::RecordingProjector recording;
    Quorix::Device::Projector::Calibration::CObject3D* object =
        new Quorix::Device::Projector::Calibration::CObject3D();
    Quorix::Device::Projector::ICalibration* calibration = nullptr;
    JorrinTest::FakeDialog dialog;
    JorrinTest::FakeInstrument instrument;
    // Declared last, so it is destroyed before the instrument and the dialog it was built with.
    Jorrin::Projector projector{instrument, dialog};
};

TEST_F(ScanTarget, EndsByTheStatusTheDeviceReports) {
    const ScanCase kCases[] = {
        {"0x0D: measured and stored", {0, 0x0D}, TRUE, "T1", true, MB_ICONASTERISK, 1},
        {"0x18: ended without a measurement", {0, 0x18}, TRUE, "T1", false, MB_ICONHAND, 0},
        {"16 at the first read: not found", {0, 16}, TRUE, "T1", false, MB_ICONHAND, 0},
        {"8: found", {0, 8}, TRUE, "T1", true, MB_ICONASTERISK, 0},
        {"12 with an unknown name", {0, 12}, TRUE, "nobody", false, MB_ICONHAND, 0},
        {"searching, then stored", {0, 1, 1, 0x0D}, TRUE, "T1", true, MB_ICONASTERISK, 1},
        {"any other status polls again, even with bit 3 or 4",
         {0, 17, 0x0D},
         TRUE,
         "T1",
         true,
         MB_ICONASTERISK,
         1},
        {"refused: success without a sound", {0}, FALSE, "T1", true, std::nullopt, 0},
    };
    for (const ScanCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // Measured points and recorded calls would carry over from the case before; clearing them
        // keeps the measured count and the call index 1 below valid.
        calibration->ResetPoints();
        recording.ClearCalls();
        recording.SetResults(c.startAccepted, TRUE);
        for (const BYTE status : c.statuses) {
            recording.ScriptTrackingPoint(withStatus(status));
        }
        EXPECT_EQ(projector.ScanTarget(3, -4, 0.5, c.target), c.found);
        const std::vector<UINT> beeps = tvx::TakeBeeps();
        EXPECT_EQ(beeps, c.beep ? std::vector<UINT>{*c.beep} : std::vector<UINT>{});
        EXPECT_EQ(calibration->GetMeasuredPointCount() + 0u, c.measured);
        ASSERT_GE(recording.Calls().size(), 2u);
        // The expected angles fit steps of 45/32768 cut toward zero: 3 is 2184.5 steps, and 2184
        // steps are 2.99927; -4 becomes -2912 steps, -3.99902. ScanTarget's first argument is
        // theta and its second phi. The time-out is the dialog's 2.0 s in milliseconds.
        EXPECT_EQ(recording.Calls()[1],
                  "StartTracking phi -3.99902 theta 2.99927 radius 0.5 timeout 2000 colour 2 intensity 255");
    }
}

TEST_F(ScanTarget, APreparedPointIsStartedAsItStands) {
    // Bit 5 in the prepared point makes the start disregard the arguments 3, -4 and 0.5 and use
    // the point's own angles, radius, colour and intensity. The time-out still comes from the
    // dialog.
    recording.ScriptTrackingPoint(withStatus(0x20));
    recording.ScriptTrackingPoint(withStatus(8));
    EXPECT_TRUE(projector.ScanTarget(3, -4, 0.5, "T1"));
    EXPECT_EQ(recording.Calls()[1],
              "StartTracking phi 44.9986 theta 44.9986 radius 1 timeout 2000 colour 0 intensity 0");
}

TEST_F(ScanTarget, ADeviceThatNeverEndsTheSearchFailsAfterTheTimeOutAndTwoSeconds) {
    dialog.values.searchTimeoutSec = 1.5;
    const std::uint64_t start = clock.NowMs();
    // No point is scripted, so the clock has to end the search: 1500 ms of time-out plus 2000 ms
    // make 3500, and the bounds below allow 2 ms more.
    EXPECT_FALSE(projector.ScanTarget(0, 0, 1.0, "T1"));
    EXPECT_EQ(tvx::TakeBeeps(), std::vector<UINT>{MB_ICONHAND});
    EXPECT_GE(clock.NowMs() - start, 3500u);
    EXPECT_LE(clock.NowMs() - start, 3502u);
}

TEST_F(ScanTarget, TimeOutsAndColoursAreHeldToTheirFields) {
    struct Case {
        double seconds;
        int colour;
        const char* start;
    };
    // 70 s would be 70000 ms and is held to 65535, the largest 16-bit value; -1 s becomes 0.
    // Colour 9 goes out as 2, while colour 1 is kept.
    const Case kCases[] = {
        {70.0, 2, "StartTracking phi 0 theta 0 radius 1 timeout 65535 colour 2 intensity 255"},
        {-1.0, 9, "StartTracking phi 0 theta 0 radius 1 timeout 0 colour 2 intensity 255"},
        {0.25, 1, "StartTracking phi 0 theta 0 radius 1 timeout 250 colour 1 intensity 255"},
    };
    for (const Case& c : kCases) {
        recording.ClearCalls();
        dialog.values.searchTimeoutSec = c.seconds;
        projector.m_colour = static_cast<BYTE>(c.colour);
        recording.ScriptTrackingPoint(withStatus(0));
        recording.ScriptTrackingPoint(withStatus(8));
        EXPECT_TRUE(projector.ScanTarget(0, 0, 1.0, "T1"));
        EXPECT_EQ(recording.Calls()[1], c.start);
    }
}

// Measuring all targets reads what the device tracks for every point whose prepared status has not
// ended (bits 3 and 4), also where no search was started: the point marks bit 5 or the device
// refused the start.
TEST_F(ScanTarget, MeasuringAllTargetsPollsUnlessThePreparedSearchHasEnded) {
    const CPoint notSearched = withStatus(0x20);
    const CPoint ended = withStatus(0x08);
    calibration->SetPointTracking(u"T1", &notSearched);
    calibration->SetPointTracking(u"T2", &ended);
    // Every start is refused, yet T3 and T4 are still polled. T2 is started but not polled,
    // because its prepared status already has bit 3.
    recording.SetResults(FALSE, TRUE);
    for (int i = 0; i < 3; ++i) {
        recording.ScriptTrackingPoint(withStatus(0x0D));
    }
    projector.Remeasure();
    const std::vector<std::string>& calls = recording.Calls();
    const auto count = [&calls](const std::string& name) {
        return std::count_if(calls.begin(), calls.end(),
                             [&name](const std::string& call) { return call.rfind(name, 0) == 0; });
    };
    EXPECT_EQ(count("StartTracking"), 3);    // T2, T3 and T4
    EXPECT_EQ(count("GetTrackingPoint"), 3); // T1, T3 and T4
    EXPECT_EQ(calibration->GetMeasuredPointCount() + 0u, 3u);
}

} // namespace
