// The beam-steering dialog against the simulated component, driven as a person would.
#include "platform/hostlink/ProjectorPackets.h"
#include "platform/json/JsonObject.h"
#include "platform/win32/Clock.h"
#include "platform/win32/RecordingDc.h"
#include "platform/win32/driver/DialogDriver.h"
#include "projector_apps/hulva/BeamSteerDlg.h"
#include "projector_apps/hulva/HulvaFiles.h"
#include "projector_apps/hulva/HulvaResources.h"
#include "projector_apps/hulva/tests/HulvaAppFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using tvx::DialogDriver;
using tvx::testing::HulvaAppTest;
namespace lg = tvx::sim::laserguide;

// Plays scripted mouse, key and clock steps into the beam-steering dialog while the simulated
// component answers its calls. SetUp gives the scene and the calibration packet the same five
// targets in the same order, so the n-th scan belongs to the n-th point. The step builders turn
// beam positions into pixels, run() shows the dialog until it ends, and the tests then look at its
// result, the target file and the recorded calls or drawing. Time moves only by the scripted waits
// on the manual clock.
class BeamSteerTest : public HulvaAppTest {
protected:
    void SetUp() override {
        HulvaAppTest::SetUp();
        lg::Scene scene;
        for (int i = 0; i < 5; ++i) {
            scene.targets.push_back({"T" + std::to_string(i + 1), {10.0 * i, 5.0 * (i % 3), 0.0}});
        }
        lg::LaserGuideSim::Instance().SetScene(scene);
        auto* tool = new ProjectorToolCal;
        tool->name = "CAL1";
        // Copies name and position from the scene, so a scan at a target's beam finds what the
        // dialog is asking for.
        for (const lg::SceneTarget& target : scene.targets) {
            auto* point = new ProjectorToolCalPoint;
            point->name = CString(target.name);
            point->position = Vector(target.position[0], target.position[1], target.position[2]);
            tool->points.Add(point);
        }
        packet.tools.Add(tool);
        // The dialog writes its target file to this path; the file need not exist beforehand.
        m_app.m_pInstrument->AutoAlignFile = "C:\\Jobs\\wing.txt";
    }

    INT_PTR run(std::vector<DialogDriver::Step> steps) {
        // The driver must be in place before DoModal, which doesn't return until the dialog has
        // closed. Without a step that ends it, the dialog has to end by itself.
        DialogDriver driver(DialogDriver::FromSteps(std::move(steps)));
        BeamSteerDlg dialog(packet);
        const INT_PTR result = dialog.DoModal();
        // Read while the driver still exists; it tells a test whether a step could not be carried
        // out.
        failures = driver.Failures();
        return result;
    }
    // The mouse at the pixel of a beam position (centre + beam / scale, rounded).
    static DialogDriver::Step at(tvx::driver::MouseAction action, double beamX, double beamY) {
        // The area is measured when the step runs, because there is no dialog yet when the list is
        // built. The arguments are captured by value for the same reason.
        return DialogDriver::Do("mouse", [=](tvx::driver::PersonActions& dialog) {
            RECT area{};
            GetClientRect(GetDlgItem(dialog.Dialog(), IDC_STEER_AREA), &area);
            // The area spans 60 degrees, so at a width of 600 a beam of 15 lies 150 pixels right
            // of the centre, at 450. Rounding shifts the aim by up to half a pixel, 0.05 degrees
            // at that width.
            const int x = area.right / 2 + static_cast<int>(std::lround(beamX * area.right / 60.0));
            const int y = area.bottom / 2 + static_cast<int>(std::lround(beamY * area.bottom / 60.0));
            return dialog.Mouse(IDC_STEER_AREA, action, x, y);
        });
    }
    // Drives to the target's beam and scans it there.
    static std::vector<DialogDriver::Step> aimAndScan(const lg::Beam& beam) {
        // A left drag from the centre drives the beam, and a right click then scans where the drag
        // ended.
        return {at(tvx::driver::MouseAction::leftDown, 0, 0),
                at(tvx::driver::MouseAction::move, beam.x, beam.y),
                at(tvx::driver::MouseAction::leftUp, beam.x, beam.y),
                at(tvx::driver::MouseAction::rightDown, beam.x, beam.y),
                at(tvx::driver::MouseAction::rightUp, beam.x, beam.y)};
    }
    std::vector<lg::CallRecord> made(const char* method) {
        std::vector<lg::CallRecord> out;
        for (const lg::CallRecord& call : lg::LaserGuideSim::Instance().TakeCalls()) {
            if (call.method == method) {
                out.push_back(call);
            }
        }
        return out;
    }
    std::vector<DialogDriver::Step> scanning(std::size_t count) {
        // Lets the first tick pass. Until then the dialog uses a fixed scale of 0.1 and not 60
        // degrees across the area, and the pixels from at() would aim elsewhere.
        std::vector<DialogDriver::Step> steps{DialogDriver::Line("wait 600")};
        const lg::Scene& scene = lg::LaserGuideSim::Instance().GetScene();
        // count may be at most the number of targets in the scene, since the index isn't checked.
        for (std::size_t i = 0; i < count; ++i) {
            for (DialogDriver::Step& step : aimAndScan(scene.BeamOf(scene.targets[i].position))) {
                steps.push_back(std::move(step));
            }
        }
        return steps;
    }

