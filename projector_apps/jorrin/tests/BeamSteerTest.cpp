/*
 * Checks the steering arithmetic on its own and then the whole steering dialog, run modally with
 * scripted mouse, key and button steps. The fixture builds a calibration over four targets, a
 * packet that names two of them, and a projector layer that talks to a recording projector; run()
 * plays the steps and copies out what the dialog held at its end. The outcome is judged by the
 * dialog's result, the calls the projector recorded, the beeps, the drawn texts and the alignment
 * file on disk.
 */
#include "projector_apps/jorrin/BeamSteer.h"
#include "platform/hostlink/ProjectorPackets.h"
#include "platform/win32/BeepLog.h"
#include "platform/win32/Clock.h"
#include "platform/win32/RecordingDc.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/driver/DialogDriver.h"
#include "projector/calibration/CObject3D.h"
#include "projector/calibration/CalibrationPoints.h"
#include "projector/testing/RecordingProjector.h"
#include "projector_apps/jorrin/BeamSteerDlg.h"
#include "projector_apps/jorrin/JorrinIds.h"
#include "projector_apps/jorrin/Projector.h"
#include "projector_apps/jorrin/tests/JorrinFakes.h"
#include "projector_apps/jorrin/tests/SteerMouse.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

using JorrinTest::SteerMouse;
using Quorix::Device::Projector::Tracking::CPoint;
using tvx::DialogDriver;

TEST(BeamSteerMath, SteersByTheScaleAndFiveTimesSlowerWithControl) {
    const Jorrin::BeamSteer::Pixel centre{300, 200};
    // 100 pixels to the right at 0.11 degree each give theta 11; 100 pixels up at 0.165 give
    // -16.5, of which -16 is kept. With control the same move is divided by five: 2.2 becomes 2
    // and -3.3 becomes -3.
    const auto coarse = Jorrin::BeamSteer::SteerAngles({400, 100}, centre, 66.0 / 600, 66.0 / 400, false);
    EXPECT_EQ(coarse.theta, 11);
    EXPECT_EQ(coarse.phi, -16);
    const auto fine = Jorrin::BeamSteer::SteerAngles({400, 100}, centre, 66.0 / 600, 66.0 / 400, true);
    EXPECT_EQ(fine.theta, 2);
    EXPECT_EQ(fine.phi, -3);
}

// The suffix goes before the last dot of the file name; a dot in a folder name, as in a.b, does
// not count, and a name without one gets the suffix at its end. HoldRadius caps at 2 and passes a
// smaller value through.
TEST(BeamSteerMath, TheBackupLiesBesideTheFile) {
    EXPECT_EQ(Jorrin::BeamSteer::BackupPath("C:\\Orvalis Data\\Alignment.txt").str(),
              "C:\\Orvalis Data\\Alignment_copy.txt");
    EXPECT_EQ(Jorrin::BeamSteer::BackupPath("/tmp/a.b/targets").str(), "/tmp/a.b/targets_copy");
    EXPECT_EQ(Jorrin::BeamSteer::BackupPath("x.tar.gz").str(), "x.tar_copy.gz");
    EXPECT_EQ(Jorrin::BeamSteer::HoldRadius(5.0), 2.0);
    EXPECT_EQ(Jorrin::BeamSteer::HoldRadius(0.3), 0.3);
}

