/*
 * Drives the object and reference plane dialogs through their exported functions with scripted
 * steps, then reads the object to see what was stored. Each test builds its own object, runs a
 * dialog to its end and compares targets or plane vectors exactly. A step works on the innermost
 * dialog unless it names another. The dialogs' result is 1 after OK and 0 after Cancel, and the
 * driver's failures are checked so that a step that went wrong can't pass unseen.
 */
#include "platform/win32/CommCtrl.h"
#include "platform/win32/TextConversion.h"
#include "projector/calibration/CObject3D.h"
#include "projector/casmir/Exports.h"
#include "projector/dialogs/calibration/tests/DriveExport.h"

#include <gtest/gtest.h>

#include <memory>

namespace Quorix::Device::Projector::Calibration {
namespace {

using Testing::DriveExport;
using Testing::Driven;
using Testing::Expect;
using Testing::TextOf;
using tvx::DialogDriver;

// The object is given up through its own Release instead of delete; unique_ptr doesn't call this
// for null.
struct Release {
    void operator()(IObject3D* o) const { o->Release(); }
};
using Object = std::unique_ptr<IObject3D, Release>;

// Targets are named from P1 and spaced evenly, so the fourth, P4, lies at (30, -15, 1.5) and each
// row can be told apart by its numbers.
Object makeObject(int targets) {
    Object object(new CObject3D());
    for (int i = 0; i < targets; ++i) {
        const std::u16string name = u"P" + tvx::Utf8ToUtf16(std::to_string(i + 1));
        object->AddTarget(name.c_str(), 10.0 * i, -5.0 * i, 1.5);
    }
    return object;
}

// The defaulted comparison is exact, which holds because the tests use coordinates that a double
// represents exactly.
struct Target {
    std::u16string name;
    double x, y, z;
    bool operator==(const Target&) const = default;
};

std::vector<Target> targetsOf(const IObject3D& object) {
    std::vector<Target> out;
    for (unsigned i = 0; i < object.GetTargetCount(); ++i) {
        Geometry::CVector3D* p = object.GetTargetPosition(i);
        // The numbers are copied out before Release, after which the vector must not be read.
        out.push_back(Target{object.GetTargetName(i), p->x, p->y, p->z});
        p->Release();
    }
    return out;
}

int rows(HWND dialog) {
    return static_cast<int>(SendDlgItemMessageW(dialog, 1201, LVM_GETITEMCOUNT, 0, 0));
}

TEST(ObjectDialogsTest, InsertWithoutSelectionAddsTest) {
    Object object = makeObject(4);
    const Driven run = DriveExport(
        {DialogDriver::Line("key delete 1201"), // P1 goes, no row stays selected
         DialogDriver::Line("key insert 1201"),
         Expect("point dialog",
                [](tvx::driver::PersonActions& d) {
                    // With no row selected, the point dialog starts from the name "Test" and zeros
                    // instead of a target's values.
                    EXPECT_EQ(TextOf(d.Dialog(), 1101), u"Test");
                    EXPECT_EQ(TextOf(d.Dialog(), 1104), u"0.000");
                    std::u16string caption(64, u'\0');
                    // GetWindowTextW returns the number of characters copied; without the resize
                    // the caption would keep its trailing zeros and never compare equal.
                    caption.resize(static_cast<std::size_t>(GetWindowTextW(d.Dialog(), caption.data(), 64)));
                    EXPECT_EQ(caption, u"3D world points");
                }),
         DialogDriver::Line("@0 click 1"), // the object dialog is disabled meanwhile
         DialogDriver::Line("ok"),
         Expect("list", [](tvx::driver::PersonActions& d) { EXPECT_EQ(rows(d.Dialog()), 4); }),
         DialogDriver::Line("ok")},
        [&] { return CalibrationObjectPropertiesDialog(object.get(), 0, nullptr); });
    EXPECT_EQ(run.result, 1);
    // The click on the outer dialog is meant to fail, so this test compares the exact error
    // instead of expecting no failures. The steps after it still run.
    EXPECT_EQ(run.errors, std::vector<std::string>{"@0 click 1: the dialog is disabled"});
    // P1 was deleted and "Test" is added at the end, which brings the list back to four rows.
    const std::vector<Target> expected{
        {u"P2", 10, -5, 1.5}, {u"P3", 20, -10, 1.5}, {u"P4", 30, -15, 1.5}, {u"Test", 0, 0, 0}};
    EXPECT_EQ(targetsOf(*object), expected);
}

TEST(ObjectDialogsTest, UpdateByNameReadsNumbersUpToTheComma) {
    Object object = makeObject(4);
    const Driven run = DriveExport(
        {DialogDriver::Line("select 1201 1"), DialogDriver::Line("key insert 1201"),
         Expect("point dialog",
                [](tvx::driver::PersonActions& d) { EXPECT_EQ(TextOf(d.Dialog(), 1101), u"P2"); }),
         DialogDriver::Line("type 1102 12,5"), DialogDriver::Line("click 1103"),
         Expect("left",
                [](tvx::driver::PersonActions& d) { EXPECT_EQ(TextOf(d.Dialog(), 1102), u"12.000"); }),
         DialogDriver::Line("ok"), DialogDriver::Line("ok")},
        [&] { return CalibrationObjectPropertiesDialog(object.get(), 7, nullptr); });
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.failures, 0);
    // P2 is changed in its place because the name matches: x becomes the 12 read before the comma,
    // while y, z and the order of the rows stay.
    const std::vector<Target> expected{
        {u"P1", 0, 0, 1.5}, {u"P2", 12, -5, 1.5}, {u"P3", 20, -10, 1.5}, {u"P4", 30, -15, 1.5}};
    EXPECT_EQ(targetsOf(*object), expected);
}

TEST(ObjectDialogsTest, CancelLeavesTheObjectAndAFullObjectKeepsItsList) {
    Object object = makeObject(4);
    const std::vector<Target> before = targetsOf(*object);
    // Deleting and inserting work on the dialog's list, and the object is written on OK. After
    // Cancel it must equal the copy taken before, including the deleted P1.
    Driven run = DriveExport({DialogDriver::Line("key delete 1201"), DialogDriver::Line("key insert 1201"),
                              DialogDriver::Line("ok"), DialogDriver::Line("cancel")},
                             [&] { return CalibrationObjectPropertiesDialog(object.get(), 0, nullptr); });
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(targetsOf(*object), before);

    // 200 targets fill the object. The point dialog's OK then adds no row, and the outer OK must
    // still succeed with the 200 that were there.
    Object full = makeObject(200);
    run = DriveExport(
        {DialogDriver::Line("key insert 1201"), DialogDriver::Line("type 1101 New"), DialogDriver::Line("ok"),
         Expect("list", [](tvx::driver::PersonActions& d) { EXPECT_EQ(rows(d.Dialog()), 200); }),
         DialogDriver::Line("ok")},
        [&] { return CalibrationObjectPropertiesDialog(full.get(), 0, nullptr); });
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.failures, 0);
    EXPECT_EQ(full->GetTargetCount(), 200u);
}