    // Declared before scoped, which refers to it: members are destroyed in reverse order, so the
    // clock outlives its use.
    tvx::ManualClock clock;
    tvx::ScopedClock scoped{clock};
    OVIPProjectorCAL packet;
    int failures = 0;
};

TEST_F(BeamSteerTest, EveryScannedPointGivesALineAndTheLastFillsTheFile) {
    write("C/Jobs/wing.txt", "before");
    // No accept step is in the list: the scan of the fifth and last point ends the dialog with
    // IDOK.
    EXPECT_EQ(run(scanning(5)), IDOK);
    EXPECT_EQ(failures, 0);
    const std::string text = read("C/Jobs/wing.txt");
    std::size_t lines = 0;
    std::size_t fillers = 0;
    // Counts line ends, stepping over the two characters of each one found.
    for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) {
        ++lines;
    }
    for (std::size_t at = 0; (at = text.find(hulva::kTargetFillerLine, at)) != std::string::npos; ++at) {
        ++fillers;
    }
    // The file is padded to a fixed length: 5 scanned lines and 187 fillers make 192.
    EXPECT_EQ(lines, 192u);
    EXPECT_EQ(fillers, 187u);
    // T1 lies at the origin and its aim is the exact centre, so number, beam and position can be
    // compared as text.
    EXPECT_EQ(text.rfind("1 0.000000 0.000000 0.000000 0.000000 0.000000\r\n", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(m_root / "C/Jobs/wing.txt.steer"));
}

// "[1,x,y]" and "[1,x,y,0,0,30]" as the component's record writes them.
std::string driveArgs(double x, double y) {
    std::string out = "[1,";
    tvx::AppendJsonNumber(out, x);
    out += ",";
    tvx::AppendJsonNumber(out, y);
    return out + "]";
}

std::string scanArgs(double x, double y) {
    std::string out = driveArgs(x, y);
    // Takes off the closing bracket to add the fixed arguments: "[1,2,3]" becomes
    // "[1,2,3,0,0,30]".
    out.pop_back();
    return out + ",0,0,30]";
}