// Binary mode keeps line ends as they are; a missing file reads as an empty string.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The dialog on a recording projector with a calibration over the packet's targets.
class BeamSteerDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        m_folder = std::filesystem::temp_directory_path() / ("jorrin-steer-" + std::to_string(getpid()));
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        path = (m_folder / "Alignment.txt").string();
        auto* tool = new ProjectorToolCal;
        tool->name = "Tool A";
        for (const char* name : {"T1", "T2"}) {
            auto* point = new ProjectorToolCalPoint;
            point->name = name;
            tool->points.Add(point);
        }
        // The calibration needs four targets; the packet names the first two.
        object->AddTarget(u"T1", 0, 0, 2000);
        object->AddTarget(u"T2", 100, 0, 2000);
        object->AddTarget(u"T3", 0, 100, 2000);
        object->AddTarget(u"T4", 100, 100, 2000);
        packet.AppendToolCals(tool);
        ASSERT_NE(calibration =
                      Quorix::Device::Projector::Calibration::CreateCalibration(object, &recording, 42.0F),
                  nullptr);
        projector.Adopt(nullptr, &recording);
        projector.m_calibration = calibration;
        tvx::TakeBeeps();
    }
    void TearDown() override {
        // The recording projector is a member of the fixture and not the layer's to release, so
        // the layer must lose its pointer before it is destroyed.
        projector.m_projector = nullptr;
        object->Release();
        std::filesystem::remove_all(m_folder);
    }

    // Runs the dialog to its end with the given steps. The driver must exist before DoModal, which
    // blocks until a step or the dialog itself closes it; the results are copied into the fixture
    // because the dialog is gone on return.
    INT_PTR run(std::vector<DialogDriver::Step> steps) {
        DialogDriver driver(DialogDriver::FromSteps(std::move(steps)));
        Jorrin::BeamSteerDlg dialog(projector, packet, 0.3, path.c_str(), nullptr);
        const INT_PTR result = dialog.DoModal();
        failures = driver.Failures();
        current = dialog.CurrentTarget();
        radius = dialog.SearchRadius();
        return result;
    }

    tvx::ManualClock clock;
    tvx::ScopedClock scoped{clock};
    Quorix::Device::Testing::RecordingProjector recording;
    Quorix::Device::Projector::Calibration::CObject3D* object =
        new Quorix::Device::Projector::Calibration::CObject3D();
    Quorix::Device::Projector::ICalibration* calibration = nullptr;
    OVIPProjectorCAL packet;
    JorrinTest::FakeDialog dialogView;
    JorrinTest::FakeInstrument instrument;
    // Declared after the recorder, the instrument and the view, so that it is destroyed before the
    // objects it refers to.
    Jorrin::Projector projector{instrument, dialogView};
    std::string path;
    int failures = 0;
    std::size_t current = 0;
    double radius = 0.0;

private:
    std::filesystem::path m_folder;
};

std::vector<std::string> projectedTexts(const std::vector<std::string>& calls) {
    std::vector<std::string> texts;
    for (const std::string& call : calls) {
        if (call.rfind("ProjectText", 0) == 0) {
            texts.push_back(call);
        }
    }
    return texts;
}

TEST_F(BeamSteerDialog, DraggingProjectsTheNameAndControlSteersFiveTimesSlower) {
    std::ofstream(path) << "before";
    EXPECT_EQ(
        run({DialogDriver::Line("wait 600"), SteerMouse("down", tvx::driver::MouseAction::leftDown, 0, 0),
             SteerMouse("move", tvx::driver::MouseAction::move, 10, -20),
             DialogDriver::Line("key down VK_CONTROL"),
             SteerMouse("move fine", tvx::driver::MouseAction::move, 10, -20),
             DialogDriver::Line("key up VK_CONTROL"),
             SteerMouse("up", tvx::driver::MouseAction::leftUp, 10, -20),
             SteerMouse("move after release", tvx::driver::MouseAction::move, 30, 30),
             DialogDriver::Line("cancel")}),
        IDCANCEL);
    EXPECT_EQ(failures, 0);
    const std::vector<std::string> texts = projectedTexts(recording.Calls());
    // Only the two moves with the button down project a text; the press, the release and the later
    // move do not. The vertical angle comes first: a move to 10, -20 gives -20 10, and with
    // control a fifth of that, -4 2.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "ProjectText -20 10 0.3 0x0F00FF00 \"T1\" 90");
    EXPECT_EQ(texts[1], "ProjectText -4 2 0.3 0x0F00FF00 \"T1\" 90");
    EXPECT_EQ(readFile(path), "before"); // Cancel leaves the file byte for byte
}