// Returns a copy, so that callers can compare values after the object's vector has been released.
// The tests read the normal at index 1 and the angle from z at index 2.
Geometry::CVector3D planeVector(const IObject3D& object, unsigned index) {
    Geometry::CVector3D* v = object.GetPlaneVector(index);
    const Geometry::CVector3D copy = *v;
    v->Release();
    return copy;
}

TEST(ObjectDialogsTest, ReferencePlaneStoresWhatWasChanged) {
    Object object = makeObject(4);
    const Geometry::CVector3D tilted(0.05, 0.0, 0.99875);
    ASSERT_TRUE(object->SetPlaneVector(1, &tilted));
    // Read back after storing, so the later comparison is with the object's own value and not with
    // tilted.
    const Geometry::CVector3D normal = planeVector(*object, 1);
    // Untouched: the normal shown as "0.0 0.0 1.0" stays exactly as it was, not (0, 0, 1).
    Driven run = DriveExport({Expect("shown",
                                     [](tvx::driver::PersonActions& d) {
                                         EXPECT_EQ(TextOf(d.Dialog(), 1104), u"0.0");
                                         EXPECT_EQ(TextOf(d.Dialog(), 1106), u"1.0");
                                     }),
                              DialogDriver::Line("ok")},
                             [&] { return CalibrationObjectReferencePlaneDialog(object.get(), 7, nullptr); });
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(planeVector(*object, 1).x, normal.x);
    EXPECT_EQ(planeVector(*object, 1).z, normal.z);

    // A normal of zero length has no direction, so the first OK leaves the dialog open. Typing 2
    // for z then makes it valid, and the second OK closes it.
    run = DriveExport(
        {DialogDriver::Line("type 1104 0"), DialogDriver::Line("type 1105 0"),
         DialogDriver::Line("type 1106 0"), DialogDriver::Line("type 1109 370"), DialogDriver::Line("ok"),
         Expect("still open", [](tvx::driver::PersonActions& d) { EXPECT_TRUE(IsWindow(d.Dialog())); }),
         DialogDriver::Line("type 1106 2"), DialogDriver::Line("ok")},
        [&] { return CalibrationObjectReferencePlaneDialog(object.get(), 0, nullptr); });
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.failures, 0);
    // The typed (0, 0, 2) is stored with length 1, and the angle of 370 loses one whole turn to
    // become 10.
    const Geometry::CVector3D stored = planeVector(*object, 1);
    EXPECT_EQ(stored.x, 0.0);
    EXPECT_EQ(stored.y, 0.0);
    EXPECT_EQ(stored.z, 1.0);
    EXPECT_EQ(planeVector(*object, 2).z, 10.0);

    run = DriveExport({DialogDriver::Line("type 1109 -30"), DialogDriver::Line("ok")},
                      [&] { return CalibrationObjectReferencePlaneDialog(object.get(), 0, nullptr); });
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(planeVector(*object, 2).z, -30.0);
}

} // namespace
} // namespace Quorix::Device::Projector::Calibration