TEST_F(BeamSteerTest, DriveBeamAndScanTargetTakeExactValues) {
    lg::LaserGuideSim::Instance().SetScene(lg::Scene{}); // every scan misses: nothing moves on
    RECT client{};
    POINT centre{};
    const auto mouseAt = [&](tvx::driver::MouseAction action, int dx, int dy) {
        // client and centre are written from inside the steps and read after run(), so they are
        // captured by reference; action, dx and dy belong to this call and are copied.
        return DialogDriver::Do("mouse", [&, action, dx, dy](tvx::driver::PersonActions& dialog) {
            const HWND area = GetDlgItem(dialog.Dialog(), IDC_STEER_AREA);
            RECT window{};
            GetWindowRect(area, &window);
            GetClientRect(area, &client);
            // The steering centre is half the area's laid-out size.
            centre = {(window.right - window.left) / 2, (window.bottom - window.top) / 2};
            return dialog.Mouse(IDC_STEER_AREA, action, centre.x + dx, centre.y + dy);
        });
    };
    using Action = tvx::driver::MouseAction;
    EXPECT_EQ(
        run({// a scan before any drive aims at (0, 0) - centre
             mouseAt(Action::rightDown, 5, 5), mouseAt(Action::rightUp, 5, 5),
             // before the first tick the scale is 0.1; the release point is the beam's last
             mouseAt(Action::leftDown, 0, 0), mouseAt(Action::move, 7, -3), mouseAt(Action::leftUp, -50, -40),
             mouseAt(Action::move, 9, 9), mouseAt(Action::rightDown, 1, 1), mouseAt(Action::rightUp, 1, 1),
             // after it, 60 degrees across the area's client size
             DialogDriver::Line("wait 500"), mouseAt(Action::leftDown, 0, 0), mouseAt(Action::move, 40, -20),
             mouseAt(Action::leftUp, 40, -20), mouseAt(Action::rightDown, -3, 2),
             mouseAt(Action::rightUp, -3, 2), DialogDriver::Line("cancel")}),
        IDCANCEL);
    EXPECT_EQ(failures, 0);
    // The scales below divide by these sizes, so an area that was never laid out stops the test
    // here.
    ASSERT_GT(client.right, 100);
    ASSERT_GT(client.bottom, 100);
    const double scaleX = 60.0 / client.right;
    const double scaleY = 60.0 / client.bottom;
    std::vector<std::string> made;
    for (const lg::CallRecord& call : lg::LaserGuideSim::Instance().TakeCalls()) {
        if (call.method == "DriveBeam" || call.method == "ScanTarget") {
            made.push_back(call.method + " " + call.args);
        }
    }
    // The products repeat the dialog's own arithmetic so that the printed numbers match to the
    // last digit. The release at (-50, -40) gives no DriveBeam yet sets the next scan's aim, -5
    // and -4. The move to (9, 9) with no button down gives no call, and the place of the right
    // click doesn't count.
    const std::vector<std::string> expected{
        "ScanTarget " + scanArgs((0 - centre.x) * 0.1, (0 - centre.y) * 0.1),
        "DriveBeam " + driveArgs(7 * 0.1, -3 * 0.1),
        "ScanTarget " + scanArgs(-50 * 0.1, -40 * 0.1),
        "DriveBeam " + driveArgs(40 * scaleX, -20 * scaleY),
        "ScanTarget " + scanArgs(40 * scaleX, -20 * scaleY),
    };
    EXPECT_EQ(made, expected);
}

