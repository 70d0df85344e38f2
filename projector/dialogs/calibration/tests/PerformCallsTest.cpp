/*
 * Runs the calibration dialog on a projector that writes down each call as text, and compares
 * those texts. A calibration is made from four named targets, the steps select and click as a
 * person would, and the calls made on opening are kept apart from those the steps cause. The order
 * of the steps matters, since the expected list follows it.
 */
#include "projector/calibration/CObject3D.h"
#include "projector/calibration/CalibrationPoints.h"
#include "projector/casmir/Exports.h"
#include "projector/dialogs/calibration/tests/DriveExport.h"
#include "projector/testing/RecordingProjector.h"

#include <gtest/gtest.h>

#include <memory>

namespace Quorix::Device::Projector::Calibration {
namespace {

using tvx::DialogDriver;

// The figure's and the searches' exact arguments, in order, on a projector that records its calls.
TEST(PerformCallsTest, FigureAndSearchArguments) {
    Quorix::Device::Testing::RecordingProjector projector;
    IObject3D* object = new CObject3D();
    const std::u16string longName(200, u'x');
    // The long name shows the cut at 128 characters, and the umlaut shows the change to one byte
    // per character.
    for (const std::u16string& name :
         {std::u16string(u"P1"), longName, std::u16string(u"P\u00FCnkt"), std::u16string(u"P4")}) {
        object->AddTarget(name.c_str(), static_cast<double>(name.size()), 1.0, 2.0);
    }
    const std::unique_ptr<ICalibration, void (*)(ICalibration*)> calibration(
        CreateCalibration(object, &projector, 41.4F), [](ICalibration* c) { c->Release(); });
    // The test's own reference is given up before the assertion, so it isn't left behind if
    // creation failed. The calibration is used long after this and can't depend on it.
    object->Release();
    ASSERT_NE(calibration, nullptr);
    std::vector<std::string> initial;
    const Testing::Driven run =
        Testing::DriveExport({Testing::Expect("initialised",
                                              [&](tvx::driver::PersonActions&) {
                                                  // The opening calls are moved aside here, before the
                                                  // first click, so that the later list starts with
                                                  // the first figure.
                                                  initial = projector.Calls();
                                                  projector.ClearCalls();
                                              }),
                              DialogDriver::Line("click 1081"), DialogDriver::Line("select 1002 2"),
                              DialogDriver::Line("select 1201 1"), DialogDriver::Line("select 1201 2"),
                              DialogDriver::Line("click 1038"), DialogDriver::Line("cancel")},
                             [&] { return ProjectorCalibrationDialog(calibration.get(), 0, nullptr); });
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.failures, 0);
    // No parameter set (remote address none, green default) and no identification (firmware 212).
    EXPECT_EQ(initial, (std::vector<std::string>{"GetParameter", "GetInfo 1", "Stop"}));
    std::vector<std::string> calls;
    for (const std::string& call : projector.Calls()) {
        // Searching backwards from position 0 can match at the start alone, which makes this a
        // prefix test. How many polls arrive depends on the timer, so they can't be part of an
        // exact list.
        if (call.rfind("GetStatus", 0) != 0) { // the timer's polls
            calls.push_back(call);
        }
    }
    const std::string x128(128, 'x');
    // The first click projects P1, and the choice of entry 2 repeats it at 180 degrees. Rows count
    // from 0, so rows 1 and 2 are the long name and the one with the umlaut, both still at 180.
    // The last click starts the search.
    const std::vector<std::string> expected{
        "ProjectText 0 0 0.5 0x0F00FF00 \"P1\" 0",
        "ProjectText 0 0 0.5 0x0F00FF00 \"P1\" 180",
        "ProjectText 0 0 0.5 0x0F00FF00 \"" + x128 + "\" 180",
        "ProjectText 0 0 0.5 0x0F00FF00 \"P\xFCnkt\" 180",
        "GetTrackingPoint",
        "StartTracking phi 0 theta 0 radius 0.5 timeout 3000 colour 0 intensity 255",
        "Stop", // closed before the first tick
    };
    EXPECT_EQ(calls, expected);
}

} // namespace
} // namespace Quorix::Device::Projector::Calibration
