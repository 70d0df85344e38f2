/*
 * Runs the results dialog and the projection area dialog with scripted steps and checks the shown
 * values, the exported file and what is stored in the calibration. The export test uses a fake
 * calibration with chosen measurements, the others a real one with four targets. Within a test the
 * same calibration goes through several dialog runs, so each run starts from what the one before
 * it stored or left alone. OK returns 1 and stores, cancel returns 0 and must leave the values as
 * they were.
 */
#include "platform/win32/CommCtrl.h"
#include "projector/calibration/CObject3D.h"
#include "projector/calibration/CalibrationPoints.h"
#include "projector/casmir/Exports.h"
#include "projector/dialogs/calibration/tests/DriveExport.h"
#include "projector/dialogs/calibration/tests/FakeCalibration.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace Quorix::Device::Projector::Calibration {
namespace {

using tvx::test::TempFolder;

using Testing::Angles;
using Testing::DriveExport;
using Testing::Driven;
using Testing::Expect;
using Testing::TextOf;
using tvx::DialogDriver;

// Gives a reference back through Release instead of deleting the object, which may have other
// holders. A unique_ptr does not call its deleter for a null pointer, so no check is needed here.
template <class T> struct ReleaseHeld {
    void operator()(T* o) const { o->Release(); }
};
template <class T> using Held = std::unique_ptr<T, ReleaseHeld<T>>;

Held<ICalibration> makeCalibration() {
    Held<IObject3D> object(new CObject3D());
    for (int i = 0; i < 4; ++i) {
        const std::u16string name = u"P" + std::u16string(1, static_cast<char16_t>(u'1' + i));
        // The targets are (0, 0), (100, 50), (200, 0) and (300, 50), all with z = 0.
        object->AddTarget(name.c_str(), 100.0 * i, 50.0 * (i % 2), 0.0);
    }
    return Held<ICalibration>(CreateCalibration(object.get(), nullptr, 41.4F));
}

// Binary mode keeps the "\r\n" line ends, which text mode would turn into "\n" on Windows. A file
// that cannot be opened gives an empty string, just like an empty file, so a caller who needs the
// difference has to test for existence.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(ResultsDialogTest, FileExportWritesTheMeasuredPoints) {
    TempFolder folder;
    const std::string path = folder.path("results.txt");
    // The points cover status 0x0D and status 4, both of which are exported. The point "far" at
    // -44.5 has to be missing from the file, while P3 with -43.75 and 43.5 is still written.
    Testing::FakeCalibration calibration({
        {u"P1", Geometry::CVector3D(1, 2, 3), Angles{10.5F, -5.25F, 0x0D}, Angles{10.25F, -5.125F, 0}},
        {u"far", Geometry::CVector3D(4, 5, 6), Angles{-44.5F, 0, 0x0D}, Angles{1, 1, 0}},
        {u"P2", Geometry::CVector3D(-300, 0.5, 150.25), Angles{0, 0, 4}, Angles{-1.5F, 2.0F, 0}},
        {u"P3", Geometry::CVector3D(7, 8, 9), Angles{-43.75F, 43.5F, 0x0D}, Angles{-43.5F, 43.25F, 0}},
    });
    // Each "file" step sets the answer for the file dialog that the following click opens, so it
    // has to come before the click. The first answer cancels, and the check between the two clicks
    // proves that no file was created by then.
    const Driven run = DriveExport(
        {DialogDriver::Line("file cancel"), DialogDriver::Line("click 1031"),
         Expect("nothing written",
                [&](tvx::driver::PersonActions&) { EXPECT_FALSE(std::filesystem::exists(path)); }),
         DialogDriver::Line("file " + path), DialogDriver::Line("click 1031"), DialogDriver::Line("ok")},
        [&] { return ProjectorCalibrationPropertiesDialog(&calibration, FALSE, 0, nullptr); });
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.failures, 0);
    // Each line holds x, y and z, then the first pair of angles and then the second, with three
    // decimals and tabs between them. P1 thus gives 1.000, 2.000, 3.000, 10.500, -5.250, 10.250,
    // -5.125.
    EXPECT_EQ(fileBytes(path), "1.000\t2.000\t3.000\t10.500\t-5.250\t10.250\t-5.125\r\n"
                               "-300.000\t0.500\t150.250\t0.000\t0.000\t-1.500\t2.000\r\n"
                               "7.000\t8.000\t9.000\t-43.750\t43.500\t-43.500\t43.250\r\n");
    const std::vector<tvx::FileDialogRecord> dialogs = tvx::MessageSink::Instance().FileDialogRecords();
    // One record for the cancelled dialog and one for the accepted one. The size is asserted first
    // because the checks below index the second record.
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[1].kind, "save");
    EXPECT_EQ(dialogs[1].title, "Save file");
    EXPECT_TRUE(dialogs[1].filter.empty());
    EXPECT_EQ(dialogs[1].owner, nullptr);
    EXPECT_EQ(dialogs[1].flags, 0u);

    const std::string empty = folder.path("empty.txt");
    Held<ICalibration> unmeasured = makeCalibration();
    DriveExport(
        {DialogDriver::Line("file " + empty), DialogDriver::Line("click 1031"), DialogDriver::Line("ok")},
        [&] { return ProjectorCalibrationPropertiesDialog(unmeasured.get(), FALSE, 0, nullptr); });
    // Without measured points the file is still created, but with no content. This check is needed
    // because fileBytes also returns an empty string for a missing file.
    EXPECT_TRUE(std::filesystem::exists(empty));
    EXPECT_EQ(fileBytes(empty), "");
}