TEST_F(BeamSteerTest, AMissKeepsThePointAndAcceptKeepsWhatWasScanned) {
    std::vector<DialogDriver::Step> steps = scanning(2);
    // Nothing there: the first point stays current.
    steps.insert(steps.begin() + 1, at(tvx::driver::MouseAction::rightUp, 25, 25));
    // Inserted second at the same index, so the press ends up before the release, and both come
    // after the opening wait.
    steps.insert(steps.begin() + 1, at(tvx::driver::MouseAction::rightDown, 25, 25));
    steps.push_back(DialogDriver::Line("key return")); // Accept is hidden: Enter
    EXPECT_EQ(run(std::move(steps)), IDOK);
    EXPECT_EQ(failures, 0);
    const std::string text = read("C/Jobs/wing.txt");
    EXPECT_EQ(text.find("0 0.0 0.0"), std::string::npos);
    // The miss used up no number: the first line is still target 1, target 2 follows, and
    // accepting early adds no padding to the two lines.
    EXPECT_EQ(text.rfind("1 ", 0), 0u);
    EXPECT_NE(text.find("\r\n2 "), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
}

TEST_F(BeamSteerTest, CancelAndRefusedPathsKeepThePreviousFile) {
    write("C/Jobs/wing.txt", "before");
    write("C/Jobs/wing.txt", "before");
    std::vector<DialogDriver::Step> steps = scanning(2);
    steps.push_back(DialogDriver::Line("cancel"));
    // Two points had been scanned by then, yet the old file is untouched: results stay in the
    // ".steer" file until the end, and cancelling removes it.
    EXPECT_EQ(run(std::move(steps)), IDCANCEL);
    EXPECT_EQ(read("C/Jobs/wing.txt"), "before");
    EXPECT_FALSE(std::filesystem::exists(m_root / "C/Jobs/wing.txt.steer"));

    // An upper-case extension, no extension, no folder and an empty path.
    for (const char* refused : {"C:\\Jobs\\wing.TXT", "C:\\Jobs\\wing", "wing.txt", ""}) {
        SCOPED_TRACE(refused);
        m_app.m_pInstrument->AutoAlignFile = refused;
        // No steps are given, so the dialog must close itself on a refused path.
        EXPECT_EQ(run({}), IDCANCEL);
    }
    // One entry, wing.txt, is left in the folder; a temporary from a refused run would make it
    // two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_root / "C/Jobs"),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(BeamSteerTest, AFileThatCannotBeWrittenEndsAsCancelledAndKeepsThePreviousOne) {
    // Five points reach the write through the last scan, two through Accept, so both ways of
    // finishing meet the error.
    for (const std::size_t points : {std::size_t{5}, std::size_t{2}}) {
        SCOPED_TRACE(points);
        write("C/Jobs/wing.txt", "before");
        // The temporary leads to a device that takes no byte.
        std::filesystem::create_symlink("/dev/full", m_root / "C/Jobs/wing.txt.steer");
        std::vector<DialogDriver::Step> steps = scanning(points);
        steps.push_back(DialogDriver::Line("key return")); // after 2 points: Accept
        EXPECT_EQ(run(std::move(steps)), IDCANCEL);
        EXPECT_EQ(read("C/Jobs/wing.txt"), "before");
        // is_symlink looks at the link itself, whereas exists would follow it to the device. The
        // link must be gone in any case for the second pass to create it again.
        EXPECT_FALSE(std::filesystem::is_symlink(m_root / "C/Jobs/wing.txt.steer"));
    }
}

TEST_F(BeamSteerTest, TheNamePanelIsDrawnOnlyWhileNotMinimised) {
    std::vector<std::string> minimised;
    std::vector<std::string> restored;
    const auto panelLines = [](HWND dialog) {
        std::vector<std::string> out;
        for (const std::string& line : tvx::RecordingDc::ForWindow(dialog).Trace()) {
            if (line.rfind("fill ", 0) == 0 || line.rfind("text ", 0) == 0) {
                out.push_back(line);
            }
        }
        // Emptied after each look, so the next one sees only what was drawn in between.
        tvx::RecordingDc::ForWindow(dialog).ClearTrace();
        return out;
    };
    const auto take = [&](std::vector<std::string>& into) {
        // The vector is filled by reference while the dialog runs. The empty string returned
        // counts as a step that worked.
        return DialogDriver::Do("look", [&, panelLines](tvx::driver::PersonActions& dialog) {
            into = panelLines(dialog.Dialog());
            return std::string();
        });
    };
    std::vector<std::string> before;
    // The first look only clears away what was drawn up to minimising. The wait then lets a tick
    // pass, and what the tick draws would land in the second look.
    EXPECT_EQ(
        run({DialogDriver::Line("minimize"), take(before), DialogDriver::Line("wait 500"), take(minimised),
             DialogDriver::Line("restore"), take(restored), DialogDriver::Line("cancel")}),
        IDCANCEL);
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(minimised.empty()) << ::testing::PrintToString(minimised); // the tick drew nothing
    // Restored, painting draws the panel: its grey background, then its box with the first name.
    ASSERT_FALSE(restored.empty());
    EXPECT_NE(restored.front().find(" 0x808080"), std::string::npos) << restored.front();
    EXPECT_NE(restored.back().find(" \"T1\""), std::string::npos) << restored.back();
}

} // namespace