TEST_F(BeamSteerDialog, AScanThatFindsTheTargetMovesOnAndTheLastEndsWithOk) {
    // Three scans use these points two at a time. The second of each pair decides: 0x0D counts as
    // found and moves on, 16 as not found, so T2 is scanned twice.
    for (const BYTE status : {0, 0x0D, 0, 16, 0, 0x0D}) {
        CPoint point;
        point.SetStatus(status);
        point.SetPhi(1.0F);
        point.SetTheta(2.0F);
        recording.ScriptTrackingPoint(point);
    }
    // The left drag aims and the release of the right button scans. No closing step is needed,
    // since finding the last target ends the dialog.
    EXPECT_EQ(
        run({DialogDriver::Line("wait 600"), SteerMouse("aim", tvx::driver::MouseAction::leftDown, 0, 0),
             SteerMouse("aim up", tvx::driver::MouseAction::leftUp, 5, 6),
             SteerMouse("press", tvx::driver::MouseAction::rightDown, 5, 6),
             SteerMouse("scan T1", tvx::driver::MouseAction::rightUp, 5, 6),
             SteerMouse("press", tvx::driver::MouseAction::rightDown, 5, 6),
             SteerMouse("scan T2: nothing found", tvx::driver::MouseAction::rightUp, 5, 6),
             SteerMouse("press", tvx::driver::MouseAction::rightDown, 5, 6),
             SteerMouse("scan T2 again", tvx::driver::MouseAction::rightUp, 5, 6)}),
        IDOK);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(tvx::TakeBeeps(), (std::vector<UINT>{MB_ICONASTERISK, MB_ICONHAND, MB_ICONASTERISK}));
    EXPECT_EQ(calibration->GetMeasuredPointCount(), 2u);
    EXPECT_FALSE(std::filesystem::exists(path)); // there was no file before: none after
}

TEST_F(BeamSteerDialog, SkipMarksTheTargetAndRadiusAboveTwoIsHeld) {
    EXPECT_EQ(run({DialogDriver::Line("wait 600"), DialogDriver::Line("type 1049 5"),
                   DialogDriver::Line("click 1056"), DialogDriver::Line("cancel")}),
              IDCANCEL);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(radius, 2.0);
    EXPECT_EQ(current, 1u);
}

// The target's name goes to the display only while the dialog is not minimised.
TEST_F(BeamSteerDialog, TheTargetIsShownWhileTheDialogIsNotMinimised) {
    std::vector<std::string> shown;
    // This step is used twice below. Each look clears the trace after reading it, so it reports
    // only names drawn since the look before.
    const auto names = DialogDriver::Do("look", [&shown](tvx::driver::PersonActions& dialog) {
        std::string seen;
        for (const std::string& line : tvx::RecordingDc::ForWindow(dialog.Dialog()).Trace()) {
            for (const char* name : {"\"T1\"", "\"T2\""}) {
                if (line.rfind("text ", 0) == 0 && line.ends_with(name)) {
                    seen += name;
                }
            }
        }
        tvx::RecordingDc::ForWindow(dialog.Dialog()).ClearTrace();
        shown.push_back(seen);
        return std::string();
    });
    EXPECT_EQ(run({DialogDriver::Line("minimize"), DialogDriver::Line("wait 600"), names,
                   DialogDriver::Line("restore"), DialogDriver::Line("click 1056"), names,
                   DialogDriver::Line("cancel")}),
              IDCANCEL);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(shown, (std::vector<std::string>{"", "\"T2\""}));
}

TEST_F(BeamSteerDialog, CancelRestoresOnlyThisRunsBackup) {
    // This is the very name BackupPath gives for the alignment file. As there is no alignment
    // file, the run has nothing to back up, and Cancel must not take the old copy for its own.
    const std::filesystem::path stale = std::filesystem::path(path).parent_path() / "Alignment_copy.txt";
    std::ofstream(stale) << "stale";
    EXPECT_EQ(run({DialogDriver::Line("wait 600"), DialogDriver::Line("cancel")}), IDCANCEL);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(readFile(stale), "stale");
}

TEST_F(BeamSteerDialog, AFileThatCannotBeOpenedCancels) {
    path = "/nonexistent-folder-of-jorrin/Alignment.txt";
    // No steps are given: the dialog must close by itself, or DoModal would not return.
    EXPECT_EQ(run({}), IDCANCEL);
    EXPECT_EQ(recording.Calls().back(), "Stop");
}

} // namespace