TEST(ResultsDialogTest, TypedTranslationMovesThePositionAndOkStoresIt) {
    Held<ICalibration> calibration = makeCalibration();
    // With no rotation the position is the translation with its signs reversed: (10, 20, -2500)
    // gives (-10, -20, 2500), which makes the expected texts easy to derive.
    const Geometry::CRotation3D identity;
    const Geometry::CVector3D translation(10.0, 20.0, -2500.0);
    calibration->SetRotationTranslation(&identity, &translation);
    // Display mode: the translation cannot be typed.
    Driven run = DriveExport(
        {Expect("shown",
                [](tvx::driver::PersonActions& d) {
                    EXPECT_EQ(TextOf(d.Dialog(), 1101), u"1.0000");
                    EXPECT_EQ(TextOf(d.Dialog(), 1110), u"10.00");
                    EXPECT_EQ(TextOf(d.Dialog(), 1117), u"2500.00");
                    EXPECT_EQ(TextOf(d.Dialog(), 1113), u"0.00");
                }),
         DialogDriver::Line("type 1110 100"), DialogDriver::Line("ok")},
        [&] { return ProjectorCalibrationPropertiesDialog(calibration.get(), FALSE, 0, nullptr); });
    // In display mode the typing step fails with exactly this error and the script goes on to OK.
    EXPECT_EQ(run.errors, std::vector<std::string>{"type 1110 100: control 1110 is read-only"});

    // Typing 100 for x has to move the position to -100.00 and leave y and z alone. The error
    // field 1113 is hidden while the translation can be edited.
    run = DriveExport(
        {DialogDriver::Line("type 1110 100"), DialogDriver::Line("click 1111"),
         Expect("position",
                [](tvx::driver::PersonActions& d) {
                    EXPECT_EQ(TextOf(d.Dialog(), 1115), u"-100.00");
                    EXPECT_EQ(TextOf(d.Dialog(), 1116), u"-20.00");
                    EXPECT_EQ(TextOf(d.Dialog(), 1117), u"2500.00");
                    EXPECT_FALSE(IsWindowVisible(GetDlgItem(d.Dialog(), 1113)));
                }),
         DialogDriver::Line("cancel")},
        [&] { return ProjectorCalibrationPropertiesDialog(calibration.get(), TRUE, 7, nullptr); });
    EXPECT_EQ(run.result, 0);
    Held<Geometry::CVector3D> kept(calibration->GetTranslation());
    // Cancel drops the typed 100, so the stored x is still 10.
    EXPECT_EQ(kept->x, 10.0);

    // No other control is clicked between typing and OK here, so OK itself has to take over the
    // text of the edit.
    run = DriveExport({DialogDriver::Line("type 1110 100"), DialogDriver::Line("ok")}, [&] {
        return ProjectorCalibrationPropertiesDialog(calibration.get(), TRUE, 0, nullptr);
    });
    EXPECT_EQ(run.result, 1);
    Held<Geometry::CVector3D> stored(calibration->GetTranslation());
    EXPECT_EQ(stored->x, 100.0);
    EXPECT_EQ(stored->z, -2500.0);
}

struct Bar {
    int minimum, maximum, position;
    // Compares all three values, so one expectation covers the range and the position of a
    // trackbar.
    bool operator==(const Bar&) const = default;
};

Bar barOf(HWND dialog, int id) {
    const HWND bar = GetDlgItem(dialog, id);
    return Bar{static_cast<int>(SendMessageW(bar, TBM_GETRANGEMIN, 0, 0)),
               static_cast<int>(SendMessageW(bar, TBM_GETRANGEMAX, 0, 0)),
               static_cast<int>(SendMessageW(bar, TBM_GETPOS, 0, 0))};
}

std::u16string windowText(HWND window) {
    WCHAR text[128] = {};
    GetWindowTextW(window, text, 128);
    return text;
}

TEST(AreaDialogTest, TrackbarsLimitEachOtherAndOkStoresTheArea) {
    Held<ICalibration> calibration = makeCalibration();
    const Geometry::CVector3D start(-20.0, -10.0, 500.0);
    const Geometry::CVector3D length(40.0, 30.0, 2000.0);
    ASSERT_TRUE(calibration->SetAreaStart(&start));
    ASSERT_TRUE(calibration->SetAreaLength(&length));
    Driven run =
        DriveExport({Expect("shown",
                            [](tvx::driver::PersonActions& d) {
                                // Angles are in hundredths of a degree: a start of -20 with a
                                // length of 40 gives the positions -2000 and 2000. The position of
                                // each bar is the limit of its partner, so the minimum can go up
                                // to 2000 and the maximum down to -2000. The extra parentheses
                                // keep the macro from splitting the braces at the commas.
                                EXPECT_EQ(barOf(d.Dialog(), 1076), (Bar{-4135, 2000, -2000}));
                                EXPECT_EQ(barOf(d.Dialog(), 1077), (Bar{-2000, 4135, 2000}));
                                EXPECT_EQ(barOf(d.Dialog(), 1078), (Bar{-4135, 2000, -1000}));
                                EXPECT_EQ(barOf(d.Dialog(), 1079), (Bar{-1000, 4135, 2000}));
                                // The depth is counted in millimetres and shown in metres: a start
                                // of 500 with a length of 2000 ends at 2500, shown as 0.500m and
                                // 2.500m.
                                EXPECT_EQ(barOf(d.Dialog(), 1080), (Bar{0, 2500, 500}));
                                EXPECT_EQ(barOf(d.Dialog(), 1081), (Bar{500, 30000, 2500}));
                                EXPECT_EQ(TextOf(d.Dialog(), 1021), u"Phi (-20.00\u00B0, 20.00\u00B0)");
                                EXPECT_EQ(TextOf(d.Dialog(), 1022), u"Theta (-10.00\u00B0, 20.00\u00B0)");
                                EXPECT_EQ(TextOf(d.Dialog(), 1023), u"Projektionstiefe (0.500m, 2.500m)");
                                EXPECT_EQ(windowText(d.Dialog()), u"Projektionsbereich");
                            }),
                     DialogDriver::Line("slide 1076 3000"), // stops at the maximum's position
                     DialogDriver::Line("slide 1077 -3000"),
                     Expect("crossed",
                            [](tvx::driver::PersonActions& d) {
                                // The slide to 3000 stops at 2000, and this raises the lower limit
                                // of the other bar to 2000 as well. Its slide to -3000 therefore
                                // cannot move it, and both ends of phi meet at 20.00.
                                EXPECT_EQ(barOf(d.Dialog(), 1076).position, 2000);
                                EXPECT_EQ(barOf(d.Dialog(), 1077), (Bar{2000, 4135, 2000}));
                                EXPECT_EQ(TextOf(d.Dialog(), 1021), u"Phi (20.00\u00B0, 20.00\u00B0)");
                            }),
                     DialogDriver::Line("ok")},
                    [&] { return ProjectorCalibrationAreaDialog(calibration.get(), 7, nullptr); });
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.failures, 0);
    Held<Geometry::CVector3D> keptStart(calibration->GetAreaStart());
    Held<Geometry::CVector3D> keptLength(calibration->GetAreaLength());
    EXPECT_EQ(keptStart->x, -20.0); // a zero length stores neither vector
    EXPECT_EQ(keptLength->x, 40.0);

    // Starts again from the stored area, since the run before changed nothing. The slide to 40000
    // stops at the upper limit of 30000.
    run = DriveExport({DialogDriver::Line("slide 1076 -1000"), DialogDriver::Line("slide 1081 40000"),
                       Expect("depth",
                              [](tvx::driver::PersonActions& d) {
                                  EXPECT_EQ(TextOf(d.Dialog(), 1023), u"Projection depth (0.500m, 30.000m)");
                              }),
                       DialogDriver::Line("ok")},
                      [&] { return ProjectorCalibrationAreaDialog(calibration.get(), 0, nullptr); });
    EXPECT_EQ(run.result, 1);
    Held<Geometry::CVector3D> newStart(calibration->GetAreaStart());
    Held<Geometry::CVector3D> newLength(calibration->GetAreaLength());
    EXPECT_DOUBLE_EQ(newStart->x, -10.0);
    EXPECT_DOUBLE_EQ(newStart->y, -10.0);
    EXPECT_EQ(newStart->z, 500.0);
    // Only the lower end of phi moved, to -10, so the length is 20 - (-10) = 30. Depth runs from
    // 500 to 30000, which gives 29500.
    EXPECT_DOUBLE_EQ(newLength->x, 30.0);
    EXPECT_DOUBLE_EQ(newLength->y, 30.0);
    EXPECT_EQ(newLength->z, 29500.0);

    run = DriveExport({DialogDriver::Line("slide 1076 0"), DialogDriver::Line("cancel")},
                      [&] { return ProjectorCalibrationAreaDialog(calibration.get(), 0, nullptr); });
    EXPECT_EQ(run.result, 0);
    Held<Geometry::CVector3D> sameStart(calibration->GetAreaStart());
    EXPECT_DOUBLE_EQ(sameStart->x, -10.0);
}

} // namespace
} // namespace Quorix::Device::Projector::Calibration
